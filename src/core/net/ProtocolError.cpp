#include "net/ProtocolError.h"

namespace brevanto {

namespace {
constexpr qsizetype kMaxQuotedLength = 80;
}

ProtocolError::ProtocolError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString ProtocolError::Message() const
{
    return QString::fromUtf8(what());
}

QString QuoteForError(const QString& value)
{
    if (value.size() <= kMaxQuotedLength)
        return u'\'' + value + u'\'';
    return u'\'' + value.left(kMaxQuotedLength) + QStringLiteral("...'");
}

} // namespace brevanto
