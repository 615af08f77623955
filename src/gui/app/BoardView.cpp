#include "gui/app/BoardView.h"

#include "core/board/BoardSelection.h"
#include "core/board/BoardStore.h"
#include "core/board/CommandState.h"
#include "core/board/ImageCache.h"
#include "core/board/PageModel.h"
#include "core/board/SelectionReading.h"
#include "core/session/Session.h"
#include "core/settings/ClientSettings.h"
#include "core/store/SearchIndex.h"
#include "core/store/SearchResult.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/SyncStatus.h"
#include "core/ui/UiHost.h"
#include "core/work/Activity.h"
#include "gui/app/TfmMain.h"
#include "gui/board/BoardNavigator.h"
#include "gui/board/BoardPage.h"
#include "gui/board/BoardTreeView.h"
#include "gui/board/DraftCommands.h"
#include "gui/board/ForumLinkCommands.h"
#include "gui/board/MessagePane.h"
#include "gui/board/RefreshCommands.h"
#include "gui/board/ThemeStateCommands.h"
#include "gui/board/TrayController.h"
#include "gui/board/UnreadCounter.h"
#include "gui/bookmarks/BookmarksTab.h"
#include "gui/news/NewsCommand.h"
#include "gui/search/SearchCommand.h"
#include "gui/shared/BoardActions.h"
#include "gui/shared/StatusPanels.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolBar>

