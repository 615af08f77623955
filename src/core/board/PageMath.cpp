/*
 * Turns a page number and page size into row ranges, a slice of search results, or the page a
 * theme count falls on. The arithmetic runs in 64 bits and is clamped back to int.
 */
#include "core/board/PageMath.h"

#include <algorithm>

namespace brevanto {

ThemeRowRange PageRowRange(int page, int themesPerPage)
{
    // Page 3 at 20 per page gives rows 41..60. Page 0 gives from -19 and to 0, which clamp to the
    // empty range 1..0.
    const qint64 from = (static_cast<qint64>(page) - 1) * themesPerPage + 1;
    const qint64 to = static_cast<qint64>(page) * themesPerPage;
    ThemeRowRange range;
    range.RowFrom = static_cast<int>(std::clamp<qint64>(from, 1, INT32_MAX));
    range.RowTo = static_cast<int>(std::clamp<qint64>(to, 0, INT32_MAX));
    return range;
}

SearchPageSlice SliceSearchPage(const QVector<int>& foundThemeIds, int page, int themesPerPage)
{
    SearchPageSlice slice;
    // A page of 0 or less starts at the first found theme.
    qint64 index = std::max<qint64>(0, (static_cast<qint64>(page) - 1) * themesPerPage);
    while (index < foundThemeIds.size() && slice.ThemeIds.size() < themesPerPage) {
        slice.ThemeIds.append(foundThemeIds.at(static_cast<qsizetype>(index)));
        ++index;
    }
    slice.OlderPageEnabled = index < foundThemeIds.size();
    slice.NewerPageEnabled = page > 1;
    return slice;
}

int PageForThemeCount(qint64 themeCount, int themesPerPage)
{
    if (themesPerPage <= 0)
        return 1;
    // Integer division plus one: 39 themes at 20 per page give page 2, and 40 give page 3.
    return static_cast<int>(std::min<qint64>(themeCount / themesPerPage + 1, INT32_MAX));
}

} // namespace brevanto
