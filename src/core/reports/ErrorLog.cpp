/*
 * Resolves where the error log lies and appends lines to it in the log's code page; an empty path
 * from ErrorLogPath makes AppendErrorLog return false without touching any file.
 */
#include "core/reports/ErrorLog.h"

#include "core/text/Windows1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brevanto {

QString ErrorLogPath(const QString& logFolder, const QString& fileName)
{
    if (QFileInfo(fileName).isAbsolute())
        return fileName;
    if (logFolder.isEmpty())
        return {};
    return QDir(logFolder).filePath(fileName);
}

bool AppendErrorLog(const QString& path, const QStringList& lines)
{
    if (path.isEmpty())
        return false;
    // The mkpath result is not checked: a folder that cannot be made shows up as the open below
    // failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = win1251::EncodeForLog(lines.join(u'\n') + u'\n');
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace brevanto
