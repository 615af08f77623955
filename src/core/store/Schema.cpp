/*
 * Reads the schema script from the Qt resources, splits it into statements and either runs them or
 * tags each with the object it makes. SplitScript is the base of the rest: it honours quotes,
 * comments and SET TERM changes of the terminator. ScriptStatements uses it to pair each statement
 * with a kind and name, and RunScript uses it to execute and commit one statement at a time.
 * CreateDatabase makes a new file, runs the whole script into it and switches on forced writes,
 * and removes the file when any step throws DbError.
 */
#include "core/store/Schema.h"

#include "core/store/Connection.h"
#include "core/store/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Q_INIT_RESOURCE may not be used inside a namespace, so the call sits outside brevanto.
static void InitSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace brevanto {

namespace {

// Embedded access checks no password; the owner of a new database is this user.
const QString OwnerName = QStringLiteral("SYSDBA");

// True when the statement holds nothing but blanks and comments.
bool IsBlank(const QString& statement)
{
    qsizetype i = 0;
    const qsizetype n = statement.size();
    while (i < n) {
        if (statement[i].isSpace()) {
            ++i;
        } else if (statement.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = statement.indexOf(u'\n', i);
            // A line comment runs to its newline; without one it runs to the end of the text.
            i = end < 0 ? n : end;
        } else if (statement.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = statement.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment swallows the rest, so the text counts as blank.
            i = end < 0 ? n : end + 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

QString SchemaScript()
{
    InitSchemaResource();
    QFile file(QStringLiteral(":/store/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError({}, QStringLiteral("The schema script is missing"));
    return QString::fromUtf8(file.readAll());
}

QStringList SplitScript(const QString& script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    // Trims and empties the current text, then drops blank statements, turns a SET TERM into a new
    // terminator, or keeps the statement.
    const auto flush = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (IsBlank(statement))
            return;
        // "SET TERM x ;" only changes the terminator of the script.
        static const QLatin1String setTerm("SET TERM ");
        if (statement.startsWith(setTerm, Qt::CaseInsensitive)) {
            // For example, "SET TERM ^ ;" ends at ";" and arrives here as "SET TERM ^", making "^"
            // the terminator; "SET TERM ; ^" later ends at "^" and restores ";".
            terminator = statement.mid(setTerm.size()).trimmed();
            return;
        }
        statements.append(statement);
    };
    while (i < n) {
        const QChar c = script[i];
        // A quoted string is copied whole, so a terminator inside it never splits the statement.
        // An unclosed quote runs to the end.
        if (c == u'\'' || c == u'"') {
            qsizetype j = script.indexOf(c, i + 1);
            j = j < 0 ? n : j + 1;
            current += QStringView(script).mid(i, j - i);
            i = j;
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            qsizetype j = script.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            current += QStringView(script).mid(i, j - i);
            i = j;
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            qsizetype j = script.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            current += QStringView(script).mid(i, j - i);
            i = j;
        } else if (QStringView(script).mid(i).startsWith(terminator)) {
            // A SET TERM statement ends at the terminator it is leaving.
            flush();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    // Text after the last terminator still becomes a statement.
    flush();
    return statements;
}

std::vector<SchemaStatement> ScriptStatements(const QString& script)
{
    static const QRegularExpression comments(QStringLiteral(R"(^\s*(?:(?:/\*.*?\*/|--[^\n]*)\s*)*)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression definition(
        QStringLiteral(R"(^(?:CREATE|RECREATE|ALTER|DROP|DECLARE)\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression object(
        QStringLiteral(R"(^CREATE\s+(?:UNIQUE\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\s+)?(?:GLOBAL\s+TEMPORARY\s+)?)"
                       R"((TABLE|INDEX|GENERATOR|SEQUENCE|PROCEDURE|TRIGGER)\s+(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<SchemaStatement> statements;
    for (const QString& sql : SplitScript(script)) {
        // Leading comments are cut before matching, so a commented CREATE is still recognised. The
        // statement keeps them in Sql.
        const QString head = sql.mid(comments.match(sql).capturedLength());
        const QRegularExpressionMatch match = object.match(head);
        if (match.hasMatch()) {
            QString kind = match.captured(1).toUpper();
            // SEQUENCE and GENERATOR name the same kind of object, and the catalogue keeps both
            // under GENERATOR.
            if (kind == QLatin1String("SEQUENCE"))
                kind = QStringLiteral("GENERATOR");
            statements.push_back({kind, match.captured(2).toUpper(), sql});
        } else if (definition.match(head).hasMatch()) {
            throw DbError({}, QStringLiteral("The schema script defines an object of unknown kind: %1")
                                  .arg(head.section(u'\n', 0, 0)));
        } else {
            statements.push_back({{}, {}, sql});
        }
    }
    return statements;
}

void RunScript(Connection& connection, const QString& script)
{
    for (const QString& statement : SplitScript(script)) {
        connection.ExecuteImmediate(statement);
        // The commit after each statement makes every object defined before the next statement
        // uses it.
        connection.DefaultTransaction().Commit();
    }
}

void CreateDatabase(const QString& path)
{
    // An existing file is never touched, let alone overwritten.
    if (QFileInfo::exists(path))
        throw DbError({}, QStringLiteral("The file %1 exists already").arg(path));
    Connection connection;
    connection.Create(path, OwnerName, QString());
    try {
        RunScript(connection, SchemaScript());
        connection.Close();
        // Forced writes are set on a second opening, after the schema is in place; both openings
        // are closed before returning.
        connection.OpenSettingForcedWrites(path, OwnerName, QString(), true);
        connection.Close();
    } catch (const DbError&) {
        // A half-made database is worse than none.
        try {
            connection.Close();
        } catch (const DbError&) {
            // The original failure is the one to report.
        }
        // Only DbError leads here; other exceptions leave the file where it is.
        QFile::remove(path);
        throw;
    }
}

} // namespace brevanto
