#include "core/store/SyncTables.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"

namespace brevanto {

namespace {

struct TableDefinition final {
    const char* name;
    const char* definition;
};

// The same definitions as in schema.sql.
constexpr TableDefinition kSyncTables[] = {
    {"MISSED_MESSAGES", "CREATE TABLE MISSED_MESSAGES (ID INTEGER NOT NULL, "
                        "CONSTRAINT PK_MISSED_MESSAGES PRIMARY KEY (ID))"},
    {"UNANSWERED_POSTS", "CREATE TABLE UNANSWERED_POSTS (MESSAGE_ID INTEGER NOT NULL, SENT_ABOVE_ID INTEGER NOT NULL, "
                         "CONSTRAINT PK_UNANSWERED_POSTS PRIMARY KEY (MESSAGE_ID))"},
    {"UNANSWERED_BOOKMARKS", "CREATE TABLE UNANSWERED_BOOKMARKS (BOOKMARK_ID INTEGER NOT NULL, "
                             "CONSTRAINT PK_UNANSWERED_BOOKMARKS PRIMARY KEY (BOOKMARK_ID))"},
};

} // namespace

bool HasTable(TCDM& cdm, const char* name)
{
    return QueryValue(cdm, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = '%1'")
                               .arg(QString::fromLatin1(name)))
               .toInt()
        > 0;
}

void AddMissingSyncTables(TCDM& cdm)
{
    for (const TableDefinition& table : kSyncTables) {
        try {
            if (!HasTable(cdm, table.name))
                ExecSql(cdm, QString::fromLatin1(table.definition), true);
            else if (cdm.itMain.InTransaction())
                cdm.itMain.Commit();
        } catch (const DbError&) {
            if (cdm.itMain.InTransaction())
                cdm.itMain.Rollback();
        }
    }
}

} // namespace brevanto
