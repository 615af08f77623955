/*
 * Drives the session's board and its page directly, with no window, and checks what they announce.
 * The BoardTest fixture records every Built pick and every CommandsChanged set into vectors. Each
 * test then calls BuildPage, SetPage, ShowSearchResult, ReturnToThemes or AfterRefresh and asserts
 * on those recordings. Settings and the activity come from the sync fixture and must be set before
 * the call whose outcome depends on them. The recordings grow across a test, so a test clears
 * picks before the build it means to check.
 */
#include "SyncFixture.h"

#include "../board/BoardFixture.h"
#include "core/board/BoardPage.h"
#include "core/board/BoardSelection.h"
#include "core/errors/Error.h"
#include "core/session/Board.h"
#include "core/store/SearchResult.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <optional>
#include <vector>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// The session's board with no window at all: what it announces is recorded.
class BoardTest : public SyncTest {
protected:
    // Both connections use the page as their context object, so Qt drops them when the page is
    // destroyed.
    BoardTest()
        : board(session_.Board())
        , page(board.Page())
    {
        QObject::connect(&page, &BoardPage::Built, &page, [this](const PagePick& pick) { picks.push_back(pick); });
        QObject::connect(&page, &BoardPage::CommandsChanged, &page,
                         [this](const PageCommands& commands) { commands_.push_back(commands); });
    }

    // Returns a default PageCommands when nothing has been announced yet, so early comparisons
    // never read past the end of the vector.
    [[nodiscard]] PageCommands LastCommands() const { return commands_.empty() ? PageCommands{} : commands_.back(); }

    Board& board;
    BoardPage& page;
    BoardData data{cdm_};
    std::vector<PagePick> picks;
    std::vector<PageCommands> commands_;
};

