/*
 * Implements the composer's QTextEdit subclass, which guards links against partial edits and
 * reduces incoming text to the numbered styles. LinkAt finds the whole link a character belongs to
 * by joining adjacent anchor fragments with the same href in one paragraph. SplitsLink and
 * SelectionSplitsLink build on it, and keyPressEvent, CutSelection, DeleteSelection and
 * insertFromMimeData consult them before an edit, beeping and refusing otherwise. LeaveLinkStyle
 * runs before ordinary typing and pasting so new characters never carry an anchor. Pasted HTML is
 * parsed into a scratch document and re-inserted fragment by fragment in the style FontStyleOf
 * derives.
 */
#include "gui/compose/ComposerEditor.h"

#include "core/board/MarkupStyles.h"
#include "gui/shared/MarkupStyleSet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace brevanto {

namespace {

// The style a foreign format stands for: its four font attributes, nothing else. A foreign link
// becomes plain text; the underline it is drawn with is the link's, not the writer's.
int FontStyleOf(const QTextCharFormat& format)
{
    using namespace style_bits;
    int style = 0;
    // Weight above Medium counts as bold, so DemiBold and heavier set the bit while Medium itself
    // does not.
    if (format.fontWeight() > QFont::Medium)
        style |= kBold;
    if (format.fontItalic())
        style |= kItalic;
    if (format.fontUnderline() && !format.isAnchor())
        style |= kUnderline;
    if (format.fontStrikeOut())
        style |= kStrikeOut;
    return style;
}

// Without the placeholders of pictures and other objects, which the markup has no form for.
QString CleanText(QString text)
{
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

// Whether a key press would change the text: one of the editing keys listed, or a printable
// character typed without Ctrl, Alt or Meta. Navigation and shortcuts return false and reach
// QTextEdit untouched.
bool EditsText(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return true;
    default:
        break;
    }
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

ComposerEditor::ComposerEditor(const MarkupStyleSet& styles, QWidget* parent)
    : QTextEdit(parent)
    , styles_(styles)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // Both the document default and the typing format come from style 0, so an empty editor starts
    // in plain text.
    document()->setDefaultFont(styles.TextStyle(0).font());
    setCurrentCharFormat(styles.TextStyle(0));
}

std::optional<LinkSpan> ComposerEditor::LinkAt(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    // A paragraph's end is no character of it: its format must not be read from the next one.
    if (!block.isValid() || position >= block.position() + block.length() - 1)
        return std::nullopt;
    std::optional<LinkSpan> span;
    QString href;
    // The span grows while each next fragment continues the same href; at any other fragment the
    // finished span is returned if it holds position, else dropped. Example: fragments [0,3) link
    // A, [3,5) link A bold, [5,8) plain, position 4: span [0,3) grows to [0,5), and at the plain
    // fragment 0 <= 4 < 5 returns [0,5).
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const int from = fragment.position();
        const int to = from + fragment.length();
        const QTextCharFormat format = fragment.charFormat();
        // Pieces of one link may differ in their other bits; they stay one link.
        if (span && span->To == from && format.isAnchor() && format.anchorHref() == href) {
            span->To = to;
            continue;
        }
        if (span && span->From <= position && position < span->To)
            return span;
        span.reset();
        if (format.isAnchor()) {
            span = LinkSpan{from, to};
            href = format.anchorHref();
        }
    }
    // The paragraph's last span has no following fragment to close it, so it is checked after the
    // loop.
    if (span && span->From <= position && position < span->To)
        return span;
    return std::nullopt;
}

bool ComposerEditor::SplitsLink(int position) const
{
    // The link of the character before the boundary; the boundary is inside only when that link
    // goes on past it. With link [2,6): SplitsLink(4) is true, while SplitsLink(2) and
    // SplitsLink(6) are false, since at 2 the character before is outside the link and at 6 the
    // link ends there.
    const std::optional<LinkSpan> before = LinkAt(position - 1);
    return before && before->To > position;
}

bool ComposerEditor::SelectionSplitsLink() const
{
    const QTextCursor cursor = textCursor();
    return SplitsLink(cursor.selectionStart()) || SplitsLink(cursor.selectionEnd());
}

void ComposerEditor::LeaveLinkStyle()
{
    const QTextCharFormat format = currentCharFormat();
    // Only an anchor format is replaced: the style number keeps its font bits and loses kLink, so
    // typing after a bold link goes on bold but unlinked.
    if (format.isAnchor())
        setCurrentCharFormat(styles_.TextStyle(MarkupStyleSet::StyleNumberOf(format) & ~style_bits::kLink));
}

bool ComposerEditor::CutSelection()
{
    if (SelectionSplitsLink()) {
        QApplication::beep();
        return false;
    }
    cut();
    return true;
}

bool ComposerEditor::DeleteSelection()
{
    if (SelectionSplitsLink()) {
        QApplication::beep();
        return false;
    }
    textCursor().removeSelectedText();
    return true;
}

