/*
 * Checks the board's page arithmetic. It covers the row span of a numbered page, the slice of
 * search hits a page shows with its older and newer commands, and the page a count of newer themes
 * falls on.
 */
#include "core/board/PageMath.h"

#include <gtest/gtest.h>

using namespace brevanto;

TEST(PageMath, RowRanges)
{
    const struct {
        int page, perPage, from, to;
    } cases[] = {{1, 20, 1, 20}, {3, 20, 41, 60}, {2, 10, 11, 20}, {0, 20, 1, 0}};
    for (const auto& c : cases) {
        const ThemeRowRange range = PageRowRange(c.page, c.perPage);
        EXPECT_EQ(range.RowFrom, c.from) << c.page;
        EXPECT_EQ(range.RowTo, c.to) << c.page;
    }
}

TEST(PageMath, SearchPages)
{
    QVector<int> found;
    for (int i = 1; i <= 21; ++i)
        found.append(i * 10);
    // 21 hits at 20 per page: page 1 holds 20 and leads on to older ones, page 2 holds only the
    // last hit, and page 3 is empty.
    const SearchPageSlice first = SliceSearchPage(found, 1, 20);
    EXPECT_EQ(first.ThemeIds.size(), 20);
    EXPECT_EQ(first.ThemeIds.front(), 10);
    EXPECT_TRUE(first.OlderPageEnabled);
    EXPECT_FALSE(first.NewerPageEnabled);
    const SearchPageSlice second = SliceSearchPage(found, 2, 20);
    EXPECT_EQ(second.ThemeIds, QVector<int>{210});
    EXPECT_FALSE(second.OlderPageEnabled);
    EXPECT_TRUE(second.NewerPageEnabled);
    const SearchPageSlice beyond = SliceSearchPage(found, 3, 20);
    EXPECT_TRUE(beyond.ThemeIds.isEmpty());
    EXPECT_FALSE(beyond.OlderPageEnabled);
}

TEST(PageMath, JumpToDatePage)
{
    const struct {
        qint64 count;
        int perPage, page;
    } cases[] = {{45, 20, 3}, {40, 20, 3}, {0, 20, 1}, {19, 20, 1}, {20, 20, 2}, {1000, 10, 101}};
    for (const auto& c : cases)
        EXPECT_EQ(PageForThemeCount(c.count, c.perPage), c.page) << c.count << " / " << c.perPage;
}
