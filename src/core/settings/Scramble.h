#pragma once

#include <QString>

namespace brevanto {

// The passwords' form in the settings file: every Windows-1251 code plus 1, wrapping at 255.
// Code 255 ("я") would become code 0, which a text file cannot hold, so it is stored as
// code 1 (what code 0 would give; code 0 is never part of a password). Characters outside
// the code page are left as they are: the file write then refuses them.
[[nodiscard]] QString ScrambleText(const QString& text);
// The reverse: every code minus 1; code 1 (and code 0) give code 255.
[[nodiscard]] QString UnscrambleText(const QString& text);

} // namespace brevanto
