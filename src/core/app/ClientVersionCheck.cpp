/*
 * Fetches the server's version and checks this client against it; the check fails on an empty
 * reply or on a complaint, which is shown as an error box.
 */
#include "app/ClientVersionCheck.h"

#include "app/ClientSettings.h"
#include "app/UiHost.h"
#include "app/Versions.h"
#include "net/RequestStamp.h"
#include "net/Requests.h"
#include "net/ServerAnswers.h"

namespace brevanto {

bool CheckClientVersion(const ClientSettings& settings, UnitInet& inet, UiHost& ui, const TransferProgress& progress)
{
    // An empty reply fails the check here without showing any box.
    const QByteArray reply = inet.InetGet(settings.Host, VersionRequest(RequestStamp()), progress);
    if (reply.isEmpty())
        return false;
    const QString problem = ServerVersionProblem(ReadVersion(reply));
    if (!problem.isEmpty()) {
        ui.ShowError(problem);
        return false;
    }
    return true;
}

} // namespace brevanto
