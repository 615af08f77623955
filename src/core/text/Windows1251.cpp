/*
 * Converts between Windows-1251 bytes and Qt text through one lazily built table. Decoding indexes
 * a 256-entry character array. Encoding looks up a UTF-16 unit in a two-level table, keyed first
 * by its high byte and then by its low byte. Decode, Encode, the lists of unencodable characters
 * and the log encoding all share the table. The last two walk the text by code point, so a
 * surrogate pair is judged as one character.
 */
#include "core/text/Windows1251.h"

#include <QSet>
#include <QStringDecoder>

#include <array>
#include <memory>

namespace brevanto {

namespace {

// Qt's converter is asked once per code; every conversion afterwards is a table look-up, so that
// bulk work (reply fields, bind buffers) costs a look-up per character and nothing more.
class CodeTable final {
public:
    CodeTable()
    {
        // Stateless, so each single byte is decoded on its own, with nothing carried over from the
        // byte before.
        QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
        for (int code = 0; code < 256; ++code) {
            const char byte = static_cast<char>(code);
            const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
            // A byte that does not decode to exactly one UTF-16 unit is stored as the replacement
            // character.
            const QChar ch = decoded.size() == 1 ? decoded.at(0) : QChar(QChar::ReplacementCharacter);
            chars_[static_cast<std::size_t>(code)] = ch;
            // Pages are allocated only for the high bytes met: U+0410 lands in page 0x04, slot
            // 0x10.
            std::unique_ptr<Page>& page = pages_[ch.unicode() >> 8];
            if (!page) {
                page = std::make_unique<Page>();
                // Unset slots read as kNoCode, which Code reports as nullopt.
                page->fill(kNoCode);
            }
            (*page)[ch.unicode() & 0xFF] = static_cast<qint16>(code);
        }
    }

    [[nodiscard]] QChar Char(unsigned char code) const { return chars_[code]; }

    [[nodiscard]] std::optional<unsigned char> Code(QChar ch) const
    {
        // A missing page means no character with that high byte has a code.
        const Page* page = pages_[ch.unicode() >> 8].get();
        if (!page)
            return std::nullopt;
        const qint16 code = (*page)[ch.unicode() & 0xFF];
        if (code == kNoCode)
            return std::nullopt;
        return static_cast<unsigned char>(code);
    }

private:
    static constexpr qint16 kNoCode = -1;
    // Codes of the characters sharing one high byte; the code page touches only a few such pages.
    using Page = std::array<qint16, 256>;

    std::array<QChar, 256> chars_{};
    std::array<std::unique_ptr<Page>, 256> pages_{};
};

const CodeTable& Table()
{
    // Built on first use; C++ runs a function-local static's initialisation once, even with
    // several threads.
    static const CodeTable table;
    return table;
}

// The character starting at pos: a surrogate pair as one code point, anything else as one unit.
struct CodePoint final {
    char32_t value;
    qsizetype units;
};

CodePoint CodePointAt(QStringView text, qsizetype pos)
{
    const QChar first = text[pos];
    // A pair is formed only when a low surrogate follows, so a lone or trailing high surrogate
    // counts as one unit.
    if (first.isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(first, text[pos + 1]), 2};
    return {first.unicode(), 1};
}

} // namespace

QChar Windows1251Char(unsigned char code)
{
    return Table().Char(code);
}

std::optional<unsigned char> Windows1251Code(QChar ch)
{
    return Table().Code(ch);
}

namespace win1251 {

QString Decode(QByteArrayView bytes)
{
    const CodeTable& table = Table();
    // One character per byte, so the text has exactly the byte count.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = table.Char(static_cast<unsigned char>(byte));
    return text;
}

std::optional<QByteArray> Encode(QStringView text)
{
    const CodeTable& table = Table();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar ch : text) {
        const auto code = table.Code(ch);
        // The first character without a code fails the whole encoding; no partial bytes come back.
        if (!code)
            return std::nullopt;
        *out++ = static_cast<char>(*code);
    }
    return bytes;
}

QList<char32_t> UnencodableCodePoints(QStringView text)
{
    const CodeTable& table = Table();
    QList<char32_t> found;
    QSet<char32_t> seen;
    for (qsizetype pos = 0; pos < text.size();) {
        const CodePoint point = CodePointAt(text, pos);
        // A surrogate pair always counts as unencodable, since the table covers single units only;
        // seen keeps each code point once, in first-met order.
        if ((point.units > 1 || !table.Code(text[pos])) && !seen.contains(point.value)) {
            seen.insert(point.value);
            found.append(point.value);
        }
        pos += point.units;
    }
    return found;
}

QString Unencodable(QStringView text)
{
    QString found;
    for (const char32_t point : UnencodableCodePoints(text)) {
        // Code points above 0xFFFF are turned back into their surrogate pair.
        if (QChar::requiresSurrogates(point)) {
            found += QChar(QChar::highSurrogate(point));
            found += QChar(QChar::lowSurrogate(point));
        } else {
            found += QChar(static_cast<char16_t>(point));
        }
    }
    return found;
}

QByteArray EncodeForLog(QStringView text)
{
    const CodeTable& table = Table();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype pos = 0; pos < text.size();) {
        const CodePoint point = CodePointAt(text, pos);
        // Pairs skip the look-up and always take the escape.
        const auto code = point.units == 1 ? table.Code(text[pos]) : std::nullopt;
        if (code) {
            bytes += static_cast<char>(*code);
        } else {
            const QByteArray hex = QByteArray::number(static_cast<uint>(point.value), 16).toUpper();
            bytes += "\\u{" + hex.rightJustified(4, '0') + '}';
        }
        pos += point.units;
    }
    return bytes;
}

} // namespace win1251
} // namespace brevanto
