#pragma once

#include <QString>
#include <exception>

namespace brevanto {

// The text shown for an unexpected error: the program's own message where the error
// carries one.
[[nodiscard]] QString ErrorText(const std::exception& error);

} // namespace brevanto
