#pragma once

#include "core/ui/UiHost.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace brevanto {

class ComposerEditor;
class MarkupStyleSet;

// The composer: the subject and the formatted text of a reply or a new theme, or of an unsent
// message being reworked, handed back in message markup. Its OK goes to the request's Accept,
// which stores the draft; when that refuses, the window stays open and says why. The same
// window shows one message read-only. A new window for every use; it stores nothing itself.
class TfmMsgAnswer final : public QDialog {
    Q_OBJECT
public:
    // Writing; a cancel of changed content asks through prompts whether to discard it.
    TfmMsgAnswer(ComposeRequest request, Prompts& prompts, QWidget* parent = nullptr);
    // Reading one message: inputs disabled, the subject shown whole.
    TfmMsgAnswer(const QString& authorLine, const QString& subject, const QString& text, QWidget* parent = nullptr);
    ~TfmMsgAnswer() override;

    // What OK took: the subject (a blank for an empty one) and the text in markup.
    [[nodiscard]] const QString& Subject() const { return subject_; }
    [[nodiscard]] const QString& Text() const { return text_; }
    // The editor's content in markup as it stands.
    [[nodiscard]] QString CurrentMarkup() const;

    void bbOkClick();
    void btnInsertTextClick();
    // Esc, "Отмена" and the window's close button: changed content is discarded only when the
    // member says so.
    void reject() override;
    void done(int result) override;
    // Whether the subject or the text differs from what the window opened with (content brought
    // back after a stop always counts as changed).
    [[nodiscard]] bool Changed() const;
    // The program stops: changed content is offered to the request's Accept, the request is told,
    // and the window closes without a question.
    void KeepAtStop();
    // Whether the window was closed by the member or by KeepAtStop, rather than by its event loop
    // ending under it (the program quitting).
    [[nodiscard]] bool Finished() const { return finished_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateWidgets();
    void CreateActions();
    void FormShow();
    void edSubjChange(const QString& subject);
    // After every change: what differs from the opening is handed to the request's Hold.
    void ContentChanged();
    void RunIntoText(const QString& text);
    void rveTextCurTextStyleChanged();
    void FormatButtonClicked(int bit, bool down);
    void ApplyFontBit(int signedBit);
    void alEditUpdate();
    // The field the edit commands act on: the subject or the text, whichever has the focus.
    [[nodiscard]] QWidget* EditTarget() const;
    void aUndoExecute();
    void aCutExecute();
    void aCopyExecute();
    void aPasteExecute();
    void aDeleteExecute();
    void aSelectAllExecute();
    void PasteIntoSubject();
    // A key the window handles before the field: true when it was taken.
    bool FormKeyDown(QKeyEvent* event);
    // The format button a key stands for while the text is edited (Ctrl+B, Ctrl+I, Ctrl+U,
    // Ctrl+Shift+S); null for other keys.
    [[nodiscard]] QToolButton* FormatButtonFor(const QKeySequence& pressed) const;

    ComposeRequest request_;
    Prompts* prompts_ = nullptr;
    bool viewMode_ = false;
    bool finished_ = false;
    // What the window held right after opening.
    QString openedSubject_;
    QString openedText_;
    bool shown_ = false;
    bool styleSwitching_ = false;
    QString subject_;
    QString text_;
    std::unique_ptr<MarkupStyleSet> rvsMsgEdit_;

    QLabel* laCharCount_ = nullptr;
    QLineEdit* edSubj_ = nullptr;
    QPushButton* btnInsertText_ = nullptr;
    QToolButton* sbBold_ = nullptr;
    QToolButton* sbItalic_ = nullptr;
    QToolButton* sbUnderline_ = nullptr;
    QToolButton* sbStrikeout_ = nullptr;
    ComposerEditor* rveText_ = nullptr;
    QLabel* laProblem_ = nullptr;
    QPushButton* bbOk_ = nullptr;
    QPushButton* bbCancel_ = nullptr;
    QMenu* pmEdit_ = nullptr;
    QAction* aUndo_ = nullptr;
    QAction* aCut_ = nullptr;
    QAction* aCopy_ = nullptr;
    QAction* aPaste_ = nullptr;
    QAction* aDelete_ = nullptr;
    QAction* aSelectAll_ = nullptr;
};

} // namespace brevanto
