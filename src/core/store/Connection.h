#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
}

namespace brevanto {

namespace fb {
class Status;
}
class Connection;
class SqlQuery;

// The connection's single transaction: started implicitly by the first statement after a
// commit or rollback, ended only by the caller (or by closing the connection, which commits).
class Transaction final {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();
    void Rollback();
    [[nodiscard]] bool InTransaction() const { return m_handle != nullptr; }

    // The open transaction, started here when there is none.
    Firebird::ITransaction* Handle();
    // Told after every successful commit (true) and every end without one (false); one observer.
    void SetEndObserver(std::function<void(bool committed)> observer) { m_endObserver = std::move(observer); }

private:
    friend class Connection;
    void Forget();

    Connection& m_connection;
    void Ended(bool committed);

    Firebird::ITransaction* m_handle = nullptr;
    std::function<void(bool committed)> m_endObserver;
};

// One attachment to a database file with its default transaction. A plain path opens the file
// in-process (embedded); "127.0.0.1:/path" goes through a server on this machine. Every text
// crosses the connection as Windows-1251. Queries on a connection must end before it does.
class Connection final {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Throws DbError; the password never appears in its text.
    void Open(const QString& databaseName, const QString& user, const QString& password);
    // A second attachment to the database the other connection has open, with the same login: for
    // work that must not share the other's transaction. Throws DbError, also when other is closed.
    void OpenBeside(const Connection& other);
    // Makes a new database file (16 KiB pages, a cache of 16384 pages, default character set
    // WIN1251) and leaves it open, with forced writes off until OpenSettingForcedWrites().
    void Create(const QString& databaseName, const QString& user, const QString& password);
    // Opens and changes the file's forced-writes flag for good (the tool and bulk loads only).
    void OpenSettingForcedWrites(const QString& databaseName, const QString& user, const QString& password,
                                 bool forced);
    // Commits an open transaction, releases every statement and detaches. Nothing when closed.
    void Close();
    // Rolls back an open transaction, releases every statement and detaches, reporting nothing:
    // for a process that ends without the program's own close, whose half-done work must not count.
    void Abandon() noexcept;
    // Ends every attachment of the process and stops the engine, waiting for it at most timeoutMs.
    // For the end of the process: the library's own exit-time shutdown waits without a limit.
    static void ShutDownEngine(unsigned timeoutMs) noexcept;
    [[nodiscard]] bool IsOpen() const { return m_attachment != nullptr; }
    [[nodiscard]] const QString& DatabaseName() const { return m_databaseName; }

    [[nodiscard]] Transaction& DefaultTransaction() { return m_transaction; }

    // Runs one statement without parameters or result directly (used for DDL by the schema tool).
    void ExecuteImmediate(const QString& sql);
    // Runs the statements in a transaction of their own and commits it, the default transaction
    // left as it is: it may hold work that is not ready to commit. Throws DbError, rolled back.
    void ExecuteApart(const QStringList& statements);

    Firebird::IAttachment* Handle();
    fb::Status& Status() { return *m_status; }

private:
    friend class SqlQuery;
    friend class Transaction;
    void Register(SqlQuery* query);
    void Unregister(SqlQuery* query);
    void CloseCursors();
    void End(bool commit);
    // A read-committed, no-wait write transaction; throws FbException.
    [[nodiscard]] Firebird::ITransaction* StartTransaction();
    // forcedWrites: -1 leaves the file's flag alone, 0 or 1 sets it.
    void Attach(const QString& databaseName, const QString& user, const QString& password, bool create,
                int forcedWrites);

    std::unique_ptr<fb::Status> m_status;
    Transaction m_transaction;
    Firebird::IAttachment* m_attachment = nullptr;
    QString m_databaseName;
    // The login of the attachment, for OpenBeside.
    QString m_user;
    QString m_password;
    std::vector<SqlQuery*> m_queries;
};

} // namespace brevanto
