#include "gui/bookmarks/BookmarksTab.h"

#include "core/board/BoardSelection.h"
#include "core/board/ForumLinkOpener.h"
#include "core/board/ForumLinks.h"
#include "core/board/TreeNodeRecord.h"
#include "core/settings/ClientSettings.h"
#include "core/ui/UiHost.h"
#include "core/work/BusyCursorScope.h"
#include "core/work/RefreshGuard.h"
#include "gui/bookmarks/BookmarkGroupTree.h"
#include "gui/bookmarks/BookmarkList.h"
#include "gui/shared/BoardActions.h"
#include "gui/shared/StatusPanels.h"

#include <QAction>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>

namespace brevanto {

BookmarksTab::BookmarksTab(const Parts& parts, BookmarkGroupTree* groups, BookmarkList* list, QObject* parent)
    : QObject(parent)
    , ui_(parts.Ui)
    , settings_(parts.Settings)
    , refreshing_(parts.Refreshing)
    , opener_(parts.Opener)
    , selection_(parts.Selection)
    , status_(parts.Status)
    , showBoardTab_(parts.ShowBoardTab)
    , editing_(parts.Editing)
    , listing_(parts.Listing)
    , groups_(groups)
    , list_(list)
{
    CreateMenu();
    connect(groups_, &QTreeWidget::currentItemChanged, this, [this] {
        if (!filling_)
            tvBookmarkGroupsChange();
    });
    connect(groups_, &QTreeWidget::itemChanged, this, &BookmarksTab::tvBookmarkGroupsEdited);
    // The move runs once the drop has returned: the refill must not pull the rows from under the drag.
    connect(groups_, &BookmarkGroupTree::BookmarksDropped, this,
            [this](const QList<qint32>& ids, const QString& group) { MoveToGroup(ids, group); },
            Qt::QueuedConnection);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &BookmarksTab::lvBookmarksDblClick);
    connect(list_, &BookmarkList::KeyCommandRequested, this, [this](BookmarkList::KeyCommand command) {
        switch (command) {
        case BookmarkList::KeyCommand::Open:
            lvBookmarksDblClick();
            break;
        case BookmarkList::KeyCommand::Edit:
            miEditBookmarkClick();
            break;
        case BookmarkList::KeyCommand::Delete:
            miDeleteBookmarkClick();
            break;
        case BookmarkList::KeyCommand::CopyLink:
            miBookmarkLinkClick();
            break;
        case BookmarkList::KeyCommand::None:
            break;
        }
    });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &BookmarksTab::meBookmarksPopupPopup);
    ConnectAddCommands(parts.Actions);
    meBookmarksPopupPopup();
}

void BookmarksTab::CreateMenu()
{
    // The keys are the list's own (it takes them while it has the focus); the menu names them.
    const auto make = [this](const char* name, const QString& caption, const QKeySequence& key) {
        auto* action = new QAction(caption, list_);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    miEditBookmark_ = make("miEditBookmark", QStringLiteral("Редактировать"), QKeySequence(Qt::Key_F2));
    miDeleteBookmark_ = make("miDeleteBookmark", QStringLiteral("Удалить"), QKeySequence(Qt::Key_Delete));
    miBookmarkLink_ = make("miBookmarkLink", QStringLiteral("Копировать ссылку"), QKeySequence(QKeySequence::Copy));
    connect(miEditBookmark_, &QAction::triggered, this, [this] { miEditBookmarkClick(); });
    connect(miDeleteBookmark_, &QAction::triggered, this, [this] { miDeleteBookmarkClick(); });
    connect(miBookmarkLink_, &QAction::triggered, this, &BookmarksTab::miBookmarkLinkClick);

    meBookmarksPopup_ = new QMenu(list_);
    meBookmarksPopup_->setObjectName(QStringLiteral("meBookmarksPopup"));
    meBookmarksPopup_->addAction(miEditBookmark_);
    meBookmarksPopup_->addAction(miDeleteBookmark_);
    meBookmarksPopup_->addSeparator();
    meBookmarksPopup_->addAction(miBookmarkLink_);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        meBookmarksPopupPopup();
        meBookmarksPopup_->popup(list_->viewport()->mapToGlobal(at));
    });
}

