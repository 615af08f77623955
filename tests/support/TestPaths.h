#pragma once

#include <QString>

namespace brevanto::test {

// Full paths of the built programs the tests start. Only TestPaths.cpp is compiled with them,
// so that the other test sources do not depend on where the build tree lies (and stay cached).
QString ClientBinary();
QString EmulatorTool();
QString DbTool();
QString SyncTool();

} // namespace brevanto::test
