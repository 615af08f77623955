/*
 * Wraps the SQLite C API for the search index. SqliteDb owns one connection and turns failing
 * calls into a SqliteError carrying SQLite's message. SqliteStatement prepares one statement on
 * that connection, binds QVariant values and reads columns of the current row. A statement holds a
 * reference to its SqliteDb for error reporting, so it must not outlive it.
 */
#include "core/store/SqliteDb.h"

#include <sqlite3.h>

namespace brevanto {

SqliteDb::SqliteDb(const QString& path)
{
    const QByteArray name = path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still returns a handle that must be closed; a null handle means
        // SQLite could not allocate one.
        const QString text = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(QStringLiteral("Файл поискового индекса не открывается: ") + text);
    }
    // Extended result codes are switched on for every later call on this handle.
    sqlite3_extended_result_codes(db_, 1);
}

SqliteDb::~SqliteDb()
{
    sqlite3_close_v2(db_);
}

void SqliteDb::SetProgressHandler(std::function<void()> tick)
{
    tick_ = std::move(tick);
    if (!tick_) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        return;
    }
    // The callback runs about every million virtual machine instructions. It always returns 0, so
    // it never interrupts the statement.
    constexpr int kInstructions = 1000000;
    sqlite3_progress_handler(
        db_, kInstructions,
        [](void* self) {
            static_cast<SqliteDb*>(self)->tick_();
            return 0;
        },
        this);
}

void SqliteDb::Exec(const char* sql)
{
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(sql);
}

void SqliteDb::Fail(const char* what) const
{
    throw SqliteError(QStringLiteral("Ошибка поискового индекса (%1): %2")
                          .arg(QString::fromUtf8(what).left(60), QString::fromUtf8(sqlite3_errmsg(db_))));
}

SqliteStatement::SqliteStatement(SqliteDb& db, const char* sql)
    : db_(db)
{
    // Persistent preparation tells SQLite the statement will be reused many times through Bind and
    // Step.
    if (sqlite3_prepare_v3(db.Handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        db.Fail(sql);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt_);
}

SqliteStatement& SqliteStatement::Bind(const QVariantList& values)
{
    // Resetting first lets Bind follow a statement that has stepped or finished. Clearing bindings
    // makes parameters beyond the list NULL.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    int index = 1;
    for (const QVariant& value : values) {
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(stmt_, index);
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since the QByteArray is destroyed at
            // the end of this branch.
            rc = sqlite3_bind_text(stmt_, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        } else {
            // Every other type, bool and double included, is bound through toLongLong as an
            // integer.
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
        }
        if (rc != SQLITE_OK)
            db_.Fail("bind");
        ++index;
    }
    return *this;
}

bool SqliteStatement::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Fail is noreturn, so no return value is needed after it.
    db_.Fail(sqlite3_sql(stmt_));
}

void SqliteStatement::Run()
{
    while (Step()) {
    }
}

bool SqliteStatement::IsNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

qint64 SqliteStatement::Int(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

QString SqliteStatement::Text(int column) const
{
    // The text is fetched before its byte count, so the count refers to the UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

QByteArrayView SqliteStatement::Blob(int column) const
{
    const void* bytes = sqlite3_column_blob(stmt_, column);
    return {static_cast<const char*>(bytes), sqlite3_column_bytes(stmt_, column)};
}

} // namespace brevanto
