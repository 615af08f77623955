#include "core/board/PageTree.h"

#include <QHash>
#include <QSet>
#include <vector>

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

PageLine::~PageLine()
{
    // Lines are taken apart from the leaves up, so the depth of a branch never reaches the stack.
    std::vector<PageLine> pending = std::move(Children);
    while (!pending.empty()) {
        PageLine last = std::move(pending.back());
        pending.pop_back();
        for (PageLine& child : last.Children)
            pending.push_back(std::move(child));
        last.Children.clear();
    }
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

    // Fills the line of a theme's root and every line below it. The walk keeps its own stack, so
    // replies nested however deep cannot exhaust the thread's.
    void AddTheme(PageLine& root, int rowIndex)
    {
        std::vector<Frame> frames;
        Enter(frames, root, rowIndex);
        while (!frames.empty()) {
            Frame& frame = frames.back();
            if (frames.size() == static_cast<size_t>(kDeepestShownLevel))
                AddRepliesFlat(frame);
            if (const int child = NextChild(frame); child >= 0) {
                frame.Line->Children.emplace_back();
                PageLine& line = frame.Line->Children.back();
                Enter(frames, line, child);
                continue;
            }
            const bool open = Finish(*frame.Line, frame.ChildOpen, frames.size() == 1);
            frames.pop_back();
            if (!frames.empty())
                frames.back().ChildOpen = open || frames.back().ChildOpen;
        }
    }

private:
    // A line whose replies are being laid out.
    struct Frame final {
        PageLine* Line = nullptr;
        const QVector<int>* Children = nullptr;
        int Next = 0;
        bool ChildOpen = false;
    };

    void Enter(std::vector<Frame>& frames, PageLine& line, int rowIndex)
    {
        frames.push_back(Frame{&line, Fill(line, rowIndex), 0, false});
    }

    // Fills the line from its row; returns the row's replies, or null.
    const QVector<int>* Fill(PageLine& line, int rowIndex)
    {
        const BoardRow& row = rows_[static_cast<size_t>(rowIndex)];
        line.Record = row.Record;
        line.Text = MessageLineText(row.Subj, row.Record.Author, row.Record.MessageDate);
        line.SubjLength = row.Subj.size();
        line.HasText = row.TextLen > 0;
        placed_.insert(row.Record.Id);
        const auto it = children_.constFind(row.Record.Id);
        return it == children_.cend() ? nullptr : &*it;
    }

    // Puts every reply below the frame's line directly under it, depth first, each a line without
    // replies of its own; the frame is left with nothing more to lay out.
    void AddRepliesFlat(Frame& top)
    {
        std::vector<Frame> walk{Frame{nullptr, top.Children, top.Next, false}};
        top.Children = nullptr;
        while (!walk.empty()) {
            const int child = NextChild(walk.back());
            if (child < 0) {
                walk.pop_back();
                continue;
            }
            top.Line->Children.emplace_back();
            PageLine& line = top.Line->Children.back();
            const QVector<int>* replies = Fill(line, child);
            top.ChildOpen = Finish(line, false, false) || top.ChildOpen;
            walk.push_back(Frame{nullptr, replies, 0, false});
        }
    }

    // The next reply of the frame's line not yet on the page, or -1.
    int NextChild(Frame& frame) const
    {
        while (frame.Children && frame.Next < frame.Children->size()) {
            const int child = frame.Children->at(frame.Next++);
            // A damaged copy could hold a cycle; every message gets one line.
            if (!placed_.contains(rows_[static_cast<size_t>(child)].Record.Id))
                return child;
        }
        return -1;
    }

    // Opens or closes a laid-out line; returns true when the line above it must be open.
    bool Finish(PageLine& line, bool childOpen, bool isRoot) const
    {
        const RTreeNodeRecord& r = line.Record;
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

    static void ExpandAll(PageLine& top)
    {
        std::vector<PageLine*> pending{&top};
        while (!pending.empty()) {
            PageLine* line = pending.back();
            pending.pop_back();
            line->Expanded = true;
            line->Icon = IconFor(line->HasText, !line->Children.empty(), true);
            for (PageLine& child : line->Children)
                pending.push_back(&child);
        }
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
        layouter.AddTheme(lines.back(), root);
        PageLine separator;
        separator.Separator = true;
        lines.push_back(std::move(separator));
    }
    return lines;
}

} // namespace brevanto
