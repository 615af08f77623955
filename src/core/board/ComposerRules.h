#pragma once

#include <QString>
#include <optional>

namespace brevanto {

// The composer's rules that need no window: the subject's limit and counter, where an over-long
// subject goes, what the format buttons show and do to a style number, and how a quote is made.

inline constexpr int kSubjectLimit = 70;

// "(Осталось N символов)"; N is negative for a moment while an over-long subject is handled.
[[nodiscard]] QString CharCountText(qsizetype subjectLength);

// What becomes of a subject longer than the limit.
struct SubjectSplit final {
    QString Subject;  // what the subject field keeps
    QString IntoText; // put at the very start of the text; empty when the rest is dropped
    // No space or comma to break at: the whole subject went into the text on a line of its own
    // and the focus goes to the text.
    bool WholeSubject = false;
};

// nullopt when the subject fits. Without hyphenation the subject is cut to the limit; with it,
// the subject breaks after the last space or comma within the limit and the rest runs on into
// the text, or, with no such place, goes into the text whole and the subject reads "(+)".
[[nodiscard]] std::optional<SubjectSplit> SplitSubject(const QString& subject, bool hyphenation);

// The attributes the four format buttons show for a style number.
struct FormatButtons final {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    friend bool operator==(const FormatButtons&, const FormatButtons&) = default;
};
[[nodiscard]] FormatButtons FormatButtonsFor(int style);

// One format button's change of a selected piece: +bit sets the bit, -bit clears it; bits other
// than the font's four (link, quote) are never touched.
[[nodiscard]] int ConvertStyle(int style, int signedBit);
// The style of text typed next after a button's change with nothing selected: as ConvertStyle,
// and never a link, whose text the member cannot type into.
[[nodiscard]] int TypingStyle(int caretStyle, int signedBit);

// The source message's text as a quote: "> " before every line, every line ended with CR LF. A
// final line break adds no empty quoted line; an empty text quotes to nothing.
[[nodiscard]] QString QuoteText(const QString& text);

} // namespace brevanto
