/*
 * Asks the server for the current client version and lets ServerVersionProblem judge the answer.
 * Any problem text is shown in an error box and the check gives false.
 */
#include "core/sync/ClientVersionCheck.h"

#include "core/app/Versions.h"
#include "core/net/RequestStamp.h"
#include "core/net/Requests.h"
#include "core/net/ServerAnswers.h"
#include "core/settings/ClientSettings.h"
#include "core/ui/Prompts.h"

namespace brevanto {

bool CheckClientVersion(const ClientSettings& settings, UnitInet& inet, Prompts& ui, const TransferProgress& progress)
{
    const QByteArray reply = inet.InetGet(settings.Host, VersionRequest(RequestStamp()), progress);
    // An empty reply counts as a request that failed; it is not parsed.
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
