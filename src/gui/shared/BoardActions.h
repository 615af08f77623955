#pragma once

#include <QObject>
#include <QSet>

class QAction;
class QKeySequence;
class QString;
class QWidget;

namespace brevanto {

struct CommandState;
struct PageCommands;

// The board's commands with their captions, hints, shortcuts and pictures. A command whose
// handler is not connected yet stays disabled whatever its enabling rule says.
class BoardActions final : public QObject {
    Q_OBJECT
public:
    explicit BoardActions(QWidget* window);

    // Enables the action when on and its command is available.
    void Enable(QAction* action, bool on);
    // Marks a command as having a handler; an unavailable one is disabled at once.
    void SetAvailable(QAction* action, bool available);
    [[nodiscard]] bool IsAvailable(QAction* action) const { return !unavailable_.contains(action); }

    // Enables the commands that follow the current message and the unread count.
    void Apply(const CommandState& state);
    // Enables the commands that move to the newer and the older page.
    void Apply(const PageCommands& pages);

    // The eight commands that follow the tab: enabled on "Сообщения", disabled on "Закладки".
    void EnableBoardCommands(bool on);

    QAction* aNavigationNextUnread = nullptr;
    QAction* aNavigationPrevUnread = nullptr;
    QAction* aNavigationNextPage = nullptr;
    QAction* aNavigationPreviousPage = nullptr;
    QAction* aJumpToDate = nullptr;
    QAction* aMessageExpand = nullptr;
    QAction* aMessageCollapse = nullptr;
    QAction* aMessageExpandTheme = nullptr;
    QAction* aMessageCopy = nullptr;
    QAction* aMessageCopyMessageLink = nullptr;
    QAction* aMessageCopyThemeLink = nullptr;
    QAction* aMessageAddTheme = nullptr;
    QAction* aMessageEdit = nullptr;
    QAction* aMessageReply = nullptr;
    QAction* aMessageDelete = nullptr;
    QAction* aMarkThemeAsRead = nullptr;
    QAction* aNotInterestedTheme = nullptr;
    QAction* aBookmarkAddMessage = nullptr;
    QAction* aBookmarkAddTheme = nullptr;
    QAction* aNetworkRefreshMessages = nullptr;
    QAction* aNetworkMarkReaded = nullptr;
    QAction* aSearch = nullptr;
    QAction* aSearchNextHit = nullptr;
    QAction* aSearchPreviousHit = nullptr;

private:
    QAction* Make(const char* name, const QString& caption, const QString& hint,
                  const QList<QKeySequence>& shortcuts, const QString& picture);

    QWidget* window_;
    QSet<QAction*> unavailable_;
};

} // namespace brevanto
