/*
 * Builds the board's toolbars and menus from one shared set of actions, so a toolbar button and
 * its menu item are the same QAction, sharing its enabled state and its handlers. The news-loading
 * action comes from the caller and is placed both in the network toolbar and in the messages menu.
 * Only the toolbars and some of their buttons get object names; the menus are added without them.
 * The toolbar function also makes the page number field and hands it back to the caller.
 */
#include "gui/app/BoardCommandBars.h"

#include "gui/shared/BoardActions.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace brevanto {

QLineEdit* AddBoardToolbars(QMainWindow& window, BoardActions& actions, QAction* loadNews)
{
    QToolBar* network = window.addToolBar(QStringLiteral("Сеть"));
    // QMainWindow needs a toolbar's object name to save and restore its position with the window
    // state; the other two toolbars are named for the same reason.
    network->setObjectName(QStringLiteral("tbNetwork"));
    network->setIconSize(QSize(16, 16));
    network->addAction(actions.aNetworkRefreshMessages);
    network->addAction(actions.aNetworkMarkReaded);
    network->addAction(loadNews);

    QToolBar* message = window.addToolBar(QStringLiteral("Сообщения"));
    message->setObjectName(QStringLiteral("tbMessage"));
    message->setIconSize(QSize(16, 16));
    message->addAction(actions.aMessageReply);
    message->addAction(actions.aMessageAddTheme);
    // widgetForAction finds a button only after addAction has made it, so the names are set after
    // both actions are added.
    message->widgetForAction(actions.aMessageReply)->setObjectName(QStringLiteral("tbMessageReply"));
    message->widgetForAction(actions.aMessageAddTheme)->setObjectName(QStringLiteral("tbMessageAddTheme"));

    QToolBar* navigation = window.addToolBar(QStringLiteral("Навигация"));
    navigation->setObjectName(QStringLiteral("tbNavigation"));
    navigation->setIconSize(QSize(16, 16));
    navigation->addAction(actions.aNavigationPrevUnread);
    navigation->addAction(actions.aNavigationNextUnread);
    navigation->addAction(actions.aNavigationNextPage);
    navigation->addAction(actions.aNavigationPreviousPage);
    navigation->addAction(actions.aJumpToDate);
    navigation->addAction(actions.aSearch);
    navigation->widgetForAction(actions.aSearch)->setObjectName(QStringLiteral("tbSearch"));
    navigation->addSeparator();
    // Both widgets are parented to the toolbar, which owns them; the field shows 1 until a built
    // page writes its number into it.
    auto* caption = new QLabel(QStringLiteral("Страница "), navigation);
    auto* pageNumber = new QLineEdit(QStringLiteral("1"), navigation);
    pageNumber->setObjectName(QStringLiteral("lePageNumber"));
    pageNumber->setFixedWidth(60);
    caption->setBuddy(pageNumber);
    navigation->addWidget(caption);
    navigation->addWidget(pageNumber);
    // Returned so the caller can keep the field and write the current page number into it.
    return pageNumber;
}

void AddBoardMenus(QMainWindow& window, BoardActions& actions, QAction* loadNews)
{
    // The menu lists add-theme before reply, the opposite of the toolbar, and adds edit, delete,
    // copy, theme and search-hit commands that have no toolbar button.
    QMenu* messages = window.menuBar()->addMenu(QStringLiteral("Сообщения"));
    messages->addAction(actions.aNetworkRefreshMessages);
    messages->addAction(actions.aNetworkMarkReaded);
    messages->addAction(loadNews);
    messages->addSeparator();
    messages->addAction(actions.aMessageAddTheme);
    messages->addAction(actions.aMessageReply);
    messages->addAction(actions.aMessageEdit);
    messages->addAction(actions.aMessageDelete);
    messages->addSeparator();
    messages->addAction(actions.aMessageCopy);
    messages->addAction(actions.aMarkThemeAsRead);
    messages->addAction(actions.aNotInterestedTheme);
    messages->addAction(actions.aSearch);
    messages->addAction(actions.aSearchNextHit);
    messages->addAction(actions.aSearchPreviousHit);

    // Next and previous unread come here in the opposite order to the toolbar; page stepping is
    // only on the toolbar and expand and collapse are only in this menu.
    QMenu* navigation = window.menuBar()->addMenu(QStringLiteral("Навигация"));
    navigation->addAction(actions.aNavigationNextUnread);
    navigation->addAction(actions.aNavigationPrevUnread);
    navigation->addAction(actions.aJumpToDate);
    navigation->addSeparator();
    navigation->addAction(actions.aMessageExpand);
    navigation->addAction(actions.aMessageCollapse);
    navigation->addAction(actions.aMessageExpandTheme);
}

} // namespace brevanto
