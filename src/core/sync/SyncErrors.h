#pragma once

#include <QString>

#include <exception>

namespace brevanto {

// The text of an error caught inside the core, for a message box.
[[nodiscard]] QString ErrorText(const std::exception& error);

} // namespace brevanto
