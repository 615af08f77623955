#pragma once

#include "core/sync/SyncBoard.h"

#include <QObject>
#include <functional>

class QLabel;
class QLineEdit;
class QMainWindow;
class QTextBrowser;
class QTreeWidget;

namespace brevanto {

class Board;
class BoardActions;
class BoardNavigator;
class BoardTreeView;
class BookmarkGroupTree;
class BookmarkList;
class BookmarksTab;
class ForumLinkCommands;
class MarkupStyleSet;
class MessagePane;
class RefreshCommands;
class Session;
class SettingsWindow;
class StatusPanels;
class SyncEngine;
class TrayController;
class UiHost;

// The window's parts the board renders into and speaks through, handed over once when the board
// view is made.
struct BoardSurfaces final {
    QMainWindow* Window = nullptr;
    // The window's state the tray reads (the auto-refresh box).
    const SettingsWindow* WindowState = nullptr;
    QTreeWidget* tvBoard = nullptr;
    QLabel* laSubj = nullptr;
    QTextBrowser* meMsgText = nullptr;
    MarkupStyleSet* Styles = nullptr;
    StatusPanels* Status = nullptr;
    QLabel* OnBoard = nullptr;
    QLabel* BirthDays = nullptr;
    BookmarkGroupTree* BookmarkGroups = nullptr;
    BookmarkList* Bookmarks = nullptr;
    // Brings the messages tab up.
    std::function<void()> ShowBoardTab;
};

// The widgets of the session's board: commands, toolbars and menus, the tree and the message
// pane, navigation, the tray, the bookmarks tab and the refresh commands. Each connects to the
// board of the session, which holds the state and does the work. Towards the refresh it is the
// window: the page it asks for is the board's, the tray and the focus are its own.
class BoardView final : public QObject, public SyncBoard {
    Q_OBJECT
public:
    BoardView(Session& session, const BoardSurfaces& surfaces, QObject* parent = nullptr);
    ~BoardView() override;

    // The window was shown for the first time: the first page and the bookmark groups.
    void FirstShown();
    // The member switched between the messages tab and the bookmarks tab.
    void BoardTabChanged(bool boardTabActive);
    // The window's font size changed: the message is drawn again.
    void FontSizeApplied();

    // SyncBoard
    void BuildPage(int selectId) override;
    void GoToFirstPage() override;
    void FillBookmarkGroups() override;
    [[nodiscard]] bool IsMinimised() const override;
    [[nodiscard]] bool IsHiddenInTray() const override;
    [[nodiscard]] int UnreadCount() const override;
    void UpdateTrayTip() override;
    void SetTrayAnimation(bool on) override;
    void FocusBoard() override;

    [[nodiscard]] BoardActions& Actions() { return *actions_; }
    [[nodiscard]] BoardTreeView& Tree() { return *tree_; }
    [[nodiscard]] MessagePane& Pane() { return *pane_; }
    [[nodiscard]] BoardNavigator& Navigator() { return *navigator_; }
    [[nodiscard]] TrayController& Tray() { return *tray_; }
    [[nodiscard]] RefreshCommands& Refresh() { return *refresh_; }
    [[nodiscard]] ForumLinkCommands& Links() { return *links_; }
    [[nodiscard]] BookmarksTab& Bookmarks() { return *bookmarks_; }

private:
    void ConnectPage(StatusPanels* status);
    void ConnectSync(SyncEngine& sync, UiHost& ui, const BoardSurfaces& surfaces);

    Board& board_;
    BoardActions* actions_ = nullptr;
    QLineEdit* lePageNumber_ = nullptr;
    BoardTreeView* tree_ = nullptr;
    MessagePane* pane_ = nullptr;
    BoardNavigator* navigator_ = nullptr;
    TrayController* tray_ = nullptr;
    RefreshCommands* refresh_ = nullptr;
    ForumLinkCommands* links_ = nullptr;
    BookmarksTab* bookmarks_ = nullptr;
    bool boardTabActive_ = true;
};

} // namespace brevanto
