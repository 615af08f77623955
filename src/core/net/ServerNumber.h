#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace brevanto {

// A number from a reply: an optional "-" and decimal digits only, within 32 bits. No blanks,
// no "+", no hexadecimal: whatever reaches a statement or a request from here is a plain integer.
[[nodiscard]] std::optional<qint32> TryParseServerInt(QByteArrayView text);
// As above; raises ProtocolError for anything else, the empty text included.
[[nodiscard]] qint32 ParseServerInt(QByteArrayView text);

} // namespace brevanto
