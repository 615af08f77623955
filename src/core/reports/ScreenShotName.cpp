/*
 * Names a screenshot by its time of day: 12:00 gives "0.5.jpg", 18:00 gives "0.75.jpg".
 */
#include "core/reports/ScreenShotName.h"

namespace brevanto {

QString ScreenShotFileName(const QTime& time)
{
    const double dayFraction = QTime(0, 0).msecsTo(time) / (24.0 * 60 * 60 * 1000);
    return QString::number(dayFraction, 'g', 15) + QStringLiteral(".jpg");
}

} // namespace brevanto
