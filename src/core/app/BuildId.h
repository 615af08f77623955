#pragma once

#include <QString>

namespace brevanto {

// The running program's build id (the GNU build-id note the linker writes), in lower-case
// hexadecimal: it names the exact build, and the debug information that belongs to it, in a
// crash record. Empty when the program carries none.
[[nodiscard]] QString BuildId();

} // namespace brevanto
