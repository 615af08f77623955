/*
 * Passes each board call on to the bound target when there is one. Unbound, the actions do
 * nothing, and the queries answer as a window that is not minimised, not in the tray and has
 * nothing unread.
 */
#include "core/session/SyncBoardRelay.h"

namespace brevanto {

void SyncBoardRelay::BuildPage(int selectId)
{
    if (target_)
        target_->BuildPage(selectId);
}

void SyncBoardRelay::GoToFirstPage()
{
    if (target_)
        target_->GoToFirstPage();
}

void SyncBoardRelay::FillBookmarkGroups()
{
    if (target_)
        target_->FillBookmarkGroups();
}

bool SyncBoardRelay::IsMinimised() const
{
    return target_ && target_->IsMinimised();
}

bool SyncBoardRelay::IsHiddenInTray() const
{
    return target_ && target_->IsHiddenInTray();
}

int SyncBoardRelay::UnreadCount() const
{
    return target_ ? target_->UnreadCount() : 0;
}

void SyncBoardRelay::UpdateTrayTip()
{
    if (target_)
        target_->UpdateTrayTip();
}

void SyncBoardRelay::SetTrayAnimation(bool on)
{
    if (target_)
        target_->SetTrayAnimation(on);
}

void SyncBoardRelay::FocusBoard()
{
    if (target_)
        target_->FocusBoard();
}

} // namespace brevanto
