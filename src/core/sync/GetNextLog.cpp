#include "core/sync/GetNextLog.h"

#include "core/text/Windows1251.h"

#include <QDir>
#include <QFile>

namespace brevanto {

QString GetNextLogPath(const QString& logFolder)
{
    return QDir(logFolder).filePath(QStringLiteral("getnext.log"));
}

void AppendGetNextLog(const QString& logFolder, const QString& error, int id, const QString& rawBlock)
{
    // Without a folder there is nowhere to write: never the current directory.
    if (logFolder.isEmpty())
        return;
    const QString rule = QStringLiteral("--------");
    QString entry;
    entry += error + u'\n';
    entry += rule + u'\n';
    entry += QStringLiteral("id = ") + QString::number(id) + u'\n';
    entry += rawBlock + u'\n';
    entry += rule + u'\n';

    QFile file(GetNextLogPath(logFolder));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(win1251::EncodeForLog(entry));
}

} // namespace brevanto
