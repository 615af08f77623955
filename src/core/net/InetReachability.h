#pragma once

namespace brevanto {

// The system's off-line state: true only when it reports that it has no network at all. A system
// that cannot tell counts as connected.
[[nodiscard]] bool SystemReportsOffline();

} // namespace brevanto
