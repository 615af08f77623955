/*
 * Asks Qt's network-information backend whether the system is disconnected, loading a backend with
 * reachability support if none is loaded.
 */
#include "core/net/InetReachability.h"

#include <QNetworkInformation>

namespace brevanto {

bool SystemReportsOffline()
{
    // With no backend nothing is known, which counts as online.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    return QNetworkInformation::instance()->reachability() == QNetworkInformation::Reachability::Disconnected;
}

} // namespace brevanto
