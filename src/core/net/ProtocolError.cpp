/*
 * Defines the error raised for server values that cannot be read, and trims quoted values for its
 * messages.
 */
#include "core/net/ProtocolError.h"

namespace brevanto {

namespace {
constexpr qsizetype kMaxQuotedLength = 80;
}

ProtocolError::ProtocolError(const QString& message)
    : Error(message)
{
}

QString QuoteForError(const QString& value)
{
    if (value.size() <= kMaxQuotedLength)
        return u'\'' + value + u'\'';
    // A 100-character value keeps its first 80 characters, followed by "...'".
    return u'\'' + value.left(kMaxQuotedLength) + QStringLiteral("...'");
}

} // namespace brevanto
