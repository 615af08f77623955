#pragma once

#include "core/store/SqlParams.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <vector>

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
}

namespace brevanto {

class Connection;

// A named input parameter. Its value is any QVariant: integers, texts (also for text blobs),
// byte arrays, dates and times; an invalid QVariant is SQL NULL.
class SqlParam final {
public:
    explicit SqlParam(QString name) : m_name(std::move(name)) {}

    [[nodiscard]] const QString& Name() const { return m_name; }
    void SetValue(const QVariant& value) { m_value = value; }
    void Clear() { m_value = QVariant(); }
    [[nodiscard]] const QVariant& Value() const { return m_value; }

private:
    QString m_name;
    QVariant m_value;
};

// A statement on a connection, run in the connection's default transaction. The text is a list
// of lines the caller may change freely; a changed text drops the prepared statement and the
// parameters. A prepared statement stays prepared across opens until Unprepare() or a change.
// Rows are fetched one at a time; columns come back as QVariant: integers as int (BIGINT as
// qlonglong), CHAR/VARCHAR and text blobs as QString (CHAR without its padding), TIMESTAMP as
// QDateTime, NULL as an invalid QVariant. A text the code page cannot hold (statement or value)
// raises EncodingError before anything reaches the database.
class SqlQuery final {
public:
    explicit SqlQuery(Connection& connection);
    ~SqlQuery();
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    QStringList& SQL() { return m_sql; }
    [[nodiscard]] const QStringList& SQL() const { return m_sql; }
    // Replaces the text by the lines of sql.
    void SetSQL(const QString& sql);

    // Throws DbError for a name the statement does not have.
    SqlParam& ParamByName(const QString& name);
    SqlParam& Param(int index);
    [[nodiscard]] int ParamCount();

    void Prepare();
    void Unprepare();
    [[nodiscard]] bool Prepared() const;

    // Opens a select (or runs a statement with output values as one row); the first row is current.
    void Open();
    void Next();
    [[nodiscard]] bool Eof() const { return m_eof; }
    [[nodiscard]] bool IsOpen() const { return m_open; }
    void Close();
    // Runs a statement that returns no rows (also EXECUTE PROCEDURE).
    void ExecSQL();

    [[nodiscard]] int FieldCount();
    [[nodiscard]] QString FieldName(int index);
    [[nodiscard]] int FieldIndex(const QString& name);  // -1 when absent
    // The current row's values; null when there is no current row.
    [[nodiscard]] QVariant Field(int index);
    [[nodiscard]] QVariant FieldByName(const QString& name);

private:
    struct Column {
        QString name;
        unsigned type = 0;
        int subType = 0;
        int scale = 0;
        unsigned charSet = 0;
        unsigned length = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };
    struct InputSlot {
        unsigned type = 0;
        unsigned length = 0;
        int subType = 0;
        int scale = 0;
        unsigned charSet = 0;
        bool operator==(const InputSlot&) const = default;
    };

    void SyncText();
    void BindInput();
    void Execute(bool openCursor);
    void FetchRow();
    [[nodiscard]] QVariant ReadBlob(const unsigned char* id, const Column& column);
    void FreeStatement();

    Connection& m_connection;
    QStringList m_sql;
    QStringList m_parsedLines;
    bool m_parsed = false;
    ParsedStatement m_statementText;
    std::deque<SqlParam> m_params;

    Firebird::IStatement* m_statement = nullptr;
    Firebird::IMessageMetadata* m_inMeta = nullptr;
    Firebird::IMessageMetadata* m_sendMeta = nullptr;
    Firebird::IMessageMetadata* m_outMeta = nullptr;
    bool m_isSelect = false;
    std::vector<InputSlot> m_sendSlots;
    std::vector<unsigned> m_sendOffsets;
    std::vector<unsigned> m_sendNullOffsets;
    std::vector<unsigned char> m_inBuffer;
    std::vector<Column> m_columns;
    std::vector<unsigned char> m_outBuffer;

    Firebird::IResultSet* m_cursor = nullptr;
    bool m_open = false;
    bool m_eof = true;
};

} // namespace brevanto
