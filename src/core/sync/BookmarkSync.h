#pragma once

#include "core/net/ReplyRecords.h"
#include "core/store/BookmarkStore.h"
#include "core/store/SettingsRow.h"

namespace brevanto {

struct ClientSettings;
struct SyncContext;
class ActivityState;
class SyncBoard;
class TCDM;
class UiHost;
class UnitInet;

// The bookmark exchange: merges the server's bookmark news into the store and sends the local
// changes that wait for the server.
class BookmarkSync final {
public:
    explicit BookmarkSync(const SyncContext& context);

    bool MergeBookmark(const RBookmarkNews& news, int& bookmarkChangeId);
    void SyncBookmarks();

private:
    ClientSettings& settings_;
    TCDM& cdm_;
    UiHost& ui_;
    ActivityState& activity_;
    UnitInet& inet_;
    SyncBoard& board_;
    BookmarkStore bookmarks_;
    SettingsRow settingsRow_;
};

} // namespace brevanto
