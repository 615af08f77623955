#pragma once

#include "core/store/MessageSearch.h"
#include "core/sync/SyncBoard.h"

#include <QObject>
#include <memory>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolBar;
class QTreeWidget;

namespace brevanto {

class BoardActions;
class BoardNavigator;
class BoardPage;
class BoardSelection;
class BoardStore;
class BoardTreeView;
class BookmarksTab;
class DraftCommands;
class Drafts;
class ForumLinkCommands;
class ImageCache;
class MessagePane;
class NewsCommand;
class PageModel;
class RefreshCommands;
class SearchCommand;
class SearchIndex;
class SearchResult;
class SelectionReading;
class SyncEngine;
class TfmMain;
class ThemeStateCommands;
class TrayController;
class UnreadCounter;

// The window's widgets the board renders into, handed over once when the board is made.
struct BoardSurfaces final {
    QTreeWidget* tvBoard = nullptr;
    QLabel* laSubj = nullptr;
    QTextBrowser* meMsgText = nullptr;
};

// The board of the main window put together: commands, toolbars, the page model and its tree,
// the selection and its followers (pane, reading, counter, command enabling), navigation, theme
// marks, tray, and the synchronisation behind the refresh commands. The window owns one.
class BoardView final : public QObject, public SyncBoard {
    Q_OBJECT
public:
    BoardView(TfmMain& window, const BoardSurfaces& surfaces);
    ~BoardView() override;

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

    [[nodiscard]] BoardStore& Store() { return *store_; }
    [[nodiscard]] BoardActions& Actions() { return *actions_; }
    [[nodiscard]] NewsCommand& News() { return *news_; }
    [[nodiscard]] SearchCommand& Search() { return *search_; }
    [[nodiscard]] UnreadCounter& Counter() { return *counter_; }
    [[nodiscard]] MessagePane& Pane() { return *pane_; }
    [[nodiscard]] BoardPage& Page() { return *page_; }
    [[nodiscard]] PageModel& Model() { return *model_; }
    [[nodiscard]] BoardSelection& Selection() { return *selection_; }
    [[nodiscard]] BoardTreeView& Tree() { return *tree_; }
    [[nodiscard]] BoardNavigator& Navigator() { return *navigator_; }
    [[nodiscard]] ThemeStateCommands& ThemeState() { return *themeState_; }
    [[nodiscard]] TrayController& Tray() { return *tray_; }
    [[nodiscard]] RefreshCommands& Refresh() { return *refresh_; }
    [[nodiscard]] SyncEngine& Sync() { return *sync_; }
    [[nodiscard]] Drafts& Writing() { return *drafts_; }
    [[nodiscard]] DraftCommands& WritingCommands() { return *draftCommands_; }
    [[nodiscard]] ForumLinkCommands& Links() { return *links_; }
    [[nodiscard]] BookmarksTab& Bookmarks() { return *bookmarks_; }
    [[nodiscard]] QToolBar* tbMessage() const { return tbMessage_; }
    [[nodiscard]] QLineEdit* lePageNumber() const { return lePageNumber_; }
    [[nodiscard]] QToolBar* tbNavigation() const { return tbNavigation_; }

signals:
    // A bookmark exchange changed bookmarks: the bookmarks tab refills its groups.
    void BookmarkGroupsChanged();

private:
    void CreateToolbars();
    void CreateMenus();
    void ConnectSync();
    void ConnectCommandEnabling();
    [[nodiscard]] std::unique_ptr<SearchResult> FindInIndex(const SearchCondition& condition);

    TfmMain& window_;
    std::unique_ptr<BoardStore> store_;
    ImageCache* images_ = nullptr;
    BoardActions* actions_ = nullptr;
    NewsCommand* news_ = nullptr;
    SearchCommand* search_ = nullptr;
    std::unique_ptr<SearchIndex> searchIndex_;
    QToolBar* tbNavigation_ = nullptr;
    QToolBar* tbMessage_ = nullptr;
    QToolBar* tbNetwork_ = nullptr;
    QLineEdit* lePageNumber_ = nullptr;
    UnreadCounter* counter_ = nullptr;
    PageModel* model_ = nullptr;
    BoardSelection* selection_ = nullptr;
    BoardTreeView* tree_ = nullptr;
    SelectionReading* reading_ = nullptr;
    MessagePane* pane_ = nullptr;
    BoardPage* page_ = nullptr;
    BoardNavigator* navigator_ = nullptr;
    ThemeStateCommands* themeState_ = nullptr;
    TrayController* tray_ = nullptr;
    RefreshCommands* refresh_ = nullptr;
    SyncEngine* sync_ = nullptr;
    std::unique_ptr<Drafts> drafts_;
    DraftCommands* draftCommands_ = nullptr;
    ForumLinkCommands* links_ = nullptr;
    BookmarksTab* bookmarks_ = nullptr;
};

} // namespace brevanto
