/*
 * Keeps the QString message beside the UTF-8 copy given to std::runtime_error for what().
 */
#include "app/SettingsError.h"

namespace brevanto {

SettingsError::SettingsError(const QString& message)
    : std::runtime_error(message.toStdString())
    , message_(message)
{
}

} // namespace brevanto
