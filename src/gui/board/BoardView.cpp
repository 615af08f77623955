/*
 * Assembles the board of the main window. It owns the store and creates the actions, toolbars,
 * menus and board components, each parented to this object or to the window. The constructor
 * creates the components in dependency order: every one receives references to those made before
 * it, and the page field from CreateToolbars must exist before the page and navigator get it.
 * ApplyFontSize reaches the window through this object's parent and resizes the tree, the subject
 * label and the message viewer together.
 */
#include "board/BoardView.h"

#include "app/Activity.h"
#include "app/ClientSettings.h"
#include "app/StatusPanels.h"
#include "app/TfmMain.h"
#include "board/BoardActions.h"
#include "board/BoardNavigator.h"
#include "board/BoardPage.h"
#include "board/BoardStore.h"
#include "board/MessagePane.h"
#include "board/RefreshCommands.h"
#include "board/ThemeStateCommands.h"
#include "board/TrayController.h"
#include "board/UnreadCounter.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

namespace brevanto {

BoardView::BoardView(TfmMain& window, TCDM& cdm, ClientSettings& settings, UiHost& ui)
    : QObject(&window)
    , store_(std::make_unique<BoardStore>(cdm))
{
    actions_ = new BoardActions(&window);
    // The toolbars must come first: CreateToolbars creates lePageNumber_, which the page and the
    // navigator receive below. Called later, those components would get nullptr.
    CreateToolbars(window);
    CreateMenus(window);
    counter_ = new UnreadCounter(*store_, window.sbMain(), *actions_, this);
    pane_ = new MessagePane(*store_, settings, window.tvBoard(), window.laSubj(), window.meMsgText(), *actions_,
                            *counter_, this);
    page_ = new BoardPage(*store_, settings, window.Activity(), window.tvBoard(), lePageNumber_,
                          window.sbMain()->ProgressBar(), *actions_, *pane_, *counter_, this);
    navigator_ = new BoardNavigator(*store_, settings, *page_, *pane_, *actions_, ui, &window, lePageNumber_, this);
    themeState_ = new ThemeStateCommands(*store_, *page_, *actions_, *counter_, this);
    tray_ = new TrayController(settings, window.Activity(), *counter_, &window, window.cbAutoRefresh(),
                               window.lblInvisible(), window.aInvisibleMode(), window.aApplicationExit(),
                               actions_->aNetworkRefreshMessages, this);
    refresh_ = new RefreshCommands(*actions_, *tray_, &window, this);
    // On each tab switch the page is told whether the tab now shown is the one whose object name
    // is tsBoard.
    connect(window.pcBoard(), &QTabWidget::currentChanged, this,
            [this, &window](int index) { page_->pcBoardChange(window.pcBoard()->widget(index)->objectName() ==
                                                              QStringLiteral("tsBoard")); });
    // The constructor applies the configured size once. Later changes come through ApplyFontSize
    // directly.
    ApplyFontSize(settings.FontSize);
}

// The destructor is defined here, where BoardStore is a complete type, so the unique_ptr can
// delete it.
BoardView::~BoardView() = default;

void BoardView::CreateToolbars(TfmMain& window)
{
    tbNetwork_ = window.addToolBar(QStringLiteral("Сеть"));
    tbNetwork_->setObjectName(QStringLiteral("tbNetwork"));
    tbNetwork_->setIconSize(QSize(16, 16));
    tbNetwork_->addAction(actions_->aNetworkRefreshMessages);
    tbNetwork_->addAction(actions_->aNetworkMarkReaded);

    tbNavigation_ = window.addToolBar(QStringLiteral("Навигация"));
    tbNavigation_->setObjectName(QStringLiteral("tbNavigation"));
    tbNavigation_->setIconSize(QSize(16, 16));
    tbNavigation_->addAction(actions_->aNavigationPrevUnread);
    tbNavigation_->addAction(actions_->aNavigationNextUnread);
    tbNavigation_->addAction(actions_->aNavigationNextPage);
    tbNavigation_->addAction(actions_->aNavigationPreviousPage);
    tbNavigation_->addAction(actions_->aJumpToDate);
    tbNavigation_->addSeparator();
    auto* caption = new QLabel(QStringLiteral("Страница "), tbNavigation_);
    // The field starts at "1" and has a fixed width of 60 pixels.
    lePageNumber_ = new QLineEdit(QStringLiteral("1"), tbNavigation_);
    lePageNumber_->setObjectName(QStringLiteral("lePageNumber"));
    lePageNumber_->setFixedWidth(60);
    // The caption is tied to the page field as its buddy.
    caption->setBuddy(lePageNumber_);
    tbNavigation_->addWidget(caption);
    tbNavigation_->addWidget(lePageNumber_);
}

void BoardView::CreateMenus(TfmMain& window)
{
    QMenu* messages = window.menuBar()->addMenu(QStringLiteral("Сообщения"));
    messages->addAction(actions_->aNetworkRefreshMessages);
    messages->addAction(actions_->aNetworkMarkReaded);
    messages->addSeparator();
    messages->addAction(actions_->aMessageAddTheme);
    messages->addAction(actions_->aMessageReply);
    messages->addAction(actions_->aMessageEdit);
    messages->addAction(actions_->aMessageDelete);
    messages->addSeparator();
    messages->addAction(actions_->aMessageCopy);
    messages->addAction(actions_->aMarkThemeAsRead);
    messages->addAction(actions_->aNotInterestedTheme);
    messages->addAction(actions_->aSearch);

    QMenu* navigation = window.menuBar()->addMenu(QStringLiteral("Навигация"));
    navigation->addAction(actions_->aNavigationNextUnread);
    navigation->addAction(actions_->aNavigationPrevUnread);
    navigation->addAction(actions_->aJumpToDate);
    navigation->addSeparator();
    navigation->addAction(actions_->aMessageExpand);
    navigation->addAction(actions_->aMessageCollapse);
    navigation->addAction(actions_->aMessageExpandTheme);
}

void BoardView::ShowFirstPage()
{
    // The page is requested as index 0, while the page field starts at "1".
    page_->BuildPage(0);
}

void BoardView::ApplyFontSize(int pointSize)
{
    // The parent is the window passed to the constructor through QObject(&window). The static_cast
    // relies on that.
    TfmMain& window = *static_cast<TfmMain*>(parent());
    // The tree gets a new font with a fixed family. The subject label and the viewer keep their
    // own family and change only in size.
    window.tvBoard()->setFont(QFont(QStringLiteral("Arial"), pointSize));
    QFont header = window.laSubj()->font();
    header.setPointSize(pointSize);
    window.laSubj()->setFont(header);
    QFont viewer = window.meMsgText()->document()->defaultFont();
    viewer.setPointSize(pointSize);
    window.meMsgText()->document()->setDefaultFont(viewer);
}

} // namespace brevanto
