/*
 * Moves each character's Windows-1251 code by one, up when storing and down when reading.
 * Characters outside the code page pass unchanged.
 */
#include "core/settings/Scramble.h"

#include "core/text/Windows1251.h"

namespace brevanto {

QString ScrambleText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        const auto code = Windows1251Code(ch);
        if (!code)
            result.append(ch);
        else
            result.append(Windows1251Char(*code == 255 ? 1 : static_cast<unsigned char>(*code + 1)));
    }
    return result;
}

QString UnscrambleText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        const auto code = Windows1251Code(ch);
        if (!code)
            result.append(ch);
        else
            result.append(Windows1251Char(*code <= 1 ? 255 : static_cast<unsigned char>(*code - 1)));
    }
    return result;
}

} // namespace brevanto
