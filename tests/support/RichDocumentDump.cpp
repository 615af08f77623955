/*
 * Writes a rich document as one line of blank-separated item codes. Empty paragraphs are checked
 * first and get only E, with no style or text.
 */
#include "RichDocumentDump.h"

#include "core/board/RichDocument.h"

namespace brevanto::test {

QString DumpRichDocument(const RichDocument& document)
{
    QString out;
    for (const RichItem& item : document.Items()) {
        if (!out.isEmpty())
            out += u' ';
        if (item.kind == RichItemKind::EmptyParagraph) {
            out += u'E';
            continue;
        }
        // startsParagraph wins over startsLine, so an item with both flags prints P.
        out += item.startsParagraph ? u'P' : item.startsLine ? u'L' : u'+';
        if (item.kind == RichItemKind::Picture)
            out += QLatin1StringView("img");
        else
            out += QString::number(item.style);
        out += u'"' + item.text + u'"';
    }
    return out;
}

} // namespace brevanto::test
