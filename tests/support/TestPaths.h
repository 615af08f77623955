#pragma once

#include <QString>

namespace brevanto::test {

// Full path of the built client executable.
QString ClientBinary();

} // namespace brevanto::test
