#pragma once

#include <QTextEdit>

class QMimeData;

namespace brevanto {

class MarkupStyleSet;

// The composer's text editor: rich text in the 64 numbered styles only. Link text is protected:
// it cannot be typed into, cut, deleted, split or joined, and typing after a link does not
// continue it. What comes in from the clipboard or a drop is reduced to text in the numbered
// styles: pictures, links and foreign formatting never enter.
class ComposerEditor final : public QTextEdit {
    Q_OBJECT
public:
    ComposerEditor(const MarkupStyleSet& styles, QWidget* parent = nullptr);

    // Whether removing the selection (or the text between from and to) would change a link.
    [[nodiscard]] bool SelectionTouchesLink() const;
    [[nodiscard]] bool RangeTouchesLink(int from, int to) const;
    // Whether text put in at the caret would land inside a link.
    [[nodiscard]] bool CaretInsideLink() const;

    // The edit commands under the link protection; each returns false when it refused.
    bool CutSelection();
    bool DeleteSelection();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    [[nodiscard]] bool IsLinkAt(int position) const;
    // Text typed next takes the style at the caret, but never a link's.
    void LeaveLinkStyle();
    void InsertRich(const QString& html);
    void InsertPlain(const QString& text);

    const MarkupStyleSet& styles_;
};

} // namespace brevanto
