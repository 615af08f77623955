/*
 * Builds the board's parts from the session's shared objects and wires them so that a new current
 * message, a read message or a new unread count leads to a fresh CommandState. Search goes through
 * FindInIndex: while indexBusy_ is false it asks the search index, and otherwise it uses the
 * database statement. indexBusy_ is the one flag shared by search, the background worker's start
 * and its end; it goes true in StartSearchIndexUpkeep and false only in SearchIndexUpkeepFinished.
 */
#include "core/session/Board.h"

#include "core/board/PageMath.h"
#include "core/errors/Error.h"
#include "core/net/NewsDigest.h"
#include "core/net/Requests.h"
#include "core/net/UnitInet.h"
#include "core/reports/ErrorText.h"
#include "core/settings/ClientSettings.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SearchResult.h"
#include "core/sync/LongWork.h"
#include "core/sync/SyncEngine.h"
#include "core/ui/UiHost.h"
#include "core/work/Activity.h"
#include "core/work/BusyCursorScope.h"

#include <QDate>
#include <QScopeGuard>

#include <exception>

namespace brevanto {

// The members are built in the order Board.h declares them, not in this list's order, so
// selection_ exists before counter_, reading_ and page_ take it; being declared earlier, it is
// also destroyed after them.
Board::Board(const Parts& parts)
    : settings_(parts.Settings)
    , cdm_(parts.Cdm)
    , ui_(parts.Ui)
    , activity_(parts.Activity)
    , inet_(parts.Inet)
    , store_(parts.Cdm)
    , model_(store_)
    , counter_(store_)
    , reading_(selection_, model_)
    , page_(model_, selection_, counter_, parts.Settings, parts.Activity, parts.Ui)
    , searchIndex_(parts.Cdm, parts.DatabaseFolder)
    , indexWorker_(parts.DatabaseFolder)
    , drafts_(parts.Settings, parts.Cdm, parts.Ui, parts.Ui, parts.Activity, parts.Sync, parts.Window)
    , bookmarkEditing_(parts.Cdm, parts.Ui, parts.Ui, parts.Sync.Refreshing())
    , bookmarkListing_(parts.Cdm)
{
    // A message marked read by the selection's reading goes straight to the counter, so the unread
    // count follows what is read.
    connect(&reading_, &SelectionReading::MessageRead, &counter_, &UnreadCounter::MessageRead);
    // Each announcement recomputes the whole command state, so listeners never receive only a
    // change.
    const auto announce = [this] { emit CommandsChanged(Commands()); };
    connect(&selection_, &BoardSelection::CurrentChanged, this, announce);
    connect(&counter_, &UnreadCounter::Counted, this, announce);
    // Both come from the worker's thread and are handled in this one.
    connect(&indexWorker_, &SearchIndexWorker::Progress, this,
            [this](qint64 done, qint64 total) { emit SearchIndexStateChanged(SearchIndexProgressText(done, total)); });
    connect(&indexWorker_, &SearchIndexWorker::Finished, this, &Board::SearchIndexUpkeepFinished);
}

Board::~Board() = default;

CommandState Board::Commands() const
{
    CommandInput input;
    input.Message = selection_.Current();
    // Until the counter knows the count, Unread keeps CommandInput's default.
    if (counter_.Known())
        input.Unread = counter_.Unread();
    return CommandStateFor(input);
}

void Board::RunSearch()
{
    // The one command toggles between searching and leaving the results; in any other activity it
    // does nothing.
    switch (activity_.Current()) {
    case Activity::Idle:
        Search();
        break;
    case Activity::SearchResults:
    case Activity::SingleTheme:
        page_.ReturnToThemes();
        break;
    default:
        break;
    }
}

void Board::Search()
{
    const std::optional<SearchCondition> condition = BuildSearchCondition(ui_, searchMemory_);
    // A cancelled dialog leaves the activity as it was.
    if (!condition)
        return;
    // Set before searching, so a failed search also ends in SearchResults and the same command
    // leads back to the themes.
    activity_.Set(Activity::SearchResults);
    const BusyCursorScope busy(&ui_);
    try {
        page_.ShowSearchResult(FindInIndex(*condition));
    } catch (const Error& error) {
        // The results stay empty; the member returns with the same command.
        ui_.ShowError(ErrorText(error));
        page_.ShowSearchResult(std::make_unique<SearchResult>());
    }
}

std::optional<SearchCondition> Board::HitCondition(int messageId) const
{
    // Only a search that ran is remembered, and results are shown only for the last one that ran.
    if (!activity_.Is(Activity::SearchResults) || !model_.FoundMessageIds().contains(messageId))
        return std::nullopt;
    return SearchConditionFor(searchMemory_.Last);
}

std::unique_ptr<SearchResult> Board::FindInIndex(const SearchCondition& condition)
{
    // While the worker has the index, searchIndex_ has released its file and is skipped entirely.
    if (!indexBusy_) {
        // A long catch-up shows its progress in thousandths; clicks and keys wait for it.
        constexpr int kScale = 1000;
        // Resets the progress to 0 of 1000 on every way out, a throw from SearchIfBuilt included.
        const auto end = qScopeGuard([this] { emit ProgressChanged(0, kScale); });
        std::unique_ptr<SearchResult> found = searchIndex_.SearchIfBuilt(condition, [this](qint64 done, qint64 total) {
            // For example, 3 done of 7 gives 3 * 1000 / 7 = 428 thousandths; the product is formed
            // in qint64, and a total of 0 gives 0 instead of dividing by zero.
            emit ProgressChanged(total > 0 ? static_cast<int>(done * kScale / total) : 0, kScale);
            ui_.ProcessEvents(true);
        });
        // A null result means the index is not built; the background upkeep is started and this
        // search is answered by the statement below.
        if (found)
            return found;
        StartSearchIndexUpkeep();
    }
    // The worker has the index: the statement answers meanwhile.
    return std::make_unique<SearchResult>(FindMessages(cdm_, condition));
}

void Board::StartSearchIndexUpkeep()
{
    // A second start while one runs, or a start with the database closed, does nothing, and
    // indexBusy_ stays as it is.
    if (indexBusy_ || !cdm_.IsOpen())
        return;
    // One of the two uses the file at a time.
    searchIndex_.Release();
    // Set before the worker starts, so from here on FindInIndex leaves the released index alone.
    indexBusy_ = true;
    // The worker opens its own connection to the same database with the settings' login.
    indexWorker_.Start({cdm_.idMain.DatabaseName(), settings_.DBUser, settings_.DBPassword});
}

void Board::AfterRefresh(const RefreshTally& tally)
{
    // Below this the next search catches up in a moment; above it the window would wait.
    constexpr int kBackgroundCatchUp = 5000;
    // For example, 4999 downloaded messages start nothing, while 5000 start the background upkeep.
    if (tally.MessagesDown >= kBackgroundCatchUp)
        StartSearchIndexUpkeep();
}

void Board::StopSearchIndexUpkeep()
{
    // Called whether a run is under way or not; when one was, its end is told here with complete
    // false.
    indexWorker_.Stop();
    if (indexBusy_)
        SearchIndexUpkeepFinished(false);
}

void Board::SearchIndexUpkeepFinished(bool complete)
{
    // A run stopped by StopSearchIndexUpkeep has been told here already.
    if (!indexBusy_)
        return;
    indexBusy_ = false;
    // The empty text clears the status bar before listeners hear of the end.
    emit SearchIndexStateChanged({});
    emit SearchIndexUpkeepEnded(complete);
}

void Board::CatchUpSearchIndex(const IndexProgress& progress)
{
    // Runs on this thread and does not consult indexBusy_.
    searchIndex_.CatchUp(progress);
}

void Board::MarkThemeRead()
{
    const std::optional<MessageRef>& current = selection_.Current();
    if (!current)
        return;
    model_.MarkThemeRead(current->ThemeId);
    page_.BuildPage(0);
}

std::optional<Board::InterestFlip> Board::ToggleInterest()
{
    // A copy, not a reference: SetCurrent below replaces the selection's value, and current->Id is
    // read after it.
    const std::optional<MessageRef> current = selection_.Current();
    if (!current)
        return std::nullopt;
    const bool interested = model_.ToggleInterest(current->Id);
    // The message is read again so that the selection carries its new interest.
    selection_.SetCurrent(model_.Message(current->Id));
    counter_.UpdateUnreadStatus();
    return InterestFlip{current->Id, interested};
}

void Board::GoToDay(const QDate& day)
{
    page_.GoToPage(PageForThemeCount(store_.CountThemesSince(day), settings_.ThemePerPage));
}

std::optional<QString> Board::FetchNews()
{
    if (!CanRun(LongWork::News, {.Now = activity_.Current()}))
        return std::nullopt;
    try {
        // Inside the try, so the busy cursor is restored before the message is shown.
        const BusyCursorScope busy(&ui_);
        return NewsDigest(inet_.InetGet(settings_.Host, NewsRequest()));
    } catch (const std::exception&) {
        ui_.ShowMessage(QStringLiteral("Не удалось загрузить новости."));
        return std::nullopt;
    }
}

} // namespace brevanto
