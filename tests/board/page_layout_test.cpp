/*
 * Tests how a board page is built. The store picks and orders theme ids for a row range and loads
 * all their messages. LayoutPage then turns them into one tree of lines per theme, each tree
 * followed by a separator line. The tests check which lines start open under the two collapse
 * settings, the icons, child order, the line text format, and how icons change on expand and
 * collapse.
 */
#include "BoardFixture.h"
#include "core/board/PageTree.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Theme 1: an unread reply two levels down, a read branch, an unsent reply, a branch of no
// interest with an unread reply. Theme 10: all read. Theme 20: root of no interest. Theme 30: an
// unsent theme of no interest.
void AddForum(BoardDb& db)
{
    // Message 4 has empty text, so its line is one without text and gets a hollow icon.
    db.Add({
        {.id = 1, .minutesAgo = 600},
        {.id = 2, .parent = 1, .theme = 1},
        {.id = 3, .parent = 2, .theme = 1, .readed = "F"},
        {.id = 4, .parent = 1, .theme = 1, .text = ""},
        {.id = 5, .parent = 4, .theme = 1},
        {.id = 6, .parent = 1, .theme = 1, .isAnswer = "T"},
        {.id = 7, .parent = 1, .theme = 1, .interested = "F"},
        {.id = 8, .parent = 7, .theme = 1, .readed = "F"},
        {.id = 10, .minutesAgo = 700},
        {.id = 11, .parent = 10, .theme = 10},
        {.id = 12, .parent = 11, .theme = 10},
        {.id = 20, .interested = "F", .minutesAgo = 800},
        {.id = 21, .parent = 20, .theme = 20, .readed = "F"},
        {.id = 30, .isAnswer = "T", .interested = "F", .minutesAgo = 900},
        {.id = 31, .parent = 30, .theme = 30},
    });
}

// Recursion goes one level per reply depth, at most three levels in this forum.
void Collect(const PageLine& line, QHash<int, const PageLine*>& byId)
{
    byId.insert(line.Record.Id, &line);
    for (const PageLine& child : line.Children)
        Collect(child, byId);
}

} // namespace

TEST(PageLayout, OpenAndClosedBranchesFollowTheSettings)
{
    BoardDb db;
    AddForum(db);
    // With sorting true, the unsent theme 30 comes first even though it is the oldest, then 1, 10
    // and 20, newest first.
    const QVector<int> themes = db.store.PageThemeIds(ThemeRowRange{1, 20}, true);
    ASSERT_EQ(themes, (QVector<int>{30, 1, 10, 20}));
    // The 15 rows are every message of the four themes.
    const std::vector<BoardRow> rows = db.store.ThemesMessages(themes);
    ASSERT_EQ(rows.size(), 15u);

    // Lines with replies, and whether each starts open.
    const struct {
        bool collapseReaded;
        bool collapseThemesOnly;
        QHash<int, bool> open;
    } cases[] = {
        {false, false, {{1, true}, {2, true}, {4, true}, {7, false}, {10, true}, {11, true}, {20, false}, {30, true}}},
        {false, true, {{1, true}, {2, true}, {4, true}, {7, false}, {10, true}, {11, true}, {20, false}, {30, true}}},
        {true, false, {{1, true}, {2, true}, {4, false}, {7, false}, {10, false}, {11, false}, {20, false}, {30, true}}},
        {true, true, {{1, true}, {2, true}, {4, true}, {7, true}, {10, false}, {11, false}, {20, false}, {30, true}}},
    };
    for (const auto& c : cases) {
        const std::vector<PageLine> lines = LayoutPage(themes, rows, {c.collapseReaded, c.collapseThemesOnly});
        ASSERT_EQ(lines.size(), 8u);
        QHash<int, const PageLine*> byId;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Themes and separators alternate, so even indexes are theme roots and each odd index
            // is the separator after a theme.
            EXPECT_EQ(lines[i].Separator, i % 2 == 1) << i;
            if (!lines[i].Separator)
                Collect(lines[i], byId);
        }
        EXPECT_EQ(byId.size(), 15);
        for (auto it = c.open.cbegin(); it != c.open.cend(); ++it) {
            const PageLine* line = byId.value(it.key());
            ASSERT_NE(line, nullptr) << it.key();
            EXPECT_EQ(line->Expanded, it.value())
                << "message " << it.key() << " CollapseReaded " << c.collapseReaded << " CollapseThemesOnly "
                << c.collapseThemesOnly;
            // A filled icon marks a line with text and a hollow one an empty line; a circle means
            // open and a plus means closed.
            const int expectedIcon =
                line->HasText ? (it.value() ? TreeIcon::FilledCircle : TreeIcon::FilledPlus)
                              : (it.value() ? TreeIcon::HollowCircle : TreeIcon::HollowPlus);
            EXPECT_EQ(line->Icon, expectedIcon) << it.key();
        }
        EXPECT_FALSE(byId.value(4)->HasText);
        // Message 3 has no replies, yet it shows the filled circle of an open line with text.
        EXPECT_EQ(byId.value(3)->Icon, TreeIcon::FilledCircle);
    }
}

