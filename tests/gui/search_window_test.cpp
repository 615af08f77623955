/*
 * Tests the search command of the board window. The conditions dialog reopens with the values of
 * the last search that actually ran. Results list each theme once, ordered by its newest hit, with
 * hit lines drawn italic and underlined. An empty result still shows a page and can be left.
 * Results page like normal pages, and the command, relabelled "Вернуться", returns to page 1 from
 * results or from a single theme. Search queues a dialog answer (nullopt cancels the dialog), and
 * LookOf computes a line's look the way the tree does.
 */
#include "BoardWindowFixture.h"

#include "core/board/LineStyle.h"
#include "gui/search/SearchCommand.h"

#include <QAction>

#include <functional>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Three themes: 10 with replies 11 and 12, 20 with reply 21, 30 alone. "шины" is in 11, 12
// (capitalised) and 21; 12 is the newest hit, then 21, then 11.
class SearchWindow : public BoardWindowTest {
protected:
    void SetUp() override
    {
        BoardWindowTest::SetUp();
        db.Add({{.id = 10, .text = "корень", .minutesAgo = 5000},
                {.id = 11, .parent = 10, .theme = 10, .text = "ищу зимние шины", .minutesAgo = 300},
                {.id = 12, .parent = 11, .theme = 10, .text = "Шины летние", .minutesAgo = 100},
                {.id = 20, .text = "вопрос", .minutesAgo = 4000},
                {.id = 21, .parent = 20, .theme = 20, .text = "шины", .minutesAgo = 200},
                {.id = 30, .text = "ничего", .minutesAgo = 50}});
        Open();
        Page().BuildPage(0);
    }

    void Search(std::optional<SearchDialogValues> values)
    {
        ui.QueueSearch(values);
        Actions().aSearch->trigger();
    }
    [[nodiscard]] Activity Current() const { return activity.Current(); }
    // Builds the same context the tree uses: the current activity, the found ids and the current
    // time. A line that is absent or has no record gives a default LineLook.
    [[nodiscard]] LineLook LookOf(int id) const
    {
        LineLookContext context;
        context.SearchResults = activity.Is(Activity::SearchResults);
        context.FoundMessageIds = &board.Model().FoundMessageIds();
        context.Now = QDateTime::currentDateTime();
        const RTreeNodeRecord* record = RecordOf(Line(id));
        return record ? LineLookFor(*record, context) : LineLook{};
    }
};

} // namespace

TEST_F(SearchWindow, RemembersTheConditionsOnlyOfASearchThatRan)
{
    // The nick has a leading space, so the check below shows that the remembered nick is kept
    // exactly as typed.
    const SearchDialogValues ran{QStringLiteral("шины"), QStringLiteral(" author"), true};
    const struct {
        const char* name;
        std::optional<SearchDialogValues> answer;
        Activity after;
    } cases[] = {
        {"cancelled", std::nullopt, Activity::Idle},
        {"blank phrase", SearchDialogValues{QStringLiteral(" \t "), QStringLiteral("author"), false}, Activity::Idle},
        {"a search", ran, Activity::SearchResults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Search(c.answer);
        EXPECT_EQ(Current(), c.after);
    }
    ASSERT_EQ(ui.SearchPrompts().size(), 3U);
    // Prompts 1 and 2 opened blank, because neither the cancelled dialog nor the blank phrase is
    // remembered.
    for (const SearchDialogValues& opened : {ui.SearchPrompts()[1], ui.SearchPrompts()[2]}) {
        EXPECT_TRUE(opened.Phrase.isEmpty());
        EXPECT_TRUE(opened.Nick.isEmpty());
        EXPECT_FALSE(opened.CaseSensitive);
    }
    Actions().aSearch->trigger();
    ASSERT_EQ(Current(), Activity::Idle);
    // Returns to the pages and reopens the dialog: the fourth prompt carries the values of the
    // search that ran.
    Search(std::nullopt);
    ASSERT_EQ(ui.SearchPrompts().size(), 4U);
    EXPECT_EQ(ui.SearchPrompts()[3].Phrase, ran.Phrase);
    EXPECT_EQ(ui.SearchPrompts()[3].Nick, ran.Nick);
    EXPECT_TRUE(ui.SearchPrompts()[3].CaseSensitive);
}

TEST_F(SearchWindow, ListsEachThemeOnceNewestHitFirstWithEveryHitDrawnItalicAndUnderlined)
{
    Search(SearchDialogValues{QStringLiteral("шины"), {}, false});
    ASSERT_EQ(Current(), Activity::SearchResults);
    // 10 precedes 20 because its newest hit, 12 at 100 minutes old, is newer than 21 at 200
    // minutes old.
    EXPECT_EQ(Page().PageThemes(), (QVector<int>{10, 20}));
    EXPECT_EQ(Actions().aSearch->text(), QStringLiteral("Вернуться"));
    EXPECT_FALSE(ui.Busy());
    // At least two busy changes (on and off), with the cursor no longer busy afterwards.
    EXPECT_GE(ui.BusyChanges(), 2);
    const struct {
        int id;
        bool hit;
    } lines[] = {{10, false}, {11, true}, {12, true}, {20, false}, {21, true}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.id);
        ASSERT_NE(Line(line.id), nullptr);
        const LineLook look = LookOf(line.id);
        EXPECT_EQ(look.Italic, line.hit);
        EXPECT_EQ(look.Underline, line.hit);
    }
    // Theme 30 has no hit and is not listed.
    EXPECT_EQ(Line(30), nullptr);
}

