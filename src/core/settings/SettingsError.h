#pragma once

#include "core/errors/Error.h"

namespace brevanto {

// A settings file that cannot be written. The text names the file; it never holds a value.
class SettingsError final : public Error {
public:
    explicit SettingsError(const QString& message);
};

} // namespace brevanto
