/*
 * Counts the holds that were taken; a hold made while the guard already runs takes nothing and
 * leaves the count alone.
 */
#include "core/work/RefreshGuard.h"

namespace brevanto {

RefreshGuard::RefreshGuard(QObject* parent)
    : QObject(parent)
{
}

RefreshGuard::Hold::Hold(RefreshGuard& guard)
    : guard_(guard)
    , taken_(!guard.Running())
{
    if (taken_)
        ++guard_.depth_;
}

RefreshGuard::Hold::~Hold()
{
    if (!taken_)
        return;
    --guard_.depth_;
    // Only the taken hold that brings the count back to zero emits Finished.
    if (guard_.depth_ == 0)
        emit guard_.Finished();
}

} // namespace brevanto
