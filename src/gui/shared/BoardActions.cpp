/*
 * Creates the board's actions and keeps a set of the ones that are unavailable. Each action is
 * owned by the window and added to it. Enable combines the requested state with availability, so
 * an action in the set stays disabled whatever Apply or EnableBoardCommands ask for. SetAvailable
 * must remove it from the set before enabling can take effect. The two Apply overloads copy
 * command state onto the message, unread-navigation and page actions, and EnableBoardCommands
 * switches the tab-dependent group.
 */
#include "gui/shared/BoardActions.h"

#include "core/board/CommandState.h"
#include "gui/shared/BoardIcons.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace brevanto {

BoardActions::BoardActions(QWidget* window)
    : QObject(window)
    , window_(window)
{
    // An empty string, passed where a command has no caption or no picture, so that Make skips it.
    const QString none;
    aNavigationNextUnread = Make("aNavigationNextUnread", QStringLiteral("Следующее непрочитанное сообщение"),
                                 QStringLiteral("Следующее непрочитанное сообщение"),
                                 {QKeySequence(Qt::CTRL | Qt::Key_Down)}, QStringLiteral("nav-next-unread"));
    aNavigationPrevUnread = Make("aNavigationPrevUnread", QStringLiteral("Предыдущее непрочитанное сообщение"),
                                 QStringLiteral("Предыдущее непрочитанное сообщение"),
                                 {QKeySequence(Qt::CTRL | Qt::Key_Up)}, QStringLiteral("nav-prev-unread"));
    // With no caption the action's text is empty, and Make takes the hint as the tooltip.
    aNavigationNextPage = Make("aNavigationNextPage", none, QStringLiteral("Следующая страница"),
                               {QKeySequence(Qt::CTRL | Qt::Key_Right)}, QStringLiteral("nav-newer-page"));
    aNavigationPreviousPage = Make("aNavigationPreviousPage", none, QStringLiteral("Предыдущая страница"),
                                   {QKeySequence(Qt::CTRL | Qt::Key_Left)}, QStringLiteral("nav-older-page"));
    aJumpToDate = Make("aJumpToDate", QStringLiteral("Переход на дату"), QStringLiteral("Переход на дату"), {},
                       QStringLiteral("nav-jump-date"));
    aMessageExpand = Make("aMessageExpand", QStringLiteral("Развернуть ветку"), QStringLiteral("Развернуть ветку"),
                          {QKeySequence(Qt::ALT | Qt::Key_Down)}, none);
    aMessageCollapse = Make("aMessageCollapse", QStringLiteral("Свернуть ветку"), QStringLiteral("Свернуть ветку"),
                            {QKeySequence(Qt::ALT | Qt::Key_Up)}, none);
    aMessageExpandTheme = Make("aMessageExpandTheme", QStringLiteral("Развернуть тему"),
                               QStringLiteral("Развернуть тему"), {}, none);
    // Two shortcuts; Qt treats the first one in the list as the primary shortcut.
    aMessageCopy = Make("aMessageCopy", QStringLiteral("Копировать"), QStringLiteral("Копировать"),
                        {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}, none);
    aMessageCopyMessageLink = Make("aMessageCopyMessageLink", QStringLiteral("Копировать ссылку на сообщение"),
                                   QStringLiteral("Копировать ссылку на сообщение"), {}, none);
    aMessageCopyThemeLink = Make("aMessageCopyThemeLink", QStringLiteral("Копировать ссылку на тему"),
                                 QStringLiteral("Копировать ссылку на тему"), {}, none);
    aMessageAddTheme = Make("aMessageAddTheme", QStringLiteral("Добавить тему"), QStringLiteral("Добавить тему"),
                            {QKeySequence(Qt::CTRL | Qt::Key_T)}, none);
    aMessageEdit = Make("aMessageEdit", QStringLiteral("Редактировать сообщение"),
                        QStringLiteral("Редактировать сообщение"), {}, none);
    aMessageReply = Make("aMessageReply", QStringLiteral("Ответить"), QStringLiteral("Ответить"),
                         {QKeySequence(Qt::CTRL | Qt::Key_O)}, none);
    aMessageDelete = Make("aMessageDelete", QStringLiteral("Удалить сообщение"), QStringLiteral("Удалить сообщение"),
                          {}, none);
    aMarkThemeAsRead = Make("aMarkThemeAsRead", QStringLiteral("Отметить ветку как прочитанную"),
                            QStringLiteral("Отметить ветку как прочитанную"), {}, none);
    aNotInterestedTheme = Make("aNotInterestedTheme", QStringLiteral("Неинтересующая ветка"),
                               QStringLiteral("Неинтересующая ветка"), {}, none);
    // Checkable, so that Apply can show whether the current theme is marked as not interesting.
    aNotInterestedTheme->setCheckable(true);
    aBookmarkAddMessage = Make("aBookmarkAddMessage", QStringLiteral("Добавить сообщение в закладки"),
                               QStringLiteral("Добавить сообщение в закладки"), {}, none);
    aBookmarkAddTheme = Make("aBookmarkAddTheme", QStringLiteral("Добавить тему в закладки"),
                             QStringLiteral("Добавить тему в закладки"), {}, none);
    aNetworkRefreshMessages = Make("aNetworkRefreshMessages", QStringLiteral("Обновить"), QStringLiteral("Обновить"),
                                   {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)},
                                   QStringLiteral("net-refresh"));
    aNetworkMarkReaded = Make("aNetworkMarkReaded", QStringLiteral("Отметить все как прочитаные"),
                              QStringLiteral("Отметить все как прочитаные"), {QKeySequence(Qt::CTRL | Qt::Key_M)},
                              QStringLiteral("net-mark-read"));
    aSearch = Make("aSearch", QStringLiteral("Поиск"), QStringLiteral("Поиск"), {QKeySequence(Qt::CTRL | Qt::Key_F)},
                   none);
    aSearchNextHit = Make("aSearchNextHit", QStringLiteral("Следующее совпадение"),
                          QStringLiteral("Следующее совпадение"), {QKeySequence(Qt::Key_F3)}, none);
    aSearchPreviousHit = Make("aSearchPreviousHit", QStringLiteral("Предыдущее совпадение"),
                              QStringLiteral("Предыдущее совпадение"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, none);

    // Commands that arrive with the composer, links, bookmarks, search and sync.
    for (QAction* later : {aMessageCopyMessageLink, aMessageCopyThemeLink, aMessageAddTheme, aMessageEdit,
                           aMessageReply, aMessageDelete, aBookmarkAddMessage, aBookmarkAddTheme,
                           aNetworkRefreshMessages, aNetworkMarkReaded, aSearch, aSearchNextHit, aSearchPreviousHit})
        SetAvailable(later, false);
    aMessageEdit->setEnabled(false);
    aMessageDelete->setEnabled(false);
    // The newer-page move starts disabled; only Apply(PageCommands) or EnableBoardCommands can
    // turn it on.
    aNavigationNextPage->setEnabled(false);
}

