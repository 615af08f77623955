/*
 * Converts between the rich item list and a QTextDocument in both directions. FillTextDocument
 * walks the items, opening a block at each paragraph start and a U+2028 at each line start, then
 * inserts text, anchors, or images taken from a MarkupPictureImages cache. ReadTextDocument
 * reverses this with BlockReader, turning blocks, separators, fragments and image characters back
 * into items. RenderMarkupToDocument runs the markup reader with a picture check that fills a
 * local cache, then fills the document from that same cache.
 */
#include "gui/shared/MarkupTextDocument.h"

#include "core/board/MarkupStyles.h"
#include "core/board/RichDocument.h"
#include "gui/shared/MarkupPictureImages.h"
#include "gui/shared/MarkupStyleSet.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace brevanto {

namespace {

constexpr QChar kLineSeparator = QChar::LineSeparator;

void InsertPicture(QTextCursor& cursor, const RichItem& item, const QImage& image)
{
    // The image is registered under the link text as its URL, and the format's name is that same
    // string, so the document resolves the inline image from its own resources.
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(item.text), image);
    QTextImageFormat format;
    format.setName(item.text);
    format.setToolTip(item.text);
    format.setWidth(image.width());
    format.setHeight(image.height());
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    cursor.insertImage(format);
}

// Reads the items of one block, splitting text at line separators.
class BlockReader final {
public:
    explicit BlockReader(RichDocument& content) : content_(content) {}

    void Read(const QTextBlock& block)
    {
        // One reader serves every block, so the flags are reset here. Each block begins with a
        // paragraph start.
        newParagraph_ = true;
        newLine_ = false;
        int style = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            if (format.isImageFormat()) {
                const QString name = format.toImageFormat().name();
                // A fragment with n image characters adds n pictures. Only the first one carries
                // the block's paragraph or line start.
                for (qsizetype n = text.size(); n > 0; --n) {
                    content_.AddPicture(name, QString(), newParagraph_, newLine_);
                    newParagraph_ = newLine_ = false;
                }
                continue;
            }
            // Kept across fragments so that an empty trailing line takes the style of the block's
            // last text.
            style = MarkupStyleSet::StyleNumberOf(format);
            ReadText(text, style);
        }
        // A block that added nothing becomes an empty paragraph. For "a" followed by a separator,
        // the pending line start still gets an empty text item, so the last line is not lost.
        if (newParagraph_)
            content_.AddEmptyParagraph();
        else if (newLine_)
            Add(QString(), style);
    }

private:
    void ReadText(QStringView text, int style)
    {
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = text.indexOf(kLineSeparator, start);
            // The piece runs up to the next separator, or to the end of the text when none is
            // left.
            const QStringView piece = end < 0 ? text.sliced(start) : text.sliced(start, end - start);
            if (!piece.isEmpty())
                Add(piece.toString(), style);
            if (end < 0)
                return;
            // A line with nothing on it still ends where the separator stands.
            if (newParagraph_ || newLine_)
                Add(QString(), style);
            // For "a", separator, separator, "b" this gives "a", then an empty line item, then "b"
            // starting a line. A separator at the very start of a block gives an empty item that
            // starts the paragraph.
            newLine_ = true;
            start = end + 1;
        }
    }

    void Add(QString text, int style)
    {
        // Clearing both flags means only the first item after a break carries that break.
        content_.AddText(std::move(text), style, newParagraph_, newLine_);
        newParagraph_ = newLine_ = false;
    }

    RichDocument& content_;
    bool newParagraph_ = true;
    bool newLine_ = false;
};

} // namespace

void FillTextDocument(QTextDocument& document, const RichDocument& content, const MarkupStyleSet& styles,
                      const MarkupPictureImages& pictures)
{
    document.clear();
    QTextCursor cursor(&document);
    // The whole fill becomes one undo step.
    cursor.beginEditBlock();
    bool firstBlock = true;
    for (const RichItem& item : content.Items()) {
        // A picture without a decoded image is skipped before any block or separator is inserted
        // for it.
        if (item.kind == RichItemKind::Picture && pictures.Image(item.fileName).isNull())
            continue;
        const QTextCharFormat& format = styles.TextStyle(item.style);
        if (item.startsParagraph) {
            const QTextBlockFormat& paragraph = styles.ParagraphStyle(item.paragraphStyle());
            // The cleared document already holds one empty block. The first paragraph reformats
            // that block, because inserting would leave an empty block at the top.
            if (firstBlock) {
                cursor.setBlockFormat(paragraph);
                cursor.setBlockCharFormat(format);
            } else {
                cursor.insertBlock(paragraph, format);
            }
        } else if (item.startsLine) {
            cursor.insertText(QString(kLineSeparator), format);
        }
        // Set after any item, even one that does not start a paragraph, so every later paragraph
        // start inserts a new block.
        firstBlock = false;

        switch (item.kind) {
        case RichItemKind::EmptyParagraph:
            break;
        case RichItemKind::Picture:
            InsertPicture(cursor, item, pictures.Image(item.fileName));
            break;
        case RichItemKind::Text:
            // TextStyle's anchor has no target, so each link item gets a copy of the format whose
            // href is its own text.
            if (IsLinkStyle(item.style)) {
                QTextCharFormat link = format;
                link.setAnchorHref(item.text);
                cursor.insertText(item.text, link);
            } else {
                cursor.insertText(item.text, format);
            }
            break;
        }
    }
    cursor.endEditBlock();
}

RichDocument ReadTextDocument(const QTextDocument& document)
{
    RichDocument content;
    BlockReader reader(content);
    // Every block is read in order, including a final empty one, which becomes an empty paragraph.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        reader.Read(block);
    return content;
}

void RenderMarkupToDocument(QTextDocument& document, const QString& markup, const MarkupStyleSet& styles,
                            MarkupRenderOptions options)
{
    MarkupPictureImages pictures;
    // The check refers to the local cache, which lives until FillTextDocument has read it. The
    // options are a copy, so the caller's check is untouched.
    options.pictureCheck = pictures.Check();
    RichDocument content;
    RenderMarkup(markup, content, options);
    FillTextDocument(document, content, styles, pictures);
}

} // namespace brevanto
