#include "core/net/InetReachability.h"

#include <QNetworkInformation>

namespace brevanto {

bool SystemCanReachNetwork()
{
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace brevanto
