/*
 * Keeps a QTreeWidget in step with the page model and a shared selection. The model's Reset
 * rebuilds every line through Render, and LineChanged swaps one line's record copy through
 * RenderLine. The tree's current line is published to the selection, and selection changes made
 * elsewhere are followed back into the tree. BeginBuild and FinishBuild bracket a page rebuild:
 * building_ silences publishing between them, so the selection sees only the final pick.
 * Expansion, navigation and icon swaps act on the items directly, and an event filter on the
 * viewport handles focus on hover, clicks and the context menu.
 */
#include "gui/board/BoardTreeView.h"

#include "core/board/BoardPage.h"
#include "core/board/BoardSelection.h"
#include "core/board/PageModel.h"
#include "core/settings/ClientSettings.h"
#include "core/work/Activity.h"
#include "gui/board/BoardTreeDelegate.h"
#include "gui/board/BoardTreeItem.h"
#include "gui/shared/BoardActions.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <utility>
#include <vector>

namespace brevanto {

namespace {
// Pixels of indentation per reply level.
constexpr int kIndent = 19;
} // namespace

BoardTreeView::BoardTreeView(QTreeWidget* tvBoard, PageModel& model, BoardSelection& selection,
                             ClientSettings& settings, ActivityState& activity, BoardActions& actions,
                             QObject* parent)
    : QObject(parent)
    , tvBoard_(tvBoard)
    , model_(model)
    , selection_(selection)
    , settings_(settings)
    , activity_(activity)
{
    // The tree is configured and the menu built before any signal is connected, so no model or
    // selection signal can reach a half-set-up tree.
    Configure();
    BuildMenu(actions);
    connect(&model_, &PageModel::Reset, this, &BoardTreeView::Render);
    connect(&model_, &PageModel::LineChanged, this, &BoardTreeView::RenderLine);
    connect(&selection_, &BoardSelection::CurrentChanged, this, &BoardTreeView::FollowSelection);
    connect(tvBoard_, &QTreeWidget::currentItemChanged, this, [this] {
        // While lines are removed and added, the current item changes many times. The flag keeps
        // those changes away from the selection, and EndBuild publishes once at the end.
        if (!building_)
            PublishCurrent();
    });
    connect(tvBoard_, &QTreeWidget::itemExpanded, this, &BoardTreeView::tvBoardExpanded);
    connect(tvBoard_, &QTreeWidget::itemCollapsed, this, &BoardTreeView::tvBoardCollapsed);
    connect(tvBoard_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* line, int) { tvBoardDblClick(line); });
}

