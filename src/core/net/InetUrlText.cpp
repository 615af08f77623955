/*
 * Form-encodes text through the Windows-1251 code page, and extracts the last segment of a URL
 * path.
 */
#include "core/net/InetUrlText.h"

#include "core/errors/EncodingError.h"
#include "core/text/FormEncoding.h"
#include "core/text/Windows1251.h"

namespace brevanto {

QByteArray UrlEncode(const QString& text)
{
    return win1251::FormEncode(win1251::EncodeOrThrow(text));
}

QByteArray UrlEncodeSecret(const QString& text)
{
    // Checking first with the non-throwing Encode means UrlEncode below never throws with the
    // password's characters in its message.
    if (!win1251::Encode(text))
        throw EncodingError(QStringLiteral("Пароль содержит символы, которых нет в кодировке Windows-1251"));
    return UrlEncode(text);
}

QString UrlFileName(const QString& path)
{
    // With no "/", lastIndexOf gives -1 and the whole path comes back; "a/b/" gives an empty name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace brevanto
