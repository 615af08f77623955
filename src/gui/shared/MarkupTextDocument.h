#pragma once

#include "core/board/MarkupReader.h"

class QTextDocument;

namespace brevanto {

class MarkupPictureImages;
class MarkupStyleSet;
class RichDocument;

// Clears the text document and fills it with the content: one block per paragraph (paragraph
// style 1 for empty ones), U+2028 for a new line inside one, text in its numbered style, links
// as anchors to their own text, pictures as inline images named by their link (the name is the
// resource's name and the tooltip). A picture with no decoded image is left out.
void FillTextDocument(QTextDocument& document, const RichDocument& content, const MarkupStyleSet& styles,
                      const MarkupPictureImages& pictures);

// Reads a text document (as the member edited it) into content the markup writer takes: each
// block starts a paragraph, an empty block is an empty paragraph, U+2028 starts a new line,
// text keeps the style number of its format, images become pictures named like their image.
[[nodiscard]] RichDocument ReadTextDocument(const QTextDocument& document);

// Renders message markup into the text document, decoding cached pictures on the way.
void RenderMarkupToDocument(QTextDocument& document, const QString& markup, const MarkupStyleSet& styles,
                            MarkupRenderOptions options);

} // namespace brevanto