void BoardTreeView::Configure()
{
    tvBoard_->setHeaderHidden(true);
    tvBoard_->setColumnCount(1);
    tvBoard_->setRootIsDecorated(false);
    tvBoard_->setIndentation(kIndent);
    // Double clicks are handled in tvBoardDblClick, which does its own toggling. With the default
    // left on, the line would be toggled twice.
    tvBoard_->setExpandsOnDoubleClick(false);
    tvBoard_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvBoard_->setSelectionMode(QAbstractItemView::SingleSelection);
    tvBoard_->setUniformRowHeights(true);
    // The menu is opened from eventFilter on a right-button release, after the line under the
    // mouse has been chosen, so the built-in context menu event is suppressed.
    tvBoard_->setContextMenuPolicy(Qt::PreventContextMenu);
    tvBoard_->setIconSize(QSize(16, 16));
    tvBoard_->setFont(QFont(QStringLiteral("Arial"), settings_.FontSize));
    // Without mouse tracking the viewport would get MouseMove only while a button is held, and
    // eventFilter needs it on hover to take the focus.
    tvBoard_->setMouseTracking(true);
    // A long line keeps its "(author, date)" tail: the column is as wide as its longest line and
    // the tree scrolls sideways.
    tvBoard_->header()->setStretchLastSection(false);
    tvBoard_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tvBoard_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The selection shows only as the focus rectangle: no highlight anywhere on the row.
    QPalette palette = tvBoard_->palette();
    // Highlight is given the base colour and HighlightedText the text colour, so a selected row
    // paints like any other row.
    palette.setColor(QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    tvBoard_->setPalette(palette);
    // No expand buttons and no lines: the plus pictures are the only sign of a closed branch.
    tvBoard_->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    tvBoard_->viewport()->installEventFilter(this);
    // The lambda runs each time the delegate asks for a context. The settings, the activity, the
    // model's found ids and the time are therefore read fresh for every paint, not fixed here.
    tvBoard_->setItemDelegate(new BoardTreeDelegate(tvBoard_, [this] {
        LineLookContext context;
        context.LastMsg = settings_.LastMsg;
        context.SearchResults = activity_.Current() == Activity::SearchResults;
        // Only a pointer to the model's set is passed, so the model must outlive every context
        // handed out.
        context.FoundMessageIds = &model_.FoundMessageIds();
        context.Now = QDateTime::currentDateTime();
        return context;
    }));
}

void BoardTreeView::BuildMenu(BoardActions& actions)
{
    // Parented to the tree, so the menu is deleted with it.
    meTreePopup_ = new QMenu(tvBoard_);
    meTreePopup_->setObjectName(QStringLiteral("meTreePopup"));
    meTreePopup_->addAction(actions.aMessageCopy);
    meTreePopup_->addSeparator();
    meTreePopup_->addAction(actions.aMessageCopyMessageLink);
    meTreePopup_->addAction(actions.aMessageCopyThemeLink);
    meTreePopup_->addSeparator();
    meTreePopup_->addAction(actions.aMessageAddTheme);
    meTreePopup_->addAction(actions.aMessageEdit);
    meTreePopup_->addAction(actions.aMessageReply);
    meTreePopup_->addAction(actions.aMessageDelete);
    meTreePopup_->addSeparator();
    meTreePopup_->addAction(actions.aMarkThemeAsRead);
    meTreePopup_->addAction(actions.aNotInterestedTheme);
    meTreePopup_->addAction(actions.aMessageExpandTheme);
    meTreePopup_->addSeparator();
    meTreePopup_->addAction(actions.aBookmarkAddMessage);
    meTreePopup_->addAction(actions.aBookmarkAddTheme);
}

void BoardTreeView::BeginBuild()
{
    // The flag is set and updates are stopped before the selection is cleared. If SetNoLine makes
    // FollowSelection run, it returns at once and does not touch the tree.
    building_ = true;
    tvBoard_->setUpdatesEnabled(false);
    // The old lines go: until the new page picks its line, nothing is current.
    selection_.SetNoLine();
}

void BoardTreeView::EndBuild()
{
    // Updates come back on first, and the whole viewport is repainted, because painting was off
    // for the entire rebuild.
    tvBoard_->setUpdatesEnabled(true);
    tvBoard_->viewport()->update();
    // The flag is cleared before publishing, so that currentItemChanged signals from now on are
    // published again.
    building_ = false;
    PublishCurrent();
}

void BoardTreeView::FinishBuild(const PagePick& pick)
{
    {
        // The guard runs EndBuild when this block closes, even if a selection call throws. It also
        // runs before RevealCurrent, so the pick is published before the line is scrolled to and
        // focused.
        const auto publish = qScopeGuard([this] { EndBuild(); });
        switch (pick.What) {
        case PagePick::Line::Message:
            SelectLine(pick.Id);
            break;
        case PagePick::Line::First:
            SelectFirstLine();
            break;
        case PagePick::Line::Keep:
            break;
        }
    }
    if (pick.Reveal)
        RevealCurrent();
}

namespace {

// The lines of one page line and its replies, made outside the tree. The walk keeps its own
// stack: replies nested however deep never reach the thread's.
QTreeWidgetItem* MakeLines(const PageLine& top)
{
    // A separator is a bare item with no record, no text and no children. MoveToTheme recognises
    // it by its empty text.
    if (top.Separator)
        return new BoardTreeItem();
    auto* topItem = new BoardTreeItem(top.Record, top.Text, top.Icon);
    // Each entry pairs a page line with its item. Children are appended in their page order, so
    // each parent's replies keep that order even though the stack pops last-in first.
    std::vector<std::pair<const PageLine*, QTreeWidgetItem*>> pending{{&top, topItem}};
    while (!pending.empty()) {
        const auto [line, item] = pending.back();
        pending.pop_back();
        for (const PageLine& child : line->Children) {
            auto* childItem = new BoardTreeItem(child.Record, child.Text, child.Icon);
            item->addChild(childItem);
            pending.emplace_back(&child, childItem);
        }
    }
    return topItem;
}

// The line and every line below it, each before the lines below it.
std::vector<QTreeWidgetItem*> LinesFrom(QTreeWidgetItem* top)
{
    // The vector grows as the loop reads it, which gives breadth-first order. For example, A with
    // replies B and C, where B has reply D, yields A, B, C, D.
    std::vector<QTreeWidgetItem*> lines{top};
    for (size_t i = 0; i < lines.size(); ++i) {
        for (int c = 0; c < lines[i]->childCount(); ++c)
            lines.push_back(lines[i]->child(c));
    }
    return lines;
}

// Deletes lines already taken out of the tree one by one, so no deletion reaches a line's
// replies through the line itself.
void DeleteLines(const QList<QTreeWidgetItem*>& tops)
{
    for (QTreeWidgetItem* top : tops) {
        // takeChildren leaves every item childless, so qDeleteAll deletes each item exactly once,
        // without the recursive child deletion of QTreeWidgetItem.
        std::vector<QTreeWidgetItem*> lines = LinesFrom(top);
        for (QTreeWidgetItem* line : lines)
            line->takeChildren();
        qDeleteAll(lines);
    }
}

} // namespace

void BoardTreeView::ApplyExpansion(QTreeWidgetItem* top, const PageLine& line)
{
    // Children first, as the lines below are closed until their parent opens: the view then
    // lays out each opened line once.
    std::vector<std::pair<QTreeWidgetItem*, const PageLine*>> order{{top, &line}};
    // The breadth-first walk matches item children to page children by index. This relies on
    // MakeLines having added them in the same order.
    for (size_t i = 0; i < order.size(); ++i) {
        const auto [item, pageLine] = order[i];
        for (size_t c = 0; c < pageLine->Children.size(); ++c)
            order.emplace_back(item->child(static_cast<int>(c)), &pageLine->Children[c]);
    }
    // The walk goes in reverse, so the deepest lines are expanded first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (it->second->Expanded && !it->second->Children.empty())
            it->first->setExpanded(true);
    }
}

