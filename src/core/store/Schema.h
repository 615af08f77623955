#pragma once

#include <QString>
#include <QStringList>

namespace brevanto {

class Connection;

// The schema script of a new database (resource ":/store/schema.sql").
[[nodiscard]] QString SchemaScript();

// Splits a script into statements at its terminator (";", changed by "SET TERM x ;").
// Comments stay with their statements; empty statements are dropped.
[[nodiscard]] QStringList SplitScript(const QString& script);

// Runs every statement of a script on an open connection, committing after each one.
void RunScript(Connection& connection, const QString& script);

// Makes a new, empty database file at path with the full schema. Fails with DbError when the
// file exists or cannot be made. The program itself never calls this; the tool and tests do.
void CreateDatabase(const QString& path);

} // namespace brevanto
