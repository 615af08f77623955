/*
 * Window-free helpers for the composer: the counter text, the over-long subject split, and bit
 * arithmetic on the style numbers of MarkupStyles.
 */
#include "core/board/ComposerRules.h"

#include "core/board/MarkupStyles.h"

#include <QStringList>

namespace brevanto {

namespace {

constexpr int kFontBits = style_bits::kBold | style_bits::kItalic | style_bits::kUnderline | style_bits::kStrikeOut;

} // namespace

QString CharCountText(qsizetype subjectLength)
{
    return QStringLiteral("(Осталось %1 символов)").arg(kSubjectLimit - subjectLength);
}

std::optional<SubjectSplit> SplitSubject(const QString& subject, bool hyphenation)
{
    if (subject.size() <= kSubjectLimit)
        return std::nullopt;
    SubjectSplit split;
    if (!hyphenation) {
        split.Subject = subject.left(kSubjectLimit);
        return split;
    }
    const QString head = subject.left(kSubjectLimit);
    // lastIndexOf gives -1 for a missing sign, so max picks whichever of the two comes later.
    // Example: an 80-character subject with its last space at 60 keeps 61 characters, and
    // characters 61 to 79 go into the text.
    const qsizetype at = std::max(head.lastIndexOf(QLatin1Char(' ')), head.lastIndexOf(QLatin1Char(',')));
    // Neither a space nor a comma appears within the limit, so the whole subject plus CR LF leads
    // the text.
    if (at < 0) {
        split.Subject = QStringLiteral("(+)");
        split.IntoText = subject + QStringLiteral("\r\n");
        split.WholeSubject = true;
        return split;
    }
    split.Subject = subject.left(at + 1);
    split.IntoText = subject.mid(at + 1);
    return split;
}

FormatButtons FormatButtonsFor(int style)
{
    using namespace style_bits;
    return {(style & kBold) != 0, (style & kItalic) != 0, (style & kUnderline) != 0, (style & kStrikeOut) != 0};
}

int ConvertStyle(int style, int signedBit)
{
    // The sign is dropped and the value masked to the font bits, so a link or quote bit passed in
    // changes nothing. Example: -kBold clears bold, +kBold sets it, and 0 leaves the style
    // unchanged.
    const int bit = (signedBit < 0 ? -signedBit : signedBit) & kFontBits;
    return signedBit > 0 ? (style | bit) : (style & ~bit);
}

int TypingStyle(int caretStyle, int signedBit)
{
    // The link bit is removed before the change, so typing after a link never continues it.
    return ConvertStyle(caretStyle & ~style_bits::kLink, signedBit);
}

QString QuoteText(const QString& text)
{
    QString quote;
    if (text.isEmpty())
        return quote;
    QString lines = text;
    // CR LF is folded first so that it becomes a single break; a lone CR is folded afterwards.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A final line break ends the last line; it does not begin another one.
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    for (const QString& line : lines.split(QLatin1Char('\n')))
        quote += QStringLiteral("> ") + line + QStringLiteral("\r\n");
    return quote;
}

} // namespace brevanto
