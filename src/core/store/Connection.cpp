/*
 * Wraps a Firebird attachment and its single transaction, which starts on first use. Connection
 * holds the attachment, the credentials it was opened with and the registered queries. Transaction
 * asks it for a handle and has it close every registered cursor before a commit or rollback. Every
 * open goes through Attach, which first closes what was open. End unprepares the queries, ends the
 * transaction and detaches, and rethrows the first failure only after every handle is released.
 * Firebird exceptions become DbError at each boundary.
 */
#include "core/store/Connection.h"

#include "core/errors/EncodingError.h"
#include "core/store/DbError.h"
#include "core/store/FbApi.h"
#include "core/store/SqlQuery.h"

#include <QScopeGuard>

#include <algorithm>
#include <optional>

using namespace Firebird;

namespace brevanto {

namespace {

// Bytes per page of a newly created database.
constexpr unsigned PageSize = 16384;
// Pages kept in cache: 4096 × 16384 bytes is 64 MB.
constexpr unsigned PageBuffers = 4096;

DbError NotOpen()
{
    return DbError({}, QStringLiteral("The database connection is not open"));
}

} // namespace

Transaction::Transaction(Connection& connection) : m_connection(connection) {}

Transaction::~Transaction() = default;

ITransaction* Transaction::Handle()
{
    // The handle is started on first use and reused until a commit, a rollback or Forget clears
    // it.
    if (m_handle)
        return m_handle;
    try {
        m_handle = m_connection.StartTransaction();
    } catch (const FbException& e) {
        throw fb::ToDbError(e);
    }
    return m_handle;
}

void Transaction::Commit()
{
    // With nothing started, Commit does nothing and the observer is not told.
    if (!m_handle)
        return;
    // Every registered query's cursor is closed first, so none is left reading in the ending
    // transaction.
    m_connection.CloseCursors();
    try {
        m_handle->commit(&m_connection.Status());
        // If the commit throws, the handle stays set, so a later Rollback can still end the
        // transaction.
        m_handle = nullptr; // a successful commit releases the handle
    } catch (const FbException& e) {
        throw fb::ToDbError(e);
    }
    // The observer hears of a commit only after it succeeded.
    Ended(true);
}

void Transaction::Rollback()
{
    if (!m_handle)
        return;
    m_connection.CloseCursors();
    try {
        m_handle->rollback(&m_connection.Status());
        m_handle = nullptr;
    } catch (const FbException& e) {
        // A failed rollback still reports an end without commit, while m_handle stays set.
        Ended(false);
        throw fb::ToDbError(e);
    }
    Ended(false);
}

void Transaction::Forget()
{
    // The handle is released through fb::Release without a commit or rollback, and the end is
    // reported as uncommitted.
    fb::Release(m_handle);
    Ended(false);
}

void Transaction::Ended(bool committed)
{
    // The observer is optional; when none is set, the end goes unreported.
    if (m_endObserver)
        m_endObserver(committed);
}

// m_transaction receives *this during construction, and Transaction's constructor only stores the
// reference.
Connection::Connection() : m_status(std::make_unique<fb::Status>()), m_transaction(*this) {}

Connection::~Connection()
{
    try {
        Close();
    } catch (const DbError&) {
        // A destructor cannot report; Close() has released every handle anyway.
    }
}

IAttachment* Connection::Handle()
{
    // A closed connection throws DbError instead of returning null.
    if (!m_attachment)
        throw NotOpen();
    return m_attachment;
}

void Connection::Open(const QString& databaseName, const QString& user, const QString& password)
{
    // A forcedWrites of -1 leaves the database's forced-writes setting as it is.
    Attach(databaseName, user, password, false, -1);
}

void Connection::OpenBeside(const Connection& other)
{
    if (!other.IsOpen())
        throw NotOpen();
    // Copied first: Attach closes this connection, which may be the other one.
    const QString databaseName = other.m_databaseName;
    const QString user = other.m_user;
    const QString password = other.m_password;
    Attach(databaseName, user, password, false, -1);
}

void Connection::OpenSettingForcedWrites(const QString& databaseName, const QString& user, const QString& password,
                                         bool forced)
{
    // 1 or 0 switches forced writes on or off for this attach.
    Attach(databaseName, user, password, false, forced ? 1 : 0);
}

void Connection::Create(const QString& databaseName, const QString& user, const QString& password)
{
    // A new database is created with forced writes off.
    Attach(databaseName, user, password, true, 0);
}

void Connection::Attach(const QString& databaseName, const QString& user, const QString& password, bool create,
                        int forcedWrites)
{
    // Closing first commits the previous transaction. If that throws, no new attachment is made.
    Close();
    fb::Status& status = *m_status;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = fb::Util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        // File name, user and password travel as UTF-8 whatever the process locale.
        dpb->insertTag(&status, isc_dpb_utf8_filename);
        dpb->insertString(&status, isc_dpb_user_name, user.toUtf8().constData());
        dpb->insertString(&status, isc_dpb_password, password.toUtf8().constData());
        // Text on this attachment is exchanged in WIN1251, the same encoding ExecuteImmediate uses
        // for statement text.
        dpb->insertString(&status, isc_dpb_lc_ctype, "WIN1251");
        const QByteArray name = databaseName.toUtf8();
        if (create) {
            dpb->insertInt(&status, isc_dpb_page_size, PageSize);
            dpb->insertInt(&status, isc_dpb_sql_dialect, SQL_DIALECT_V6);
            dpb->insertString(&status, isc_dpb_set_db_charset, "WIN1251");
            dpb->insertInt(&status, isc_dpb_force_write, 0);
            // 64 MB: a page build's rows and index pages stay cached, the file system caches the
            // rest, and a larger cache only lets a big merge fill it (its pages are all new).
            dpb->insertInt(&status, isc_dpb_set_page_buffers, PageBuffers);
            m_attachment = fb::Provider()->createDatabase(&status, name.constData(), dpb->getBufferLength(&status),
                                                           dpb->getBuffer(&status));
        } else {
            if (forcedWrites >= 0)
                dpb->insertInt(&status, isc_dpb_force_write, forcedWrites);
            m_attachment = fb::Provider()->attachDatabase(&status, name.constData(), dpb->getBufferLength(&status),
                                                           dpb->getBuffer(&status));
        }
        // This dispose runs only when building and attaching both succeeded; the catch disposes
        // the builder on failure.
        dpb->dispose();
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        throw fb::ToDbError(e);
    }
    // Credentials are kept only after a successful attach; OpenBeside reuses them and End clears
    // them.
    m_databaseName = databaseName;
    m_user = user;
    m_password = password;
}

