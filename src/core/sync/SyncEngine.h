#pragma once

#include "core/store/MessageStore.h"
#include "core/store/RefreshLock.h"
#include "core/store/SettingsRow.h"
#include "core/sync/BookmarkSync.h"
#include "core/sync/LongWork.h"
#include "core/sync/MessageDownload.h"
#include "core/sync/MessageMerge.h"
#include "core/sync/MessagePosting.h"
#include "core/sync/ReadMarks.h"
#include "core/sync/RefreshTally.h"
#include "core/sync/SyncContext.h"
#include "core/work/RefreshGuard.h"

#include <QObject>

namespace brevanto {

struct ClientSettings;
class ActivityState;
class ImageCache;
class UnitInet;
class SyncBoard;
class SyncStatus;
class TCDM;
class UiHost;

// The synchronisation with the forum server: owns its parts (download and merge, posting of
// unsent messages, bookmark exchange, read marks) and runs the refresh cycle that strings them
// together. Everything runs on the caller's thread; long steps let the event queue run through
// the UI host.
class SyncEngine final : public QObject {
    Q_OBJECT
public:
    // logFolder: where getnext.log is written.
    SyncEngine(ClientSettings& settings, TCDM& cdm, UiHost& ui, ActivityState& activity, UnitInet& inet,
               ImageCache& images, SyncBoard& board, QString logFolder, QObject* parent = nullptr);
    ~SyncEngine() override;

    [[nodiscard]] SyncStatus& Status() const { return *status_; }

    [[nodiscard]] MessageDownload& Download() { return download_; }
    [[nodiscard]] MessageMerge& Merge() { return merge_; }
    [[nodiscard]] MessagePosting& Posting() { return posting_; }
    [[nodiscard]] BookmarkSync& Bookmarks() { return bookmarks_; }
    [[nodiscard]] ReadMarks& Marks() { return readMarks_; }
    // Held while a refresh or "mark all read" runs; none starts inside another, and the window
    // waits for it before it closes.
    [[nodiscard]] RefreshGuard& Refreshing() { return refreshing_; }

    // Posts, downloads and then sends the bookmark changes (the refresh command). The result is
    // SendAndReceive's: whether a download ran and reported success. Both hold the copy's refresh
    // lock from their start to their end; when another program holds it they run nothing.
    bool RefreshMessages();
    // Posts and downloads (the tray's "Обновить"); true when a download ran and reported success.
    bool SendAndReceive();
    // The downloads of one refresh, the purge and the page rebuild.
    bool ReceiveNewMessages();
    void PurgeOldThemes();
    // One tick of the auto-refresh timer.
    void AutoRefreshStep();
    // Whether the last refresh's download (the first download included) came whole and was merged to its end.
    [[nodiscard]] bool DownloadCompleted() const { return downloadCompleted_; }
    // What the last refresh moved, as far as it came.
    [[nodiscard]] const RefreshTally& LastTally() const { return tally_; }
    // The last refresh ran nothing: another refresh of the copy, in this program or another one,
    // held its lock. The status bar says so.
    [[nodiscard]] bool CopyBusy() const { return copyBusy_; }

private:
    [[nodiscard]] WorkConditions Conditions() const;
    // Takes the copy's refresh lock; false, with the status bar told, when another refresh holds it.
    bool LockCopy();
    // The posts and the download of one refresh, under a refresh hold.
    bool PostAndDownload();
    // The version check and the downloads once the posts went, shown as loading.
    bool DownloadAfterPosting();
    // Refills the bookmarks tab when the refresh changed bookmarks.
    void ShowBookmarkChanges();

    ClientSettings& settings_;
    UiHost& ui_;
    ActivityState& activity_;
    UnitInet& inet_;
    SyncBoard& board_;
    SyncStatus* status_;
    RefreshGuard refreshing_;
    SyncContext context_;

    ReadMarks readMarks_;
    BookmarkSync bookmarks_;
    MessageMerge merge_;
    MessageDownload download_;
    MessagePosting posting_;
    SettingsRow settingsRow_;
    MessageStore messages_;
    TCDM& cdm_;
    RefreshLock copyLock_;
    bool copyBusy_ = false;
    bool downloadCompleted_ = false;
    RefreshTally tally_;
};

} // namespace brevanto
