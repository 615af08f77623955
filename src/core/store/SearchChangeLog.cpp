#include "core/store/SearchChangeLog.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SqlQuery.h"

#include <QScopeGuard>

namespace brevanto {
namespace {

// Reads leave nothing pending in the shared transaction's cursors.
template <class Row>
void ForEachRow(SqlQuery& query, Row&& row)
{
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    for (; !query.Eof(); query.Next())
        row(query);
}

} // namespace

SearchChangeLog::SearchChangeLog(TCDM& cdm)
    : cdm_(cdm)
{
}

bool SearchChangeLog::Ensure()
{
    const int present = QueryValue(cdm_, QStringLiteral("select count(*) from rdb$triggers "
                                                        "where rdb$trigger_name = 'MESSAGES_SEARCH_LOG_AIUD'"))
                            .toInt();
    if (present > 0)
        return false;
    Connection& connection = cdm_.idMain;
    const auto exists = [this](const QString& sql) { return QueryValue(cdm_, sql).toInt() > 0; };
    if (!exists(QStringLiteral("select count(*) from rdb$generators "
                               "where rdb$generator_name = 'MESSAGES_SEARCH_SEQ'")))
        connection.ExecuteImmediate(QStringLiteral("create sequence MESSAGES_SEARCH_SEQ"));
    if (!exists(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'MESSAGES_SEARCH_LOG'")))
        connection.ExecuteImmediate(QStringLiteral("create table MESSAGES_SEARCH_LOG (SEQ bigint not null primary key, "
                                                   "MESSAGE_ID integer not null)"));
    if (!exists(
            QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'MESSAGES_SEARCH_STAMP'")))
        connection.ExecuteImmediate(QStringLiteral("create table MESSAGES_SEARCH_STAMP (STAMP varchar(36) not null)"));
    cdm_.itMain.Commit();
    ExecSql(cdm_,
            QStringLiteral("insert into MESSAGES_SEARCH_STAMP (STAMP) select uuid_to_char(gen_uuid()) "
                           "from rdb$database where not exists (select 1 from MESSAGES_SEARCH_STAMP)"),
            false);
    // Changes of the read and interest flags and of the theme's last date are not searched.
    connection.ExecuteImmediate(QStringLiteral(
        "create trigger MESSAGES_SEARCH_LOG_AIUD for MESSAGES active after insert or update or delete position 99 as\n"
        "begin\n"
        "  if (inserting) then\n"
        "    insert into MESSAGES_SEARCH_LOG (SEQ, MESSAGE_ID) values (next value for MESSAGES_SEARCH_SEQ, new.ID);\n"
        "  else if (deleting) then\n"
        "    insert into MESSAGES_SEARCH_LOG (SEQ, MESSAGE_ID) values (next value for MESSAGES_SEARCH_SEQ, old.ID);\n"
        "  else if (new.ID is distinct from old.ID or new.THEME_ID is distinct from old.THEME_ID\n"
        "        or new.AUTHOR is distinct from old.AUTHOR or new.MESSAGE_DATE is distinct from old.MESSAGE_DATE\n"
        "        or new.SUBJ is distinct from old.SUBJ or new.TEXT is distinct from old.TEXT) then\n"
        "  begin\n"
        "    insert into MESSAGES_SEARCH_LOG (SEQ, MESSAGE_ID) values (next value for MESSAGES_SEARCH_SEQ, old.ID);\n"
        "    if (new.ID <> old.ID) then\n"
        "      insert into MESSAGES_SEARCH_LOG (SEQ, MESSAGE_ID) values (next value for MESSAGES_SEARCH_SEQ, new.ID);\n"
        "  end\n"
        "end"));
    cdm_.itMain.Commit();
    return true;
}

QString SearchChangeLog::Stamp()
{
    return QueryValue(cdm_, QStringLiteral("select first 1 STAMP from MESSAGES_SEARCH_STAMP")).toString();
}

qint64 SearchChangeLog::LastSeq()
{
    return QueryValue(cdm_, QStringLiteral("select gen_id(MESSAGES_SEARCH_SEQ, 0) from rdb$database")).toLongLong();
}

std::vector<LoggedChange> SearchChangeLog::Since(qint64 seq)
{
    SqlQuery query(cdm_.idMain);
    query.SetSQL(QStringLiteral("select SEQ, MESSAGE_ID from MESSAGES_SEARCH_LOG where SEQ > :SEQ order by SEQ"));
    query.ParamByName(QStringLiteral("SEQ")).SetValue(seq);
    std::vector<LoggedChange> changes;
    ForEachRow(query, [&changes](SqlQuery& row) {
        changes.push_back({row.Field(0).toLongLong(), row.Field(1).toInt()});
    });
    return changes;
}

std::vector<int> SearchChangeLog::LoggedIds()
{
    SqlQuery query(cdm_.idMain);
    query.SetSQL(QStringLiteral("select distinct MESSAGE_ID from MESSAGES_SEARCH_LOG"));
    std::vector<int> ids;
    ForEachRow(query, [&ids](SqlQuery& row) { ids.push_back(row.Field(0).toInt()); });
    return ids;
}

void SearchChangeLog::Trim(qint64 seq)
{
    ExecParams(cdm_, QStringLiteral("delete from MESSAGES_SEARCH_LOG where SEQ <= :SEQ"), {seq}, false);
}

} // namespace brevanto
