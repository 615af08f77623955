#pragma once

#include "core/errors/Error.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <functional>


struct sqlite3;
struct sqlite3_stmt;

namespace brevanto {

// A failure of the search index's own file; the index is rebuilt when it meets one.
class SqliteError final : public Error {
public:
    using Error::Error;
};

class SqliteStatement;

// One SQLite database file, opened read-write (created when missing). Texts are bound and read
// as UTF-8; every value is bound, never written into the statement.
class SqliteDb final {
public:
    explicit SqliteDb(const QString& path);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Runs statements without parameters or rows.
    void Exec(const char* sql);
    // Called now and then while a long statement runs (an empty one: no longer called).
    void SetProgressHandler(std::function<void()> tick);
    [[nodiscard]] sqlite3* Handle() const { return db_; }
    [[noreturn]] void Fail(const char* what) const;

private:
    sqlite3* db_ = nullptr;
    std::function<void()> tick_;
};

// A prepared statement; Step() returns true while there is a row. A QByteArray is bound as a blob.
class SqliteStatement final {
public:
    SqliteStatement(SqliteDb& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds the values from parameter 1 on (null QVariant: NULL) and resets the statement.
    SqliteStatement& Bind(const QVariantList& values);
    bool Step();
    // Runs to the end, ignoring rows.
    void Run();

    [[nodiscard]] bool IsNull(int column) const;
    [[nodiscard]] qint64 Int(int column) const;
    [[nodiscard]] QString Text(int column) const;
    // Valid until the next step or bind.
    [[nodiscard]] QByteArrayView Blob(int column) const;

private:
    SqliteDb& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace brevanto
