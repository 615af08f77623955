#include "core/net/RequestStamp.h"

namespace brevanto {

namespace {
constexpr qint64 kTenthsPerDay = 864000;
constexpr qint64 kMsecsPerTenth = 100;
}

QByteArray RequestStamp()
{
    return RequestStampAt(QDateTime::currentDateTime());
}

QByteArray RequestStampAt(const QDateTime& localTime)
{
    // Integer arithmetic on the wall-clock fields: the same value as truncating
    // days-with-fraction times 864000, without floating-point rounding at the edges.
    const qint64 days = localTime.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay();
    const qint64 tenths = localTime.time().msecsSinceStartOfDay() / kMsecsPerTenth;
    return QByteArray::number(days * kTenthsPerDay + tenths);
}

} // namespace brevanto
