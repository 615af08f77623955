#include "TestPaths.h"

#include <QDir>
#include <QTemporaryDir>

namespace brevanto::test {

QString ClientBinary() { return QString::fromLocal8Bit(BREVANTO_CLIENT_BIN); }

} // namespace brevanto::test