void BoardTreeView::Render()
{
    {
        // The earlier state is saved and restored rather than forced on, so a Render inside
        // BeginBuild leaves updates off until EndBuild.
        const bool updates = tvBoard_->updatesEnabled();
        tvBoard_->setUpdatesEnabled(false);
        const auto redraw = qScopeGuard([this, updates] { tvBoard_->setUpdatesEnabled(updates); });
        // All top lines are taken out of the tree and deleted one by one before clear() runs, so
        // clear() finds nothing left to delete.
        DeleteLines(tvBoard_->invisibleRootItem()->takeChildren());
        tvBoard_->clear();
    }
    const std::vector<PageLine>& lines = model_.Lines();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(lines.size()));
    for (const PageLine& line : lines)
        items.append(MakeLines(line));
    // All top lines are built off-tree and added in one call. Expansion follows afterwards,
    // because setExpanded only acts on an item that is already in a tree.
    tvBoard_->addTopLevelItems(items);
    for (size_t i = 0; i < lines.size(); ++i)
        ApplyExpansion(items.at(static_cast<qsizetype>(i)), lines[i]);
    // No line current, said explicitly: otherwise the next focus change would pick the first line
    // itself and so show it and mark it read.
    tvBoard_->setCurrentItem(nullptr);
}

QTreeWidgetItem* BoardTreeView::LineOf(int id) const
{
    // This is a linear pre-order search over every item, collapsed branches included. It returns
    // the first line whose record has the id, or nullptr.
    for (QTreeWidgetItemIterator it(tvBoard_); *it; ++it) {
        const RTreeNodeRecord* record = RecordOf(*it);
        if (record && record->Id == id)
            return *it;
    }
    return nullptr;
}

void BoardTreeView::RenderLine(int id)
{
    BoardTreeItem* item = AsBoardItem(LineOf(id));
    const RTreeNodeRecord* record = model_.Record(id);
    // If the line is not on the page or the model no longer has the record, nothing changes.
    if (!item || !record)
        return;
    item->ShowRecord(*record);
    // Only the row's rectangle is repainted. The delegate reads the new record copy when it
    // paints.
    tvBoard_->viewport()->update(tvBoard_->visualItemRect(item));
}

