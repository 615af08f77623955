/*
 * Keeps the server numbers of messages a download could not store, in the optional table
 * MISSED_MESSAGES. Each verb first asks Available, which checks for the table once and remembers
 * the answer for the object's life. Without the table, reads return empty or false and writes do
 * nothing.
 */
#include "core/store/MissedMessages.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SqlQuery.h"
#include "core/store/SyncTables.h"

#include <QScopeGuard>

namespace brevanto {

MissedMessages::MissedMessages(TCDM& cdm)
    : cdm_(cdm)
{
}

bool MissedMessages::Available()
{
    // Only the first call queries the catalogue; a table added later is not noticed by this
    // object.
    if (!available_)
        available_ = HasTable(cdm_, "MISSED_MESSAGES");
    return *available_;
}

void MissedMessages::Remember(qint32 id)
{
    if (!Available())
        return;
    // update or insert keyed on id keeps one row per number, so remembering the same number twice
    // is harmless.
    ExecParams(cdm_, QStringLiteral("update or insert into missed_messages (id) values (:ID) matching (id)"), {id},
               false);
}

void MissedMessages::Forget(qint32 id)
{
    if (!Available())
        return;
    ExecParams(cdm_, QStringLiteral("delete from missed_messages where id = :ID"), {id}, false);
}

QList<qint32> MissedMessages::Ids()
{
    QList<qint32> ids;
    if (!Available())
        return ids;
    SqlQuery query(cdm_.idMain);
    query.SetSQL(QStringLiteral("select id from missed_messages order by id"));
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    for (; !query.Eof(); query.Next())
        ids.append(query.Field(0).toInt());
    return ids;
}

bool MissedMessages::AnyAbove(qint32 id)
{
    if (!Available())
        return false;
    // For example, with 12 and 30 waiting, AnyAbove(20) is true and AnyAbove(30) is false.
    return QueryValue(cdm_, QStringLiteral("select count(*) from missed_messages where id > %1").arg(id)).toInt() > 0;
}

} // namespace brevanto
