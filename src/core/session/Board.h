#pragma once

#include "core/board/BookmarkEditing.h"
#include "core/board/BoardPage.h"
#include "core/board/BoardSelection.h"
#include "core/board/BoardStore.h"
#include "core/board/CommandState.h"
#include "core/board/PageModel.h"
#include "core/board/SearchRequest.h"
#include "core/board/SelectionReading.h"
#include "core/board/UnreadCounter.h"
#include "core/store/BookmarkListing.h"
#include "core/store/SearchIndex.h"
#include "core/store/SearchIndexWorker.h"
#include "core/sync/Drafts.h"

#include <QObject>
#include <QString>

#include <optional>

class QDate;

namespace brevanto {

class ActivityState;
class SyncBoard;
class SyncEngine;
class TCDM;
class UiHost;
class UnitInet;
struct ClientSettings;
struct RefreshTally;

// The board of a session: its store, the page model and the page shown, the current message and
// what follows it (reading, the unread count, the commands' enabling), search, drafts, bookmark
// editing and listing, and the news. The session owns one; the window's widgets only connect to it.
class Board final : public QObject {
    Q_OBJECT
public:
    struct Parts final {
        ClientSettings& Settings;
        TCDM& Cdm;
        UiHost& Ui;
        ActivityState& Activity;
        UnitInet& Inet;
        SyncEngine& Sync;
        // The window the refresh and the drafts ask for the page and the tray.
        SyncBoard& Window;
        // Where the search index lives beside the copy.
        QString DatabaseFolder;
    };

    explicit Board(const Parts& parts);
    ~Board() override;
    Q_DISABLE_COPY_MOVE(Board)

    [[nodiscard]] BoardStore& Store() { return store_; }
    [[nodiscard]] PageModel& Model() { return model_; }
    [[nodiscard]] BoardSelection& Selection() { return selection_; }
    [[nodiscard]] UnreadCounter& Counter() { return counter_; }
    [[nodiscard]] BoardPage& Page() { return page_; }
    [[nodiscard]] Drafts& Writing() { return drafts_; }
    [[nodiscard]] BookmarkEditing& BookmarkEditor() { return bookmarkEditing_; }
    [[nodiscard]] BookmarkListing& Bookmarks() { return bookmarkListing_; }

    // The commands' enabling for the current message and the unread count, as last announced.
    [[nodiscard]] CommandState Commands() const;

    // The search command: from the idle board it asks for the conditions and shows the themes
    // that hold what they find; from the search results or a single theme it returns to the
    // first page of the board.
    void RunSearch();

    // Builds or catches up the search index in the background unless that is under way already;
    // until it ends the searches answer from the statement over the copy.
    void StartSearchIndexUpkeep();
    // After a refresh: one that brought many messages (a first download, a long absence) leaves
    // the index far behind, so it is caught up in the background, not in the next search.
    void AfterRefresh(const RefreshTally& tally);
    // Stops the background upkeep at its next row and waits for it; what it built stays.
    void StopSearchIndexUpkeep();
    // Whether the background upkeep is under way as the board sees it: until its end is told here.
    [[nodiscard]] bool SearchIndexBusy() const { return indexBusy_; }
    // Brings the index up to date here and now, building it when it has to; throws what fails.
    void CatchUpSearchIndex(const IndexProgress& progress);
    // The condition of the search whose results are shown, while the message is one of its hits.
    [[nodiscard]] std::optional<SearchCondition> HitCondition(int messageId) const;

    // Marks every message of the current message's theme read, then builds the page again.
    void MarkThemeRead();
    // The message whose interest flipped, and its new interest.
    struct InterestFlip final {
        int Id = 0;
        bool Interested = false;
    };
    // Flips the interest of the current message's branch; the selection carries the changed
    // message to its followers. Nothing when no message is current.
    std::optional<InterestFlip> ToggleInterest();

    // The page that holds the themes started on or after the day.
    void GoToDay(const QDate& day);

    // The forum's news as a digest; nothing when the window is busy or the feed could not be
    // fetched (the member has been told).
    [[nodiscard]] std::optional<QString> FetchNews();

signals:
    void CommandsChanged(const brevanto::CommandState& state);
    // Long work of the board (a long catch-up of the search index) under way; a position of 0 once it ended.
    void ProgressChanged(int position, int maximum);
    // The background upkeep of the search index for the status bar; empty once it ended.
    void SearchIndexStateChanged(const QString& text);
    // The background upkeep ended; complete: the searches answer from the index from now on.
    void SearchIndexUpkeepEnded(bool complete);

private:
    void Search();
    [[nodiscard]] std::unique_ptr<SearchResult> FindInIndex(const SearchCondition& condition);

    void SearchIndexUpkeepFinished(bool complete);

    ClientSettings& settings_;
    TCDM& cdm_;
    UiHost& ui_;
    ActivityState& activity_;
    UnitInet& inet_;
    BoardStore store_;
    PageModel model_;
    BoardSelection selection_;
    UnreadCounter counter_;
    SelectionReading reading_;
    BoardPage page_;
    SearchIndex searchIndex_;
    SearchIndexWorker indexWorker_;
    bool indexBusy_ = false;
    SearchMemory searchMemory_;
    Drafts drafts_;
    BookmarkEditing bookmarkEditing_;
    BookmarkListing bookmarkListing_;
};

} // namespace brevanto