void BoardTreeView::PublishCurrent()
{
    QTreeWidgetItem* line = tvBoard_->currentItem();
    if (!line) {
        // With no current line, the selection is cleared rather than left holding the previous
        // message.
        selection_.SetNoLine();
        return;
    }
    const RTreeNodeRecord* record = RecordOf(line);
    // A separator, or an id the model cannot resolve, publishes an empty current message.
    selection_.SetCurrent(record ? model_.Message(record->Id) : std::nullopt);
}

void BoardTreeView::FollowSelection()
{
    // Nothing is followed during a rebuild. When the selection is emptied, the tree keeps its
    // current line.
    if (building_ || !selection_.Current())
        return;
    QTreeWidgetItem* line = LineOf(selection_.Current()->Id);
    // Setting the current line only when it differs prevents a second currentItemChanged, which
    // would publish the same message back and make another round trip.
    if (line && line != tvBoard_->currentItem())
        tvBoard_->setCurrentItem(line);
}

void BoardTreeView::Choose(QTreeWidgetItem* line)
{
    // A message line goes through the selection, and the tree then follows it through
    // FollowSelection. A line without a record is made current directly, and the tree's signal
    // then publishes an empty selection.
    if (const RTreeNodeRecord* record = RecordOf(line))
        selection_.SetCurrent(model_.Message(record->Id));
    else
        tvBoard_->setCurrentItem(line);
}

void BoardTreeView::SelectLine(int id)
{
    // An id not on the page gives nullptr, which leaves no line current.
    tvBoard_->setCurrentItem(LineOf(id));
}

void BoardTreeView::SelectFirstLine()
{
    // On an empty page topLevelItem(0) is nullptr, so no line is current.
    tvBoard_->setCurrentItem(tvBoard_->topLevelItem(0));
}

void BoardTreeView::RevealCurrent()
{
    if (QTreeWidgetItem* current = tvBoard_->currentItem())
        tvBoard_->scrollToItem(current);
    Focus();
}

void BoardTreeView::Focus()
{
    // The focus is not taken while the window is inactive.
    if (tvBoard_->window()->isActiveWindow())
        tvBoard_->setFocus();
}

void BoardTreeView::MoveToUnread(bool forward)
{
    QTreeWidgetItem* line = tvBoard_->currentItem();
    if (!line)
        return;
    const auto step = [this, forward](QTreeWidgetItem* from) {
        // itemBelow and itemAbove step only over visible lines, so replies under a closed branch
        // are skipped.
        return forward ? tvBoard_->itemBelow(from) : tvBoard_->itemAbove(from);
    };
    // After each step, one line without a record is stepped over. The walk stops at the first
    // message whose Readed is false. For example, from message 1 with a separator below it and
    // then unread message 2, the walk steps to the separator, then to message 2, and stops. If the
    // end is reached, line is nullptr and nothing is chosen.
    do {
        line = step(line);
        if (line && !RecordOf(line))
            line = step(line);
    } while (line && !(RecordOf(line) && !RecordOf(line)->Readed));
    if (line)
        Choose(line);
}

void BoardTreeView::MoveToTheme(bool forward)
{
    QTreeWidgetItem* line = tvBoard_->currentItem();
    if (!line)
        return;
    // The walk climbs to the current line's top-level theme line, then moves one top-level step
    // forward or back.
    while (line->parent())
        line = line->parent();
    const int step = forward ? 1 : -1;
    int index = tvBoard_->indexOfTopLevelItem(line) + step;
    QTreeWidgetItem* target = tvBoard_->topLevelItem(index);
    if (!target)
        return;
    // An empty text marks a separator, and one separator is stepped over. Running off either end
    // of the list does nothing.
    if (target->text(0).isEmpty()) {
        index += step;
        target = tvBoard_->topLevelItem(index);
        if (!target)
            return;
    }
    Choose(target);
}

void BoardTreeView::SetCurrentBranchExpanded(bool expanded)
{
    QTreeWidgetItem* line = tvBoard_->currentItem();
    // Only the current line's own state is compared. When it already matches, the lines below it
    // are left as they are.
    if (line && line->isExpanded() != expanded)
        SetExpandedRecursively(line, expanded);
}

