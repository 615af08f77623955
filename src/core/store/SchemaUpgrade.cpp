/*
 * Brings an existing database up to the schema script by making the objects it lacks, without
 * touching those it has. The script's objects are compared as "KIND NAME" with what the catalogue
 * lists, and each missing object is made and committed in script order. Data statements that
 * follow a made object, and the switching on of new triggers, are held back until every object
 * exists. UpgradeSchema wraps this, turning a DbError into a rollback and false.
 */
#include "core/store/SchemaUpgrade.h"

#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/store/Schema.h"
#include "core/store/SqlQuery.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

namespace brevanto {
namespace {

// The database's objects as "KIND NAME": those in use, and the triggers that are there but
// switched off.
struct PresentObjects final {
    // Entries look like "TABLE MESSAGES", in the form AddMissingObjects builds from the script.
    QSet<QString> InUse;
    QSet<QString> SwitchedOff;
};

PresentObjects ReadPresentObjects(TCDM& cdm)
{
    SqlQuery query(cdm.idMain);
    query.SetSQL(QStringLiteral(
        "select 'TABLE', rdb$relation_name, 0 from rdb$relations "
        "union all select 'INDEX', rdb$index_name, 0 from rdb$indices "
        "union all select 'GENERATOR', rdb$generator_name, 0 from rdb$generators "
        "union all select 'PROCEDURE', rdb$procedure_name, 0 from rdb$procedures "
        "union all select 'TRIGGER', rdb$trigger_name, coalesce(rdb$trigger_inactive, 0) from rdb$triggers"));
    PresentObjects present;
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    for (; !query.Eof(); query.Next()) {
        // Catalogue names come padded with blanks, so both parts are trimmed before they are
        // joined.
        const QString object = query.Field(0).toString().trimmed() + u' ' + query.Field(1).toString().trimmed();
        (query.Field(2).toInt() == 0 ? present.InUse : present.SwitchedOff).insert(object);
    }
    return present;
}

bool IsTrigger(const SchemaStatement& statement) { return statement.Kind == QLatin1String("TRIGGER"); }

// Off until what it keeps is filled: a trigger on tables that are not would count from nothing.
QString SwitchedOff(const QString& sql)
{
    static const QRegularExpression active(QStringLiteral(R"((\bFOR\s+\w+\s+)ACTIVE\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // For example, "CREATE TRIGGER T FOR MESSAGES ACTIVE BEFORE INSERT" becomes "... FOR MESSAGES
    // INACTIVE BEFORE INSERT"; a trigger without ACTIVE is left as it is.
    return QString(sql).replace(active, QStringLiteral("\\1INACTIVE"));
}

} // namespace

QStringList AddMissingObjects(TCDM& cdm)
{
    const std::vector<SchemaStatement> statements = ScriptStatements(SchemaScript());
    const PresentObjects present = ReadPresentObjects(cdm);
    // Ends the transaction of the catalogue read before any definition runs.
    cdm.itMain.Commit();
    QStringList made;
    QStringList finishing;
    QStringList switchOn;
    // Whether the last object statement was made in this run; data statements before any object
    // are skipped.
    bool owned = false;
    for (const SchemaStatement& statement : statements) {
        if (statement.Kind.isEmpty()) {
            // A data statement runs only when the object just before it was made now, so a table
            // that exists keeps its rows as they are.
            if (owned)
                finishing << statement.Sql;
            continue;
        }
        const QString object = statement.Kind + u' ' + statement.Name;
        owned = !present.InUse.contains(object);
        if (!owned)
            continue;
        made << statement.Name;
        if (IsTrigger(statement))
            switchOn << QStringLiteral("alter trigger %1 active").arg(statement.Name);
        // A trigger switched off is there already; it only needs its work done and switching on.
        if (!present.SwitchedOff.contains(object))
            cdm.idMain.ExecuteImmediate(IsTrigger(statement) ? SwitchedOff(statement.Sql) : statement.Sql);
        cdm.itMain.Commit();
    }
    // Nothing missing: no data is written and no trigger is touched.
    if (made.isEmpty())
        return made;
    // Data is written while the new triggers are still off, and only then are they switched on.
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
        // Objects committed before the failure remain; only the open transaction is rolled back.
        if (cdm.itMain.InTransaction())
            cdm.itMain.Rollback();
        return false;
    }
}

} // namespace brevanto