bool ComposerEditor::RemoveIntoLink(const QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    const int caret = cursor.position();
    // Caret inside a link: removing one character would split it, so the key is consumed with a
    // beep.
    if (SplitsLink(caret)) {
        QApplication::beep();
        return true;
    }
    const bool back = event->key() == Qt::Key_Backspace;
    const bool word = event->modifiers() & Qt::ControlModifier;
    QTextCursor range = cursor;
    // Ctrl widens the step to a word: PreviousWord backwards, EndOfWord forwards.
    range.movePosition(back ? (word ? QTextCursor::PreviousWord : QTextCursor::PreviousCharacter)
                            : (word ? QTextCursor::EndOfWord : QTextCursor::NextCharacter),
                       QTextCursor::KeepAnchor);
    int from = range.selectionStart();
    int to = range.selectionEnd();
    // Backspace checks the first character it removes, Del the last; when that one is in a link
    // the range widens to the whole link. Caret at 6 after link [2,6): Backspace selects [5,6),
    // LinkAt(5) gives [2,6), and 2..6 is removed.
    const std::optional<LinkSpan> reached = back ? LinkAt(from) : LinkAt(to - 1);
    // from == to happens at the document's start or end, where the cursor cannot move; the editor
    // then handles the key.
    if (!reached || from == to)
        return false;
    from = std::min(from, reached->From);
    to = std::max(to, reached->To);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    LeaveLinkStyle();
    return true;
}

void ComposerEditor::ReplaceSelection(const QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    // One edit block, so a single undo brings back the removed selection and drops the typed text
    // together.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // After removal the caret may take a neighbouring link's format; stripping kLink keeps the new
    // text out of any link.
    QTextCharFormat format = cursor.charFormat();
    if (format.isAnchor())
        format = styles_.TextStyle(MarkupStyleSet::StyleNumberOf(format) & ~style_bits::kLink);
    // Enter starts a paragraph in paragraph style 0; any other key inserts its own text.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        cursor.insertBlock(styles_.ParagraphStyle(0), format);
    else
        cursor.insertText(event->text(), format);
    cursor.endEditBlock();
    setTextCursor(cursor);
    // The typing format stays what was just inserted, so the next key goes on in it.
    setCurrentCharFormat(format);
}

void ComposerEditor::keyPressEvent(QKeyEvent* event)
{
    // Read-only editors and keys that change nothing keep QTextEdit's own handling.
    if (isReadOnly() || !EditsText(event)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // With tabChangesFocus, Tab moves the focus and touches no text, so the link rules do not
    // apply.
    if (event->key() == Qt::Key_Tab && tabChangesFocus()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    const bool removes = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        if (SelectionSplitsLink()) {
            QApplication::beep();
            event->accept();
            return;
        }
        // Whether any selected character is in a link. Such a selection, already known not to cut
        // a link, is removed or replaced here so those links go whole; without links the default
        // handling runs.
        const bool holdsLink = [&] {
            for (int position = cursor.selectionStart(); position < cursor.selectionEnd(); ++position) {
                if (LinkAt(position))
                    return true;
            }
            return false;
        }();
        if (holdsLink) {
            if (removes)
                DeleteSelection();
            else
                ReplaceSelection(event);
            event->accept();
            return;
        }
    } else if (removes) {
        if (RemoveIntoLink(event)) {
            event->accept();
            return;
        }
    } else if (SplitsLink(cursor.position())) {
        QApplication::beep();
        event->accept();
        return;
    }
    // The default path: ordinary typing, with the typing format first cleared of any link.
    LeaveLinkStyle();
    QTextEdit::keyPressEvent(event);
}

bool ComposerEditor::canInsertFromMimeData(const QMimeData* source) const
{
    // Only text or HTML is taken, so pastes and drops of pictures or other data are refused
    // outright.
    return !isReadOnly() && (source->hasText() || source->hasHtml());
}

void ComposerEditor::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !(source->hasText() || source->hasHtml()))
        return;
    const QTextCursor cursor = textCursor();
    // With a selection both its ends are checked; without one, the caret.
    if (cursor.hasSelection() ? SelectionSplitsLink() : SplitsLink(cursor.position())) {
        QApplication::beep();
        return;
    }
    // The selection goes first: a style set while it is selected would be applied to it.
    textCursor().removeSelectedText();
    LeaveLinkStyle();
    if (source->hasHtml())
        InsertRich(source->html());
    else
        InsertPlain(source->text());
    ensureCursorVisible();
}

void ComposerEditor::InsertPlain(const QString& text)
{
    QString plain = text;
    // CR LF and lone CR become LF, so every line break reaches the cursor in one form.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor = textCursor();
    cursor.insertText(CleanText(plain), currentCharFormat());
    setTextCursor(cursor);
}

void ComposerEditor::InsertRich(const QString& html)
{
    // The HTML is parsed into a separate document that is only read; its formats never reach this
    // one.
    QTextDocument foreign;
    foreign.setHtml(html);
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    bool firstBlock = true;
    for (QTextBlock block = foreign.begin(); block.isValid(); block = block.next()) {
        // Each foreign paragraph after the first opens a new one in style 0; the first continues
        // at the caret, so a one-line paste stays inline.
        if (!firstBlock)
            cursor.insertBlock(styles_.ParagraphStyle(0), styles_.TextStyle(0));
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Picture fragments are skipped; any other fragment keeps only its text, in the style
            // FontStyleOf gives, which never carries kLink.
            if (!fragment.isValid() || fragment.charFormat().isImageFormat())
                continue;
            const QString text = CleanText(fragment.text());
            if (!text.isEmpty())
                cursor.insertText(text, styles_.TextStyle(FontStyleOf(fragment.charFormat())));
        }
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

} // namespace brevanto
