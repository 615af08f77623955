#include "gui/board/BoardPage.h"

#include "core/app/Activity.h"
#include "core/app/ClientSettings.h"
#include "gui/board/BoardActions.h"
#include "core/board/BoardStore.h"
#include "gui/board/BoardTreeDelegate.h"
#include "gui/board/BoardTreeItem.h"
#include "gui/board/MessagePane.h"
#include "core/board/PageMath.h"
#include "gui/board/UnreadCounter.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace brevanto {

namespace {
constexpr int kIndent = 19;
} // namespace

BoardPage::BoardPage(BoardStore& store, ClientSettings& settings, ActivityState& activity, QTreeWidget* tvBoard,
                     QLineEdit* lePageNumber, QProgressBar* pbUpdateStatus, BoardActions& actions, MessagePane& pane,
                     UnreadCounter& counter, QObject* parent)
    : QObject(parent)
    , store_(store)
    , settings_(settings)
    , activity_(activity)
    , tvBoard_(tvBoard)
    , lePageNumber_(lePageNumber)
    , pbUpdateStatus_(pbUpdateStatus)
    , actions_(actions)
    , pane_(pane)
    , counter_(counter)
{
    ConfigureTree();
    BuildMenu();
    lePageNumber_->setText(QStringLiteral("1"));
    connect(tvBoard_, &QTreeWidget::currentItemChanged, this, [this] { tvBoardChange(); });
    connect(tvBoard_, &QTreeWidget::itemExpanded, this, &BoardPage::tvBoardExpanded);
    connect(tvBoard_, &QTreeWidget::itemCollapsed, this, &BoardPage::tvBoardCollapsed);
    connect(tvBoard_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* line, int) { tvBoardDblClick(line); });
}

void BoardPage::ConfigureTree()
{
    tvBoard_->setHeaderHidden(true);
    tvBoard_->setColumnCount(1);
    tvBoard_->setRootIsDecorated(false);
    tvBoard_->setIndentation(kIndent);
    tvBoard_->setExpandsOnDoubleClick(false);
    tvBoard_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvBoard_->setSelectionMode(QAbstractItemView::SingleSelection);
    tvBoard_->setUniformRowHeights(true);
    tvBoard_->setContextMenuPolicy(Qt::PreventContextMenu);
    tvBoard_->setIconSize(QSize(16, 16));
    tvBoard_->setFont(QFont(QStringLiteral("Arial"), settings_.FontSize));
    tvBoard_->setMouseTracking(true);
    // The selection shows only as the focus rectangle: no highlight anywhere on the row.
    QPalette palette = tvBoard_->palette();
    palette.setColor(QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    tvBoard_->setPalette(palette);
    // No expand buttons and no lines: the plus pictures are the only sign of a closed branch.
    tvBoard_->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    tvBoard_->viewport()->installEventFilter(this);
    tvBoard_->setItemDelegate(new BoardTreeDelegate(tvBoard_, [this] {
        LineLookContext context;
        context.LastMsg = settings_.LastMsg;
        context.SearchResults = activity_.Current() == Activity::SearchResults;
        context.FoundMessageIds = &FoundMessageIds;
        context.Now = QDateTime::currentDateTime();
        return context;
    }));
}

void BoardPage::BuildMenu()
{
    meTreePopup_ = new QMenu(tvBoard_);
    meTreePopup_->setObjectName(QStringLiteral("meTreePopup"));
    meTreePopup_->addAction(actions_.aMessageCopy);
    meTreePopup_->addSeparator();
    meTreePopup_->addAction(actions_.aMessageCopyMessageLink);
    meTreePopup_->addAction(actions_.aMessageCopyThemeLink);
    meTreePopup_->addSeparator();
    meTreePopup_->addAction(actions_.aMessageAddTheme);
    meTreePopup_->addAction(actions_.aMessageEdit);
    meTreePopup_->addAction(actions_.aMessageReply);
    meTreePopup_->addAction(actions_.aMessageDelete);
    meTreePopup_->addSeparator();
    meTreePopup_->addAction(actions_.aMarkThemeAsRead);
    meTreePopup_->addAction(actions_.aNotInterestedTheme);
    meTreePopup_->addAction(actions_.aMessageExpandTheme);
    meTreePopup_->addSeparator();
    meTreePopup_->addAction(actions_.aBookmarkAddMessage);
    meTreePopup_->addAction(actions_.aBookmarkAddTheme);
}

void BoardPage::BuildPage(int selectId)
{
    Build(selectId, true);
}

void BoardPage::Build(int selectId, bool recount)
{
    pageBuilding_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        pageBuilding_ = false;
    });
    pageThemes_.clear();
    int select = selectId;
    if (select == 0) {
        if (const RTreeNodeRecord* record = RecordOf(tvBoard_->currentItem()))
            select = record->Id;
    }
    {
        tvBoard_->setUpdatesEnabled(false);
        const auto redraw = qScopeGuard([this] {
            tvBoard_->setUpdatesEnabled(true);
            tvBoard_->viewport()->update();
        });
        if (activity_.Current() == Activity::SearchResults) {
            BuildSearchPage();
        } else {
            const ThemeRowRange range = PageRowRange(currentPage_, settings_.ThemePerPage);
            pageThemes_ = store_.PageThemeIds(range, settings_.SortByLastMsg);
        }
        BuildTree(recount);
        if (tvBoard_->topLevelItemCount() > 0) {
            if ((settings_.StayOnSelected && select != 0) || selectId != 0) {
                QTreeWidgetItem* found = nullptr;
                for (QTreeWidgetItemIterator it(tvBoard_); *it; ++it) {
                    const RTreeNodeRecord* record = RecordOf(*it);
                    if (record && record->Id == select) {
                        found = *it;
                        break;
                    }
                }
                tvBoard_->setCurrentItem(found);
            } else {
                tvBoard_->setCurrentItem(tvBoard_->topLevelItem(0));
            }
            pane_.ShowSelectedMessage();
        }
    }
    if (QTreeWidgetItem* current = tvBoard_->currentItem())
        tvBoard_->scrollToItem(current);
    if (tvBoard_->window()->isActiveWindow())
        tvBoard_->setFocus();
    pbUpdateStatus_->setValue(0);
}

