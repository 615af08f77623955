/*
 * Marks a shown message's search hits: rectangles painted behind the subject label's text, extra
 * selections over the viewer's text, and commands that step through the text hits. Mark asks the
 * hit condition about the message and searches the subject part of the header line and the stored
 * markup. The markup hits are mapped to viewer positions through the rendered content and its
 * source offsets. ShowTextHits turns those positions into extra selections and enables the
 * commands only while text hits exist. The label's marks are drawn from the event filter on each
 * paint.
 */
#include "gui/board/PaneHitMarks.h"

#include "gui/shared/BoardActions.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTextBrowser>
#include <QTextCursor>

#include <algorithm>

namespace brevanto {

PaneHitMarks::PaneHitMarks(QLabel* laSubj, QTextBrowser* meMsgText, BoardActions& actions, QObject* parent)
    : QObject(parent)
    , laSubj_(laSubj)
    , meMsgText_(meMsgText)
    , actions_(actions)
{
    laSubj_->installEventFilter(this);
    connect(actions_.aSearchNextHit, &QAction::triggered, this, [this] { GoToHit(true); });
    connect(actions_.aSearchPreviousHit, &QAction::triggered, this, [this] { GoToHit(false); });
    // The commands are available from the start but stay disabled until a message with text hits
    // is marked.
    for (QAction* command : {actions_.aSearchNextHit, actions_.aSearchPreviousHit}) {
        actions_.SetAvailable(command, true);
        actions_.Enable(command, false);
    }
}

void PaneHitMarks::Mark(const std::optional<MessageRef>& message, const QString& markup,
                        const RichDocument& content, const std::vector<qsizetype>& sources)
{
    const std::optional<SearchCondition> condition =
        message && hitCondition_ ? hitCondition_(message->Id) : std::nullopt;
    if (!condition) {
        Clear();
        return;
    }
    // Only the subject part of the header line is searched. The line is cut at SubjLength, capped
    // at its length: a SubjLength of 40 on a 25-character line searches all 25.
    const QStringView subject = QStringView(message->Line).first(std::min(message->SubjLength, message->Line.size()));
    subjectHits_ = SearchHitsIn(subject, *condition);
    textHits_ = ShownRanges(SearchHitsIn(markup, *condition), content, sources);
    laSubj_->update();
    ShowTextHits();
}

void PaneHitMarks::Clear()
{
    // The label is repainted only when it had subject marks to remove.
    if (!subjectHits_.empty())
        laSubj_->update();
    subjectHits_.clear();
    textHits_.clear();
    ShowTextHits();
}

void PaneHitMarks::ShowTextHits()
{
    QList<QTextEdit::ExtraSelection> marks;
    for (const TextRange& hit : textHits_) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(meMsgText_->document());
        mark.cursor.setPosition(static_cast<int>(hit.Start));
        // Each hit becomes a selection from Start to End in document positions, which carries the
        // highlight.
        mark.cursor.setPosition(static_cast<int>(hit.End()), QTextCursor::KeepAnchor);
        mark.format.setBackground(kHighlight);
        marks << mark;
    }
    meMsgText_->setExtraSelections(marks);
    for (QAction* command : {actions_.aSearchNextHit, actions_.aSearchPreviousHit})
        actions_.Enable(command, !textHits_.empty());
}

void PaneHitMarks::GoToHit(bool forward)
{
    if (textHits_.empty())
        return;
    const QTextCursor caret = meMsgText_->textCursor();
    TextRange target;
    if (forward) {
        const auto next = std::find_if(textHits_.cbegin(), textHits_.cend(), [&caret](const TextRange& hit) {
            return hit.Start >= caret.selectionEnd();
        });
        // Going forward picks the first hit that starts at or after the selection end, else wraps
        // to the first hit. With hits at 5 and 20, a caret at 12 gives 20 and a caret at 25 gives
        // 5.
        target = next == textHits_.cend() ? textHits_.front() : *next;
    } else {
        const auto previous = std::find_if(textHits_.crbegin(), textHits_.crend(), [&caret](const TextRange& hit) {
            return hit.End() <= caret.selectionStart();
        });
        // Going back picks the last hit that ends at or before the selection start, else wraps to
        // the last hit.
        target = previous == textHits_.crend() ? textHits_.back() : *previous;
    }
    QTextCursor selection(meMsgText_->document());
    selection.setPosition(static_cast<int>(target.Start));
    selection.setPosition(static_cast<int>(target.End()), QTextCursor::KeepAnchor);
    // The hit becomes the selection, so the next step starts from its ends.
    meMsgText_->setTextCursor(selection);
    meMsgText_->ensureCursorVisible();
}

bool PaneHitMarks::eventFilter(QObject* watched, QEvent* event)
{
    // Drawn before the label draws its text, so the text stays on top.
    if (watched == laSubj_ && event->type() == QEvent::Paint && !subjectHits_.empty())
        PaintSubjectHits();
    return false;
}

void PaneHitMarks::PaintSubjectHits()
{
    const QString text = laSubj_->text();
    const QFontMetrics metrics(laSubj_->font());
    const int margin = laSubj_->margin();
    const QRect area = laSubj_->contentsRect().adjusted(margin, margin, -margin, -margin);
    const int top = area.top() + (area.height() - metrics.height()) / 2;
    QPainter painter(laSubj_);
    for (const TextRange& hit : subjectHits_) {
        // The x offsets are measured from the left of the contents area, and the rectangles are
        // centred vertically on one line of the label's font.
        const int left = area.left() + metrics.horizontalAdvance(text.left(hit.Start));
        const int right = area.left() + metrics.horizontalAdvance(text.left(hit.End()));
        painter.fillRect(QRect(left, top, right - left, metrics.height()), kHighlight);
    }
}

} // namespace brevanto
