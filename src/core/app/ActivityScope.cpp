/*
 * Sets an activity for the life of a scope and, on leaving, puts the state back by one of three
 * rules, turning a busy cursor on and off when a host is given.
 */
#include "core/app/ActivityScope.h"

#include "core/app/UiHost.h"

namespace brevanto {

ActivityScope::ActivityScope(ActivityState& state, Activity enter, Restore rule, UiHost* busyCursor)
    : state_(state)
    , previous_(state.Current())
    , entered_(enter)
    , rule_(rule)
    , busyCursor_(busyCursor)
{
    state_.Set(enter);
    if (busyCursor_)
        busyCursor_->SetBusyCursor(true);
}

ActivityScope::~ActivityScope()
{
    if (busyCursor_)
        busyCursor_->SetBusyCursor(false);
    switch (rule_) {
    case Restore::Previous:
        state_.Set(previous_);
        break;
    case Restore::Idle:
        state_.Set(Activity::Idle);
        break;
    // Restores only if nothing inside the scope moved the state elsewhere; a change made meanwhile
    // is kept.
    case Restore::PreviousIfUnchanged:
        if (state_.Current() == entered_)
            state_.Set(previous_);
        break;
    }
}

} // namespace brevanto
