/*
 * Provides test databases: a template file built once per schema text, and a fresh copy of it for
 * each TempDatabase. When BREVANTO_TEST_FIREBIRD_SERVER names a folder, database names route opens
 * through a private Firebird server, whose port and password are read once from files in that
 * folder. Without it, databases open as plain paths with no password. ServerHold keeps one extra
 * connection open through the server while it lives.
 */
#include "TempDatabase.h"

#include "core/store/CommonDataModule.h"
#include "core/store/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <optional>
#include <stdexcept>

namespace brevanto::test {
namespace {

struct Server {
    int port = 0;
    QString password;
};

QString ReadLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": is the private Firebird server running?");
    return QString::fromUtf8(file.readLine()).trimmed();
}

const Server* TestServer()
{
    // Read once per process. A set variable whose port file is missing or holds no valid port
    // throws here instead.
    static const std::optional<Server> server = []() -> std::optional<Server> {
        const QString folder = qEnvironmentVariable("BREVANTO_TEST_FIREBIRD_SERVER");
        if (folder.isEmpty())
            return std::nullopt;
        bool number = false;
        const int port = ReadLine(QDir(folder).filePath(QStringLiteral("port"))).toInt(&number);
        if (!number || port <= 0 || port > 65535)
            throw std::runtime_error("the private Firebird server's port file holds no port");
        return Server{port, ReadLine(QDir(folder).filePath(QStringLiteral("password")))};
    }();
    return server ? &*server : nullptr;
}

} // namespace

QString TemplateDatabase()
{
    static const QString path = [] {
        // The name is keyed by the first 16 hex digits of the schema script's SHA-1, so a changed
        // schema builds a new template.
        const QByteArray hash =
            QCryptographicHash::hash(SchemaScript().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        const QString target =
            QDir::temp().filePath(QStringLiteral("brevanto-template-%1.gdb").arg(QString::fromLatin1(hash)));
        if (!QFile::exists(target)) {
            // Made under a private name and renamed, so parallel processes never see half a file.
            const QString building = target + QStringLiteral(".%1.tmp").arg(QUuid::createUuid().toString(QUuid::Id128));
            CreateDatabase(building);
            // If the rename fails, for example because another process placed the target first,
            // the private copy is deleted and the existing target is returned.
            if (!QFile::rename(building, target))
                QFile::remove(building);
        }
        return target;
    }();
    return path;
}

bool ThroughServer() { return TestServer() != nullptr; }

QString DatabaseName(const QString& path)
{
    const Server* server = TestServer();
    return server ? QStringLiteral("127.0.0.1/%1:%2").arg(server->port).arg(path) : path;
}

QString DatabasePassword()
{
    const Server* server = TestServer();
    return server ? server->password : QString();
}

void OpenDatabaseFile(TCDM& cdm, const QString& path, const QString& user)
{
    cdm.Open(DatabaseName(path), user, DatabasePassword());
}

TempDatabase::TempDatabase()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    m_path = m_dir.filePath(QStringLiteral("auto.gdb"));
    if (!QFile::copy(TemplateDatabase(), m_path))
        throw std::runtime_error("cannot copy the template database");
    // Sets owner read and write on the copy explicitly, whatever permissions the template file
    // had.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TempDatabase::Open(TCDM& cdm) const { OpenDatabaseFile(cdm, m_path); }

ServerHold::ServerHold(const QString& path)
{
    // Without a server nothing is held and no connection is made.
    if (!ThroughServer())
        return;
    m_holder = std::make_unique<TCDM>();
    OpenDatabaseFile(*m_holder, path);
}

ServerHold::~ServerHold() = default;

} // namespace brevanto::test
