#include "TempDatabase.h"

#include "core/store/CommonDataModule.h"
#include "core/store/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <stdexcept>

namespace brevanto::test {

QString TemplateDatabase()
{
    static const QString path = [] {
        const QByteArray hash =
            QCryptographicHash::hash(SchemaScript().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        const QString target =
            QDir::temp().filePath(QStringLiteral("brevanto-template-%1.gdb").arg(QString::fromLatin1(hash)));
        if (!QFile::exists(target)) {
            // Made under a private name and renamed, so parallel processes never see half a file.
            const QString building = target + QStringLiteral(".%1.tmp").arg(QUuid::createUuid().toString(QUuid::Id128));
            CreateDatabase(building);
            if (!QFile::rename(building, target))
                QFile::remove(building);
        }
        return target;
    }();
    return path;
}

TempDatabase::TempDatabase()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    m_path = m_dir.filePath(QStringLiteral("auto.gdb"));
    if (!QFile::copy(TemplateDatabase(), m_path))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TempDatabase::Open(TCDM& cdm) const { cdm.Open(m_path, QStringLiteral("SYSDBA"), QString()); }

} // namespace brevanto::test
