#pragma once

#include "core/board/ForumLinkOpener.h"
#include "gui/board/DesktopUrlOpener.h"

#include <QObject>

namespace brevanto {

class Board;
class BoardActions;
class MessagePane;
class RefreshGuard;
class StatusPanels;
class UiHost;
class UrlOpener;
struct ClientSettings;

// The forum links of the board: links followed in the message pane (click, key or its menu), the
// hint over a message link, and the tree's commands that copy the forum address of the current
// message or of its theme. Addresses outside the forum go to the desktop's browser. A theme link
// does nothing while a refresh runs: showing the theme would take the board from under it.
class ForumLinkCommands final : public QObject {
    Q_OBJECT
public:
    ForumLinkCommands(Board& board, const ClientSettings& settings, UiHost& ui, MessagePane& pane,
                      BoardActions& actions, const RefreshGuard& refreshing, StatusPanels* status,
                      QObject* parent = nullptr);

    void OpenForumLink(const QString& link) { opener_.OpenForumLink(link); }
    // What follows links, for others that open messages and themes the same way.
    [[nodiscard]] ForumLinkOpener& Opener() { return opener_; }
    void CopyMessageLink();
    void CopyThemeLink();
    // Another browser than the desktop's (tests record what would have opened).
    void SetBrowser(UrlOpener& browser) { opener_.SetBrowser(browser); }

private:
    void ShowTheme(int themeId);

    const ClientSettings& settings_;
    const RefreshGuard& refreshing_;
    StatusPanels* status_;
    Board& board_;
    DesktopUrlOpener desktop_;
    ForumLinkOpener opener_;
};

} // namespace brevanto
