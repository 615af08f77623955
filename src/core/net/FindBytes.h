#pragma once

#include <QByteArrayView>

namespace brevanto {

// Position of the first occurrence of pattern (not empty) in text at or after from, or -1.
// Jumps between occurrences of the pattern's first byte, which in a reply is the rare "<".
[[nodiscard]] qsizetype FindBytes(QByteArrayView text, QByteArrayView pattern, qsizetype from = 0);

} // namespace brevanto
