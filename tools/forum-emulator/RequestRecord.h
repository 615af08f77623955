#pragma once

#include "ForumEmulator.h"

namespace httplib {
struct Request;
}

namespace brevanto::emulator {

// The request as received: method, raw target split at its first "?", headers, body bytes.
// A target in absolute form (as sent to a proxy) is reduced to its path and query.
[[nodiscard]] RecordedRequest RecordRequest(const httplib::Request& request);

} // namespace brevanto::emulator
