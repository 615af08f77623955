#include "core/board/UnreadCounter.h"

#include "core/board/BoardStore.h"

namespace brevanto {

UnreadCounter::UnreadCounter(BoardStore& store, QObject* parent)
    : QObject(parent)
    , store_(store)
{
}

void UnreadCounter::UpdateUnreadStatus()
{
    counts_ = store_.CountUnreadUnsent();
    known_ = true;
    emit Counted(counts_.Unread);
}

void UnreadCounter::MessageRead(bool counted)
{
    if (!known_) {
        UpdateUnreadStatus();
        return;
    }
    if (counted && counts_.Unread > 0)
        --counts_.Unread;
    emit Counted(counts_.Unread);
}

} // namespace brevanto
