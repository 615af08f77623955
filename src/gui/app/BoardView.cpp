/*
 * Builds the board's widgets over the session's Board, wires them in a fixed order, and then
 * serves as the SyncBoard that the refresh calls back into. The constructor makes the actions
 * first, since the toolbars, menus, tree, pane and every command object take them; the tree and
 * pane come before ConnectPage and the navigator, which use them. Page, board and unread-counter
 * signals drive the actions, tree, page field and status panels, while ConnectSync hands the
 * refresh commands their operations and routes sync status to the panels. The SyncBoard methods
 * pass straight on to the page, the bookmarks tab or the tray controller.
 */
#include "gui/app/BoardView.h"

#include "core/board/BoardPage.h"
#include "core/board/BoardSelection.h"
#include "core/board/CommandState.h"
#include "core/board/ImageCache.h"
#include "core/board/UnreadCounter.h"
#include "core/board/UnreadStatus.h"
#include "core/session/Board.h"
#include "core/session/Session.h"
#include "core/settings/ClientSettings.h"
#include "core/store/RefreshLock.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/SyncStatus.h"
#include "core/ui/UiHost.h"
#include "gui/app/BoardCommandBars.h"
#include "gui/board/BoardNavigator.h"
#include "gui/board/BoardTreeView.h"
#include "gui/board/DraftCommands.h"
#include "gui/board/ForumLinkCommands.h"
#include "gui/board/MessagePane.h"
#include "gui/board/RefreshCommands.h"
#include "gui/board/ThemeStateCommands.h"
#include "gui/board/TrayController.h"
#include "gui/bookmarks/BookmarksTab.h"
#include "gui/news/NewsCommand.h"
#include "gui/search/SearchCommand.h"
#include "gui/shared/BoardActions.h"
#include "gui/shared/StatusPanels.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

namespace brevanto {

namespace {

// A maximum below 1 is raised to 1 so the bar stays valid; e.g. position 7 with maximum 0 shows 1
// of 1, and position -3 with maximum 10 shows 0.
void ShowProgress(StatusPanels* panels, int position, int maximum)
{
    panels->ProgressBar()->setMaximum(std::max(1, maximum));
    panels->ProgressBar()->setValue(std::clamp(position, 0, std::max(1, maximum)));
}

// The background build of the search index in a label of its own beside the panels: the bar is
// the refresh's and the page's.
void ShowSearchIndexState(Board& board, QMainWindow* window)
{
    // Parented to the window and hidden at first; the slot below shows it only while the board
    // reports a non-empty text.
    auto* label = new QLabel(window);
    label->setObjectName(QStringLiteral("lblSearchIndex"));
    label->hide();
    window->statusBar()->addPermanentWidget(label);
    QObject::connect(&board, &Board::SearchIndexStateChanged, label, [label](const QString& text) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    });
}

} // namespace

BoardView::BoardView(Session& session, const BoardSurfaces& surfaces, QObject* parent)
    : QObject(parent)
    , board_(session.Board())
{
    ClientSettings& settings = session.Settings();
    UiHost& ui = session.Ui();
    QMainWindow* window = surfaces.Window;
    // Made first and parented to the window: every later part takes these actions.
    actions_ = new BoardActions(window);
    // One news command supplies the same load action to both the toolbars and the menus.
    auto* news = new NewsCommand(board_, window);
    lePageNumber_ = AddBoardToolbars(*window, *actions_, news->aNetworkLoadNews());
    AddBoardMenus(*window, *actions_, news->aNetworkLoadNews());
    tree_ = new BoardTreeView(surfaces.tvBoard, board_.Model(), board_.Selection(), settings, session.Activity(),
                              *actions_, this);
    pane_ = new MessagePane(board_.Store(), settings, *surfaces.Styles, board_.Selection(), surfaces.laSubj,
                            surfaces.meMsgText, *actions_, this);
    // Needs the tree made on the line above, since font steps from the pane resize the tree.
    connect(pane_, &MessagePane::FontSizeStepped, tree_, &BoardTreeView::StepFontSize);
    pane_->SetImageCache(&session.Images(), session.Images().Folder());
    // For each message id the pane asks the board's HitCondition; the lambda captures this view,
    // which owns the pane.
    pane_->SetHitCondition([this](int messageId) { return board_.HitCondition(messageId); });
    // Must follow the tree and the page field, since its connections target tree_ and
    // lePageNumber_.
    ConnectPage(surfaces.Status);
    ShowSearchIndexState(board_, window);
    navigator_ = new BoardNavigator(board_, *tree_, *pane_, *actions_, ui, window, lePageNumber_, this);
    new SearchCommand(board_, session.Activity(), *actions_, this);
    // The same guard goes to the link commands and the bookmarks tab.
    const RefreshGuard& refreshing = session.Sync().Refreshing();
    links_ = new ForumLinkCommands(board_, settings, ui, *pane_, *actions_, refreshing, surfaces.Status, this);
    new ThemeStateCommands(board_, *tree_, *actions_, this);
    // The tray and the refresh commands must both exist before ConnectSync, which hands the tray
    // calls into the refresh commands.
    tray_ = new TrayController(settings, board_.Counter(), window, *surfaces.WindowState, this);
    refresh_ = new RefreshCommands(*actions_, window, this);
    ConnectSync(session.Sync(), ui, surfaces);
    new DraftCommands(board_.Writing(), *actions_, board_.Selection(), surfaces.Status, this);
    // Takes the link commands' opener, so links_ has to be made first.
    bookmarks_ = new BookmarksTab({.Editing = board_.BookmarkEditor(),
                                   .Listing = board_.Bookmarks(),
                                   .Ui = ui,
                                   .Settings = settings,
                                   .Refreshing = refreshing,
                                   .Opener = links_->Opener(),
                                   .Selection = board_.Selection(),
                                   .Actions = *actions_,
                                   .Status = surfaces.Status,
                                   .ShowBoardTab = surfaces.ShowBoardTab},
                                  surfaces.BookmarkGroups, surfaces.Bookmarks, this);
}

