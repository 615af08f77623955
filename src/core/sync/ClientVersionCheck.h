#pragma once

#include "core/net/UnitInet.h"

namespace brevanto {

struct ClientSettings;
class Prompts;

// Asks the server for the current client version. False when the server could not be asked (the
// transport has told the member why) or announces a newer client (an error box says so).
[[nodiscard]] bool CheckClientVersion(const ClientSettings& settings, UnitInet& inet, Prompts& ui,
                                      const TransferProgress& progress);

} // namespace brevanto
