#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace brevanto {

// A font as a tag sets it, handed to the label's owner before use so that it may adjust it.
struct RFont final {
    QString Name;
    QColor Color;
    int Size = 0; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// A piece of a word in one font and colour.
struct RichFragment final {
    QString Text;
    QFont Font;
    QColor Color;
};

// One item of the rich label's text: a word (its fragments stand together, since no space lies
// between them), a line break, or the start of a line with its own alignment and offset.
struct RichLabelItem final {
    enum class Kind { Word, Break, Div };
    Kind kind = Kind::Word;
    std::vector<RichFragment> fragments;
    int extraWidth = 0; // room after the word (a closing italic tag leaves two spaces)
    Qt::Alignment align = Qt::AlignLeft;
    int offsetX = 0;
};

// Reads the label's small tag language (FONT, B, I, BR, DIV, BASEFONT, COLORCONSTS; names and
// attributes in any case; "</x>" or "<\x>" closes) into items. An angle bracket that starts no
// known tag is text. onFont sees every font a tag sets before it is used.
[[nodiscard]] std::vector<RichLabelItem> ParseRichText(const QString& text, const QFont& baseFont, const QColor& baseColor,
                                                  const std::function<void(RFont&)>& onFont = {});

// The label's text: header and caption each with their line breaks made spaces and trimmed,
// the header in front.
[[nodiscard]] QString RichLabelText(const QString& header, const QString& caption);

// Where a word too wide for a whole line is split: trailing vowels (and full stops) stay with
// the rest, and so does the letter before them. nullopt when no letter would be left in front.
[[nodiscard]] std::optional<std::pair<int, int>> HyphenSplit(const QString& word);

} // namespace brevanto