void Connection::Close() { End(true); }

void Connection::Abandon() noexcept
{
    try {
        // End(false) rolls back, and any std::exception it throws is swallowed to keep noexcept.
        End(false);
    } catch (const std::exception&) {
        // Every handle is released whatever failed, and nobody is left to be told.
    }
}

void Connection::ShutDownEngine(unsigned timeoutMs) noexcept
{
    // A shutdown that does not finish in time is left to the end of the process.
    (void)fb_shutdown(timeoutMs, fb_shutrsn_app_stopped);
}

void Connection::End(bool commit)
{
    if (!m_attachment)
        return;
    // Queries are unprepared before the transaction ends and the attachment goes.
    for (SqlQuery* query : m_queries)
        query->Unprepare();
    std::optional<DbError> failure;
    try {
        if (commit)
            m_transaction.Commit();
        else
            m_transaction.Rollback();
    } catch (const DbError& e) {
        // The first failure is kept, and a rollback is tried. If that also fails, the handle is
        // forgotten, so the detach below always runs.
        failure = e;
        try {
            m_transaction.Rollback();
        } catch (const DbError&) {
            m_transaction.Forget();
        }
    }
    try {
        m_attachment->detach(&*m_status);
        m_attachment = nullptr;
    } catch (const FbException& e) {
        // A failed detach still releases the attachment, and its error is reported only when the
        // transaction ended without one.
        fb::Release(m_attachment);
        if (!failure)
            failure = fb::ToDbError(e);
    }
    // Credentials are cleared before any failure is rethrown, so a failed close leaves none
    // behind.
    m_databaseName.clear();
    m_user.clear();
    m_password.clear();
    if (failure)
        throw *failure;
}

void Connection::ExecuteImmediate(const QString& sql)
{
    IAttachment* attachment = Handle();
    ITransaction* transaction = m_transaction.Handle();
    // The statement is encoded by win1251::EncodeOrThrow before the attachment or transaction is
    // used to run it.
    const QByteArray text = win1251::EncodeOrThrow(sql);
    try {
        attachment->execute(&*m_status, transaction, static_cast<unsigned>(text.size()), text.constData(),
                            SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
    } catch (const FbException& e) {
        throw fb::ToDbError(e);
    }
}

ITransaction* Connection::StartTransaction()
{
    // The guard disposes the parameter block on every exit, including a throw from Handle().
    IXpbBuilder* tpb = fb::Util()->getXpbBuilder(&Status(), IXpbBuilder::TPB, nullptr, 0);
    const auto dispose = qScopeGuard([tpb] { tpb->dispose(); });
    // The transaction can write, reads committed data at the latest committed version of each row,
    // and fails at once on a lock conflict instead of waiting.
    tpb->insertTag(&Status(), isc_tpb_write);
    tpb->insertTag(&Status(), isc_tpb_read_committed);
    tpb->insertTag(&Status(), isc_tpb_rec_version);
    tpb->insertTag(&Status(), isc_tpb_nowait);
    return Handle()->startTransaction(&Status(), tpb->getBufferLength(&Status()), tpb->getBuffer(&Status()));
}

void Connection::ExecuteApart(const QStringList& statements)
{
    // Runs in its own transaction, apart from itMain. Either every statement takes effect at the
    // commit, or the first failure rolls all of them back.
    ITransaction* transaction = nullptr;
    try {
        transaction = StartTransaction();
        for (const QString& sql : statements) {
            const QByteArray text = sql.toLatin1();
            Handle()->execute(&Status(), transaction, static_cast<unsigned>(text.size()), text.constData(),
                              SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
        }
        transaction->commit(&Status());
    } catch (const FbException& e) {
        const DbError error = fb::ToDbError(e);
        if (transaction) {
            try {
                transaction->rollback(&Status());
            } catch (const FbException&) {
                // When the rollback fails, the handle is still released, and the original error is
                // the one thrown.
                fb::Release(transaction);
            }
        }
        throw error;
    }
}

void Connection::Register(SqlQuery* query) { m_queries.push_back(query); }

void Connection::Unregister(SqlQuery* query)
{
    // Removes every occurrence, so one call drops a query registered twice.
    m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), query), m_queries.end());
}

void Connection::CloseCursors()
{
    // Close is called on every registered query, whether it is open or not.
    for (SqlQuery* query : m_queries)
        query->Close();
}

} // namespace brevanto