// The tooltip falls back to the caption when no hint is given, while the status tip stays the
// hint, even when it is empty. Shortcuts and a picture are set only when they are given.
QAction* BoardActions::Make(const char* name, const QString& caption, const QString& hint,
                            const QList<QKeySequence>& shortcuts, const QString& picture)
{
    auto* action = new QAction(caption, window_);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setStatusTip(hint);
    if (!shortcuts.isEmpty())
        action->setShortcuts(shortcuts);
    if (!picture.isEmpty())
        action->setIcon(BoardIcons::Toolbar(picture));
    // Adding the action to the window lets its shortcuts respond there even when the action is in
    // no menu or toolbar.
    window_->addAction(action);
    return action;
}

void BoardActions::Enable(QAction* action, bool on)
{
    // For example, Enable(aSearch, true) leaves the search action disabled while it is still in
    // unavailable_, where the constructor puts it.
    action->setEnabled(on && IsAvailable(action));
}

void BoardActions::SetAvailable(QAction* action, bool available)
{
    if (available) {
        // Making an action available does not enable it; only a later Enable call does that.
        unavailable_.remove(action);
    } else {
        unavailable_.insert(action);
        // Disabled directly, not through Enable, so no earlier enabled state survives.
        action->setEnabled(false);
    }
}

void BoardActions::Apply(const CommandState& state)
{
    // Without message commands, the message actions keep their current states; nothing is reset.
    if (const std::optional<MessageCommands>& message = state.Message) {
        Enable(aMessageCopyMessageLink, message->CopyMessageLink);
        // The theme's address is there whenever the message's is.
        Enable(aMessageCopyThemeLink, message->CopyMessageLink);
        Enable(aMessageReply, message->Reply);
        Enable(aMessageAddTheme, message->AddTheme);
        Enable(aMessageDelete, message->Delete);
        Enable(aMessageEdit, message->Edit);
        // Only the check mark changes here; the action's enabled state is left as it is.
        aNotInterestedTheme->setChecked(message->NotInterestedChecked);
    }
    // An empty optional leaves both unread moves untouched; a value enables or disables them
    // together.
    if (state.UnreadNavigation) {
        Enable(aNavigationNextUnread, *state.UnreadNavigation);
        Enable(aNavigationPrevUnread, *state.UnreadNavigation);
    }
}

void BoardActions::Apply(const PageCommands& pages)
{
    Enable(aNavigationNextPage, pages.Newer);
    Enable(aNavigationPreviousPage, pages.Older);
}

void BoardActions::EnableBoardCommands(bool on)
{
    // Availability still applies here, so refresh, for example, stays disabled until SetAvailable
    // marks it available.
    for (QAction* action : {aNetworkRefreshMessages, aNetworkMarkReaded, aMessageAddTheme, aMessageReply,
                            aJumpToDate, aSearch, aNavigationNextPage, aNavigationPreviousPage})
        Enable(action, on);
}

} // namespace brevanto
