#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace brevanto {
class TCDM;
}

namespace brevanto::test {

// A fresh, empty database in a folder of its own, removed with the object. It is a copy of a
// template that is made once per schema version and shared by all test processes.
class TempDatabase final {
public:
    TempDatabase();

    [[nodiscard]] const QString& Path() const { return m_path; }
    [[nodiscard]] QString Folder() const { return m_dir.path(); }

    // Opens the data module on this database, in-process or through the tests' server.
    void Open(TCDM& cdm) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The shared template file (made on first use, in-process).
QString TemplateDatabase();

// True when the tests reach their databases through a private Firebird server: the environment's
// BREVANTO_TEST_FIREBIRD_SERVER names its folder (scripts/firebird-server), whose "port" and
// "password" files say where it listens and what SYSDBA's password is.
bool ThroughServer();

// The name a test opens a database file by: the file itself, or "127.0.0.1/<port>:<file>".
QString DatabaseName(const QString& path);

// The password the tests' connections give: the server's, or none in-process (never checked there).
QString DatabasePassword();

// Opens the data module on the file the way every test connects.
void OpenDatabaseFile(TCDM& cdm, const QString& path, const QString& user = QStringLiteral("SYSDBA"));

// Through the server, keeps the file attached there for its life, so that an in-process open of it
// fails as on a machine whose server already has the copy open, and the program goes on to the
// server. In-process, it does nothing.
class ServerHold final {
public:
    explicit ServerHold(const QString& path);
    ~ServerHold();
    ServerHold(const ServerHold&) = delete;
    ServerHold& operator=(const ServerHold&) = delete;

private:
    std::unique_ptr<TCDM> m_holder;
};

} // namespace brevanto::test
