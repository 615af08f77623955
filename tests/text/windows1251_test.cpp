#include "core/errors/EncodingError.h"
#include "core/reports/ErrorText.h"
#include "core/text/Windows1251.h"

#include <gtest/gtest.h>

#include <QSet>

namespace brevanto::test {
namespace {

// Text from UTF-16 code units, so that unpaired surrogates can be written too.
QString Units(std::initializer_list<char16_t> units)
{
    QString text;
    for (const char16_t unit : units)
        text += QChar(unit);
    return text;
}

TEST(Windows1251, EveryCodeDecodesToOneCharacterThatEncodesBackToIt)
{
    // Each decoded unit is recorded here. A repeat would mean two bytes decode to one character,
    // and the round trip back could not restore both.
    QSet<char16_t> seen;
    QByteArray all;
    QString decodedOneByOne;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto byte = static_cast<unsigned char>(code);
        const QByteArray bytes(1, static_cast<char>(byte));
        const QString decoded = win1251::Decode(bytes);
        ASSERT_EQ(decoded.size(), 1);
        EXPECT_EQ(decoded.at(0), Windows1251Char(byte));
        // No byte may fall back to U+FFFD, including 0x98, the code without a letter.
        EXPECT_NE(decoded.at(0), QChar(QChar::ReplacementCharacter));
        EXPECT_FALSE(seen.contains(decoded.at(0).unicode())) << "two codes for one character";
        seen.insert(decoded.at(0).unicode());
        // All four encoders must agree on each single character. Unencodable must report nothing
        // for it.
        EXPECT_EQ(Windows1251Code(decoded.at(0)), std::optional<unsigned char>(byte));
        EXPECT_EQ(win1251::Encode(decoded), std::optional<QByteArray>(bytes));
        EXPECT_EQ(win1251::EncodeOrThrow(decoded), bytes);
        EXPECT_EQ(win1251::EncodeForLog(decoded), bytes);
        EXPECT_TRUE(win1251::Unencodable(decoded).isEmpty());
        // Both the bytes and the decoded text are accumulated here for the bulk check after the
        // loop.
        all += bytes;
        decodedOneByOne += decoded;
    }
    // In bulk as one by one: the code page is stateless.
    EXPECT_EQ(win1251::Decode(all), decodedOneByOne);
    EXPECT_EQ(win1251::Encode(decodedOneByOne), std::optional<QByteArray>(all));
}

TEST(Windows1251, CodesStandForTheCodePagesCharacters)
{
    const struct {
        const char* name;
        unsigned char code;
        char16_t ch;
    } cases[] = {
        {"zero", 0x00, u'\0'},
        {"Latin letter", 0x41, u'A'},
        {"delete", 0x7F, u'\x7F'},
        {"Serbian Dje", 0x80, u'Ђ'},
        {"euro", 0x88, u'€'},
        {"the one code without a letter stands for the control character", 0x98, u'\x98'},
        {"no-break space", 0xA0, u'\xA0'},
        {"capital Yo", 0xA8, u'Ё'},
        {"numero", 0xB9, u'№'},
        {"small yo", 0xB8, u'ё'},
        {"capital A", 0xC0, u'А'},
        {"small ya", 0xFF, u'я'},
    };
    // Each case is checked in both directions: code to character, and character back to code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Windows1251Char(c.code), QChar(c.ch));
        EXPECT_EQ(Windows1251Code(QChar(c.ch)), std::optional<unsigned char>(c.code));
    }
}