void BookmarksTab::ConnectAddCommands(BoardActions& actions)
{
    QAction* message = actions.aBookmarkAddMessage;
    QAction* theme = actions.aBookmarkAddTheme;
    connect(message, &QAction::triggered, this, [this] { AddBookmark(BookmarkKind::Message); });
    connect(theme, &QAction::triggered, this, [this] { AddBookmark(BookmarkKind::Theme); });
    const auto enable = [&actions, message, theme](const std::optional<MessageRef>& current) {
        actions.Enable(message, current.has_value());
        actions.Enable(theme, current.has_value());
    };
    actions.SetAvailable(message, true);
    actions.SetAvailable(theme, true);
    enable(selection_.Current());
    connect(&selection_, &BoardSelection::CurrentChanged, this, enable);
}

void BookmarksTab::FillBookmarkGroups()
{
    const BusyCursorScope busy(&ui_);
    // The member's place: the group shown and the bookmarks chosen in it, kept where they remain.
    const std::optional<QString> shownGroup =
        groups_->currentItem() ? std::optional<QString>(BookmarkGroupTree::GroupOf(groups_->currentItem()))
                               : std::nullopt;
    QSet<qint32> chosen;
    for (const QTreeWidgetItem* item : list_->selectedItems())
        chosen.insert(BookmarkList::IdOf(item));
    const std::optional<qint32> current =
        list_->currentItem() ? std::optional<qint32>(BookmarkList::IdOf(list_->currentItem())) : std::nullopt;
    {
        filling_ = true;
        const auto done = qScopeGuard([this] {
            groups_->setUpdatesEnabled(true);
            filling_ = false;
        });
        const QSignalBlocker quiet(groups_);
        groups_->setUpdatesEnabled(false);
        groups_->clear();
        const QList<ListedBookmark> rows = listing_.All();
        QTreeWidgetItem* show = nullptr;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i == 0 || rows.at(i).Group != rows.at(i - 1).Group) {
                QTreeWidgetItem* group = groups_->AddGroup(rows.at(i).Group);
                if (shownGroup && rows.at(i).Group == *shownGroup)
                    show = group;
            }
        }
        if (!show && groups_->topLevelItemCount() > 0)
            show = groups_->topLevelItem(0);
        if (show)
            groups_->setCurrentItem(show);
    }
    tvBookmarkGroupsChange();
    RestoreChosen(chosen, current);
}

void BookmarksTab::RestoreChosen(const QSet<qint32>& chosen, std::optional<qint32> current)
{
    const QSignalBlocker quiet(list_);
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        const qint32 id = BookmarkList::IdOf(item);
        if (current && id == *current)
            list_->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        item->setSelected(chosen.contains(id));
    }
    meBookmarksPopupPopup();
}

void BookmarksTab::tvBookmarkGroupsChange()
{
    list_->setUpdatesEnabled(false);
    const auto repaint = qScopeGuard([this] { list_->setUpdatesEnabled(true); });
    list_->clear();
    const QTreeWidgetItem* group = groups_->currentItem();
    if (!group)
        return;
    const QString name = BookmarkGroupTree::GroupOf(group);
    // Rows read as links, under the mouse and away from it alike.
    QFont underlined = list_->font();
    underlined.setUnderline(true);
    for (const ListedBookmark& row : listing_.All()) {
        if (row.Group != name)
            continue;
        auto* item = new QTreeWidgetItem(
            list_, QStringList{row.IsTheme() ? QStringLiteral("Тема") : QStringLiteral("Сообщение"), row.Subject,
                               row.Author, row.Comment, row.Date.isValid() ? MessageDateText(row.Date) : QString()});
        BookmarkList::SetId(item, row.Id);
        for (int column = 0; column < item->columnCount(); ++column)
            item->setFont(column, underlined);
    }
}

