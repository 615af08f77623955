/*
 * Sets the entered activity on construction, remembering the one it found, and on destruction puts
 * the state back by the chosen rule.
 */
#include "core/work/ActivityScope.h"

namespace brevanto {

ActivityScope::ActivityScope(ActivityState& state, Activity enter, Restore rule, WorkHost* busyCursor)
    : state_(state)
    , previous_(state.Current())
    , entered_(enter)
    , rule_(rule)
{
    state_.Set(enter);
    busy_.emplace(busyCursor);
}

ActivityScope::~ActivityScope()
{
    // The busy cursor is turned off before the state is restored, so receivers of the state change
    // already see the normal cursor.
    busy_.reset();
    switch (rule_) {
    case Restore::Previous:
        state_.Set(previous_);
        break;
    case Restore::Idle:
        state_.Set(Activity::Idle);
        break;
    case Restore::PreviousIfUnchanged:
        // Example: Loading entered over Idle; if other work set SingleTheme meanwhile, Current is
        // not Loading and SingleTheme stays.
        if (state_.Current() == entered_)
            state_.Set(previous_);
        break;
    }
}

} // namespace brevanto
