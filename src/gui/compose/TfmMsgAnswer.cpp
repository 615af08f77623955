/*
 * Implements the message composer window and, through its second constructor, a read-only viewer.
 * In compose mode a ComposeRequest's callbacks do the work: Accept judges and keeps a subject and
 * markup text, Hold receives each changed draft, Stopped is told when KeepAtStop closes,
 * SourceText gives the text to quote. FormShow loads the request on the first show and records the
 * opened state Changed compares against; CurrentMarkup converts the editor to markup on demand. An
 * event filter on the child widgets claims the window's keys before any shortcut and routes them
 * through FormKeyDown, while alEditUpdate keeps the edit actions matched to the focused field.
 */
#include "gui/compose/TfmMsgAnswer.h"

#include "core/board/ComposerRules.h"
#include "core/board/MarkupReader.h"
#include "core/board/MarkupStyles.h"
#include "core/board/MarkupWriter.h"
#include "core/board/RichDocument.h"
#include "gui/compose/ComposerEditor.h"
#include "gui/shared/DialogParts.h"
#include "gui/shared/MarkupStyleSet.h"
#include "gui/shared/MarkupTextDocument.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace brevanto {

namespace {

// The composer's text styles are drawn at the size designed for the set; the viewer's font size
// setting and its wheel steps do not reach them.
constexpr int kComposerFontSize = 10;
// What a paste into the subject keeps of the text after the caret.
constexpr int kSubjectTailKept = 255;
// A line edit's own ceiling: no limit of ours.
constexpr int kNoSubjectLimit = 32767;

// A nonzero sourceId gives the reply caption quoting the subject; zero gives the new-theme
// caption.
QString ComposeCaption(int sourceId, const QString& subject)
{
    // The caption's first letter is a Latin C; the member has always seen it so.
    const QString caption = QLatin1Char('C') + QStringLiteral("ообщение");
    if (sourceId != 0)
        return caption + QStringLiteral(" - ответ на \"%1\"").arg(subject);
    return caption + QStringLiteral(" - новая тема");
}

// Checkable, auto-raised and never focused: clicking it leaves the focus, and so the selection the
// bit applies to, in the editor.
QToolButton* FormatButton(const char* name, const QString& letter, const QString& hint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(letter);
    button->setToolTip(hint);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

bool IsCtrlEnter(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier);
}

// The keypad modifier is dropped, so a key pressed on the numeric keypad compares equal to the
// sequences listed for the actions and format buttons.
QKeySequence SequenceOf(const QKeyEvent* event)
{
    return QKeySequence(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
}

} // namespace

TfmMsgAnswer::TfmMsgAnswer(ComposeRequest request, Prompts& prompts, QWidget* parent)
    : QDialog(parent)
    , request_(std::move(request))
    , prompts_(&prompts)
    , rvsMsgEdit_(std::make_unique<MarkupStyleSet>(kComposerFontSize))
{
    CreateWidgets();
    CreateActions();
    // The limit is fixed when the window is made: a change of the setting reaches the next one.
    edSubj_->setMaxLength(request_.Hyphenation ? kNoSubjectLimit : kSubjectLimit);
    setWindowTitle(ComposeCaption(request_.SourceId, request_.Subject));
}

// The viewer takes no request callbacks and no prompts; viewMode_ keeps reject, OK, KeepAtStop and
// the draft tracking from reaching them.
TfmMsgAnswer::TfmMsgAnswer(const QString& authorLine, const QString& subject, const QString& text, QWidget* parent)
    : QDialog(parent)
    , viewMode_(true)
    , rvsMsgEdit_(std::make_unique<MarkupStyleSet>(kComposerFontSize))
{
    request_.Subject = subject;
    request_.Text = text;
    CreateWidgets();
    CreateActions();
    setWindowTitle(QStringLiteral("Сообщение от ") + authorLine);
    // Shown whole: a subject is read here, never cut or split.
    edSubj_->setMaxLength(kNoSubjectLimit);
    edSubj_->setReadOnly(true);
    edSubj_->setToolTip(subject);
    btnInsertText_->setEnabled(false);
    // The quote and format buttons are disabled; FormKeyDown checks isEnabled, so their keys do
    // nothing here either.
    for (QToolButton* button : {sbBold_, sbItalic_, sbUnderline_, sbStrikeout_})
        button->setEnabled(false);
    rveText_->setReadOnly(true);
}

TfmMsgAnswer::~TfmMsgAnswer() = default;

void TfmMsgAnswer::CreateWidgets()
{
    setObjectName(QStringLiteral("TfmMsgAnswer"));
    // Set here, for both constructors, since each passes only the parent to QDialog.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(450, 350);
    resize(452, 384);

    auto* laSubj = new QLabel(QStringLiteral("Тема"), this);
    laCharCount_ = new QLabel(this);
    laCharCount_->setObjectName(QStringLiteral("laCharCount"));
    edSubj_ = new QLineEdit(this);
    edSubj_->setObjectName(QStringLiteral("edSubj"));
    laSubj->setBuddy(edSubj_);

    btnInsertText_ = new QPushButton(QStringLiteral("Вставить текст исходного сообщения"), this);
    btnInsertText_->setObjectName(QStringLiteral("btnInsertText"));
    // Enter on a focused button presses that button; elsewhere it presses OK.
    btnInsertText_->setAutoDefault(true);
    sbBold_ = FormatButton("sbBold", QStringLiteral("Ж"), QStringLiteral("Полужирный (Ctrl+B)"), this);
    sbItalic_ = FormatButton("sbItalic", QStringLiteral("К"), QStringLiteral("Курсив (Ctrl+I)"), this);
    sbUnderline_ = FormatButton("sbUnderline", QStringLiteral("Ч"), QStringLiteral("Подчёркнутый (Ctrl+U)"), this);
    sbStrikeout_ = FormatButton("sbStrikeout", QStringLiteral("З"), QStringLiteral("Зачёркнутый (Ctrl+Shift+S)"),
                                this);
    QFont bold = sbBold_->font();
    bold.setBold(true);
    sbBold_->setFont(bold);
    QFont italic = sbItalic_->font();
    italic.setItalic(true);
    sbItalic_->setFont(italic);
    QFont underline = sbUnderline_->font();
    underline.setUnderline(true);
    sbUnderline_->setFont(underline);
    QFont strikeOut = sbStrikeout_->font();
    strikeOut.setStrikeOut(true);
    sbStrikeout_->setFont(strikeOut);

    auto* laText = new QLabel(QStringLiteral("Текст сообщения"), this);
    rveText_ = new ComposerEditor(*rvsMsgEdit_, this);
    rveText_->setObjectName(QStringLiteral("rveText"));
    laText->setBuddy(rveText_);

    laProblem_ = ProblemLabel(this);
    // A refusal names characters the member typed: never read as markup.
    laProblem_->setTextFormat(Qt::PlainText);

    bbOk_ = new QPushButton(QStringLiteral("ОК"), this);
    bbOk_->setObjectName(QStringLiteral("bbOk"));
    // OK is the default button; Cancel and the quote button are auto-default, so Enter presses
    // whichever of them has focus.
    bbOk_->setDefault(true);
    bbCancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    bbCancel_->setObjectName(QStringLiteral("bbCancel"));
    bbCancel_->setAutoDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(laSubj);
    top->addStretch();
    top->addWidget(laCharCount_);
    auto* tools = new QHBoxLayout;
    tools->addWidget(btnInsertText_);
    tools->addStretch();
    for (QToolButton* button : {sbBold_, sbItalic_, sbUnderline_, sbStrikeout_})
        tools->addWidget(button);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOk_);
    buttons->addWidget(bbCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(edSubj_);
    layout->addLayout(tools);
    layout->addWidget(laText);
    layout->addWidget(rveText_, 1);
    layout->addWidget(laProblem_);
    layout->addLayout(buttons);

    connect(edSubj_, &QLineEdit::textChanged, this, &TfmMsgAnswer::edSubjChange);
    connect(btnInsertText_, &QPushButton::clicked, this, &TfmMsgAnswer::btnInsertTextClick);
    connect(bbOk_, &QPushButton::clicked, this, &TfmMsgAnswer::bbOkClick);
    connect(bbCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbBold_, &QToolButton::clicked, this, [this](bool down) { FormatButtonClicked(style_bits::kBold, down); });
    connect(sbItalic_, &QToolButton::clicked, this,
            [this](bool down) { FormatButtonClicked(style_bits::kItalic, down); });
    connect(sbUnderline_, &QToolButton::clicked, this,
            [this](bool down) { FormatButtonClicked(style_bits::kUnderline, down); });
    connect(sbStrikeout_, &QToolButton::clicked, this,
            [this](bool down) { FormatButtonClicked(style_bits::kStrikeOut, down); });
    // Both signals: the format buttons follow the caret as it moves and as the typing format
    // changes.
    connect(rveText_, &QTextEdit::currentCharFormatChanged, this, &TfmMsgAnswer::rveTextCurTextStyleChanged);
    connect(rveText_, &QTextEdit::cursorPositionChanged, this, &TfmMsgAnswer::rveTextCurTextStyleChanged);

    // Every child existing at this point gets the filter, so the window's keys are caught in
    // whichever field has focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TfmMsgAnswer::CreateActions()
{
    pmEdit_ = new QMenu(this);
    pmEdit_->setObjectName(QStringLiteral("pmEdit"));
    // Builds one edit action with its caption, shortcuts and slot; the menu and FormKeyDown share
    // these actions.
    const auto make = [this](const char* name, const QString& caption, QList<QKeySequence> shortcuts,
                             void (TfmMsgAnswer::*execute)()) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(shortcuts);
        // The window dispatches the keys itself, before the fields see them.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, execute);
        return action;
    };
    aUndo_ = make("aUndo", QStringLiteral("Отменить"),
                  {QKeySequence(Qt::ALT | Qt::Key_Backspace), QKeySequence(Qt::CTRL | Qt::Key_Z)},
                  &TfmMsgAnswer::aUndoExecute);
    aCut_ = make("aCut", QStringLiteral("Вырезать"),
                 {QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_X)},
                 &TfmMsgAnswer::aCutExecute);
    aCopy_ = make("aCopy", QStringLiteral("Копировать"),
                  {QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_C)},
                  &TfmMsgAnswer::aCopyExecute);
    aPaste_ = make("aPaste", QStringLiteral("Вставить"),
                   {QKeySequence(Qt::SHIFT | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_V)},
                   &TfmMsgAnswer::aPasteExecute);
    aDelete_ = make("aDelete", QStringLiteral("Удалить"), {QKeySequence(Qt::Key_Delete)},
                    &TfmMsgAnswer::aDeleteExecute);
    aSelectAll_ = make("aSelectAll", QStringLiteral("Выделить все"), {QKeySequence(Qt::CTRL | Qt::Key_A)},
                       &TfmMsgAnswer::aSelectAllExecute);
    pmEdit_->addAction(aUndo_);
    pmEdit_->addSeparator();
    pmEdit_->addAction(aCut_);
    pmEdit_->addAction(aCopy_);
    pmEdit_->addAction(aPaste_);
    pmEdit_->addAction(aDelete_);
    pmEdit_->addSeparator();
    pmEdit_->addAction(aSelectAll_);

    // Both fields show pmEdit_ instead of their own menu; the field is focused first so
    // alEditUpdate and the commands act on it.
    for (QWidget* field : {static_cast<QWidget*>(edSubj_), static_cast<QWidget*>(rveText_)}) {
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(field, &QWidget::customContextMenuRequested, this, [this, field](const QPoint& at) {
            field->setFocus(Qt::PopupFocusReason);
            alEditUpdate();
            // A QTextEdit reports the request in its viewport's coordinates, so the mapping starts
            // from the viewport.
            const QWidget* origin = field == rveText_ ? rveText_->viewport() : field;
            pmEdit_->popup(origin->mapToGlobal(at));
        });
    }
    // The actions' enabled state is recomputed on every change of focus, clipboard, selection,
    // text or undo availability.
    connect(qApp, &QApplication::focusChanged, this, &TfmMsgAnswer::alEditUpdate);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TfmMsgAnswer::alEditUpdate);
    connect(edSubj_, &QLineEdit::selectionChanged, this, &TfmMsgAnswer::alEditUpdate);
    connect(edSubj_, &QLineEdit::textChanged, this, &TfmMsgAnswer::alEditUpdate);
    connect(rveText_, &QTextEdit::selectionChanged, this, &TfmMsgAnswer::alEditUpdate);
    connect(rveText_, &QTextEdit::textChanged, this, &TfmMsgAnswer::alEditUpdate);
    connect(rveText_, &QTextEdit::undoAvailable, this, &TfmMsgAnswer::alEditUpdate);
    alEditUpdate();
}