std::optional<BookmarkTarget> BookmarksTab::ChosenTarget()
{
    const QTreeWidgetItem* item = list_->ChosenItem();
    if (!item)
        return std::nullopt;
    return listing_.Target(BookmarkList::IdOf(item));
}

void BookmarksTab::lvBookmarksDblClick()
{
    const std::optional<BookmarkTarget> target = ChosenTarget();
    if (!target)
        return;
    if (target->Is == BookmarkTarget::Kind::Message) {
        opener_.OpenMessage(target->Id, ForumMessageAddress(settings_.Host, target->Id));
        return;
    }
    // Showing a theme takes the board's page and activity from under a running refresh.
    if (refreshing_.Running()) {
        Report({BookmarkOutcome::RefreshRunning});
        return;
    }
    opener_.OpenTheme(target->Id);
    if (showBoardTab_)
        showBoardTab_();
}

BookmarkResult BookmarksTab::AddBookmark(BookmarkKind kind)
{
    const std::optional<MessageRef>& current = selection_.Current();
    if (!current)
        return {BookmarkOutcome::Nothing};
    return Report(editing_.AddBookmark(kind, *current));
}

BookmarkResult BookmarksTab::miEditBookmarkClick()
{
    const QTreeWidgetItem* item = list_->ChosenItem();
    if (!item)
        return {BookmarkOutcome::Nothing};
    return Report(editing_.EditBookmark(BookmarkList::IdOf(item)));
}

BookmarkResult BookmarksTab::miDeleteBookmarkClick()
{
    return Report(editing_.DeleteBookmarks(list_->SelectedIds()));
}

void BookmarksTab::miBookmarkLinkClick()
{
    const std::optional<BookmarkTarget> target = ChosenTarget();
    if (!target)
        return;
    const QString link = target->Is == BookmarkTarget::Kind::Theme ? ForumThemeAddress(settings_.Host, target->Id)
                                                                   : ForumMessageAddress(settings_.Host, target->Id);
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(link);
}

BookmarkResult BookmarksTab::MoveToGroup(const QList<qint32>& ids, const QString& group)
{
    if (group == BookmarkGroupTree::GroupOf(groups_->currentItem()))
        return {BookmarkOutcome::Nothing};
    return Report(editing_.MoveBookmarks(ids, group));
}

BookmarkResult BookmarksTab::RenameGroup(const QString& oldName, const QString& newName)
{
    const BookmarkResult result = Report(editing_.RenameGroup(oldName, newName));
    if (result.Outcome != BookmarkOutcome::Changed) {
        // The label goes back to the name the group keeps.
        const QSignalBlocker quiet(groups_);
        for (int i = 0; i < groups_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = groups_->topLevelItem(i);
            if (BookmarkGroupTree::GroupOf(item) == oldName)
                item->setText(0, oldName);
        }
    }
    return result;
}

void BookmarksTab::tvBookmarkGroupsEdited(QTreeWidgetItem* item)
{
    if (filling_ || !item)
        return;
    const QString oldName = BookmarkGroupTree::GroupOf(item);
    const QString newName = item->text(0);
    // The rename refills the tree: it runs once the editor has let go of the node.
    QMetaObject::invokeMethod(this, [this, oldName, newName] { RenameGroup(oldName, newName); },
                              Qt::QueuedConnection);
}

void BookmarksTab::meBookmarksPopupPopup()
{
    const bool selected = !list_->selectedItems().isEmpty();
    for (QAction* action : {miEditBookmark_, miDeleteBookmark_, miBookmarkLink_})
        action->setEnabled(selected);
}

BookmarkResult BookmarksTab::Report(BookmarkResult result)
{
    if (result.Outcome == BookmarkOutcome::Changed)
        FillBookmarkGroups();
    else if (result.Outcome == BookmarkOutcome::RefreshRunning && status_)
        status_->SetPanelText(kStatusPanel, BookmarkEditing::RefreshRunningText());
    return result;
}

} // namespace brevanto
