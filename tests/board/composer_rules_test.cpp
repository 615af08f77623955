/*
 * Tests the composer's pure rules: the subject character counter, splitting an over-long subject,
 * changing the font bits of a style value, mapping a style to the four format buttons, and quoting
 * text. Every check calls a free function with a literal input and compares the result, so no
 * window or database is needed. MarkupStyles supplies the style_bits constants.
 */
#include "core/board/ComposerRules.h"
#include "core/board/MarkupStyles.h"

#include <gtest/gtest.h>

using namespace brevanto;

// The counter is 70 minus the length and is not clamped, so 71 characters give -1.
TEST(ComposerRules, CounterShowsWhatIsLeftOfSeventy)
{
    EXPECT_EQ(CharCountText(12), QStringLiteral("(Осталось 58 символов)"));
    EXPECT_EQ(CharCountText(0), QStringLiteral("(Осталось 70 символов)"));
    EXPECT_EQ(CharCountText(71), QStringLiteral("(Осталось -1 символов)"));
}

// With hyphenation off, an over-long subject is only cut to 70 characters. With it on, the subject
// breaks after the last space or comma within the first 70 characters, and that break character
// stays in the subject. In spaced the space is at index 63, so 64 characters stay and the ten b's
// move into the text. With no such break, the subject becomes (+), the whole subject goes into the
// text followed by CR LF, and WholeSubject is set.
TEST(ComposerRules, AnOverLongSubjectIsCutOrRunsOnIntoTheText)
{
    const QString word71(71, QLatin1Char('x'));
    const QString spaced = QString(63, QLatin1Char('a')) + QLatin1Char(' ') + QString(10, QLatin1Char('b'));
    const QString comma = QString(30, QLatin1Char('a')) + QLatin1Char(',') + QString(45, QLatin1Char('b'));
    // The space here is the 71st character, outside the first 70, so it gives no break.
    const QString lateSpace = QString(70, QLatin1Char('a')) + QLatin1Char(' ') + QLatin1Char('b');
    const struct {
        const char* name;
        QString subject;
        bool hyphenation;
        bool split;
        QString kept;
        QString intoText;
        bool whole;
    } cases[] = {
        {"seventy fit", QString(70, QLatin1Char('x')), true, false, {}, {}, false},
        {"cut without hyphenation", spaced, false, true, spaced.left(70), {}, false},
        {"no space or comma: all into the text", word71, true, true, QStringLiteral("(+)"),
         word71 + QStringLiteral("\r\n"), true},
        {"last space at 64 stays in the subject", spaced, true, true, spaced.left(64), spaced.mid(64), false},
        {"a comma breaks too", comma, true, true, comma.left(31), comma.mid(31), false},
        {"a space past seventy does not count", lateSpace, true, true, QStringLiteral("(+)"),
         lateSpace + QStringLiteral("\r\n"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SubjectSplit> split = SplitSubject(c.subject, c.hyphenation);
        // ASSERT ends the test on a mismatch, so split is never dereferenced when it is empty. A
        // subject of exactly 70 characters gives no split.
        ASSERT_EQ(split.has_value(), c.split);
        if (!split)
            continue;
        EXPECT_EQ(split->Subject, c.kept);
        EXPECT_EQ(split->IntoText, c.intoText);
        EXPECT_EQ(split->WholeSubject, c.whole);
    }
}

// A positive signedBit sets that bit and a negative one clears it. ConvertStyle keeps the link and
// quote bits as they are, while TypingStyle drops the link bit but keeps quote. For example, 63
// with -kItalic gives 61 from ConvertStyle (63 minus 2). TypingStyle gives 53, which is 61 without
// its link bit.
TEST(ComposerRules, FormatBitsChangeOnlyTheFontBitsOfAStyle)
{
    using namespace style_bits;
    const struct {
        const char* name;
        int style;
        int signedBit;
        int converted;
        int typing;
    } cases[] = {
        {"bold on plain", 0, kBold, 1, 1},
        {"bold on bold stays", 1, kBold, 1, 1},
        {"bold off keeps italic", 3, -kBold, 2, 2},
        {"strike-out is 32, not 8", 0, kStrikeOut, 32, 32},
        {"strike-out off", 33, -kStrikeOut, 1, 1},
        {"link keeps its link bit", kLink, kBold, kLink | kBold, kBold},
        {"link bit never cleared", kLink | kUnderline, -kUnderline, kLink, 0},
        {"quote keeps its quote bit", kQuote | kItalic, -kItalic, kQuote, kQuote},
        {"quote link with everything", 63, -kItalic, 61, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertStyle(c.style, c.signedBit), c.converted);
        EXPECT_EQ(TypingStyle(c.style, c.signedBit), c.typing);
    }
}

// The buttons are bold, italic, underline and strike-out in that order, read from bits 1, 2, 4 and
// 32. Bits 8 and 16 light no button.
TEST(ComposerRules, ButtonsFollowTheFourFontBits)
{
    EXPECT_EQ(FormatButtonsFor(0), (FormatButtons{}));
    EXPECT_EQ(FormatButtonsFor(1 | 4), (FormatButtons{true, false, true, false}));
    EXPECT_EQ(FormatButtonsFor(8 | 16 | 2), (FormatButtons{false, true, false, false}));
    EXPECT_EQ(FormatButtonsFor(32), (FormatButtons{false, false, false, true}));
}

TEST(ComposerRules, AQuotePrefixesEveryLineAndEndsEachWithCrLf)
{
    // Every line-break form (CR LF, a lone CR, a lone LF) ends a quoted line with CR LF, and every
    // line gets the > prefix.
    EXPECT_EQ(QuoteText(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("> a\r\n> b\r\n> c\r\n> d\r\n"));
    EXPECT_EQ(QuoteText(QStringLiteral("one")), QStringLiteral("> one\r\n"));
    const struct {
        const char* name;
        QString source;
        QString quote;
    } ends[] = {
        {"an empty source quotes to nothing", QString(), QString()},
        {"a final CR LF adds no empty line", QStringLiteral("a\r\nb\r\n"), QStringLiteral("> a\r\n> b\r\n")},
        {"a final lone LF or CR neither", QStringLiteral("a\n"), QStringLiteral("> a\r\n")},
        {"an empty line before the end stays", QStringLiteral("a\r\n\r\n"), QStringLiteral("> a\r\n> \r\n")},
        {"a source of one line break is one empty line", QStringLiteral("\r\n"), QStringLiteral("> \r\n")},
    };
    // A break at the very end closes the last line rather than opening an empty one, and an empty
    // source gives an empty quote.
    for (const auto& c : ends)
        EXPECT_EQ(QuoteText(c.source), c.quote) << c.name;
}
