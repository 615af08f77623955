/*
 * Tests the settings scrambling: ScrambleText adds one to each character's Windows-1251 code and
 * UnscrambleText subtracts it, with code 255 wrapping to 1 so that no scrambled character has code
 * 0. Characters outside the code page pass through unchanged. Codes builds text from raw code-page
 * codes for results that have no handy literal.
 */
#include "core/settings/Scramble.h"
#include "core/text/Windows1251.h"

#include <gtest/gtest.h>

namespace brevanto {
namespace {

QString Codes(std::initializer_list<unsigned char> codes)
{
    QString text;
    for (const unsigned char code : codes)
        text.append(Windows1251Char(code));
    return text;
}

TEST(Scramble, AddsOneToEveryWindows1251Code)
{
    const struct {
        QString plain;
        QString scrambled;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("bcd")},
        {QString(), QString()},
        {QStringLiteral("Az09 "), QStringLiteral("B{1:!")},
        {QStringLiteral("абв"), QStringLiteral("бвг")},
        {QStringLiteral("ю"), QStringLiteral("я")},           // 254 -> 255
        {QStringLiteral("я"), Codes({1})},                     // 255 would be 0: stored as 1
        {QStringLiteral("Яя"), Codes({0xe0, 1})},
        {QStringLiteral("—"), Codes({0x98})},                  // 0x97 -> the code page's unused 0x98
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrambleText(c.plain), c.scrambled) << c.plain.toStdString();
        // Each pair is checked both ways, so unscrambling must exactly undo scrambling on these
        // inputs.
        EXPECT_EQ(UnscrambleText(c.scrambled), c.plain) << c.plain.toStdString();
    }
}

TEST(Scramble, EveryCodeButZeroComesBack)
{
    // Starts at 1 because code 0 is never produced by scrambling; it is checked on its own below.
    for (int code = 1; code < 256; ++code) {
        const QString plain = Codes({static_cast<unsigned char>(code)});
        const QString scrambled = ScrambleText(plain);
        ASSERT_EQ(scrambled.size(), 1);
        EXPECT_NE(Windows1251Code(scrambled.at(0)), std::optional<unsigned char>(0)) << code;
        EXPECT_EQ(UnscrambleText(scrambled), plain) << code;
    }
    // Code 0 read from a file still unscrambles by the wrapping rule.
    EXPECT_EQ(UnscrambleText(Codes({0})), QStringLiteral("я"));
}

TEST(Scramble, LeavesCharactersOutsideTheCodePage)
{
    // The unmapped character keeps its place while the one before it shifts.
    EXPECT_EQ(ScrambleText(QStringLiteral("a漢")), QStringLiteral("b漢"));
}

} // namespace
} // namespace brevanto