void BoardPage::SetPage(int page)
{
    currentPage_ = page;
    lePageNumber_->setText(QString::number(page));
    actions_.Enable(actions_.aNavigationNextPage, page > 1);
    // Moving to another page changes nothing in the store: the count stays as it was.
    Build(0, false);
}

void BoardPage::GoToPage(int page)
{
    if (page <= 0 || page == currentPage_)
        return;
    SetPage(page);
}

QTreeWidgetItem* BoardPage::AddLines(const PageLine& line)
{
    if (line.Separator)
        return new BoardTreeItem();
    auto* item = new BoardTreeItem(line.Record, line.Text, line.Icon);
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(line.Children.size()));
    for (const PageLine& child : line.Children)
        children.append(AddLines(child));
    item->addChildren(children);
    return item;
}

void BoardPage::ApplyExpansion(QTreeWidgetItem* item, const PageLine& line)
{
    for (size_t i = 0; i < line.Children.size(); ++i)
        ApplyExpansion(item->child(static_cast<int>(i)), line.Children[i]);
    if (line.Expanded && !line.Children.empty())
        item->setExpanded(true);
}

void BoardPage::BuildTree(bool recount)
{
    {
        tvBoard_->setUpdatesEnabled(false);
        const auto redraw = qScopeGuard([this] { tvBoard_->setUpdatesEnabled(true); });
        tvBoard_->clear();
    }
    PageOptions options;
    options.CollapseReaded = settings_.CollapseReaded;
    options.CollapseThemesOnly = settings_.CollapseThemesOnly;
    const std::vector<PageLine> lines = LayoutPage(pageThemes_, store_.ThemesMessages(pageThemes_), options);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(lines.size()));
    for (const PageLine& line : lines)
        items.append(AddLines(line));
    tvBoard_->addTopLevelItems(items);
    for (size_t i = 0; i < lines.size(); ++i)
        ApplyExpansion(items.at(static_cast<qsizetype>(i)), lines[i]);
    if (recount || !counter_.Known())
        counter_.UpdateUnreadStatus();
}

void BoardPage::BuildSearchPage()
{
    const SearchPageSlice slice = SliceSearchPage(FoundThemeIds, currentPage_, settings_.ThemePerPage);
    pageThemes_ += slice.ThemeIds;
    actions_.Enable(actions_.aNavigationPreviousPage, slice.OlderPageEnabled);
    actions_.Enable(actions_.aNavigationNextPage, slice.NewerPageEnabled);
}

void BoardPage::ShowSingleTheme(int themeId)
{
    actions_.aSearch->setText(QStringLiteral("Вернуться"));
    activity_.Set(Activity::SingleTheme);
    pageThemes_ = {themeId};
    tvBoard_->setUpdatesEnabled(false);
    const auto redraw = qScopeGuard([this] {
        tvBoard_->setUpdatesEnabled(true);
        tvBoard_->viewport()->update();
    });
    BuildTree();
}

void BoardPage::tvBoardChange()
{
    if (!pageBuilding_)
        pane_.ShowSelectedMessage();
}

void BoardPage::SetExpandedRecursively(QTreeWidgetItem* line, bool expanded)
{
    for (int i = 0; i < line->childCount(); ++i)
        SetExpandedRecursively(line->child(i), expanded);
    line->setExpanded(expanded);
}

void BoardPage::tvBoardDblClick(QTreeWidgetItem* line)
{
    if (!line)
        return;
    line->setExpanded(!line->isExpanded());
    QTreeWidgetItem* selected = tvBoard_->currentItem();
    const RTreeNodeRecord* record = RecordOf(selected);
    if (!record || !record->IsRoot())
        return;
    const bool expanded = selected->isExpanded();
    if (settings_.CollapseThemesOnly)
        SetExpandedRecursively(selected, expanded);
    else
        selected->setExpanded(expanded);
}

void BoardPage::tvBoardExpanded(QTreeWidgetItem* line)
{
    BoardTreeItem* item = AsBoardItem(line);
    if (item && item->childCount() > 0 && item->IconIndex() > TreeIcon::FilledCircle)
        item->SetIconIndex(IconAfterExpand(item->IconIndex()));
}

void BoardPage::tvBoardCollapsed(QTreeWidgetItem* line)
{
    BoardTreeItem* item = AsBoardItem(line);
    if (item && item->childCount() > 0 && item->IconIndex() >= 0 && item->IconIndex() < TreeIcon::HollowPlus)
        item->SetIconIndex(IconAfterCollapse(item->IconIndex()));
}

void BoardPage::pcBoardChange(bool boardTabActive)
{
    actions_.EnableBoardCommands(boardTabActive);
}

bool BoardPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != tvBoard_->viewport())
        return false;
    if (event->type() == QEvent::MouseMove) {
        tvBoard_->setFocus(Qt::MouseFocusReason);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* line = tvBoard_->itemAt(mouse->position().toPoint());
        if (RecordOf(line)) {
            tvBoard_->setCurrentItem(line);
            if (mouse->button() == Qt::RightButton)
                meTreePopup_->popup(mouse->globalPosition().toPoint());
        }
    }
    return false;
}

} // namespace brevanto
