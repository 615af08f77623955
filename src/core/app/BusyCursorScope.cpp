#include "core/app/BusyCursorScope.h"

#include "core/app/UiHost.h"

namespace brevanto {

BusyCursorScope::BusyCursorScope(UiHost* ui)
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
