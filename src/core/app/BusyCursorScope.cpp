/*
 * Shows the busy cursor for the life of the scope; with a null host it does nothing.
 */
#include "core/app/BusyCursorScope.h"

#include "core/app/WorkHost.h"

namespace brevanto {

BusyCursorScope::BusyCursorScope(WorkHost* ui)
    : ui_(ui)
{
    if (ui_)
        ui_->SetBusyCursor(true);
}

BusyCursorScope::~BusyCursorScope()
{
    if (ui_)
        ui_->SetBusyCursor(false);
}

} // namespace brevanto