void TfmMsgAnswer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only; later shows leave the fields as they are.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfmMsgAnswer::FormShow()
{
    // Clears styleSwitching_, so rveTextCurTextStyleChanged updates the buttons again.
    styleSwitching_ = false;
    // The text first, so that the rest of an over-long subject runs on into it instead of being
    // cleared by the loading; that split moves the focus to the text.
    if (!request_.Text.isEmpty()) {
        MarkupRenderOptions options;
        options.EditorMode = true;
        RenderMarkupToDocument(*rveText_->document(), request_.Text, *rvsMsgEdit_, options);
    }
    edSubj_->setFocus();
    // setText runs edSubjChange, which may move the rest of an over-long subject into the text
    // loaded above; selectAll lets typing replace the subject.
    edSubj_->setText(request_.Subject);
    edSubj_->selectAll();
    // What the window opened with is not a step the member can undo.
    rveText_->document()->clearUndoRedoStacks();
    openedSubject_ = edSubj_->text();
    // Taken after loading and splitting, so Changed compares against what the window showed, not
    // the raw request.
    openedText_ = CurrentMarkup();
    if (!viewMode_) {
        // Connected only now, so loading hands no draft to Hold; the call after it passes the
        // draft at once when the request is already marked Unsaved.
        connect(edSubj_, &QLineEdit::textChanged, this, &TfmMsgAnswer::ContentChanged);
        connect(rveText_, &QTextEdit::textChanged, this, &TfmMsgAnswer::ContentChanged);
        ContentChanged();
    }
}

