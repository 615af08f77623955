#pragma once

#include "core/board/BookmarkEditing.h"
#include "core/store/BookmarkListing.h"

#include <QObject>
#include <QSet>
#include <functional>

class QAction;
class QMenu;
class QTreeWidgetItem;

namespace brevanto {

class BoardActions;
class BoardSelection;
class BookmarkGroupTree;
class BookmarkList;
class ForumLinkOpener;
class RefreshGuard;
class StatusPanels;
class UiHost;
struct ClientSettings;

// The bookmarks tab: the group tree, the list of the group shown and their commands (open, edit,
// delete, copy link, drag to another group, rename a group in place), and the board tree's two
// commands that add a bookmark. It holds nothing of its own: every change refills it from the
// store, the member's place kept. Commands that change bookmarks, and opening a theme (which would
// take the board from a running refresh), do nothing while a refresh runs and say so in the
// status bar.
class BookmarksTab final : public QObject {
    Q_OBJECT
public:
    struct Parts final {
        BookmarkEditing& Editing;
        BookmarkListing& Listing;
        UiHost& Ui;
        const ClientSettings& Settings;
        const RefreshGuard& Refreshing;
        ForumLinkOpener& Opener;
        BoardSelection& Selection;
        BoardActions& Actions;
        StatusPanels* Status = nullptr;
        // Brings the board tab up, its commands enabled.
        std::function<void()> ShowBoardTab;
    };

    BookmarksTab(const Parts& parts, BookmarkGroupTree* groups, BookmarkList* list, QObject* parent = nullptr);

    // Refills the group tree. The group shown and the bookmarks chosen stay, by name and number,
    // where they still exist; otherwise the first group shows.
    void FillBookmarkGroups();
    // Fills the list with the bookmarks of the group selected.
    void tvBookmarkGroupsChange();
    // Opens the chosen bookmark: a message read-only, a theme alone on the board.
    void lvBookmarksDblClick();
    BookmarkResult AddBookmark(BookmarkKind kind);
    BookmarkResult miEditBookmarkClick();
    BookmarkResult miDeleteBookmarkClick();
    void miBookmarkLinkClick();
    BookmarkResult MoveToGroup(const QList<qint32>& ids, const QString& group);
    BookmarkResult RenameGroup(const QString& oldName, const QString& newName);
    // The list's commands follow whether a bookmark is selected.
    void meBookmarksPopupPopup();

    [[nodiscard]] QMenu* meBookmarksPopup() const { return meBookmarksPopup_; }
    [[nodiscard]] QAction* miEditBookmark() const { return miEditBookmark_; }
    [[nodiscard]] QAction* miDeleteBookmark() const { return miDeleteBookmark_; }
    [[nodiscard]] QAction* miBookmarkLink() const { return miBookmarkLink_; }

    // The status panel a refused command writes to.
    static constexpr int kStatusPanel = 0;

private:
    void CreateMenu();
    void ConnectAddCommands(BoardActions& actions);
    void tvBookmarkGroupsEdited(QTreeWidgetItem* item);
    void RestoreChosen(const QSet<qint32>& chosen, std::optional<qint32> current);
    [[nodiscard]] std::optional<BookmarkTarget> ChosenTarget();
    // Refills after a change, or says why a refresh kept the command from running.
    BookmarkResult Report(BookmarkResult result);

    UiHost& ui_;
    const ClientSettings& settings_;
    const RefreshGuard& refreshing_;
    ForumLinkOpener& opener_;
    BoardSelection& selection_;
    StatusPanels* status_;
    std::function<void()> showBoardTab_;
    BookmarkEditing& editing_;
    BookmarkListing& listing_;
    BookmarkGroupTree* groups_;
    BookmarkList* list_;
    QMenu* meBookmarksPopup_ = nullptr;
    QAction* miEditBookmark_ = nullptr;
    QAction* miDeleteBookmark_ = nullptr;
    QAction* miBookmarkLink_ = nullptr;
    bool filling_ = false;
};

} // namespace brevanto
