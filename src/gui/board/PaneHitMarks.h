#pragma once

#include "core/board/MessageRef.h"
#include "core/board/SearchHits.h"
#include "core/store/MessageSearch.h"

#include <QColor>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QTextBrowser;

namespace brevanto {

class BoardActions;
class RichDocument;

// What made a shown message a search hit, marked in the message pane: the words on a highlight
// behind the subject and the text, and the commands that select the next or the previous hit of
// the text, going round at either end. The marks are drawn over the widgets' content and are no
// part of it, so copying from the pane never carries them.
class PaneHitMarks final : public QObject {
    Q_OBJECT
public:
    // The search to mark for a message: its condition while the message is a hit shown among
    // the search's results, else nullopt.
    using HitCondition = std::function<std::optional<SearchCondition>(int messageId)>;

    static inline const QColor kHighlight{255, 232, 64};

    PaneHitMarks(QLabel* laSubj, QTextBrowser* meMsgText, BoardActions& actions, QObject* parent = nullptr);

    void SetHitCondition(HitCondition condition) { hitCondition_ = std::move(condition); }

    // Marks the message shown: its header, and its stored text as rendered into content, whose
    // items start at sources in the text. No message clears the marks.
    void Mark(const std::optional<MessageRef>& message, const QString& markup, const RichDocument& content,
              const std::vector<qsizetype>& sources);
    void Clear();

    // Selects the first hit after the viewer's caret or selection (going forward) or the last
    // one before it, and brings it into view.
    void GoToHit(bool forward);

    // The text's hits at the viewer's positions, in order.
    [[nodiscard]] const std::vector<TextRange>& TextHits() const { return textHits_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTextHits();
    void PaintSubjectHits();

    QLabel* laSubj_;
    QTextBrowser* meMsgText_;
    BoardActions& actions_;
    HitCondition hitCondition_;
    std::vector<TextRange> subjectHits_;
    std::vector<TextRange> textHits_;
};

} // namespace brevanto
