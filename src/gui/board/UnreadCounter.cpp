#include "gui/board/UnreadCounter.h"

#include "gui/app/StatusPanels.h"
#include "gui/board/BoardActions.h"
#include "core/board/BoardStore.h"

#include <QAction>

namespace brevanto {

UnreadCounter::UnreadCounter(BoardStore& store, StatusPanels* statusBar, BoardActions& actions, QObject* parent)
    : QObject(parent)
    , store_(store)
    , statusBar_(statusBar)
    , actions_(actions)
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
    actions_.Enable(actions_.aNavigationNextUnread, unread_ > 0);
    actions_.Enable(actions_.aNavigationPrevUnread, unread_ > 0);
    emit Counted(unread_);
}

} // namespace brevanto
