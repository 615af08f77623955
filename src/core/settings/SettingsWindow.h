#pragma once

#include <QRect>

namespace brevanto {

// The smallest size of the main window; stored bounds never make it smaller.
inline constexpr int kMainWindowMinWidth = 800;
inline constexpr int kMainWindowMinHeight = 580;

// The parts of the main window the settings file holds or switches. TfmMain implements it.
class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;

    // The check box cbAutoRefresh.
    [[nodiscard]] virtual bool AutoRefreshChecked() const = 0;
    virtual void SetAutoRefreshChecked(bool checked) = 0;

    // Whether unexpected errors go to the error handler with its report.
    virtual void SetErrorHandlerActive(bool active) = 0;

    // The labels laOnline and lblInvisible.
    virtual void SetOnlineLabelVisible(bool visible) = 0;
    virtual void SetInvisibleLabelVisible(bool visible) = 0;

    // False while the window is hidden in the tray.
    [[nodiscard]] virtual bool IsShown() const = 0;

    // The window's position and size; all four are applied at once.
    [[nodiscard]] virtual QRect Bounds() const = 0;
    virtual void SetBounds(const QRect& bounds) = 0;

    // The height of the message pane pnlMessage.
    [[nodiscard]] virtual int MessagePaneHeight() const = 0;
    virtual void SetMessagePaneHeight(int height) = 0;

    // The columns of lvBookmarks, counted from 0.
    [[nodiscard]] virtual int BookmarkColumnCount() const = 0;
    [[nodiscard]] virtual int BookmarkColumnWidth(int column) const = 0;
    virtual void SetBookmarkColumnWidth(int column, int width) = 0;

    // The point size of tvBoard, of laSubj and of every text style of the message viewer
    // (not of the composer's styles).
    virtual void ApplyFontSize(int pointSize) = 0;
};

} // namespace brevanto
