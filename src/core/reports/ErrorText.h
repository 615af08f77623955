#pragma once

#include <QString>
#include <exception>

namespace brevanto {

// The text shown for an unexpected error: the program's own message where the error
// carries one.
[[nodiscard]] QString ErrorText(const std::exception& error);

class Prompts;

// The ordinary error box: the error's text with one OK button.
void ShowErrorBox(Prompts& ui, const std::exception& error);

} // namespace brevanto
