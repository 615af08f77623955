#pragma once

#include <QVector>

namespace brevanto {

// ROWS range of one page of themes, 1-based and inclusive.
struct ThemeRowRange final {
    int RowFrom = 1;
    int RowTo = 0;
};
[[nodiscard]] ThemeRowRange PageRowRange(int page, int themesPerPage);

// The current page's slice of the themes found by a search, and which page commands apply.
struct SearchPageSlice final {
    QVector<int> ThemeIds;
    bool OlderPageEnabled = false;  // more found themes follow
    bool NewerPageEnabled = false;  // a page before this one exists
};
[[nodiscard]] SearchPageSlice SliceSearchPage(const QVector<int>& foundThemeIds, int page, int themesPerPage);

// The page that holds the themes counted from the newest down to a chosen day.
[[nodiscard]] int PageForThemeCount(qint64 themeCount, int themesPerPage);

} // namespace brevanto
