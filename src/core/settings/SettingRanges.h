#pragma once

#include <algorithm>

namespace brevanto {

// The ranges a setting from the file is held to when it is read: a hand-edited file must not
// purge every theme or run the auto-refresh in a tight loop. The file itself keeps what it holds.
inline constexpr int kMinThemeAgeDays = 1;
inline constexpr int kMaxThemeAgeDays = 365;
inline constexpr int kMinAutoRefreshTimeOut = 60000; // milliseconds: one minute

[[nodiscard]] constexpr int SoundMaxThemeAge(int days)
{
    return std::clamp(days, kMinThemeAgeDays, kMaxThemeAgeDays);
}

[[nodiscard]] constexpr int SoundAutoRefreshTimeOut(int milliseconds)
{
    return std::max(milliseconds, kMinAutoRefreshTimeOut);
}

} // namespace brevanto
