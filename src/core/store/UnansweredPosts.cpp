/*
 * Keeps, for each marked unsent message, the LAST_ID at which its post went out, in a side table.
 * Every method first asks Available, which looks the table up once per object and keeps the
 * answer. Without the table the writes do nothing, Find gives nullopt, LowestId gives 0 and All
 * gives an empty list.
 */
#include "core/store/UnansweredPosts.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SqlQuery.h"
#include "core/store/SyncTables.h"

#include <QScopeGuard>

namespace brevanto {

UnansweredPosts::UnansweredPosts(TCDM& cdm)
    : cdm_(cdm)
{
}

bool UnansweredPosts::Available()
{
    if (!available_)
        available_ = HasTable(cdm_, "UNANSWERED_POSTS");
    return *available_;
}

void UnansweredPosts::Mark(qint32 messageId, qint32 sentAboveId)
{
    if (!Available())
        return;
    // Marking a message again overwrites its sent_above_id instead of adding a second row.
    ExecParams(cdm_,
               QStringLiteral("update or insert into unanswered_posts (message_id, sent_above_id) values (:ID, :ABOVE) "
                              "matching (message_id)"),
               {messageId, sentAboveId}, false);
}

void UnansweredPosts::Clear(qint32 messageId)
{
    if (!Available())
        return;
    ExecParams(cdm_, QStringLiteral("delete from unanswered_posts where message_id = :ID"), {messageId}, false);
}

std::optional<UnansweredPosts::Entry> UnansweredPosts::Find(qint32 messageId)
{
    if (!Available())
        return std::nullopt;
    const QVariant above = QueryValue(
        cdm_, QStringLiteral("select sent_above_id from unanswered_posts where message_id = %1").arg(messageId));
    // Find treats an invalid value as no row for that message, so an unmarked message gives
    // nullopt.
    if (!above.isValid())
        return std::nullopt;
    return Entry{messageId, above.toInt()};
}

qint32 UnansweredPosts::LowestId()
{
    if (!Available())
        return 0;
    // min over an empty table is null, and coalesce turns it into 0, the "none marked" value.
    return QueryValue(cdm_, QStringLiteral("select coalesce(min(message_id), 0) from unanswered_posts")).toInt();
}

QList<UnansweredPosts::Entry> UnansweredPosts::All()
{
    QList<Entry> entries;
    if (!Available())
        return entries;
    SqlQuery query(cdm_.idMain);
    // Ordered by message number, so the list runs from the lowest marked message to the highest.
    query.SetSQL(QStringLiteral("select message_id, sent_above_id from unanswered_posts order by message_id"));
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    for (; !query.Eof(); query.Next())
        entries.append({query.Field(0).toInt(), query.Field(1).toInt()});
    return entries;
}

} // namespace brevanto
