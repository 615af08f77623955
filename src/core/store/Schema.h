#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace brevanto {

class Connection;

// The schema script of a new database (resource ":/store/schema.sql").
[[nodiscard]] QString SchemaScript();

// Splits a script into statements at its terminator (";", changed by "SET TERM x ;").
// Comments stay with their statements; empty statements are dropped.
[[nodiscard]] QStringList SplitScript(const QString& script);

// A statement of the schema script and the object it makes.
struct SchemaStatement final {
    // "TABLE", "INDEX", "GENERATOR", "PROCEDURE" or "TRIGGER"; empty for a statement that writes
    // data, which belongs to the object made right before it (the SETTINGS row to SETTINGS).
    QString Kind;
    QString Name;
    QString Sql;
};

// The statements of a script with the object each makes. Fails with DbError on a definition of
// any other kind, which an upgrade could not tell present or missing.
[[nodiscard]] std::vector<SchemaStatement> ScriptStatements(const QString& script);

// Runs every statement of a script on an open connection, committing after each one.
void RunScript(Connection& connection, const QString& script);

// Makes a new, empty database file at path with every object of the schema script. Fails with DbError when the
// file exists or cannot be made. The program itself never calls this; the tool and tests do.
void CreateDatabase(const QString& path);

} // namespace brevanto
