#pragma once

#include "gui/report/RichLabelText.h"

#include <QSize>

#include <vector>

namespace brevanto {

// A word as it is placed: its fragments, its left edge within the line.
struct PlacedWord final {
    std::vector<RichFragment> fragments;
    int x = 0;
    int width = 0;
};

struct PlacedLine final {
    std::vector<PlacedWord> words;
    Qt::Alignment align = Qt::AlignLeft;
    int offsetX = 0;
    int top = 0;
    int ascent = 0;
    int height = 0;
    int width = 0; // from the line's start to the end of its last word
};

struct RichLayout final {
    std::vector<PlacedLine> lines;
    bool truncated = false; // the text ended early with "..."

    // The words as drawn, separated by spaces and lines by line breaks.
    [[nodiscard]] QString Text() const;
};

// Lays the items out in lines within the size: word by word, each line as high as its tallest
// word on one baseline; a word that does not fit starts the next line, a word wider than a
// whole line is hyphenated, and when fewer than two more lines would fit the word becomes
// "..." and the layout ends.
[[nodiscard]] RichLayout LayOutRichText(const std::vector<RichLabelItem>& items, const QSize& size, const QFont& baseFont);

} // namespace brevanto
