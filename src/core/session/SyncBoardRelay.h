#pragma once

#include "core/sync/SyncBoard.h"

namespace brevanto {

// The board a session is made with before its window exists: it passes every call on to the
// board bound to it. The window is bound once built and unbound before it goes; unbound, the
// relay answers as a window that is never shown.
class SyncBoardRelay final : public SyncBoard {
public:
    // target: the window's board, or nullptr.
    void Bind(SyncBoard* target) { target_ = target; }

    void BuildPage(int selectId) override;
    void GoToFirstPage() override;
    void FillBookmarkGroups() override;
    [[nodiscard]] bool IsMinimised() const override;
    [[nodiscard]] bool IsHiddenInTray() const override;
    [[nodiscard]] int UnreadCount() const override;
    void UpdateTrayTip() override;
    void SetTrayAnimation(bool on) override;
    void FocusBoard() override;

private:
    SyncBoard* target_ = nullptr;
};

} // namespace brevanto
