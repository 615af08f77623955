/*
 * Passes the message on to Error unchanged.
 */
#include "core/settings/SettingsError.h"

namespace brevanto {

SettingsError::SettingsError(const QString& message)
    : Error(message)
{
}

} // namespace brevanto
