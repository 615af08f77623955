#pragma once

#include <QString>
#include <QTime>

namespace brevanto {

// The screenshot's file name: the time of day as a fraction of the day, then ".jpg". The fraction
// is written with a full stop whatever the locale: a mail program reads a comma in an attachment's
// name as the end of one file and the start of another.
[[nodiscard]] QString ScreenShotFileName(const QTime& time);

} // namespace brevanto