namespace brevanto {

BoardView::BoardView(TfmMain& window, const BoardSurfaces& surfaces)
    : QObject(&window)
    , window_(window)
    , store_(std::make_unique<BoardStore>(window.Cdm()))
    , images_(&window.AppSession().Images())
{
    ClientSettings& settings = window.Settings();
    actions_ = new BoardActions(&window);
    news_ = new NewsCommand(window.AppSession().Inet(), settings, window.WindowActivity(), window.Ui(), &window);
    CreateToolbars();
    CreateMenus();
    counter_ = new UnreadCounter(*store_, window.sbMain(), this);
    model_ = new PageModel(*store_, this);
    selection_ = new BoardSelection(this);
    // The tree follows the selection first, so the others find the current line where they look.
    tree_ = new BoardTreeView(surfaces.tvBoard, *model_, *selection_, settings, window.WindowActivity(), *actions_,
                              this);
    reading_ = new SelectionReading(*selection_, *model_, this);
    connect(reading_, &SelectionReading::MessageRead, counter_, &UnreadCounter::MessageRead);
    pane_ = new MessagePane(*store_, settings, window.rvsMsg(), *selection_, surfaces.laSubj, surfaces.meMsgText,
                            *actions_, this);
    connect(pane_, &MessagePane::FontSizeStepped, tree_, &BoardTreeView::StepFontSize);
    pane_->SetImageCache(images_, images_->Folder());
    ConnectCommandEnabling();
    page_ = new BoardPage(*model_, *tree_, *selection_, settings, window.WindowActivity(), lePageNumber_,
                          window.sbMain()->ProgressBar(), *actions_, *counter_, this);
    navigator_ = new BoardNavigator(*store_, settings, *page_, *tree_, *selection_, *pane_, *actions_, window.Ui(),
                                    &window, lePageNumber_, this);
    searchIndex_ = std::make_unique<SearchIndex>(window.Cdm(), window.AppSession().Folders().Database);
    search_ = new SearchCommand(
        [this](const SearchCondition& condition) { return FindInIndex(condition); }, window.WindowActivity(),
        window.Ui(), *actions_, *page_, *selection_, this);
    links_ = new ForumLinkCommands(*store_, settings, window.Ui(), *page_, *selection_, *pane_, *actions_,
                                   window.AppSession().Sync().Refreshing(), window.sbMain(), this);
    themeState_ = new ThemeStateCommands(*model_, *selection_, *tree_, *page_, *actions_, *counter_, this);
    tray_ = new TrayController(settings, *counter_, &window, window, this);
    refresh_ = new RefreshCommands(*actions_, &window, this);
    sync_ = &window.AppSession().Sync();
    ConnectSync();
    drafts_ = std::make_unique<Drafts>(settings, window.Cdm(), window.Ui(), window.Ui(), window.WindowActivity(),
                                      *sync_, *this);
    draftCommands_ = new DraftCommands(*drafts_, *actions_, *selection_, window.sbMain(), this);
    bookmarks_ = new BookmarksTab({.Cdm = window.Cdm(),
                                   .Ui = window.Ui(),
                                   .Settings = settings,
                                   .Refreshing = sync_->Refreshing(),
                                   .Opener = links_->Opener(),
                                   .Selection = *selection_,
                                   .Actions = *actions_,
                                   .Status = window.sbMain(),
                                   .ShowBoardTab = [&window] { window.ShowBoardTab(); }},
                                  window.tvBookmarkGroups(), window.lvBookmarks(), this);
    connect(this, &BoardView::BookmarkGroupsChanged, bookmarks_, &BookmarksTab::FillBookmarkGroups);
    // The server's bookmark news arrive with any download, also one without a bookmark exchange.
    // Queued: the guard comes free in a destructor, where a database error of the refill would
    // end the program instead of reaching the error box. Queued by the commands, ahead of the
    // close that waited for the refresh, so that it runs while the database is still open.
    connect(refresh_, &RefreshCommands::Finished, bookmarks_, &BookmarksTab::FillBookmarkGroups,
            Qt::QueuedConnection);

    connect(&window, &TfmMain::BoardTabChanged, page_, &BoardPage::pcBoardChange);
    connect(&window, &TfmMain::FormShown, this, [this] {
        page_->BuildPage(0);
        bookmarks_->FillBookmarkGroups();
    });
    connect(&window, &TfmMain::FontSizeApplied, pane_, &MessagePane::Rerender);
}

BoardView::~BoardView() = default;

void BoardView::ConnectSync()
{
    RefreshCommands::Operations operations;
    operations.RefreshMessages = [this] { sync_->RefreshMessages(); };
    operations.SendAndReceive = [this] { sync_->SendAndReceive(); };
    operations.MarkAllRead = [this] { sync_->Marks().MarkAllRead(); };
    operations.AutoRefreshStep = [this] { sync_->AutoRefreshStep(); };
    refresh_->SetOperations(operations, sync_->Refreshing());
    tray_->SetTrayRefresh([this] { refresh_->CustomItem5Click(); });
    tray_->SetAutoRefreshStep([this] { refresh_->tAutoRefreshTimer(); });

    SyncStatus& status = sync_->Status();
    StatusPanels* panels = window_.sbMain();
    connect(&status, &SyncStatus::PanelTextChanged, panels, &StatusPanels::SetPanelText);
    connect(&status, &SyncStatus::ProgressChanged, panels, [panels](int position, int maximum) {
        panels->ProgressBar()->setMaximum(std::max(1, maximum));
        panels->ProgressBar()->setValue(std::clamp(position, 0, std::max(1, maximum)));
    });
    connect(&status, &SyncStatus::OnBoardChanged, &window_, &TfmMain::ShowOnBoard);
    connect(&status, &SyncStatus::BirthDaysChanged, &window_, &TfmMain::ShowBirthDays);
}

void BoardView::ConnectCommandEnabling()
{
    const auto apply = [this] {
        CommandInput input;
        input.Message = selection_->Current();
        if (counter_->Known())
            input.Unread = counter_->Unread();
        actions_->Apply(CommandStateFor(input));
    };
    connect(selection_, &BoardSelection::CurrentChanged, this, apply);
    connect(counter_, &UnreadCounter::Counted, this, apply);
}

std::unique_ptr<SearchResult> BoardView::FindInIndex(const SearchCondition& condition)
{
    // A rebuild of the index shows its progress; clicks and keys wait for it.
    QProgressBar* bar = window_.sbMain()->ProgressBar();
    const auto reset = qScopeGuard([bar] { bar->setValue(0); });
    UiHost& ui = window_.Ui();
    return searchIndex_->Search(condition, [bar, &ui](qint64 done, qint64 total) {
        bar->setMaximum(1000);
        bar->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
        ui.ProcessEvents(true);
    });
}

void BoardView::BuildPage(int selectId)
{
    page_->BuildPage(selectId);
}

void BoardView::GoToFirstPage()
{
    page_->GoToPage(1);
    actions_->Enable(actions_->aNavigationNextPage, false);
}

void BoardView::FillBookmarkGroups()
{
    emit BookmarkGroupsChanged();
}

bool BoardView::IsMinimised() const
{
    return tray_->Minimized();
}

bool BoardView::IsHiddenInTray() const
{
    return tray_->TrayIconPresent();
}

int BoardView::UnreadCount() const
{
    return static_cast<int>(std::min<qint64>(counter_->Unread(), INT32_MAX));
}

void BoardView::UpdateTrayTip()
{
    tray_->ResetTrayIcon();
}

void BoardView::SetTrayAnimation(bool on)
{
    tray_->SetTrayAnimation(on);
}

void BoardView::FocusBoard()
{
    tree_->Focus();
}

void BoardView::CreateToolbars()
{
    TfmMain& window = window_;
    tbNetwork_ = window.addToolBar(QStringLiteral("Сеть"));
    tbNetwork_->setObjectName(QStringLiteral("tbNetwork"));
    tbNetwork_->setIconSize(QSize(16, 16));
    tbNetwork_->addAction(actions_->aNetworkRefreshMessages);
    tbNetwork_->addAction(actions_->aNetworkMarkReaded);
    tbNetwork_->addAction(news_->aNetworkLoadNews());

    tbMessage_ = window.addToolBar(QStringLiteral("Сообщения"));
    tbMessage_->setObjectName(QStringLiteral("tbMessage"));
    tbMessage_->setIconSize(QSize(16, 16));
    tbMessage_->addAction(actions_->aMessageReply);
    tbMessage_->addAction(actions_->aMessageAddTheme);
    tbMessage_->widgetForAction(actions_->aMessageReply)->setObjectName(QStringLiteral("tbMessageReply"));
    tbMessage_->widgetForAction(actions_->aMessageAddTheme)->setObjectName(QStringLiteral("tbMessageAddTheme"));

    tbNavigation_ = window.addToolBar(QStringLiteral("Навигация"));
    tbNavigation_->setObjectName(QStringLiteral("tbNavigation"));
    tbNavigation_->setIconSize(QSize(16, 16));
    tbNavigation_->addAction(actions_->aNavigationPrevUnread);
    tbNavigation_->addAction(actions_->aNavigationNextUnread);
    tbNavigation_->addAction(actions_->aNavigationNextPage);
    tbNavigation_->addAction(actions_->aNavigationPreviousPage);
    tbNavigation_->addAction(actions_->aJumpToDate);
    tbNavigation_->addAction(actions_->aSearch);
    tbNavigation_->widgetForAction(actions_->aSearch)->setObjectName(QStringLiteral("tbSearch"));
    tbNavigation_->addSeparator();
    auto* caption = new QLabel(QStringLiteral("Страница "), tbNavigation_);
    lePageNumber_ = new QLineEdit(QStringLiteral("1"), tbNavigation_);
    lePageNumber_->setObjectName(QStringLiteral("lePageNumber"));
    lePageNumber_->setFixedWidth(60);
    caption->setBuddy(lePageNumber_);
    tbNavigation_->addWidget(caption);
    tbNavigation_->addWidget(lePageNumber_);
}

void BoardView::CreateMenus()
{
    TfmMain& window = window_;
    QMenu* messages = window.menuBar()->addMenu(QStringLiteral("Сообщения"));
    messages->addAction(actions_->aNetworkRefreshMessages);
    messages->addAction(actions_->aNetworkMarkReaded);
    messages->addAction(news_->aNetworkLoadNews());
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

} // namespace brevanto
