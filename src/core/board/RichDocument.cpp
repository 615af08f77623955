/*
 * Appends items to the document's ordered list. Each adder fixes the item's kind and style fields.
 */
#include "core/board/RichDocument.h"

#include <utility>

namespace brevanto {

void RichDocument::AddText(QString text, int style, bool startsParagraph, bool startsLine)
{
    // startsLine is dropped when startsParagraph is set, so no item counts as both a new paragraph
    // and a new line.
    items_.push_back({RichItemKind::Text, style, startsParagraph, startsLine && !startsParagraph,
                      std::move(text), {}});
}

void RichDocument::AddEmptyParagraph()
{
    items_.push_back({RichItemKind::EmptyParagraph, 0, true, false, {}, {}});
}

void RichDocument::AddPicture(QString name, QString fileName, bool startsParagraph, bool startsLine)
{
    items_.push_back({RichItemKind::Picture, 0, startsParagraph, startsLine && !startsParagraph,
                      std::move(name), std::move(fileName)});
}

} // namespace brevanto
