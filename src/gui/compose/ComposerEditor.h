#pragma once

#include <QTextEdit>
#include <optional>

class QKeyEvent;
class QMimeData;

namespace brevanto {

class MarkupStyleSet;

// A link in the editor: its first position and the one after its last, within its paragraph.
struct LinkSpan {
    int From = 0;
    int To = 0;
};

// The composer's text editor: rich text in the 64 numbered styles only. Link text is protected:
// it cannot be typed into, split or partly cut or deleted, and typing after a link does not
// continue it; a link is removed only whole (a selection that covers it, or Backspace at its
// end, Del at its start). What comes in from the clipboard or a drop is reduced to text in the
// numbered styles: pictures, links and foreign formatting never enter.
class ComposerEditor final : public QTextEdit {
    Q_OBJECT
public:
    ComposerEditor(const MarkupStyleSet& styles, QWidget* parent = nullptr);

    // Whether the boundary at position falls inside a link (between two of its characters).
    [[nodiscard]] bool SplitsLink(int position) const;
    // Whether removing the selection would cut a link apart.
    [[nodiscard]] bool SelectionSplitsLink() const;

    // The edit commands under the link protection; each returns false when it refused.
    bool CutSelection();
    bool DeleteSelection();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The link the character at position belongs to; nothing for plain text and for a
    // paragraph's end.
    [[nodiscard]] std::optional<LinkSpan> LinkAt(int position) const;
    // Backspace or Del with nothing selected, when what it removes reaches into a link: the
    // whole link goes, or nothing when the caret stands inside it. False to leave the key to the
    // editor.
    bool RemoveIntoLink(const QKeyEvent* event);
    // Typing over a selection that holds whole links: one step, in a style that is not a link's.
    void ReplaceSelection(const QKeyEvent* event);
    // Text typed next takes the style at the caret, but never a link's.
    void LeaveLinkStyle();
    void InsertRich(const QString& html);
    void InsertPlain(const QString& text);

    const MarkupStyleSet& styles_;
};

} // namespace brevanto