bool TfmMsgAnswer::Changed() const
{
    // Unsaved in the request counts as a change even with nothing typed, so closing still asks and
    // stopping still keeps.
    return request_.Unsaved || edSubj_->text() != openedSubject_ || CurrentMarkup() != openedText_;
}

void TfmMsgAnswer::ContentChanged()
{
    if (request_.Hold && Changed())
        request_.Hold(edSubj_->text(), CurrentMarkup());
}

void TfmMsgAnswer::reject()
{
    // Escape and Cancel come here; in compose mode with changes the window stays open unless the
    // member answers Yes.
    if (!viewMode_ && Changed()) {
        const Prompts::Button answer = prompts_->MessageBox(
            Prompts::BoxKind::Question, windowTitle(),
            QStringLiteral("Тема или текст сообщения изменены. Закрыть окно без сохранения? Написанное будет потеряно."),
            Prompts::Buttons::YesNo, Prompts::Button::No);
        if (answer != Prompts::Button::Yes)
            return;
    }
    QDialog::reject();
}

void TfmMsgAnswer::done(int result)
{
    // Every close passes here, including KeepAtStop's and the viewer's, so finished_ is set on
    // each of them.
    finished_ = true;
    QDialog::done(result);
}

void TfmMsgAnswer::KeepAtStop()
{
    // An empty subject goes as a single blank, as in bbOkClick; Accept's answer is ignored and the
    // window closes whatever it says.
    if (!viewMode_ && Changed() && request_.Accept)
        request_.Accept(edSubj_->text().isEmpty() ? QStringLiteral(" ") : edSubj_->text(), CurrentMarkup());
    if (request_.Stopped)
        request_.Stopped();
    // QDialog's own reject, not this class's, so no question is asked.
    QDialog::reject();
}

