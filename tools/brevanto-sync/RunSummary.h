#pragma once

#include <QString>

namespace brevanto {

struct RefreshTally;

// The run's last line: whether the refresh completed, the time it took and what it moved, e.g.
// "refresh completed in 12.3 s: 5400 messages down, 1 post up, 0 bookmarks sent".
[[nodiscard]] QString RunSummary(bool completed, qint64 elapsedMs, const RefreshTally& tally);

} // namespace brevanto
