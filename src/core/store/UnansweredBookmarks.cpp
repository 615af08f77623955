/*
 * Keeps a set of bookmark numbers in a side table: Mark adds one, Clear drops one and All reads
 * them back. Each first asks Available, and does nothing or returns an empty set when the table is
 * missing.
 */
#include "core/store/UnansweredBookmarks.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SqlQuery.h"
#include "core/store/SyncTables.h"

#include <QScopeGuard>

namespace brevanto {

UnansweredBookmarks::UnansweredBookmarks(TCDM& cdm)
    : cdm_(cdm)
{
}

bool UnansweredBookmarks::Available()
{
    // The catalogue is asked only on the first call; the answer, true or false, is kept for the
    // object's lifetime, so a table created later goes unseen by this object.
    if (!available_)
        available_ = HasTable(cdm_, "UNANSWERED_BOOKMARKS");
    return *available_;
}

void UnansweredBookmarks::Mark(qint32 bookmarkId)
{
    if (!Available())
        return;
    // Update or insert matching bookmark_id means marking the same bookmark twice leaves one row.
    ExecParams(cdm_,
               QStringLiteral("update or insert into unanswered_bookmarks (bookmark_id) values (:ID) "
                              "matching (bookmark_id)"),
               {bookmarkId}, false);
}

void UnansweredBookmarks::Clear(qint32 bookmarkId)
{
    if (!Available())
        return;
    ExecParams(cdm_, QStringLiteral("delete from unanswered_bookmarks where bookmark_id = :ID"), {bookmarkId}, false);
}

QSet<qint32> UnansweredBookmarks::All()
{
    QSet<qint32> ids;
    if (!Available())
        return ids;
    SqlQuery query(cdm_.idMain);
    query.SetSQL(QStringLiteral("select bookmark_id from unanswered_bookmarks"));
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    for (; !query.Eof(); query.Next())
        ids.insert(query.Field(0).toInt());
    return ids;
}

} // namespace brevanto
