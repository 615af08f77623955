/*
 * Returns the title, client version and minimum database version as fixed literal strings.
 */
#include "core/app/AppInfo.h"

namespace brevanto {

QString ApplicationTitle() { return QStringLiteral("Lunoskar Client"); }
QString ClientVersion() { return QStringLiteral("2.31"); }
QString MinimumDatabaseVersion() { return QStringLiteral("2.3"); }

} // namespace brevanto
