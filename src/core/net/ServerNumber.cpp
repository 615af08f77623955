/*
 * Reads decimal integers strictly: an optional leading '-' and then digits only, within the qint32
 * range. ParseServerInt turns every failure into a ProtocolError.
 */
#include "core/net/ServerNumber.h"

#include "core/net/ProtocolError.h"
#include "core/net/ServerText.h"

#include <limits>

namespace brevanto {

std::optional<qint32> TryParseServerInt(QByteArrayView text)
{
    qsizetype pos = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (negative)
        pos = 1;
    // Both "" and a lone "-" are rejected here.
    if (pos == text.size())
        return std::nullopt;
    // Accumulate the magnitude; the negative range is one larger than the positive one.
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min()) : std::numeric_limits<qint32>::max();
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        // A '+' sign, blanks or any other character anywhere makes the whole text unreadable.
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The check runs after each digit, so the qint64 sum never overflows. "-2147483648" is
        // accepted, while "2147483648" is rejected.
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<qint32>(negative ? -value : value);
}

qint32 ParseServerInt(QByteArrayView text)
{
    if (const auto value = TryParseServerInt(text))
        return *value;
    throw ProtocolError(QuoteForError(DecodeServerText(text)) + QStringLiteral(" is not a valid integer value"));
}

} // namespace brevanto
