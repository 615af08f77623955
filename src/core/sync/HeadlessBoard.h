#pragma once

#include "core/sync/SyncBoard.h"

namespace brevanto {

// The main window of a run without one: no page, no tray, never minimised.
class HeadlessBoard final : public SyncBoard {
public:
    void BuildPage(int) override {}
    void GoToFirstPage() override {}
    void FillBookmarkGroups() override {}
    [[nodiscard]] bool IsMinimised() const override { return false; }
    [[nodiscard]] bool IsHiddenInTray() const override { return false; }
    [[nodiscard]] int UnreadCount() const override { return 0; }
    void UpdateTrayTip() override {}
    void SetTrayAnimation(bool) override {}
    void FocusBoard() override {}
};

} // namespace brevanto
