#include "core/net/InetUrlText.h"

#include "core/app/EncodingError.h"
#include "core/text/Windows1251.h"

namespace brevanto {

QByteArray UrlEncode(const QString& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = win1251::EncodeOrThrow(text);
    QByteArray result;
    result.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            result += '+';
        } else if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
                   || byte >= 192) {
            result += c;
        } else {
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 0x0F];
        }
    }
    return result;
}

QByteArray UrlEncodeSecret(const QString& text)
{
    if (!win1251::Encode(text))
        throw EncodingError(QStringLiteral("Пароль содержит символы, которых нет в кодировке Windows-1251"));
    return UrlEncode(text);
}

QString UrlFileName(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace brevanto