BoardView::~BoardView() = default;

void BoardView::ConnectPage(StatusPanels* status)
{
    BoardPage& page = board_.Page();
    connect(&page, &BoardPage::Building, tree_, &BoardTreeView::BeginBuild);
    // After a build the tree gets the page's pick and the progress bar drops back to zero.
    connect(&page, &BoardPage::Built, this, [this, status](const PagePick& pick) {
        tree_->FinishBuild(pick);
        status->ProgressBar()->setValue(0);
    });
    connect(&page, &BoardPage::PageChanged, lePageNumber_,
            [this](int number) { lePageNumber_->setText(QString::number(number)); });
    // The bookmarks tab keeps the page commands off until the board is back.
    connect(&page, &BoardPage::CommandsChanged, this, [this](const PageCommands& commands) {
        // A page command change that arrives while the bookmarks tab is active is not applied
        // here; board-wide command states below apply on either tab.
        if (boardTabActive_)
            actions_->Apply(commands);
    });
    connect(&board_, &Board::CommandsChanged, actions_,
            [this](const CommandState& state) { actions_->Apply(state); });
    connect(&board_, &Board::ProgressChanged, status,
            [status](int position, int maximum) { ShowProgress(status, position, maximum); });
    UnreadCounter& counter = board_.Counter();
    // Panel 1 takes the unread status text each time the counter reports a finished count.
    connect(&counter, &UnreadCounter::Counted, status,
            [status, &counter] { status->SetPanelText(1, UnreadStatusText(counter.Counts())); });
    // The signals above only report later changes, so the current page and board command states
    // are applied once here.
    actions_->Apply(page.Commands());
    actions_->Apply(board_.Commands());
}

void BoardView::ConnectSync(SyncEngine& sync, UiHost& ui, const BoardSurfaces& surfaces)
{
    // A refresh the member asked for says why it did nothing; the timer's leaves it to the status bar.
    const auto tellBusy = [&sync, &ui] {
        if (sync.CopyBusy())
            ui.ShowMessage(RefreshLock::BusyMessage());
    };
    // After each refresh or exchange the board gets the sync's last tally; marking all read does
    // not call it.
    const auto refreshed = [this, &sync] { board_.AfterRefresh(sync.LastTally()); };
    RefreshCommands::Operations operations;
    operations.RefreshMessages = [&sync, tellBusy, refreshed] {
        sync.RefreshMessages();
        tellBusy();
        refreshed();
    };
    operations.SendAndReceive = [&sync, tellBusy, refreshed] {
        sync.SendAndReceive();
        tellBusy();
        refreshed();
    };
    operations.MarkAllRead = [&sync] { sync.Marks().MarkAllRead(); };
    // The automatic step never shows the busy message, only passes the tally on.
    operations.AutoRefreshStep = [&sync, refreshed] {
        sync.AutoRefreshStep();
        refreshed();
    };
    refresh_->SetOperations(operations, sync.Refreshing());
    // The tray's refresh item and its auto-refresh step go through the refresh commands rather
    // than straight to the sync engine.
    tray_->SetTrayRefresh([this] { refresh_->CustomItem5Click(); });
    tray_->SetAutoRefreshStep([this] { refresh_->tAutoRefreshTimer(); });

    SyncStatus& status = sync.Status();
    StatusPanels* panels = surfaces.Status;
    // Sync text and progress land on the same panels and bar as the page's progress, both going
    // through ShowProgress's clamp.
    connect(&status, &SyncStatus::PanelTextChanged, panels, &StatusPanels::SetPanelText);
    connect(&status, &SyncStatus::ProgressChanged, panels,
            [panels](int position, int maximum) { ShowProgress(panels, position, maximum); });
    connect(&status, &SyncStatus::OnBoardChanged, surfaces.OnBoard, &QLabel::setText);
    connect(&status, &SyncStatus::BirthDaysChanged, surfaces.BirthDays, &QLabel::setText);
}

void BoardView::FirstShown()
{
    // Builds the page passing 0 as the message id to select.
    board_.Page().BuildPage(0);
    bookmarks_->FillBookmarkGroups();
    // After the first page: the index is built or caught up behind it.
    board_.StartSearchIndexUpkeep();
}

void BoardView::BoardTabChanged(bool boardTabActive)
{
    // Stored first so the page-command handler in ConnectPage sees the new tab state.
    boardTabActive_ = boardTabActive;
    actions_->EnableBoardCommands(boardTabActive);
}

void BoardView::FontSizeApplied()
{
    pane_->Rerender();
}

void BoardView::BuildPage(int selectId)
{
    board_.Page().BuildPage(selectId);
}

void BoardView::GoToFirstPage()
{
    board_.Page().GoToFirstPage();
}

void BoardView::FillBookmarkGroups()
{
    bookmarks_->FillBookmarkGroups();
}

bool BoardView::IsMinimised() const
{
    return tray_->Minimized();
}

bool BoardView::IsHiddenInTray() const
{
    // The window counts as hidden in the tray whenever the tray icon is present.
    return tray_->TrayIconPresent();
}

int BoardView::UnreadCount() const
{
    // The 64-bit count is capped at the int range; e.g. 3,000,000,000 unread reports
    // 2,147,483,647.
    return static_cast<int>(std::min<qint64>(board_.Counter().Unread(), INT32_MAX));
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

} // namespace brevanto
