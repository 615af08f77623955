#include "core/store/BoardCounts.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/store/Schema.h"

#include <QRegularExpression>

#include <vector>

namespace brevanto {
namespace {

// One statement of the schema script that makes a board object.
struct BoardObject final {
    QString kind;
    QString name;
    QString statement;
};

// The board's statements of the schema script, in its order: one definition for new and old
// databases alike.
std::vector<BoardObject> BoardObjects()
{
    static const QRegularExpression head(
        QStringLiteral(R"(^\s*(?:/\*.*?\*/\s*)*CREATE\s+(?:DESCENDING\s+|GLOBAL\s+TEMPORARY\s+)?(TABLE|INDEX|PROCEDURE|TRIGGER)\s+(BOARD_\w+))"),
        QRegularExpression::DotMatchesEverythingOption);
    std::vector<BoardObject> objects;
    for (const QString& statement : SplitScript(SchemaScript())) {
        const QRegularExpressionMatch match = head.match(statement);
        if (match.hasMatch())
            objects.push_back({match.captured(1), match.captured(2), statement});
    }
    return objects;
}

bool Exists(TCDM& cdm, const BoardObject& object)
{
    QString sql;
    if (object.kind == QLatin1String("TABLE"))
        sql = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = '%1'");
    else if (object.kind == QLatin1String("INDEX"))
        sql = QStringLiteral("select count(*) from rdb$indices where rdb$index_name = '%1'");
    else if (object.kind == QLatin1String("PROCEDURE"))
        sql = QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = '%1'");
    else
        sql = QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = '%1'");
    return QueryValue(cdm, sql.arg(object.name)).toInt() > 0;
}

const QString kTriggers[] = {QStringLiteral("BOARD_ROOTS_AIUD"), QStringLiteral("BOARD_UNREAD_AIUD")};

} // namespace

BoardCounts::BoardCounts(TCDM& cdm)
    : cdm_(cdm)
{
}

bool BoardCounts::Kept()
{
    return QueryValue(cdm_, QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name in "
                                           "('%1', '%2') and coalesce(rdb$trigger_inactive, 0) = 0")
                                .arg(kTriggers[0], kTriggers[1]))
               .toInt()
        == 2;
}

bool BoardCounts::AddMissing()
{
    try {
        if (Kept()) {
            cdm_.itMain.Commit();
            return true;
        }
        for (const BoardObject& object : BoardObjects()) {
            if (Exists(cdm_, object))
                continue;
            QString statement = object.statement;
            // Off until the tables are filled: a trigger on empty tables would count from nothing.
            if (object.kind == QLatin1String("TRIGGER"))
                statement.replace(QStringLiteral(" ACTIVE AFTER "), QStringLiteral(" INACTIVE AFTER "));
            cdm_.idMain.ExecuteImmediate(statement);
            // The database applies a definition at commit; the next one may build on it.
            cdm_.itMain.Commit();
        }
        ExecSql(cdm_, QStringLiteral("execute procedure BOARD_REBUILD"), false);
        for (const QString& trigger : kTriggers)
            cdm_.idMain.ExecuteImmediate(QStringLiteral("alter trigger %1 active").arg(trigger));
        cdm_.itMain.Commit();
        return true;
    } catch (const DbError&) {
        if (cdm_.itMain.InTransaction())
            cdm_.itMain.Rollback();
        return false;
    }
}

std::optional<qint64> BoardCounts::Messages()
{
    if (!Kept())
        return std::nullopt;
    return QueryValue(cdm_, QStringLiteral("select coalesce(sum(messages), 0) from board_counts")).toLongLong();
}

} // namespace brevanto
