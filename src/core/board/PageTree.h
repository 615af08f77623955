#pragma once

#include "core/board/TreeNodeRecord.h"

#include <QVector>
#include <vector>

namespace brevanto {

// One row of the page's message query.
struct BoardRow final {
    RTreeNodeRecord Record;
    QString Subj;
    int TextLen = 0;
};

// Icon indexes of the tree's image list.
namespace TreeIcon {
inline constexpr int None = -1;
inline constexpr int HollowCircle = 0;  // subject only, open or without replies
inline constexpr int FilledCircle = 1;  // with text, open or without replies
inline constexpr int HollowPlus = 2;    // subject only, replies hidden
inline constexpr int FilledPlus = 3;    // with text, replies hidden
} // namespace TreeIcon

[[nodiscard]] int IconFor(bool hasText, bool hasReplies, bool expanded);
// The swap made when a line with replies is opened or closed.
[[nodiscard]] int IconAfterExpand(int icon);
[[nodiscard]] int IconAfterCollapse(int icon);

// One line of a page: a message with its replies, or the empty separator after a theme.
struct PageLine final {
    bool Separator = false;
    RTreeNodeRecord Record;
    QString Text;
    qsizetype SubjLength = 0;  // the subject's characters at the start of Text
    bool HasText = false;
    bool Expanded = false;
    int Icon = TreeIcon::None;
    std::vector<PageLine> Children;

    PageLine() = default;
    PageLine(const PageLine&) = delete;
    PageLine& operator=(const PageLine&) = delete;
    PageLine(PageLine&&) noexcept = default;
    PageLine& operator=(PageLine&&) noexcept = default;
    ~PageLine();
};

// The deepest level a line is shown at (a theme's root is level 0). Replies below it are shown at
// this level, in reading order: the view lays an open branch out recursively, so a damaged or
// hostile copy's chain tens of thousands deep would exhaust the stack there.
inline constexpr int kDeepestShownLevel = 1000;

struct PageOptions final {
    bool CollapseReaded = false;
    bool CollapseThemesOnly = false;
};

// Lays the page's themes out as trees, in the order of themeIds, each followed by a separator.
// A theme whose root is not among the rows is skipped; a reply whose parent is absent is not reached.
// Replies below kDeepestShownLevel are laid out flat under the line above that level.
[[nodiscard]] std::vector<PageLine> LayoutPage(const QVector<int>& themeIds, const std::vector<BoardRow>& rows,
                                               PageOptions options);

} // namespace brevanto
