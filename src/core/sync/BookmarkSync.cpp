#include "core/sync/BookmarkSync.h"

#include "core/net/ProtocolError.h"
#include "core/net/RequestStamp.h"
#include "core/net/Requests.h"
#include "core/net/ServerAnswers.h"
#include "core/net/UnitInet.h"
#include "core/settings/ClientSettings.h"
#include "core/store/CommonDataModule.h"
#include "core/store/UnitOfWork.h"
#include "core/sync/LongWork.h"
#include "core/sync/SyncContext.h"
#include "core/ui/UiHost.h"
#include "core/work/Activity.h"
#include "core/work/ActivityScope.h"

#include <QScopeGuard>

#include <utility>

namespace brevanto {
namespace {

ServerBookmark FromServer(const RBookmarkNews& news)
{
    return {.Id = news.Id, .MessageId = news.MessageId, .ThemeId = news.ThemeId, .Descr = news.Descr, .Group = news.Group};
}

// The same bookmark as the member wrote it: a group left empty is sent, and comes back, as "".
bool SameBookmark(const PendingBookmark& row, const RBookmarkNews& news)
{
    return row.MessageId == news.MessageId && row.ThemeId == news.ThemeId && row.Descr == news.Descr
        && row.Group.value_or(QString()) == news.Group;
}

BookmarkPost ToPost(const PendingBookmark& row)
{
    return {.Status = row.Status,
            .Id = row.Id,
            .ThemeId = row.ThemeId,
            .MessageId = row.MessageId,
            .Descr = row.Descr,
            .Group = row.Group};
}

} // namespace

BookmarkSync::BookmarkSync(const SyncContext& context)
    : settings_(context.Settings)
    , cdm_(context.Cdm)
    , ui_(context.Ui)
    , activity_(context.State)
    , inet_(context.Inet)
    , bookmarks_(context.Cdm)
    , settingsRow_(context.Cdm)
    , unanswered_(context.Cdm)
{
}

bool BookmarkSync::AdoptTwin(const RBookmarkNews& news)
{
    const QSet<qint32> marked = unanswered_.All();
    if (marked.isEmpty())
        return false;
    for (const PendingBookmark& row : bookmarks_.Pending()) {
        if (row.Status == u'N' && marked.contains(row.Id) && SameBookmark(row, news)) {
            // The server took the post whose answer was lost: the local row takes its number.
            bookmarks_.Renumber(row.Id, news.Id);
            unanswered_.Clear(row.Id);
            return true;
        }
    }
    return false;
}

bool BookmarkSync::MergeBookmark(const RBookmarkNews& news, int& bookmarkChangeId)
{
    switch (news.Change) {
    case RBookmarkNews::Kind::Deleted:
        bookmarks_.Delete(news.Id);
        break;
    case RBookmarkNews::Kind::Changed: {
        const std::optional<QString> status = bookmarks_.Status(news.Id);
        if (!status) {
            if (!AdoptTwin(news))
                bookmarks_.InsertFromServer(FromServer(news));
            break;
        }
        bookmarks_.UpdateFromServer(FromServer(news));
        // The server's own change is no local change: a bookmark that was in step stays in step,
        // instead of being sent back to the server as the member's edit.
        if (*status == QStringLiteral("O"))
            bookmarks_.KeepInStep(news.Id);
        break;
    }
    case RBookmarkNews::Kind::New:
        if (!AdoptTwin(news))
            bookmarks_.InsertFromServer(FromServer(news));
        break;
    }

    CountChange(news.ChangeId, bookmarkChangeId);
    changed_ = true;
    return true;
}

bool BookmarkSync::TakeChanged()
{
    return std::exchange(changed_, false);
}

void BookmarkSync::CountChange(std::optional<qint32> changeId, int& bookmarkChangeId)
{
    if (changeId && *changeId > bookmarkChangeId) {
        settingsRow_.SetLastChangedBookmarkId(*changeId);
        bookmarkChangeId = *changeId;
    }
}

QSet<qint32> BookmarkSync::ForgetSettledMarks(const QList<PendingBookmark>& rows)
{
    QSet<qint32> waiting;
    for (const PendingBookmark& row : rows) {
        if (row.Status == u'N')
            waiting.insert(row.Id);
    }
    QSet<qint32> marked = unanswered_.All();
    // Deleted by the member meanwhile, or taken by the server's copy: nothing waits any more.
    const QSet<qint32> settled = QSet<qint32>(marked).subtract(waiting);
    if (settled.isEmpty())
        return marked;
    UnitOfWork forget(cdm_.itMain);
    for (const qint32 id : settled)
        unanswered_.Clear(id);
    forget.Commit();
    return marked.subtract(settled);
}

BookmarkSyncResult BookmarkSync::SyncBookmarks(bool downloadCompleted)
{
    if (!CanRun(LongWork::BookmarkSync, {.Now = activity_.Current(), .Online = settings_.Online}))
        return {};

    const ActivityScope sending(activity_, Activity::Sending, Restore::Idle, &ui_);
    BookmarkSyncResult result;
    result.Ran = true;
    // Read before the first post, so that no statement run meanwhile can take a row away.
    const QList<PendingBookmark> rows = bookmarks_.Pending();
    const QSet<qint32> unanswered = ForgetSettledMarks(rows);
    if (rows.isEmpty())
        return result;

    // The server has every change it accepted: an error later on must not undo the local record of it.
    UnitOfWork accepted(cdm_.itMain, UnitOfWork::Unfinished::LeavePending);
    for (const PendingBookmark& row : rows) {
        const bool isNew = row.Status == u'N';
        if (isNew && unanswered.contains(row.Id)) {
            // Its post may have reached the server: only a download that came through (and would
            // have brought the server's copy) shows that it did not.
            if (!downloadCompleted)
                continue;
        }
        if (isNew) {
            // Marked before it goes: should the program end while the answer is awaited, the next
            // run knows that the server may hold the bookmark.
            unanswered_.Mark(row.Id);
            accepted.CommitPoint();
        }
        InetDelivery delivery = InetDelivery::NotSent;
        const QByteArray reply =
            inet_.InetPost(PostBookmarkPath(),
                           PostBookmarkBody(settings_.Login, settings_.Password, ToPost(row), RequestStamp()), &delivery);
        // A new bookmark that reached the server without a usable answer may be stored there; one
        // that never went out is posted again as usual.
        const auto forgetIfNotSent = [&] {
            if (isNew && delivery == InetDelivery::NotSent) {
                unanswered_.Clear(row.Id);
                accepted.CommitPoint();
            }
        };
        RBookmarkPostAnswer answer;
        try {
            answer = ReadBookmarkPostAnswer(reply);
        } catch (const ProtocolError&) {
            forgetIfNotSent(); // no usable number: the row goes again once that is safe
            continue;
        }
        if (answer.Result == RBookmarkPostAnswer::Kind::Refused) {
            if (isNew) {
                unanswered_.Clear(row.Id);
                accepted.CommitPoint();
            }
            ui_.ShowError(QStringLiteral("Ошибка синхронизации закладки: ") + answer.ErrorText);
            ++result.Refused;
            continue;
        }
        if (answer.Result != RBookmarkPostAnswer::Kind::Accepted) {
            forgetIfNotSent();
            continue;
        }
        if (row.Status == u'D')
            bookmarks_.Delete(row.Id);
        else if (isNew)
            bookmarks_.Renumber(row.Id, answer.Id);
        else
            bookmarks_.MarkInStep(row.Id);
        if (isNew)
            unanswered_.Clear(row.Id);
        ++result.Sent;
    }
    if (result.Sent > 0) {
        accepted.Commit();
        changed_ = true;
    }
    return result;
}

} // namespace brevanto
