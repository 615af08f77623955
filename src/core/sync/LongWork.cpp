#include "core/sync/LongWork.h"

namespace brevanto {

bool CanRun(LongWork work, const WorkConditions& conditions)
{
    const Activity now = conditions.Now;
    const bool composingOnline = now == Activity::Composing && conditions.Online;
    switch (work) {
    case LongWork::Refresh:
        // The posts and the merge let the event queue run: a refresh asked for meanwhile must
        // find the running one.
        return !conditions.RefreshRunning
            && (now == Activity::Idle || now == Activity::Composing || now == Activity::AutoRefresh);
    case LongWork::Posting:
        return now == Activity::Idle || now == Activity::AutoRefresh || composingOnline;
    case LongWork::BookmarkSync:
        return now == Activity::Idle || composingOnline;
    case LongWork::MarkAllRead:
    case LongWork::News:
        return now == Activity::Idle;
    case LongWork::AutoRefreshStep:
        return now == Activity::Idle && conditions.Minimised;
    }
    return false;
}

} // namespace brevanto
