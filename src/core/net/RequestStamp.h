#pragma once

#include <QByteArray>
#include <QDateTime>

namespace brevanto {

// Whole tenths of a second since 30 December 1899 00:00 on the local clock, in decimal.
// Appended to requests so that no two requests a tenth of a second apart read alike.
[[nodiscard]] QByteArray RequestStamp();
// The stamp of a given local date and time.
[[nodiscard]] QByteArray RequestStampAt(const QDateTime& localTime);

} // namespace brevanto
