/*
 * A test double for SettingsWindow that keeps every value in a public field. Setters store into
 * the fields and getters return them, so a test can preset the window's state and inspect what the
 * settings code wrote. The defaults describe a shown 1000x700 window with five bookmark columns.
 */
#pragma once

#include "core/settings/SettingsWindow.h"

#include <QList>
#include <optional>

namespace brevanto::test {

// A window without widgets: records what the settings code sets and hands back its state.
class FakeSettingsWindow final : public SettingsWindow {
public:
    bool autoRefresh = false;
    // Stays empty until SetErrorHandlerActive is called, so a test can tell "never set" from
    // false. fontSize works the same way with ApplyFontSize.
    std::optional<bool> errorHandlerActive;
    bool onlineLabelVisible = false;
    bool invisibleLabelVisible = false;
    bool shown = true;
    QRect bounds{100, 50, 1000, 700};
    int messageHeight = 180;
    QList<int> columnWidths{200, 120, 90, 90, 150};
    std::optional<int> fontSize;

    bool AutoRefreshChecked() const override { return autoRefresh; }
    void SetAutoRefreshChecked(bool checked) override { autoRefresh = checked; }
    void SetErrorHandlerActive(bool active) override { errorHandlerActive = active; }
    void SetOnlineLabelVisible(bool visible) override { onlineLabelVisible = visible; }
    void SetInvisibleLabelVisible(bool visible) override { invisibleLabelVisible = visible; }
    bool IsShown() const override { return shown; }
    QRect Bounds() const override { return bounds; }
    void SetBounds(const QRect& newBounds) override { bounds = newBounds; }
    int MessagePaneHeight() const override { return messageHeight; }
    void SetMessagePaneHeight(int height) override { messageHeight = height; }
    // The count follows columnWidths, so a test changes it by resizing that list.
    int BookmarkColumnCount() const override { return static_cast<int>(columnWidths.size()); }
    int BookmarkColumnWidth(int column) const override { return columnWidths.at(column); }
    void SetBookmarkColumnWidth(int column, int width) override { columnWidths[column] = width; }
    void ApplyFontSize(int pointSize) override { fontSize = pointSize; }
};

} // namespace brevanto::test
