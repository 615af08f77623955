#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace brevanto {

// The form of the server's dates, as a QDateTime format: 2011-05-05 09:07:30.
[[nodiscard]] QString ServerDateFormat();

// Reads a server date strictly: year (four digits) "-" month "-" day, one blank, hours ":"
// minutes ":" seconds (one or two digits each), every field in range and the day existing in
// its month. Anything else raises ProtocolError. The result is the server's wall-clock time,
// held with Qt::UTC so that no daylight-saving rule of this machine can move or drop it;
// use date() and time(), never a zone conversion.
[[nodiscard]] QDateTime ParseServerDate(QByteArrayView text);

// Writes a wall-clock date and time in the server's form.
[[nodiscard]] QString FormatServerDate(const QDateTime& dateTime);

} // namespace brevanto
