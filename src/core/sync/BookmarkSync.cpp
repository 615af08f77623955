#include "core/sync/BookmarkSync.h"

#include "core/app/Activity.h"
#include "core/app/ActivityScope.h"
#include "core/app/ClientSettings.h"
#include "core/app/UiHost.h"
#include "core/net/UnitInet.h"
#include "core/net/ProtocolError.h"
#include "core/net/RequestStamp.h"
#include "core/net/Requests.h"
#include "core/net/ServerAnswers.h"
#include "core/store/CommonDataModule.h"
#include "core/store/UnitOfWork.h"
#include "core/sync/LongWork.h"
#include "core/sync/SyncBoard.h"
#include "core/sync/SyncContext.h"

#include <QScopeGuard>

namespace brevanto {
namespace {

ServerBookmark FromServer(const RBookmarkNews& news)
{
    return {.Id = news.Id, .MessageId = news.MessageId, .ThemeId = news.ThemeId, .Descr = news.Descr, .Group = news.Group};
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
    , board_(context.Board)
    , bookmarks_(context.Cdm)
    , settingsRow_(context.Cdm)
{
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
        bookmarks_.InsertFromServer(FromServer(news));
        break;
    }

    CountChange(news.ChangeId, bookmarkChangeId);
    return true;
}

void BookmarkSync::CountChange(std::optional<qint32> changeId, int& bookmarkChangeId)
{
    if (changeId && *changeId > bookmarkChangeId) {
        settingsRow_.SetLastChangedBookmarkId(*changeId);
        bookmarkChangeId = *changeId;
    }
}

BookmarkSyncResult BookmarkSync::SyncBookmarks()
{
    if (!CanRun(LongWork::BookmarkSync, {.Now = activity_.Current(), .Online = settings_.Online}))
        return {};

    const ActivityScope sending(activity_, Activity::Sending, Restore::Idle, &ui_);
    BookmarkSyncResult result;
    result.Ran = true;
    // Read before the first post, so that no statement run meanwhile can take a row away.
    const QList<PendingBookmark> rows = bookmarks_.Pending();
    if (rows.isEmpty())
        return result;

    // The server has every change it accepted: an error later on must not undo the local record of it.
    UnitOfWork accepted(cdm_.itMain, UnitOfWork::Unfinished::LeavePending);
    for (const PendingBookmark& row : rows) {
        const QByteArray reply = inet_.InetPost(
            PostBookmarkPath(), PostBookmarkBody(settings_.Login, settings_.Password, ToPost(row), RequestStamp()));
        RBookmarkPostAnswer answer;
        try {
            answer = ReadBookmarkPostAnswer(reply);
        } catch (const ProtocolError&) {
            continue; // no usable number: the row goes again next time
        }
        if (answer.Result == RBookmarkPostAnswer::Kind::Refused) {
            ui_.ShowError(QStringLiteral("Ошибка синхронизации закладки: ") + answer.ErrorText);
            ++result.Refused;
            continue;
        }
        if (answer.Result != RBookmarkPostAnswer::Kind::Accepted)
            continue;
        if (row.Status == u'D')
            bookmarks_.Delete(row.Id);
        else if (row.Status == u'N')
            bookmarks_.Renumber(row.Id, answer.Id);
        else
            bookmarks_.MarkInStep(row.Id);
        ++result.Sent;
    }
    if (result.Sent > 0)
        accepted.Commit();
    board_.FillBookmarkGroups();
    return result;
}

} // namespace brevanto
