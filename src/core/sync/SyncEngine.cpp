#include "core/sync/SyncEngine.h"

#include "core/net/Requests.h"
#include "core/settings/ClientSettings.h"
#include "core/store/CommonDataModule.h"
#include "core/sync/ClientVersionCheck.h"
#include "core/sync/LongWork.h"
#include "core/sync/SyncBoard.h"
#include "core/sync/SyncStatus.h"
#include "core/ui/UiHost.h"
#include "core/work/Activity.h"
#include "core/work/ActivityScope.h"

#include <QScopeGuard>
#include <QTime>

namespace brevanto {

SyncEngine::SyncEngine(ClientSettings& settings, TCDM& cdm, UiHost& ui, ActivityState& activity, UnitInet& inet,
                       ImageCache& images, SyncBoard& board, QString logFolder, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , ui_(ui)
    , activity_(activity)
    , inet_(inet)
    , board_(board)
    , status_(new SyncStatus(this))
    , context_{settings, cdm, ui, activity, inet, images, board, *status_, refreshing_, std::move(logFolder)}
    , readMarks_(context_)
    , bookmarks_(context_)
    , merge_(context_, bookmarks_, readMarks_)
    , download_(context_, merge_)
    , posting_(context_)
    , settingsRow_(cdm)
    , messages_(cdm)
    , cdm_(cdm)
{
}

SyncEngine::~SyncEngine() = default;

WorkConditions SyncEngine::Conditions() const
{
    return {activity_.Current(), settings_.Online, refreshing_.Running(), board_.IsMinimised()};
}

bool SyncEngine::LockCopy()
{
    copyBusy_ = !copyLock_.TryTake(cdm_.idMain);
    if (!copyBusy_)
        return true;
    downloadCompleted_ = false;
    tally_ = {};
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    status_->SetPanelText(SyncStatus::kTransferPanel, RefreshLock::BusyMessage());
    status_->SetPanelText(SyncStatus::kRefreshTimePanel, QStringLiteral("Не обновлено в ") + time);
    return false;
}

bool SyncEngine::RefreshMessages()
{
    if (!CanRun(LongWork::Refresh, Conditions()))
        return false;
    // The hold spans the bookmark step too: a close asked for meanwhile waits for it.
    const RefreshGuard::Hold hold(refreshing_);
    if (!LockCopy())
        return false;
    // Freed before the hold ends, so a refresh that follows its end finds the copy free.
    const auto unlock = qScopeGuard([this] { copyLock_.Release(); });
    const bool downloaded = PostAndDownload();
    if (downloaded)
        tally_.BookmarksSent = bookmarks_.SyncBookmarks(downloadCompleted_).Sent;
    ShowBookmarkChanges();
    return downloaded;
}

bool SyncEngine::SendAndReceive()
{
    if (!CanRun(LongWork::Refresh, Conditions()))
        return false;
    const RefreshGuard::Hold hold(refreshing_);
    if (!LockCopy())
        return false;
    const auto unlock = qScopeGuard([this] { copyLock_.Release(); });
    const bool downloaded = PostAndDownload();
    ShowBookmarkChanges();
    return downloaded;
}

void SyncEngine::ShowBookmarkChanges()
{
    // The bookmarks tab is refilled once, and only when the server's news or the changes sent
    // touched the bookmarks.
    if (bookmarks_.TakeChanged())
        board_.FillBookmarkGroups();
}

bool SyncEngine::PostAndDownload()
{
    downloadCompleted_ = false;
    tally_ = {};
    const int storedBefore = download_.StoredMessages();
    bool downloading = false;
    // The ends of a refresh follow an error too, but never from a destructor: they ask the board,
    // which may raise, and an error leaving a destructor would end the program.
    const auto finish = [&] {
        tally_.MessagesDown = download_.StoredMessages() - storedBefore;
        if (downloading && activity_.Current() != Activity::AutoRefresh)
            board_.FocusBoard();
        if (board_.IsHiddenInTray())
            board_.UpdateTrayTip();
    };
    bool result = false;
    try {
        const PostingResult posted = posting_.PostUnsentMessages();
        tally_.PostsUp = posted.Accepted;
        if (posted.Ran) {
            downloading = true;
            result = DownloadAfterPosting();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return result;
}

bool SyncEngine::DownloadAfterPosting()
{
    // The download shows as loading only when nothing else is going on; a state that other work
    // sets meanwhile stays when it ends.
    const Activity now = activity_.Current();
    const ActivityScope loading(activity_, now == Activity::Idle ? Activity::Loading : now,
                                Restore::PreviousIfUnchanged, &ui_);
    if (!CheckClientVersion(settings_, inet_, ui_, status_->ProgressCallback()))
        return false;
    const bool result = ReceiveNewMessages();
    // A download that did not come whole must not read as a refresh that came through; the
    // other text is as short, since the panel fits "Обновлено в" and the time.
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    status_->SetPanelText(SyncStatus::kRefreshTimePanel,
                          downloadCompleted_ ? QStringLiteral("Обновлено в ") + time
                                             : QStringLiteral("Не обновлено в ") + time);
    return result;
}

bool SyncEngine::ReceiveNewMessages()
{
    const int last = settingsRow_.LastId();
    download_.ClearMissingThemes();

    bool result = false;
    DownloadResult latest;
    if (last != 0) {
        // Asked for again at the refreshes after the one that missed them.
        const QList<qint32> missed = download_.MissedIds();
        const bool automatic = activity_.Current() == Activity::AutoRefresh || settings_.Invisible;
        latest = download_.ReceiveMessages(MessagesSelectorFromId(last, automatic));
        result = latest.Ran;
        if (latest.Completed)
            download_.RefetchMissedMessages(missed);
    } else {
        latest = download_.FirstDownload();
    }

    if (!download_.MissingThemes().isEmpty()) {
        const bool markReaded = settings_.MarkReaded;
        settings_.MarkReaded = false;
        const auto restore = qScopeGuard([&] { settings_.MarkReaded = markReaded; });
        // Themes that these downloads find missing wait for the next refresh.
        const QList<qint32> themes = download_.MissingThemes();
        const int count = static_cast<int>(themes.size());
        for (int i = 0; i < count; ++i) {
            status_->ShowThemeDownloads(i, count);
            download_.ReceiveMissingTheme(themes[i]);
        }
        status_->ShowThemeDownloads(count, count);
    }
    // The answers that waited for their themes are stored now, or remembered to be asked for again.
    if (latest.Completed)
        download_.RaiseLastId(latest.HighestRead);

    // Posts whose answer was lost and whose copies came down now take their numbers.
    posting_.SettleUnansweredPosts(last != 0 && latest.Completed);
    downloadCompleted_ = latest.Completed;

    board_.GoToFirstPage();
    if (result)
        PurgeOldThemes();
    board_.BuildPage(0);
    return result;
}

void SyncEngine::PurgeOldThemes()
{
    if (!settings_.DeleteOldThemes)
        return;
    messages_.DeleteThemesOlderThan(settings_.MaxThemeAge);
}

void SyncEngine::AutoRefreshStep()
{
    if (!CanRun(LongWork::AutoRefreshStep, Conditions()))
        return;
    const ActivityScope automatic(activity_, Activity::AutoRefresh, Restore::Idle);
    const int unreadBefore = board_.UnreadCount();
    RefreshMessages();
    board_.SetTrayAnimation(board_.UnreadCount() > unreadBefore);
}

} // namespace brevanto
