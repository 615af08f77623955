/*
 * Runs one-off statements on the shared query iqQuery. Each helper resets the text and parameters
 * through SetStatement, then reads one value or executes. It commits itMain only when asked, and
 * only after the statement succeeded. The Format variants build the text with FormatSql and then
 * take the same path.
 */
#include "core/store/Common.h"

#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/store/FormatSql.h"

namespace brevanto {

namespace {

// Clears the text of iqQuery and sets the statement; parameters start out null.
SqlQuery& SetStatement(TCDM& cdm, const QString& sql)
{
    SqlQuery& query = cdm.iqQuery;
    query.SQL().clear();
    query.SetSQL(sql);
    // Every parameter is nulled, so a value the caller leaves out binds as NULL rather than as a
    // leftover from an earlier statement.
    for (int i = 0; i < query.ParamCount(); ++i)
        query.Param(i).Clear();
    return query;
}

} // namespace

QVariant QueryValue(TCDM& cdm, const QString& sql)
{
    SqlQuery& query = SetStatement(cdm, sql);
    query.Open();
    // A statement without columns gives a null QVariant instead of reading field 0.
    const QVariant value = query.FieldCount() > 0 ? query.Field(0) : QVariant();
    query.Close();
    return value;
}

void ExecSql(TCDM& cdm, const QString& sql, bool commit)
{
    SetStatement(cdm, sql).ExecSQL();
    if (commit)
        cdm.itMain.Commit();
}

void ExecFormat(TCDM& cdm, const QString& format, const QVariantList& args, bool commit)
{
    ExecSql(cdm, FormatSql(format, args), commit);
}

void ExecParams(TCDM& cdm, const QString& sql, const QVariantList& values, bool commit)
{
    SqlQuery& query = SetStatement(cdm, sql);
    // Too many values is an error, but too few is allowed: the remaining parameters stay null from
    // SetStatement.
    if (values.size() > query.ParamCount())
        throw DbError({}, QStringLiteral("%1 values for a statement with %2 parameters")
                              .arg(values.size())
                              .arg(query.ParamCount()));
    for (qsizetype i = 0; i < values.size(); ++i)
        query.Param(static_cast<int>(i)).SetValue(values[i]);
    query.ExecSQL();
    if (commit)
        cdm.itMain.Commit();
}

void ExecFormatParams(TCDM& cdm, const QString& format, const QVariantList& args, const QVariantList& values,
                      bool commit)
{
    ExecParams(cdm, FormatSql(format, args), values, commit);
}

} // namespace brevanto