TEST_F(BoardTest, ABuildPicksTheLineToMakeCurrentWithoutAWindow)
{
    // Each case sets which message is current before the build and whether StayOnSelected is on,
    // then asks the build for selectId. expectedId is 0 whenever the expected pick is First.
    struct Case {
        const char* name;
        int selectId;
        int current;  // the message current before the build; 0: none
        bool stayOnSelected;
        PagePick::Line expected;
        int expectedId;
    };
    // For example, in the third case message 2 is made current with StayOnSelected true, and
    // BuildPage(0) asks for nothing, so the pick keeps message 2. The fourth case differs only in
    // StayOnSelected, so it falls back to First.
    const Case cases[] = {
        {"asked for", 3, 0, false, PagePick::Line::Message, 3},
        {"nothing asked, nothing current", 0, 0, true, PagePick::Line::First, 0},
        {"the current one kept", 0, 2, true, PagePick::Line::Message, 2},
        {"the current one not kept", 0, 2, false, PagePick::Line::First, 0},
    };
    // Message 2 is a reply under theme 1, while 1 and 3 are theme roots.
    data.Add({{.id = 1}, {.id = 2, .parent = 1, .theme = 1}, {.id = 3}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.StayOnSelected = c.stayOnSelected;
        // The page is built first so that the model queried on the next line holds the messages
        // made current.
        page.BuildPage(0);
        board.Selection().SetCurrent(c.current == 0 ? std::nullopt : board.Model().Message(c.current));
        // Drops the pick the preparatory build emitted, so only the build under test is checked.
        picks.clear();
        page.BuildPage(c.selectId);
        // Each BuildPage announces exactly one pick, and every pick asks for its line to be
        // revealed.
        ASSERT_EQ(picks.size(), 1U);
        EXPECT_EQ(picks[0].What, c.expected);
        EXPECT_EQ(picks[0].Id, c.expectedId);
        EXPECT_TRUE(picks[0].Reveal);
    }
}

TEST_F(BoardTest, AnEmptyPagePicksNoLine)
{
    // No messages were added, so asking for id 7 finds nothing to make current.
    page.BuildPage(7);
    ASSERT_EQ(picks.size(), 1U);
    EXPECT_EQ(picks[0].What, PagePick::Line::Keep);
}

TEST_F(BoardTest, ThePageCommandsFollowThePageTheSearchAndTheReturnInOnePlace)
{
    // Three themes with one theme per page make three pages, newest first, so page 1 holds theme 3
    // (10 minutes ago).
    data.Add({{.id = 1, .minutesAgo = 30}, {.id = 2, .minutesAgo = 20}, {.id = 3, .minutesAgo = 10}});
    settings_.ThemePerPage = 1;
    page.BuildPage(0);
    // Older is true because pages 2 and 3 follow page 1.
    EXPECT_EQ(LastCommands(), (PageCommands{.Newer = false, .Older = true})) << "page 1 has no newer page";
    page.SetPage(2);
    EXPECT_EQ(LastCommands(), (PageCommands{.Newer = true, .Older = true}));

    activity_.Set(Activity::SearchResults);
    // With one theme per page the two hits make two pages, theme 3 then theme 1. Showing them
    // resets the page to 1 even though page 2 was set before.
    page.ShowSearchResult(std::make_unique<SearchResult>(std::vector<FoundMessage>{{3, 3}, {1, 1}}));
    EXPECT_EQ(page.CurrentPage(), 1);
    EXPECT_EQ(page.PageThemes(), QVector<int>{3});
    EXPECT_EQ(LastCommands(), (PageCommands{.Newer = false, .Older = true}));
    page.SetPage(2);
    EXPECT_EQ(page.PageThemes(), QVector<int>{1});
    EXPECT_EQ(LastCommands(), (PageCommands{.Newer = true, .Older = false})) << "the last page of hits";

    // Leaving the hits returns to page 1 of the themes, not to the page 2 chosen before the
    // search, and clears the activity.
    page.ReturnToThemes();
    EXPECT_EQ(activity_.Current(), Activity::Idle);
    EXPECT_EQ(page.CurrentPage(), 1);
    EXPECT_EQ(page.PageThemes(), QVector<int>{3});
    EXPECT_EQ(LastCommands(), (PageCommands{.Newer = false, .Older = true}));
    // Commands() must match the last announced set, so a reader that polls sees the same state as
    // a listener.
    EXPECT_EQ(page.Commands(), LastCommands());
}

TEST_F(BoardTest, AFillThatFailsStillEndsTheBuildTheViewsBegan)
{
    // Closing cdm_ after unpreparing its queries makes the fills throw Error after Building has
    // been emitted.
    data.Add({{.id = 1}});
    int begun = 0;
    QObject::connect(&page, &BoardPage::Building, &page, [&begun] { ++begun; });
    cdm_.UnprepareQueries();
    cdm_.Close();
    EXPECT_THROW(page.BuildPage(0), Error);
    EXPECT_THROW(page.ShowSingleTheme(1), Error);
    // Each of the two throwing calls emitted Building once and still announced a Keep pick, so
    // every begun build is paired with an end.
    EXPECT_EQ(begun, 2);
    ASSERT_EQ(picks.size(), 2U) << "every build begun was ended";
    EXPECT_EQ(picks[0].What, PagePick::Line::Keep);
    EXPECT_EQ(picks[1].What, PagePick::Line::Keep);
}

TEST_F(BoardTest, ARefreshThatBroughtManyMessagesCatchesTheIndexUpBehindTheWindow)
{
    data.Add({{.id = 1}, {.id = 2, .parent = 1, .theme = 1}});
    cdm_.itMain.Commit();
    std::optional<bool> ended;
    // ended stays empty until SearchIndexUpkeepEnded fires, and then holds whether the upkeep
    // completed.
    QObject::connect(&board, &Board::SearchIndexUpkeepEnded, &board, [&ended](bool complete) { ended = complete; });

    // Forty downloaded messages count as a usual refresh and start no background index work.
    board.AfterRefresh({.MessagesDown = 40, .PostsUp = 1, .BookmarksSent = 0});
    EXPECT_FALSE(board.SearchIndexBusy()) << "a usual refresh leaves the catch-up to the next search";

    // Thirty thousand downloaded messages start the catch-up at once, which shows as
    // SearchIndexBusy right after the call.
    board.AfterRefresh({.MessagesDown = 30000, .PostsUp = 0, .BookmarksSent = 0});
    ASSERT_TRUE(board.SearchIndexBusy()) << "a first download's index is built behind the window";
    // Events are pumped in 50 ms slices for up to 60 s so the upkeep can run and signal. A hang
    // then shows as ended still empty instead of a stuck test.
    QDeadlineTimer deadline(60000);
    while (!ended && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ended, std::optional<bool>(true));
    EXPECT_FALSE(board.SearchIndexBusy());
}

} // namespace
