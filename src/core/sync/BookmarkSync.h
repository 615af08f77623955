#pragma once

#include "core/net/ReplyRecords.h"
#include "core/store/BookmarkStore.h"
#include "core/store/SettingsRow.h"
#include "core/store/UnansweredBookmarks.h"

namespace brevanto {

// What a bookmark exchange did: how many local changes the server took and how many it refused.
struct BookmarkSyncResult final {
    bool Ran = false;
    int Sent = 0;
    int Refused = 0;
};

struct ClientSettings;
struct SyncContext;
class ActivityState;
class TCDM;
class UiHost;
class UnitInet;

// The bookmark exchange: merges the server's bookmark news into the store and sends the local
// changes that wait for the server.
class BookmarkSync final {
public:
    explicit BookmarkSync(const SyncContext& context);

    bool MergeBookmark(const RBookmarkNews& news, int& bookmarkChangeId);
    // Raises the stored bookmark change number to changeId when that is higher; a piece of news
    // that is skipped is counted past this way, so that the server does not send it again.
    void CountChange(std::optional<qint32> changeId, int& bookmarkChangeId);
    // Sends the local changes; does not run while other work holds the window. A new bookmark whose
    // earlier post got no answer goes again only after a download that came through
    // (downloadCompleted) brought no copy of it.
    BookmarkSyncResult SyncBookmarks(bool downloadCompleted);
    // Whether the stored bookmarks changed since the last call: news merged or changes sent.
    [[nodiscard]] bool TakeChanged();

private:
    // A piece of news for a bookmark not stored here that is the copy of a new bookmark whose post
    // got no answer: the local row takes the server's number. False when there is none.
    bool AdoptTwin(const RBookmarkNews& news);
    // Drops the marks of bookmarks that no longer wait as new; returns the marks that stay.
    QSet<qint32> ForgetSettledMarks(const QList<PendingBookmark>& rows);

    ClientSettings& settings_;
    TCDM& cdm_;
    UiHost& ui_;
    ActivityState& activity_;
    UnitInet& inet_;
    BookmarkStore bookmarks_;
    SettingsRow settingsRow_;
    UnansweredBookmarks unanswered_;
    bool changed_ = false;
};

} // namespace brevanto
