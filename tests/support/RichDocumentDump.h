#pragma once

#include <QString>

namespace brevanto {
class RichDocument;
}

namespace brevanto::test {

// A one-line picture of a rich document for tables of expected results. Items are separated
// by blanks: P starts a paragraph, L a line inside one, + continues; then the style number
// and the text in double quotes. E is an empty paragraph; a picture is img and its name.
// Example: P1"bold" +0" and " E Pimg"http://h/p.png"
[[nodiscard]] QString DumpRichDocument(const RichDocument& document);

} // namespace brevanto::test
