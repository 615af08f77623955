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

namespace brevanto {

namespace {

// The style a foreign format stands for: its four font attributes, nothing else. A foreign link
// becomes plain text; the underline it is drawn with is the link's, not the writer's.
int FontStyleOf(const QTextCharFormat& format)
{
    using namespace style_bits;
    int style = 0;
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
    document()->setDefaultFont(styles.TextStyle(0).font());
    setCurrentCharFormat(styles.TextStyle(0));
}

bool ComposerEditor::IsLinkAt(int position) const
{
    if (position < 0 || position >= document()->characterCount() - 1)
        return false;
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat().isAnchor();
}

bool ComposerEditor::RangeTouchesLink(int from, int to) const
{
    for (int position = from; position < to; ++position) {
        if (IsLinkAt(position))
            return true;
    }
    return false;
}

bool ComposerEditor::SelectionTouchesLink() const
{
    const QTextCursor cursor = textCursor();
    return RangeTouchesLink(cursor.selectionStart(), cursor.selectionEnd());
}

bool ComposerEditor::CaretInsideLink() const
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return SelectionTouchesLink();
    const int position = cursor.position();
    return IsLinkAt(position - 1) && IsLinkAt(position);
}

void ComposerEditor::LeaveLinkStyle()
{
    const QTextCharFormat format = currentCharFormat();
    if (format.isAnchor())
        setCurrentCharFormat(styles_.TextStyle(MarkupStyleSet::StyleNumberOf(format) & ~style_bits::kLink));
}

bool ComposerEditor::CutSelection()
{
    if (SelectionTouchesLink()) {
        QApplication::beep();
        return false;
    }
    cut();
    return true;
}

bool ComposerEditor::DeleteSelection()
{
    if (SelectionTouchesLink()) {
        QApplication::beep();
        return false;
    }
    textCursor().removeSelectedText();
    return true;
}

void ComposerEditor::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly() || !EditsText(event)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Tab && tabChangesFocus()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    bool touches = false;
    if (cursor.hasSelection()) {
        touches = SelectionTouchesLink();
    } else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        const bool back = event->key() == Qt::Key_Backspace;
        const bool word = event->modifiers() & Qt::ControlModifier;
        QTextCursor range = cursor;
        range.movePosition(back ? (word ? QTextCursor::PreviousWord : QTextCursor::PreviousCharacter)
                                : (word ? QTextCursor::EndOfWord : QTextCursor::NextCharacter),
                           QTextCursor::KeepAnchor);
        touches = RangeTouchesLink(range.selectionStart(), range.selectionEnd());
    } else {
        touches = CaretInsideLink();
    }
    if (touches) {
        QApplication::beep();
        event->accept();
        return;
    }
    LeaveLinkStyle();
    QTextEdit::keyPressEvent(event);
}

bool ComposerEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return !isReadOnly() && (source->hasText() || source->hasHtml());
}

void ComposerEditor::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !(source->hasText() || source->hasHtml()))
        return;
    if (CaretInsideLink()) {
        QApplication::beep();
        return;
    }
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
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor = textCursor();
    cursor.insertText(CleanText(plain), currentCharFormat());
    setTextCursor(cursor);
}

void ComposerEditor::InsertRich(const QString& html)
{
    QTextDocument foreign;
    foreign.setHtml(html);
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    bool firstBlock = true;
    for (QTextBlock block = foreign.begin(); block.isValid(); block = block.next()) {
        if (!firstBlock)
            cursor.insertBlock(styles_.ParagraphStyle(0), styles_.TextStyle(0));
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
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
