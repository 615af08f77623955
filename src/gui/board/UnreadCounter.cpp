#include "board/UnreadCounter.h"

#include "app/StatusPanels.h"
#include "board/BoardActions.h"
#include "board/BoardStore.h"

#include <QAction>

namespace brevanto {

UnreadCounter::UnreadCounter(BoardStore& store, StatusPanels* statusBar, BoardActions& actions, QObject* parent)
    : QObject(parent)
    , store_(store)
    , statusBar_(statusBar)
    , actions_(actions)
{
}

UnreadUnsent UnreadCounter::Count()
{
    return store_.CountUnreadUnsent();
}

void UnreadCounter::UpdateUnreadStatus()
{
    const UnreadUnsent counts = store_.CountUnreadUnsent();
    statusBar_->SetPanelText(1, UnreadStatusText(counts));
    unread_ = counts.Unread;
    actions_.Enable(actions_.aNavigationNextUnread, unread_ > 0);
    actions_.Enable(actions_.aNavigationPrevUnread, unread_ > 0);
    emit Counted(unread_);
}

} // namespace brevanto
