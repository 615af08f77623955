/*
 * Turns the host's busy cursor on when made and off when destroyed; with a null host both steps do
 * nothing.
 */
#include "core/work/BusyCursorScope.h"

#include "core/ui/WorkHost.h"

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
