/*
 * Converts between Windows-1251 bytes and Unicode through one table, built on first use from Qt's
 * decoder. Decoding maps each byte through the table to one character. Encoding looks up each
 * character in the reverse hash and gives nullopt at the first one it lacks.
 */
#include "core/app/Windows1251.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace brevanto {

namespace {

struct CodeTable {
    std::array<QChar, 256> chars{};
    QHash<char16_t, unsigned char> codes;

    // A byte that the decoder does not turn into exactly one character is stored as the
    // replacement character. Codes are inserted in rising order and QHash::insert overwrites, so a
    // character shared by several codes maps back to the highest of them.
    CodeTable()
    {
        QStringDecoder decoder("windows-1251");
        for (int code = 0; code < 256; ++code) {
            const char byte = static_cast<char>(code);
            const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
            chars[static_cast<std::size_t>(code)] = decoded.size() == 1 ? decoded.at(0) : QChar(QChar::ReplacementCharacter);
            codes.insert(chars[static_cast<std::size_t>(code)].unicode(), static_cast<unsigned char>(code));
        }
    }
};

const CodeTable& Table()
{
    // The function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe.
    static const CodeTable table;
    return table;
}

} // namespace

QChar Windows1251Char(unsigned char code)
{
    return Table().chars[code];
}

std::optional<unsigned char> Windows1251Code(QChar ch)
{
    const auto& codes = Table().codes;
    const auto found = codes.constFind(ch.unicode());
    if (found == codes.constEnd())
        return std::nullopt;
    return *found;
}

QString DecodeWindows1251(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text.append(Windows1251Char(static_cast<unsigned char>(byte)));
    return text;
}

std::optional<QByteArray> EncodeWindows1251(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // The loop walks UTF-16 units, so a character outside the BMP arrives as two surrogates, and
    // the table built from single bytes holds neither of them.
    for (const QChar ch : text) {
        const auto code = Windows1251Code(ch);
        if (!code)
            return std::nullopt;
        bytes.append(static_cast<char>(*code));
    }
    return bytes;
}

} // namespace brevanto