void TfmMsgAnswer::edSubjChange(const QString& subject)
{
    // A message being read has nothing left to count.
    if (viewMode_)
        return;
    // The count follows every change; SplitSubject then decides whether any of the subject moves.
    laCharCount_->setText(CharCountText(subject.size()));
    const std::optional<SubjectSplit> split = SplitSubject(subject, request_.Hyphenation);
    if (!split)
        return;
    if (!split->IntoText.isEmpty())
        RunIntoText(split->IntoText);
    const int caret = edSubj_->cursorPosition();
    edSubj_->setText(split->Subject);
    // The caret keeps its place, clamped to the shortened subject's end.
    edSubj_->setCursorPosition(std::min<int>(caret, int(split->Subject.size())));
    // Focus moves to the text when the whole subject went there, or when the caret stood in the
    // part that moved, so typing goes on there.
    if (split->WholeSubject || (!split->IntoText.isEmpty() && caret >= split->Subject.size()))
        rveText_->setFocus();
}

void TfmMsgAnswer::RunIntoText(const QString& text)
{
    // The subject's rest goes before everything the text holds; the caret stays right after
    // the first piece put in, where the member goes on typing.
    QTextCursor cursor(rveText_->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.beginEditBlock();
    // CR LF separated lines become paragraphs in style 0. Inserting "abc\r\ndef": caret becomes 3
    // after "abc", the break and "def" follow, and the caret returns to 3.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    int caret = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(rvsMsgEdit_->ParagraphStyle(0), rvsMsgEdit_->TextStyle(0));
        cursor.insertText(lines.at(i), rvsMsgEdit_->TextStyle(0));
        if (i == 0)
            caret = cursor.position();
    }
    cursor.endEditBlock();
    cursor.setPosition(caret);
    rveText_->setTextCursor(cursor);
}

