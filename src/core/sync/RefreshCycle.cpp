/*
 * Runs one refresh of the forum copy. RefreshMessages wraps SendAndReceive and exchanges bookmarks
 * only after a successful download. SendAndReceive checks the activity state and a reentrancy
 * flag, then posts unsent messages, shows loading and a busy cursor, checks the client version and
 * calls ReceiveNewMessages. That method downloads from the last stored id or does a first
 * download, fetches missing themes, purges old ones and rebuilds the page. Scope guards put back
 * the activity, cursor, flag and MarkReaded on every way out, exceptions included.
 */
#include "core/sync/SyncEngine.h"

#include "core/app/Activity.h"
#include "core/app/ClientSettings.h"
#include "core/sync/ClientVersionCheck.h"
#include "core/app/UiHost.h"
#include "core/net/Requests.h"
#include "core/sync/SyncBoard.h"
#include "core/sync/SyncStatus.h"

#include <QScopeGuard>
#include <QTime>

namespace brevanto {

// context_ is filled from the arguments and the new status object; the parts then take it by
// reference, and download_ also works with bookmarks_ and readMarks_.
SyncEngine::SyncEngine(ClientSettings& settings, TCDM& cdm, UiHost& ui, ActivityState& activity, UnitInet& inet,
                       ImageCache& images, SyncBoard& board, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , ui_(ui)
    , activity_(activity)
    , inet_(inet)
    , board_(board)
    , status_(new SyncStatus(this))
    , context_{settings, cdm, ui, activity, inet, images, board, *status_}
    , readMarks_(context_)
    , bookmarks_(context_)
    , download_(context_, bookmarks_, readMarks_)
    , posting_(context_)
    , settingsRow_(cdm)
    , messages_(cdm)
{
}

SyncEngine::~SyncEngine() = default;

// The bookmark exchange follows only a download that reported success; the result is
// SendAndReceive's, unchanged.
bool SyncEngine::RefreshMessages()
{
    const bool downloaded = SendAndReceive();
    if (downloaded)
        bookmarks_.SyncBookmarks();
    return downloaded;
}

bool SyncEngine::SendAndReceive()
{
    const Activity activity = activity_.Current();
    // Only idle, composing or auto-refresh may start a refresh; any other state, Loading among
    // them, returns false with nothing done.
    if (!(activity == Activity::Idle || activity == Activity::Composing
          || activity == Activity::AutoRefresh))
        return false;
    // The posts and the merge let the event queue run: the tray menu or the refresh command
    // may come again meanwhile, and must find the refresh running.
    if (refreshing_)
        return false;
    // Set before any step that can let the event queue run, so a refresh asked for meanwhile
    // returns false at the check above.
    refreshing_ = true;

    // Runs on every exit, the early return after a failed posting too. It refreshes the tray tip
    // when hidden and turns a Loading state back to Idle. It clears the flag last.
    const auto finish = qScopeGuard([&] {
        if (board_.IsHiddenInTray())
            board_.UpdateTrayTip();
        if (activity_.Current() == Activity::Loading)
            activity_.Set(Activity::Idle);
        refreshing_ = false;
    });

    bool result = false;
    // A failed posting ends the refresh with false, before the busy cursor, the version check or
    // any download.
    if (!posting_.PostUnsentMessages())
        return result;

    // Loading marks only an idle start; a composing or auto-refresh state is left as it is, so
    // AutoRefreshStep still sees its own state.
    if (activity_.Current() == Activity::Idle)
        activity_.Set(Activity::Loading);
    ui_.SetBusyCursor(true);
    // Declared after finish, so it runs first: the cursor is restored and focus moved while the
    // activity is still Loading or AutoRefresh.
    const auto restore = qScopeGuard([&] {
        ui_.SetBusyCursor(false);
        if (activity_.Current() != Activity::AutoRefresh)
            board_.FocusBoard();
    });
    // A failed version check skips the download and leaves the refresh-time panel untouched, so
    // result stays false.
    if (CheckClientVersion(settings_, inet_, ui_, status_->ProgressCallback())) {
        result = ReceiveNewMessages();
        status_->SetPanelText(SyncStatus::kRefreshTimePanel,
                              QStringLiteral("Обновлено в ")
                                  + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    }
    return result;
}

bool SyncEngine::ReceiveNewMessages()
{
    const int last = settingsRow_.LastId();
    download_.ClearMissingThemes();

    bool result = false;
    // A last id of 0 selects FirstDownload, whose outcome is not kept: result stays false, so no
    // purge follows a first download.
    if (last != 0) {
        const bool automatic = activity_.Current() == Activity::AutoRefresh || settings_.Invisible;
        result = download_.ReceiveMessages(MessagesSelectorFromId(last, automatic));
    } else {
        download_.FirstDownload();
    }

    if (!download_.MissingThemes().isEmpty()) {
        // Missing themes are fetched with MarkReaded off; the guard puts the member's setting back
        // even if a download throws.
        const bool markReaded = settings_.MarkReaded;
        settings_.MarkReaded = false;
        const auto restore = qScopeGuard([&] { settings_.MarkReaded = markReaded; });
        // Themes that these downloads find missing wait for the next refresh.
        const QList<qint32> themes = download_.MissingThemes();
        for (const qint32 theme : themes)
            download_.ReceiveMessages(MessagesSelectorForTheme(theme));
    }

    // Page 1 is set before the purge and the rebuild, so BuildPage(0) redraws the first page with
    // nothing selected.
    board_.GoToFirstPage();
    if (result)
        PurgeOldThemes();
    board_.BuildPage(0);
    return result;
}

void SyncEngine::PurgeOldThemes()
{
    // Reached only after a successful incremental download, and then only when the setting asks
    // for it.
    if (!settings_.DeleteOldThemes)
        return;
    messages_.DeleteThemesOlderThan(settings_.MaxThemeAge);
}

void SyncEngine::AutoRefreshStep()
{
    // Auto-refresh runs only for an idle window that is minimised; any other state skips the tick.
    if (activity_.Current() != Activity::Idle || !board_.IsMinimised())
        return;
    activity_.Set(Activity::AutoRefresh);
    // Always returns to Idle when the step ends, whatever state the refresh left.
    const auto restore = qScopeGuard([&] { activity_.Set(Activity::Idle); });
    const int unreadBefore = board_.UnreadCount();
    RefreshMessages();
    // The tray animates only when the count grew: 3 unread before and 5 after turns it on, 5 and 5
    // turns it off.
    board_.SetTrayAnimation(board_.UnreadCount() > unreadBefore);
}

} // namespace brevanto
