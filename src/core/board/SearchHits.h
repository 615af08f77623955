#pragma once

#include "core/store/MessageSearch.h"

#include <QStringView>

#include <vector>

namespace brevanto {

class RichDocument;

// A run of characters: where it starts and how many it holds.
struct TextRange final {
    qsizetype Start = 0;
    qsizetype Length = 0;

    [[nodiscard]] qsizetype End() const { return Start + Length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Where a search's words stand in one field of a message (its subject or its stored text), when
// that field holds every word as the search compares and so made the message a hit; nothing when
// it does not. Every place of every word is a range, in order; places that overlap make one range,
// places that only touch stay apart. An empty word marks nothing. With case a word is read as LIKE
// reads it: "_" takes one character, "%" the fewest that let the rest follow, and a "%" at either
// end takes none.
[[nodiscard]] std::vector<TextRange> SearchHitsIn(QStringView field, const SearchCondition& condition);

// The ranges of a stored message text moved to the places the pane shows them at, given the
// content the text was rendered to and where each of its items starts in the text
// (RenderMarkup's sources). The pane counts one place before every paragraph but the first and
// before every new line, one for a picture, and the characters of a text; tags and line breaks
// the pane does not show hold none. A range with nothing shown goes; a range covering a tag or a
// line break holds what the pane shows between its ends.
[[nodiscard]] std::vector<TextRange> ShownRanges(const std::vector<TextRange>& stored, const RichDocument& content,
                                                 const std::vector<qsizetype>& sources);

} // namespace brevanto