void TfmMsgAnswer::rveTextCurTextStyleChanged()
{
    // While a format button applies its bit, the format changes it makes do not reset the buttons.
    if (styleSwitching_)
        return;
    // FormatButtonsFor turns the style number at the caret into the four buttons' states.
    const FormatButtons buttons = FormatButtonsFor(MarkupStyleSet::StyleNumberOf(rveText_->currentCharFormat()));
    sbBold_->setChecked(buttons.Bold);
    sbItalic_->setChecked(buttons.Italic);
    sbUnderline_->setChecked(buttons.Underline);
    sbStrikeout_->setChecked(buttons.StrikeOut);
}

void TfmMsgAnswer::FormatButtonClicked(int bit, bool down)
{
    styleSwitching_ = true;
    const auto done = qScopeGuard([this] { styleSwitching_ = false; });
    // The sign tells FormatButtonClicked's choice: a positive bit sets it, a negative one clears
    // it.
    ApplyFontBit(down ? bit : -bit);
    rveText_->setFocus();
}

void TfmMsgAnswer::ApplyFontBit(int signedBit)
{
    const QTextCursor selection = rveText_->textCursor();
    // Without a selection only the typing format changes, to the style TypingStyle gives.
    if (!selection.hasSelection()) {
        const int style = MarkupStyleSet::StyleNumberOf(rveText_->currentCharFormat());
        rveText_->setCurrentCharFormat(rvsMsgEdit_->TextStyle(TypingStyle(style, signedBit)));
        return;
    }
    struct Piece final {
        int From = 0;
        int To = 0;
        QTextCharFormat Format;
    };
    // The pieces are collected first and changed after, since setting formats while walking would
    // re-split the fragments under the iterators.
    std::vector<Piece> pieces;
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    for (QTextBlock block = rveText_->document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clipped to the selection, so a partly selected fragment changes only its selected
            // part; pictures keep their format.
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (!fragment.isValid() || start >= end || fragment.charFormat().isImageFormat())
                continue;
            pieces.push_back({start, end, fragment.charFormat()});
        }
    }
    // Repainting is suspended across the whole change; the guard turns it back on on every way
    // out.
    rveText_->setUpdatesEnabled(false);
    const auto repaint = qScopeGuard([this] { rveText_->setUpdatesEnabled(true); });
    QTextCursor cursor(rveText_->document());
    cursor.beginEditBlock();
    for (const Piece& piece : pieces) {
        QTextCharFormat format = rvsMsgEdit_->TextStyle(ConvertStyle(MarkupStyleSet::StyleNumberOf(piece.Format),
                                                                     signedBit));
        // A link keeps its href, so a change of its font bits never turns it into plain text.
        if (piece.Format.isAnchor())
            format.setAnchorHref(piece.Format.anchorHref());
        cursor.setPosition(piece.From);
        cursor.setPosition(piece.To, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    cursor.endEditBlock();
}

void TfmMsgAnswer::btnInsertTextClick()
{
    // Only a reply with a SourceText callback can quote, and the callback may still return
    // nothing.
    if (viewMode_ || request_.SourceId == 0 || !request_.SourceText)
        return;
    const std::optional<QString> source = request_.SourceText();
    if (!source)
        return;
    MarkupRenderOptions options;
    options.EditorMode = true;
    // The source goes through QuoteText and renders in editor mode, as FormShow renders the
    // request's text.
    RenderMarkupToDocument(*rveText_->document(), QuoteText(*source), *rvsMsgEdit_, options);
    rveText_->setFocus();
}

QString TfmMsgAnswer::CurrentMarkup() const
{
    return EditorToMarkup(ReadTextDocument(*rveText_->document()));
}

void TfmMsgAnswer::bbOkClick()
{
    if (viewMode_) {
        accept();
        return;
    }
    // An empty subject is sent as a single blank.
    const QString subject = edSubj_->text().isEmpty() ? QStringLiteral(" ") : edSubj_->text();
    const QString text = CurrentMarkup();
    const QString refusal = request_.Accept ? request_.Accept(subject, text) : QString();
    if (!refusal.isEmpty()) {
        laProblem_->setText(refusal);
        laProblem_->show();
        return;
    }
    // subject_ and text_ change only when Accept kept them; a refusal leaves everything typed in
    // place.
    subject_ = subject;
    text_ = text;
    accept();
}

QWidget* TfmMsgAnswer::EditTarget() const
{
    QWidget* focus = focusWidget();
    // The edit commands act only on the subject or the text; with the focus elsewhere they are all
    // disabled.
    return focus == edSubj_ || focus == rveText_ ? focus : nullptr;
}

void TfmMsgAnswer::alEditUpdate()
{
    const QWidget* target = EditTarget();
    const bool subj = target == edSubj_;
    const bool text = target == rveText_;
    const bool subjEditable = subj && !edSubj_->isReadOnly() && edSubj_->isEnabled();
    const bool textEditable = text && !rveText_->isReadOnly();
    const bool textSelection = text && rveText_->textCursor().hasSelection();
    const bool subjSelection = subj && edSubj_->hasSelectedText();
    const QTextDocument* document = rveText_->document();

    // Undo and cut need an editable field; copy and select-all also work on read-only fields, as
    // in the viewer.
    aUndo_->setEnabled((textEditable && document->isUndoAvailable()) || (subjEditable && edSubj_->isUndoAvailable()));
    aCut_->setEnabled((textEditable && textSelection) || (subjEditable && subjSelection));
    aCopy_->setEnabled(textSelection || subjSelection);
    aDelete_->setEnabled((textEditable && textSelection) || (subjEditable && subjSelection));
    // In the subject, paste is enabled whenever it is editable, without looking at the clipboard.
    aPaste_->setEnabled((textEditable && rveText_->canPaste()) || subjEditable);
    // The text has something to select when it holds more than one paragraph or any character.
    aSelectAll_->setEnabled((text && (document->blockCount() > 1 || !document->isEmpty()))
                            || (subj && !edSubj_->text().isEmpty()));
    // Del belongs to the command only while it can act; otherwise the field deletes a character.
    aDelete_->setShortcut(aDelete_->isEnabled() ? QKeySequence(Qt::Key_Delete) : QKeySequence());
}

void TfmMsgAnswer::aUndoExecute()
{
    if (EditTarget() == edSubj_)
        edSubj_->undo();
    else if (EditTarget() == rveText_)
        rveText_->undo();
}

void TfmMsgAnswer::aCutExecute()
{
    if (EditTarget() == edSubj_)
        edSubj_->cut();
    else if (EditTarget() == rveText_)
        rveText_->CutSelection();
}

void TfmMsgAnswer::aCopyExecute()
{
    if (EditTarget() == edSubj_)
        edSubj_->copy();
    else if (EditTarget() == rveText_)
        rveText_->copy();
}

void TfmMsgAnswer::aPasteExecute()
{
    if (EditTarget() == edSubj_)
        PasteIntoSubject();
    else if (EditTarget() == rveText_)
        rveText_->paste();
}

void TfmMsgAnswer::aDeleteExecute()
{
    if (EditTarget() == edSubj_)
        edSubj_->del();
    else if (EditTarget() == rveText_)
        rveText_->DeleteSelection();
}

void TfmMsgAnswer::aSelectAllExecute()
{
    if (EditTarget() == edSubj_)
        edSubj_->selectAll();
    else if (EditTarget() == rveText_)
        rveText_->selectAll();
}

void TfmMsgAnswer::PasteIntoSubject()
{
    // A subject is one line: line breaks of the pasted text become blanks.
    QString pasted = QApplication::clipboard()->text();
    pasted.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    pasted.replace(QLatin1Char('\r'), QLatin1Char(' '));
    pasted.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The selection goes first, so the caret stands at its start.
    if (edSubj_->hasSelectedText())
        edSubj_->del();
    // At most kSubjectTailKept characters after the caret survive: with a 300-character tail,
    // those past the 255th are dropped.
    const QString subject = edSubj_->text();
    const int caret = edSubj_->cursorPosition();
    const int after = caret + int(pasted.size());
    // Assigned whole, so the subject's limit and split apply as to any change.
    edSubj_->setText(subject.left(caret) + pasted + subject.mid(caret).left(kSubjectTailKept));
    // The caret goes right after the pasted text, clamped because the line edit may have cut the
    // text at its limit.
    edSubj_->setCursorPosition(std::min<int>(after, int(edSubj_->text().size())));
}

bool TfmMsgAnswer::FormKeyDown(QKeyEvent* event)
{
    // Ctrl+Enter sends and Escape closes from any widget of the window.
    if (IsCtrlEnter(event)) {
        bbOkClick();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // The other keys are the window's only while a field has focus.
    if (!EditTarget())
        return false;
    // The enabled states are refreshed first, so each command sees the current selection.
    alEditUpdate();
    const QKeySequence pressed = SequenceOf(event);
    if (QToolButton* button = FormatButtonFor(pressed)) {
        if (EditTarget() == rveText_ && button->isEnabled())
            button->click();
        // A format key is consumed only in the text; in the subject it goes on to the line edit.
        return EditTarget() == rveText_;
    }
    for (QAction* action : {aUndo_, aCut_, aCopy_, aPaste_, aDelete_, aSelectAll_}) {
        if (!action->shortcuts().contains(pressed))
            continue;
        if (action->isEnabled())
            action->trigger();
        // A matching edit key is consumed even while its action is disabled. Del matches only
        // while deleting is possible, since alEditUpdate clears its shortcut otherwise.
        return true;
    }
    return false;
}

QToolButton* TfmMsgAnswer::FormatButtonFor(const QKeySequence& pressed) const
{
    const std::pair<QKeySequence, QToolButton*> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_B), sbBold_},
        {QKeySequence(Qt::CTRL | Qt::Key_I), sbItalic_},
        {QKeySequence(Qt::CTRL | Qt::Key_U), sbUnderline_},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), sbStrikeout_},
    };
    for (const auto& [key, button] : keys) {
        if (key == pressed)
            return button;
    }
    return nullptr;
}

bool TfmMsgAnswer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The window takes these keys before any shortcut: they come back as key presses.
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed = SequenceOf(key);
        // The same keys FormKeyDown handles: Ctrl+Enter, Escape, the format keys and every edit
        // action's shortcuts.
        bool ours = IsCtrlEnter(key) || key->key() == Qt::Key_Escape || FormatButtonFor(pressed);
        for (QAction* action : {aUndo_, aCut_, aCopy_, aPaste_, aDelete_, aSelectAll_})
            ours = ours || action->shortcuts().contains(pressed);
        if (ours) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // A key FormKeyDown handled stops here, so the watched widget never sees it.
        if (FormKeyDown(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace brevanto
