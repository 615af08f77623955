#include "core/store/SchemaUpgrade.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/store/Schema.h"
#include "core/store/SqlQuery.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

namespace brevanto {
namespace {

// Each object of the database as "KIND NAME"; a trigger switched off is left out.
QSet<QString> PresentObjects(TCDM& cdm)
{
    SqlQuery query(cdm.idMain);
    query.SetSQL(QStringLiteral(
        "select 'TABLE', rdb$relation_name from rdb$relations "
        "union all select 'INDEX', rdb$index_name from rdb$indices "
        "union all select 'GENERATOR', rdb$generator_name from rdb$generators "
        "union all select 'PROCEDURE', rdb$procedure_name from rdb$procedures "
        "union all select 'TRIGGER', rdb$trigger_name from rdb$triggers where coalesce(rdb$trigger_inactive, 0) = 0"));
    QSet<QString> present;
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    for (; !query.Eof(); query.Next())
        present.insert(query.Field(0).toString().trimmed() + u' ' + query.Field(1).toString().trimmed());
    return present;
}

bool IsTrigger(const SchemaStatement& statement) { return statement.Kind == QLatin1String("TRIGGER"); }

// Off until what it keeps is filled: a trigger on tables that are not would count from nothing.
QString SwitchedOff(const QString& sql)
{
    static const QRegularExpression active(QStringLiteral(R"((\bFOR\s+\w+\s+)ACTIVE\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return QString(sql).replace(active, QStringLiteral("\\1INACTIVE"));
}

} // namespace

QStringList AddMissingObjects(TCDM& cdm)
{
    const std::vector<SchemaStatement> statements = ScriptStatements(SchemaScript());
    const QSet<QString> present = PresentObjects(cdm);
    cdm.itMain.Commit();
    QStringList made;
    QStringList finishing;
    QStringList switchOn;
    bool owned = false;
    for (const SchemaStatement& statement : statements) {
        if (statement.Kind.isEmpty()) {
            if (owned)
                finishing << statement.Sql;
            continue;
        }
        owned = !present.contains(statement.Kind + u' ' + statement.Name);
        if (!owned)
            continue;
        made << statement.Name;
        if (IsTrigger(statement))
            switchOn << QStringLiteral("alter trigger %1 active").arg(statement.Name);
        // A trigger switched off is there already; it only needs its work done and switching on.
        const bool there = IsTrigger(statement)
            && QueryValue(cdm, QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = '%1'")
                                   .arg(statement.Name))
                    .toInt()
                > 0;
        if (!there)
            cdm.idMain.ExecuteImmediate(IsTrigger(statement) ? SwitchedOff(statement.Sql) : statement.Sql);
        cdm.itMain.Commit();
    }
    if (made.isEmpty())
        return made;
    for (const QString& sql : finishing + switchOn)
        cdm.idMain.ExecuteImmediate(sql);
    cdm.itMain.Commit();
    return made;
}

bool UpgradeSchema(TCDM& cdm)
{
    try {
        (void)AddMissingObjects(cdm);
        return true;
    } catch (const DbError&) {
        if (cdm.itMain.InTransaction())
            cdm.itMain.Rollback();
        return false;
    }
}

} // namespace brevanto
