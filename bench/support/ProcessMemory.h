#pragma once

namespace brevanto::bench {

// The peak resident size of this process (VmHWM) in MB; 0 when it cannot be read.
[[nodiscard]] double PeakRssMb();
// The resident size now (VmRSS) in MB; 0 when it cannot be read.
[[nodiscard]] double RssMb();
// Starts the peak afresh from the resident size now.
void ResetPeakRss();

} // namespace brevanto::bench
