#pragma once

namespace brevanto {

// What the refresh asks of the main window: the page, the tray and the bookmarks tab. The GUI
// implements it; the command-line companion answers with a window that is never shown.
class SyncBoard {
public:
    virtual ~SyncBoard() = default;

    // Rebuilds the current page of the tree and selects the message (0: none); recounts the unread.
    virtual void BuildPage(int selectId) = 0;
    // Goes to page 1 and disables the command for the next page.
    virtual void GoToFirstPage() = 0;
    // Refills the groups of the bookmarks tab.
    virtual void FillBookmarkGroups() = 0;

    // The window was minimised and not restored since.
    [[nodiscard]] virtual bool IsMinimised() const = 0;
    // The window is hidden in the notification area.
    [[nodiscard]] virtual bool IsHiddenInTray() const = 0;
    // The unread count last counted for the status bar.
    [[nodiscard]] virtual int UnreadCount() const = 0;
    // The tray icon back to the application icon, with a tip holding the current unread count.
    virtual void UpdateTrayTip() = 0;
    virtual void SetTrayAnimation(bool on) = 0;
    // The keyboard focus to the message tree when the main window is the active window.
    virtual void FocusBoard() = 0;
};

} // namespace brevanto