TEST(PageLayout, RepliesFollowTheirParentOldestFirstAndLineTextsAreComplete)
{
    BoardDb db;
    db.Add({
        {.id = 100, .author = "Пётр", .minutesAgo = 300},
        {.id = 103, .parent = 100, .theme = 100, .minutesAgo = 100},
        {.id = 101, .parent = 100, .theme = 100, .minutesAgo = 200},
        {.id = 102, .parent = 101, .theme = 100, .minutesAgo = 150},
        // A reply whose parent is not stored is never reached.
        {.id = 104, .parent = 999, .theme = 100, .minutesAgo = 50},
    });
    // Theme 555 has no stored messages, so only theme 100 and its separator come out.
    const std::vector<PageLine> lines = LayoutPage({100, 555}, db.store.ThemesMessages({100, 555}), {});
    ASSERT_EQ(lines.size(), 2u) << "the theme without a root is skipped entirely";
    const PageLine& root = lines[0];
    ASSERT_EQ(root.Children.size(), 2u);
    // Replies sit oldest first: 101, from 200 minutes ago, comes before 103, from 100 minutes ago,
    // although 103 was added first.
    EXPECT_EQ(root.Children[0].Record.Id, 101);
    EXPECT_EQ(root.Children[1].Record.Id, 103);
    ASSERT_EQ(root.Children[0].Children.size(), 1u);
    EXPECT_EQ(root.Children[0].Children[0].Record.Id, 102);
    EXPECT_EQ(root.Text, MessageLineText(QStringLiteral("subject 100"), QStringLiteral("Пётр"),
                                         root.Record.MessageDate));
    EXPECT_TRUE(root.Text.startsWith(QStringLiteral("subject 100 (Пётр, ")));
}

TEST(PageLayout, LineTextFormat)
{
    const QDateTime date(QDate(2011, 5, 5), QTime(14, 3, 7));
    // The text is the subject, then the author and date in brackets, with the date as dd-MM-yyyy
    // HH:mm:ss.
    EXPECT_EQ(MessageLineText(QStringLiteral("Зимняя резина"), QStringLiteral("Пётр"), date),
              QStringLiteral("Зимняя резина (Пётр, 05-05-2011 14:03:07)"));
}

TEST(PageLayout, IconSwapOnlyBetweenCircleAndPlus)
{
    const struct {
        int icon, afterExpand, afterCollapse;
    } cases[] = {
        {TreeIcon::HollowCircle, TreeIcon::HollowCircle, TreeIcon::HollowPlus},
        {TreeIcon::FilledCircle, TreeIcon::FilledCircle, TreeIcon::FilledPlus},
        {TreeIcon::HollowPlus, TreeIcon::HollowCircle, TreeIcon::HollowPlus},
        {TreeIcon::FilledPlus, TreeIcon::FilledCircle, TreeIcon::FilledPlus},
        {TreeIcon::None, TreeIcon::None, TreeIcon::None},
    };
    // Expanding only turns a plus into the circle of the same fill, and collapsing does the
    // reverse; None stays None.
    for (const auto& c : cases) {
        EXPECT_EQ(IconAfterExpand(c.icon), c.afterExpand) << c.icon;
        EXPECT_EQ(IconAfterCollapse(c.icon), c.afterCollapse) << c.icon;
    }
}

TEST(PageThemes, OrderBySortSettingWithUnsentThemesFirst)
{
    BoardDb db;
    db.Add({
        {.id = 1, .minutesAgo = 5000},
        {.id = 2, .parent = 1, .theme = 1, .minutesAgo = 10},  // fresh reply in the old theme
        {.id = 3, .minutesAgo = 1000},
        {.id = -5, .isAnswer = "T", .minutesAgo = 20000},      // an unsent new theme
    });
    // The unsent theme -5 leads in both orders. With true, theme 1's reply from 10 minutes ago
    // puts it before theme 3. With false, the root times decide, so 3 (1000 minutes old) comes
    // before 1 (5000). The range picks one-based inclusive positions, so {2, 3} skips -5 and {4,
    // 6} is empty.
    EXPECT_EQ(db.store.PageThemeIds({1, 20}, true), (QVector<int>{-5, 1, 3}));
    EXPECT_EQ(db.store.PageThemeIds({1, 20}, false), (QVector<int>{-5, 3, 1}));
    EXPECT_EQ(db.store.PageThemeIds({2, 3}, false), (QVector<int>{3, 1}));
    EXPECT_TRUE(db.store.PageThemeIds({4, 6}, false).isEmpty());
    // An empty theme list loads no messages.
    EXPECT_TRUE(db.store.ThemesMessages({}).empty());
}
