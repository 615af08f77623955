#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace brevanto {

// What the about box tells of the local copy.
struct CopyFigures final {
    qint64 Messages = 0;                 // unsent ones included
    std::optional<QDateTime> FirstDate;  // of the lowest server message; none in an empty copy
    std::optional<qint64> OwnMessages;   // none without a login
};

// The about box's version line and its three lines of figures; a figure that is not there
// leaves its line empty.
struct AboutLines final {
    QString Version;
    QString MessageCount;
    QString FirstMessageDate;
    QString AuthorMessageCount;
};

[[nodiscard]] AboutLines AboutLinesFor(const CopyFigures& figures, const QLocale& locale = QLocale());

} // namespace brevanto
