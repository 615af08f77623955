#include "core/net/InetUrlText.h"

#include <QStringEncoder>

namespace brevanto {

QByteArray UrlEncode(const QString& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(text);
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

QString UrlFileName(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace brevanto
