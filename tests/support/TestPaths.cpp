/*
 * Turns the build-tree paths of the client and its tools, set as macros for this file only, into
 * QStrings.
 */
#include "TestPaths.h"

namespace brevanto::test {

QString ClientBinary() { return QString::fromLocal8Bit(BREVANTO_CLIENT_BIN); }
QString EmulatorTool() { return QString::fromLocal8Bit(BREVANTO_EMULATOR_TOOL); }
QString DbTool() { return QString::fromLocal8Bit(BREVANTO_DB_TOOL); }
QString SyncTool() { return QString::fromLocal8Bit(BREVANTO_SYNC_TOOL); }

} // namespace brevanto::test
