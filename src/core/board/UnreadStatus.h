#pragma once

#include <QString>

namespace brevanto {

// The counts of iqUnreadUnsent.
struct UnreadUnsent final {
    qint64 Unread = 0;
    qint64 Unsent = 0;
};

// Status bar panel 1: "Непрочитанных: N", with "/Неотправленых: M" when something is unsent.
[[nodiscard]] QString UnreadStatusText(const UnreadUnsent& counts);
// The tray tip, at most 127 characters.
[[nodiscard]] QString TrayTipText(qint64 unread);

} // namespace brevanto
