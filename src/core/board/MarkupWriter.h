#pragma once

#include <QString>

namespace brevanto {

class RichDocument;

// Turns rich-text content back into message markup. Tags come from the font of each item's
// text style; CR LF goes before every item (but the first) that starts a paragraph or a line.
// A picture named by an "http://" link is written as that link; other pictures are left out.
[[nodiscard]] QString EditorToMarkup(const RichDocument& document);

} // namespace brevanto
