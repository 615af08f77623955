#pragma once

#include <QLocale>

namespace brevanto {

// The program speaks Russian on every desktop: dates, day and month names are formatted through
// this locale, whatever the system's language is.
[[nodiscard]] QLocale ProgramLocale();

} // namespace brevanto
