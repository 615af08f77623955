#pragma once

namespace brevanto {

// The first connection attempt of the process: false only when the system reports that it
// has no network at all. A system that cannot tell counts as connected.
[[nodiscard]] bool SystemCanReachNetwork();

} // namespace brevanto