TEST(Windows1251, CharactersOutsideTheCodePageAreRefusedAndListedOnce)
{
    // The points are char32_t. A surrogate pair such as 😀 therefore counts as one code point,
    // U+1F600, while an unpaired surrogate is reported as its own unit, e.g. 0xD83D.
    const struct {
        const char* name;
        QString text;
        QString unencodable;
        QList<char32_t> points;
    } cases[] = {
        {"empty", QString(), QString(), {}},
        {"Cyrillic, euro and controls", QStringLiteral("Привет, €\t\r\n№"), QString(), {}},
        {"a Chinese character", QStringLiteral("a中b"), QStringLiteral("中"), {U'中'}},
        {"Greenlandic kra", QStringLiteral("ĸ"), QStringLiteral("ĸ"), {U'ĸ'}},
        {"a surrogate pair is one character", QStringLiteral("x😀y"), QStringLiteral("😀"), {U'😀'}},
        {"each once, in the order met", QStringLiteral("中😀a中ĸ😀ĸ"), QStringLiteral("中😀ĸ"), {U'中', U'😀', U'ĸ'}},
        {"the replacement character", QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD"), {U'\uFFFD'}},
        {"an unpaired high surrogate", Units({u'a', 0xD83D, u'b'}), Units({0xD83D}), {0xD83D}},
        {"an unpaired low surrogate", Units({0xDE00, u'b'}), Units({0xDE00}), {0xDE00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(win1251::Unencodable(c.text), c.unencodable);
        EXPECT_EQ(win1251::UnencodableCodePoints(c.text), c.points);
        // Encode yields a value exactly when no code point is unencodable.
        EXPECT_EQ(win1251::Encode(c.text).has_value(), c.points.isEmpty());
    }
}

TEST(Windows1251, SingleCharactersOutsideTheCodePageHaveNoCode)
{
    // This list includes the zero-width space and lone high and low surrogates. None of these has
    // a byte in the page.
    for (const char16_t ch : {u'中', u'ĸ', u'\uFFFD', u'\u200B', char16_t{0xD83D}, char16_t{0xDE00}}) {
        SCOPED_TRACE(static_cast<int>(ch));
        EXPECT_EQ(Windows1251Code(QChar(ch)), std::nullopt);
    }
}

TEST(Windows1251, EncodeOrThrowNamesTheCharactersForTheMember)
{
    const struct {
        const char* name;
        QString text;
        QString named;
    } cases[] = {
        {"one character", QStringLiteral("Цена 5 ¥"), QStringLiteral("¥ (U+00A5)")},
        {"each once with its code point", QStringLiteral("中 😀 中 ĸ"),
         QStringLiteral("中 (U+4E2D), 😀 (U+1F600), ĸ (U+0138)")},
        {"an invisible one", QStringLiteral("a\u200Bb"), QStringLiteral("\u200B (U+200B)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every message shares this prefix. It is followed by each character as "char (U+XXXX)",
        // joined by ", ", e.g. "中 (U+4E2D)".
        const QString expected = QStringLiteral("Текст содержит символы, которых нет в кодировке Windows-1251: ") + c.named;
        EXPECT_EQ(UnencodableMessage(c.text), expected);
        try {
            (void)win1251::EncodeOrThrow(c.text);
            // This line is reached only when EncodeOrThrow returned instead of throwing.
            ADD_FAILURE() << "no EncodingError";
        } catch (const Error& error) {
            // The catch is by the base Error, so this cast checks the concrete type. ErrorText
            // must then render the same text as Message.
            EXPECT_NE(dynamic_cast<const EncodingError*>(&error), nullptr);
            EXPECT_EQ(error.Message(), expected);
            EXPECT_EQ(ErrorText(error), expected);
        }
    }
}

TEST(Windows1251, LogsEscapeWhatTheCodePageCannotHold)
{
    const struct {
        const char* name;
        QString text;
        QByteArray logged;
    } cases[] = {
        {"encodable text as it is", QStringLiteral("Ёж € \\u{41}"), QByteArray("\xA8\xE6 \x88 \\u{41}")},
        {"a Chinese character", QStringLiteral("a中b"), QByteArray("a\\u{4E2D}b")},
        {"four digits at least", QStringLiteral("ĸ"), QByteArray("\\u{0138}")},
        {"a surrogate pair as its code point", QStringLiteral("😀!"), QByteArray("\\u{1F600}!")},
        {"an unpaired surrogate", Units({0xD83D, u'x'}), QByteArray("\\u{D83D}x")},
        {"every occurrence", QStringLiteral("中中"), QByteArray("\\u{4E2D}\\u{4E2D}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(win1251::EncodeForLog(c.text), c.logged);
    }
}

} // namespace
} // namespace brevanto::test
