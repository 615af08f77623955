#pragma once

#include "core/work/Activity.h"

namespace brevanto {

// The kinds of long work of the synchronisation.
enum class LongWork {
    Refresh,         // posting and download, from the command, the tray or the timer
    Posting,         // the unsent messages
    BookmarkSync,    // the local bookmark changes
    MarkAllRead,
    AutoRefreshStep, // one tick of the timer
    News,            // the news feed's download
};

// What decides whether long work may start now.
struct WorkConditions final {
    Activity Now = Activity::Idle;
    bool Online = false;         // the member works online
    bool RefreshRunning = false; // a refresh holds the refresh guard
    bool Minimised = false;      // the main window is minimised
};

// Whether the work may start under these conditions; the one place that says which activities
// let each kind start.
[[nodiscard]] bool CanRun(LongWork work, const WorkConditions& conditions);

} // namespace brevanto
