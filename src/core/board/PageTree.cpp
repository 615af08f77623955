#include "core/board/PageTree.h"

#include <QHash>
#include <QSet>

namespace brevanto {

int IconFor(bool hasText, bool hasReplies, bool expanded)
{
    const bool plus = hasReplies && !expanded;
    if (hasText)
        return plus ? TreeIcon::FilledPlus : TreeIcon::FilledCircle;
    return plus ? TreeIcon::HollowPlus : TreeIcon::HollowCircle;
}

int IconAfterExpand(int icon)
{
    return icon > TreeIcon::FilledCircle ? icon - 2 : icon;
}

int IconAfterCollapse(int icon)
{
    return icon >= 0 && icon < TreeIcon::HollowPlus ? icon + 2 : icon;
}

namespace {

class PageLayouter final {
public:
    PageLayouter(const std::vector<BoardRow>& rows, PageOptions options)
        : rows_(rows)
        , options_(options)
    {
        for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
            const RTreeNodeRecord& r = rows_[static_cast<size_t>(i)].Record;
            children_[r.ParentId].append(i);
            if (r.Id == r.ThemeId && !roots_.contains(r.Id))
                roots_.insert(r.Id, i);
        }
    }

    [[nodiscard]] int RootRow(int themeId) const { return roots_.value(themeId, -1); }

    // Returns true when the parent line must be open.
    bool AddMessageNode(PageLine& line, int rowIndex, bool isRoot)
    {
        const BoardRow& row = rows_[static_cast<size_t>(rowIndex)];
        line.Record = row.Record;
        line.Text = MessageLineText(row.Subj, row.Record.Author, row.Record.MessageDate);
        line.HasText = row.TextLen > 0;
        placed_.insert(row.Record.Id);

        bool childOpen = false;
        const auto it = children_.constFind(row.Record.Id);
        if (it != children_.cend()) {
            for (int child : *it) {
                // A damaged copy could hold a cycle; every message gets one line.
                if (placed_.contains(rows_[static_cast<size_t>(child)].Record.Id))
                    continue;
                line.Children.emplace_back();
                childOpen = AddMessageNode(line.Children.back(), child, false) || childOpen;
            }
        }

        const RTreeNodeRecord& r = row.Record;
        const bool open = (r.Interested && (childOpen || !options_.CollapseReaded)) || r.IsAnswer;
        bool result;
        if (open) {
            line.Expanded = true;
            if (isRoot && options_.CollapseReaded && options_.CollapseThemesOnly)
                ExpandAll(line);
            result = true;
        } else {
            result = !r.Readed;
        }
        line.Icon = IconFor(line.HasText, !line.Children.empty(), line.Expanded);
        return result;
    }

private:
    static void ExpandAll(PageLine& line)
    {
        line.Expanded = true;
        line.Icon = IconFor(line.HasText, !line.Children.empty(), true);
        for (PageLine& child : line.Children)
            ExpandAll(child);
    }

    const std::vector<BoardRow>& rows_;
    PageOptions options_;
    QHash<int, QVector<int>> children_;
    QHash<int, int> roots_;
    QSet<int> placed_;
};

} // namespace

std::vector<PageLine> LayoutPage(const QVector<int>& themeIds, const std::vector<BoardRow>& rows, PageOptions options)
{
    PageLayouter layouter(rows, options);
    std::vector<PageLine> lines;
    for (int themeId : themeIds) {
        const int root = layouter.RootRow(themeId);
        if (root < 0)
            continue;
        lines.emplace_back();
        layouter.AddMessageNode(lines.back(), root, true);
        PageLine separator;
        separator.Separator = true;
        lines.push_back(std::move(separator));
    }
    return lines;
}

} // namespace brevanto
