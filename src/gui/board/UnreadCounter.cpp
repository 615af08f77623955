#include "gui/board/UnreadCounter.h"

#include "core/board/BoardStore.h"
#include "gui/shared/StatusPanels.h"

namespace brevanto {

UnreadCounter::UnreadCounter(BoardStore& store, StatusPanels* statusBar, QObject* parent)
    : QObject(parent)
    , store_(store)
    , statusBar_(statusBar)
{
}

void UnreadCounter::UpdateUnreadStatus()
{
    const UnreadUnsent counts = store_.CountUnreadUnsent();
    unread_ = counts.Unread;
    unsent_ = counts.Unsent;
    known_ = true;
    Show();
}

void UnreadCounter::MessageRead(bool counted)
{
    if (!known_) {
        UpdateUnreadStatus();
        return;
    }
    if (counted && unread_ > 0)
        --unread_;
    Show();
}

void UnreadCounter::Show()
{
    statusBar_->SetPanelText(1, UnreadStatusText({unread_, unsent_}));
    emit Counted(unread_);
}

} // namespace brevanto
