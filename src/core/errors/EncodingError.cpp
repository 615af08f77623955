#include "core/errors/EncodingError.h"

#include "core/text/Windows1251.h"

#include <QStringList>

namespace brevanto {

namespace {

QString CharacterOf(char32_t point)
{
    if (QChar::requiresSurrogates(point)) {
        const QChar pair[] = {QChar(QChar::highSurrogate(point)), QChar(QChar::lowSurrogate(point))};
        return QString(pair, 2);
    }
    return QString(QChar(static_cast<char16_t>(point)));
}

} // namespace

EncodingError::EncodingError(const QString& message)
    : Error(message)
{
}

QString UnencodableMessage(QStringView text)
{
    // Each character with its code point, so that invisible ones can be found too.
    QStringList named;
    for (const char32_t point : win1251::UnencodableCodePoints(text)) {
        const QString hex = QString::number(static_cast<uint>(point), 16).toUpper().rightJustified(4, u'0');
        named += CharacterOf(point) + QStringLiteral(" (U+") + hex + u')';
    }
    return QStringLiteral("Текст содержит символы, которых нет в кодировке Windows-1251: ")
        + named.join(QStringLiteral(", "));
}

namespace win1251 {

QByteArray EncodeOrThrow(QStringView text)
{
    std::optional<QByteArray> bytes = Encode(text);
    if (!bytes)
        throw EncodingError(UnencodableMessage(text));
    return *std::move(bytes);
}

} // namespace win1251
} // namespace brevanto