TEST_F(SearchWindow, NothingFoundShowsAnEmptyPageAndStillReturns)
{
    Search(SearchDialogValues{QStringLiteral("нет такого"), {}, false});
    EXPECT_EQ(Current(), Activity::SearchResults);
    EXPECT_TRUE(Page().PageThemes().isEmpty());
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(Actions().aSearch->text(), QStringLiteral("Вернуться"));
    Actions().aSearch->trigger();
    EXPECT_EQ(Current(), Activity::Idle);
    // Back on the normal page, themes are sorted by their last message: 30 (50 minutes old), 10
    // (its reply 12 at 100 minutes) and 20 (its reply 21 at 200 minutes).
    EXPECT_EQ(Page().PageThemes(), (QVector<int>{30, 10, 20}));
}

TEST_F(SearchWindow, PagesThroughTheFoundThemes)
{
    // With one theme per page, the two found themes take two pages. Page 1 holds the newest hit,
    // and "previous" leads to the older page 2.
    settings.ThemePerPage = 1;
    Search(SearchDialogValues{QStringLiteral("шины"), {}, false});
    EXPECT_EQ(Page().PageThemes(), QVector<int>{10});
    EXPECT_TRUE(Actions().aNavigationPreviousPage->isEnabled());
    EXPECT_FALSE(Actions().aNavigationNextPage->isEnabled());
    Actions().aNavigationPreviousPage->trigger();
    EXPECT_EQ(Page().CurrentPage(), 2);
    EXPECT_EQ(Page().PageThemes(), QVector<int>{20});
    EXPECT_FALSE(Actions().aNavigationPreviousPage->isEnabled());
    EXPECT_TRUE(Actions().aNavigationNextPage->isEnabled());
    // Reply 21 is still drawn as a hit on page 2, so hit styling is not limited to the first page.
    EXPECT_TRUE(LookOf(21).Italic);
    Actions().aNavigationNextPage->trigger();
    EXPECT_EQ(Page().PageThemes(), QVector<int>{10});
}

// In both cases the command returns to page 1 of the normal pages, where theme 30, the newest,
// stands alone. The only prompt counted is the one the results case opened to enter. Previous
// stays enabled because three themes at one per page leave older pages.
TEST_F(SearchWindow, TheCommandReturnsToTheFirstPageFromResultsAndFromASingleTheme)
{
    settings.ThemePerPage = 1;
    const struct {
        const char* name;
        std::function<void()> enter;
        Activity entered;
        int prompts;
    } cases[] = {
        {"search results",
         [this] {
             Search(SearchDialogValues{QStringLiteral("шины"), {}, false});
             Actions().aNavigationPreviousPage->trigger();
         },
         Activity::SearchResults, 1},
        {"single theme", [this] { Page().ShowSingleTheme(20); }, Activity::SingleTheme, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t promptsBefore = ui.SearchPrompts().size();
        c.enter();
        ASSERT_EQ(Current(), c.entered);
        EXPECT_EQ(Actions().aSearch->text(), QStringLiteral("Вернуться"));
        Actions().aSearch->trigger();
        EXPECT_EQ(Current(), Activity::Idle);
        EXPECT_EQ(ui.SearchPrompts().size(), promptsBefore + size_t(c.prompts));
        EXPECT_EQ(Actions().aSearch->text(), QStringLiteral("Поиск"));
        EXPECT_EQ(Page().CurrentPage(), 1);
        EXPECT_EQ(Page().PageThemes(), QVector<int>{30});
        EXPECT_TRUE(Actions().aNavigationPreviousPage->isEnabled());
        EXPECT_FALSE(Actions().aNavigationNextPage->isEnabled());
        EXPECT_FALSE(LookOf(30).Italic);
    }
}
