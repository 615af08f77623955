#pragma once

#include "core/settings/SettingsWindow.h"

namespace brevanto {

// The window state the settings file holds, read and dropped: a run without a window never
// writes the settings file.
class HeadlessSettingsWindow final : public SettingsWindow {
public:
    [[nodiscard]] bool AutoRefreshChecked() const override { return false; }
    void SetAutoRefreshChecked(bool) override {}
    void SetErrorHandlerActive(bool) override {}
    void SetOnlineLabelVisible(bool) override {}
    void SetInvisibleLabelVisible(bool) override {}
    [[nodiscard]] bool IsShown() const override { return false; }
    [[nodiscard]] QRect Bounds() const override { return {}; }
    void SetBounds(const QRect&) override {}
    [[nodiscard]] int MessagePaneHeight() const override { return 0; }
    void SetMessagePaneHeight(int) override {}
    [[nodiscard]] int BookmarkColumnCount() const override { return 0; }
    [[nodiscard]] int BookmarkColumnWidth(int) const override { return 0; }
    void SetBookmarkColumnWidth(int, int) override {}
    void ApplyFontSize(int) override {}
};

} // namespace brevanto
