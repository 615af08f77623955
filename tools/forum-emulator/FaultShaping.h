#pragma once

#include <QByteArray>

namespace brevanto::emulator {

// "<LEN>n</LEN>" + CR LF in front of `body`, n being the length of the whole result.
[[nodiscard]] QByteArray WithLengthElement(const QByteArray& body);

// Number fields get a trailing letter, DATE values become impossible, the last closing tag is cut.
[[nodiscard]] QByteArray Malformed(const QByteArray& body);

// `body` followed by blank lines up to `size` bytes (unchanged when it is that long already).
[[nodiscard]] QByteArray PaddedTo(const QByteArray& body, qint64 size);

// A zero byte at `offset` (0 or beyond the end: the middle).
[[nodiscard]] QByteArray WithZeroByte(const QByteArray& body, qint64 offset);

} // namespace brevanto::emulator