void BoardTreeView::ExpandCurrentTheme()
{
    QTreeWidgetItem* line = tvBoard_->currentItem();
    if (!line)
        return;
    // Updates stay off while each ancestor is chosen in turn, because every Choose publishes a
    // selection change. The guard turns them back on unconditionally.
    tvBoard_->setUpdatesEnabled(false);
    const auto redraw = qScopeGuard([this] { tvBoard_->setUpdatesEnabled(true); });
    while (line->parent()) {
        line = line->parent();
        Choose(line);
    }
    SetExpandedRecursively(line, true);
}

void BoardTreeView::SetLineExpanded(int id, bool expanded)
{
    if (QTreeWidgetItem* line = LineOf(id))
        line->setExpanded(expanded);
}

void BoardTreeView::StepFontSize(int delta)
{
    QFont treeFont = tvBoard_->font();
    // The size is clamped to at least 1. For example, size 1 with a delta of -1 gives 0, which
    // becomes 1.
    treeFont.setPointSize(std::max(1, treeFont.pointSize() + delta));
    tvBoard_->setFont(treeFont);
}

bool BoardTreeView::IsTree(const QObject* receiver) const
{
    return receiver == tvBoard_;
}

bool BoardTreeView::IsTreeViewport(const QObject* receiver) const
{
    return receiver == tvBoard_->viewport();
}

void BoardTreeView::SetExpandedRecursively(QTreeWidgetItem* line, bool expanded)
{
    const std::vector<QTreeWidgetItem*> lines = LinesFrom(line);
    // LinesFrom lists a parent before its descendants, so walking it backwards sets the deepest
    // lines first and the given line last.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        (*it)->setExpanded(expanded);
}

void BoardTreeView::tvBoardDblClick(QTreeWidgetItem* line)
{
    if (!line)
        return;
    // The clicked line is toggled. The rest applies only when the current line is a theme root,
    // which takes its new state from that toggle.
    line->setExpanded(!line->isExpanded());
    QTreeWidgetItem* selected = tvBoard_->currentItem();
    const RTreeNodeRecord* record = RecordOf(selected);
    if (!record || !record->IsRoot())
        return;
    const bool expanded = selected->isExpanded();
    // With CollapseThemesOnly set, the root's new state spreads to every line of the theme.
    // Otherwise only the root is set, which leaves its state unchanged.
    if (settings_.CollapseThemesOnly)
        SetExpandedRecursively(selected, expanded);
    else
        selected->setExpanded(expanded);
}

void BoardTreeView::tvBoardExpanded(QTreeWidgetItem* line)
{
    BoardTreeItem* item = AsBoardItem(line);
    // Only lines with replies are changed, and only when the icon index is above
    // TreeIcon::FilledCircle. IconAfterExpand maps the index to the expanded picture.
    if (item && item->childCount() > 0 && item->IconIndex() > TreeIcon::FilledCircle)
        item->SetIconIndex(IconAfterExpand(item->IconIndex()));
}

void BoardTreeView::tvBoardCollapsed(QTreeWidgetItem* line)
{
    BoardTreeItem* item = AsBoardItem(line);
    // The icon index must be at least 0 and below TreeIcon::HollowPlus before IconAfterCollapse
    // maps it. A line without an icon (-1) is left alone.
    if (item && item->childCount() > 0 && item->IconIndex() >= 0 && item->IconIndex() < TreeIcon::HollowPlus)
        item->SetIconIndex(IconAfterCollapse(item->IconIndex()));
}

bool BoardTreeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != tvBoard_->viewport())
        return false;
    if (event->type() == QEvent::MouseMove) {
        // Hovering the viewport gives the tree the keyboard focus.
        tvBoard_->setFocus(Qt::MouseFocusReason);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* line = tvBoard_->itemAt(mouse->position().toPoint());
        // Releases on a separator or on empty space are ignored. A release on a message line
        // chooses that line first, so the menu's actions see it as current.
        if (RecordOf(line)) {
            Choose(line);
            if (mouse->button() == Qt::RightButton)
                meTreePopup_->popup(mouse->globalPosition().toPoint());
        }
    }
    // The filter always returns false, so the tree still handles every event itself.
    return false;
}

} // namespace brevanto
