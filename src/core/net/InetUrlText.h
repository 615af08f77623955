#pragma once

#include <QByteArray>
#include <QString>

namespace brevanto {

// Form encoding of a value over its Windows-1251 bytes: a blank as "+", Latin letters, digits
// and the bytes 192..255 (the Cyrillic letters) as they are, every other byte as "%XX".
// A text the code page cannot hold raises EncodingError naming the characters.
[[nodiscard]] QByteArray UrlEncode(const QString& text);
// The same for a password: its EncodingError names no character of it.
[[nodiscard]] QByteArray UrlEncodeSecret(const QString& text);

// The last segment of a URL path: everything up to the last "/" removed.
[[nodiscard]] QString UrlFileName(const QString& path);

} // namespace brevanto
