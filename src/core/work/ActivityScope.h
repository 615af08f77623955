#pragma once

#include "core/work/Activity.h"
#include "core/work/BusyCursorScope.h"

#include <QtGlobal>

#include <optional>

namespace brevanto {

class WorkHost;

// Where the activity goes when a piece of long work ends, however it ends.
enum class Restore {
    Previous, // back to the state found on entry
    Idle,     // to idle, whatever was there before
    // back to the state found on entry, but only while the entered one still holds: a state
    // set meanwhile by other work stays
    PreviousIfUnchanged,
};

// Enters an activity for one piece of long work and restores it by the given rule on any exit,
// exceptions included. With a UI host the busy cursor is shown for the same span.
class ActivityScope final {
public:
    ActivityScope(ActivityState& state, Activity enter, Restore rule, WorkHost* busyCursor = nullptr);
    ~ActivityScope();
    Q_DISABLE_COPY_MOVE(ActivityScope)

    // The state found on entry.
    [[nodiscard]] Activity Previous() const { return previous_; }

private:
    ActivityState& state_;
    Activity previous_;
    Activity entered_;
    Restore rule_;
    std::optional<BusyCursorScope> busy_;
};

} // namespace brevanto
