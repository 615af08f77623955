#include "core/app/ActivityScope.h"

#include "core/app/UiHost.h"

namespace brevanto {

ActivityScope::ActivityScope(ActivityState& state, Activity enter, Restore rule, UiHost* busyCursor)
    : state_(state)
    , previous_(state.Current())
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
    state_.Set(rule_ == Restore::Previous ? previous_ : Activity::Idle);
}

} // namespace brevanto
