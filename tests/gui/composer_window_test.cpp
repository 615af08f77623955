/*
 * Drives the message composer window directly with synthetic keys, clicks and clipboard contents.
 * It checks the subject field, the rich text editor, the format buttons, the edit commands and
 * every way the window closes. Open builds the window from a ComposeRequest whose Accept, unless
 * the test brings its own, records each subject and text pair and answers with refusal_. window_
 * holds one composer at a time, so each Open replaces the last. Content is compared as markup
 * through CurrentMarkup or character by character with style numbers read back through
 * ReadTextDocument, and questions are answered by queuing buttons on ScriptedUiHost before the
 * action that asks.
 */
#include "core/board/RichDocument.h"
#include "core/store/DraftCheck.h"
#include "gui/shared/MarkupPictureImages.h"
#include "gui/shared/MarkupStyleSet.h"
#include "gui/shared/MarkupTextDocument.h"
#include "gui/compose/ComposerEditor.h"
#include "gui/app/GuiUiHost.h"
#include "gui/compose/TfmMsgAnswer.h"
#include "ScriptedUiHost.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace brevanto;

namespace {

// One piece of editor content: its text and style number.
using Piece = std::pair<QString, int>;

// Fixture holding the composer under test, the scripted UI host that answers its questions, and
// the record of Accept calls.
class ComposerWindow : public ::testing::Test {
protected:
    // A composer for writing, shown and active; Accept records its calls and answers with refusal_.
    TfmMsgAnswer& Open(ComposeRequest request)
    {
        // A request that already has an Accept callback keeps it; only otherwise is the recorder
        // installed.
        if (!request.Accept) {
            request.Accept = [this](const QString& subject, const QString& text) {
                accepted_.emplace_back(subject, text);
                return refusal_;
            };
        }
        // Assigning window_ destroys any composer from an earlier Open, so tests can reopen inside
        // loops.
        window_ = std::make_unique<TfmMsgAnswer>(std::move(request), ui_);
        Show();
        return *window_;
    }
    TfmMsgAnswer& Open(int sourceId, const QString& subject, bool hyphenation = false)
    {
        ComposeRequest request;
        request.SourceId = sourceId;
        request.Subject = subject;
        request.Hyphenation = hyphenation;
        return Open(std::move(request));
    }
    void Show()
    {
        window_->show();
        // Making the composer the active window lets focusWidget and the window's shortcuts
        // respond to the synthetic keys.
        QApplication::setActiveWindow(window_.get());
    }

    template <class W>
    [[nodiscard]] W* Widget(const char* name) const
    {
        W* widget = window_->findChild<W*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT: a missing widget fails the test while still returning nullptr
        // to the caller.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    [[nodiscard]] QLineEdit* Subject() const { return Widget<QLineEdit>("edSubj"); }
    [[nodiscard]] ComposerEditor* Editor() const { return Widget<ComposerEditor>("rveText"); }
    [[nodiscard]] QAction* Action(const char* name) const { return Widget<QAction>(name); }
    [[nodiscard]] QWidget* Focus() const { return window_->focusWidget(); }

    static void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &release);
    }
    // ASCII letters are sent with their upper-case key code, matching how Qt numbers letter keys.
    // Every other character goes as Key_unknown with the character only in the event text, which
    // is what the fields insert.
    static void Type(QWidget* target, const QString& text)
    {
        for (const QChar c : text)
            Key(target, c.isLetter() && c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown),
                Qt::NoModifier, QString(c));
    }
    // Types into whichever field has the focus, as the member's keyboard would.
    void TypeHere(const QString& text)
    {
        // Focus is asked again before each character, so a focus move in the middle of typing
        // sends the rest to the new field. This happens when an overlong subject runs into the
        // text.
        for (const QChar c : text)
            Type(Focus(), QString(c));
    }

    // Puts the pieces into the editor as one paragraph.
    void Fill(const std::vector<Piece>& pieces)
    {
        RichDocument content;
        bool first = true;
        for (const auto& [text, style] : pieces) {
            // Only the first piece passes true. Passing true again starts a new line, as
            // TheEndOfALineBeforeALinkIsPlainText relies on.
            content.AddText(text, style, first);
            first = false;
        }
        FillTextDocument(*Editor()->document(), content, styles_, MarkupPictureImages());
    }
    // The editor's text, one piece per character, with the style it stands in.
    [[nodiscard]] std::vector<Piece> Characters() const
    {
        std::vector<Piece> characters;
        // Splitting into single characters makes the comparison independent of how the document
        // merges or splits adjacent runs of the same style.
        const RichDocument content = ReadTextDocument(*Editor()->document());
        for (const RichItem& item : content.Items()) {
            for (const QChar c : item.text)
                characters.emplace_back(QString(c), item.style);
        }
        return characters;
    }
    // Builds the expected side in the same one-character form, so it can be compared with what the
    // editor holds.
    static std::vector<Piece> Characters(const std::vector<Piece>& pieces)
    {
        std::vector<Piece> characters;
        for (const auto& [text, style] : pieces) {
            for (const QChar c : text)
                characters.emplace_back(QString(c), style);
        }
        return characters;
    }
    void Select(int from, int to)
    {
        QTextCursor cursor(Editor()->document());
        cursor.setPosition(from);
        // The anchor stays at from and the cursor ends at to. Caret passes equal ends for an empty
        // selection.
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        Editor()->setTextCursor(cursor);
    }
    void Caret(int at) { Select(at, at); }

    MarkupStyleSet styles_{10};
    test::ScriptedUiHost ui_;
    std::unique_ptr<TfmMsgAnswer> window_;
    std::vector<std::pair<QString, QString>> accepted_;
    // Empty means Accept agrees; any other text is the refusal the window must show in laProblem.
    QString refusal_;
};

TEST_F(ComposerWindow, CaptionAndCounterTellWhatIsWrittenAndWhatIsLeft)
{
    TfmMsgAnswer& reply = Open(7, QStringLiteral("Двенадцать!!"));
    EXPECT_EQ(reply.windowTitle(), QStringLiteral("Cообщение - ответ на \"Двенадцать!!\""));
    EXPECT_EQ(reply.windowTitle().at(0), QLatin1Char('C')) << "the first letter is the Latin C";
    // The count is 70 minus the subject length: the 12 characters here leave 58, and the three
    // typed in the new theme below leave 67.
    EXPECT_EQ(Widget<QLabel>("laCharCount")->text(), QStringLiteral("(Осталось 58 символов)"));
    EXPECT_EQ(Subject()->selectedText(), QStringLiteral("Двенадцать!!"));

    TfmMsgAnswer& theme = Open(0, QString());
    EXPECT_EQ(theme.windowTitle(), QLatin1Char('C') + QStringLiteral("ообщение - новая тема"));
    EXPECT_EQ(Widget<QLabel>("laCharCount")->text(), QString()) << "empty until the subject changes";
    Type(Subject(), QStringLiteral("абв"));
    EXPECT_EQ(Widget<QLabel>("laCharCount")->text(), QStringLiteral("(Осталось 67 символов)"));
}

TEST_F(ComposerWindow, AnOverLongSubjectIsCutOrRunsOnIntoTheText)
{
    // 63 letters a, a blank at index 63, then 6 letters b: 70 characters, exactly the limit.
    const QString spaced = QString(63, QLatin1Char('a')) + QLatin1Char(' ') + QString(6, QLatin1Char('b'));
    const struct {
        const char* name;
        bool hyphenation;
        QString typed;      // typed one by one at the end of the subject
        int caretBack;      // the caret moved this far back before the last character
        QString subject;
        QString textStart;  // what the text's markup begins with
        bool focusInText;
    } cases[] = {
        {"71 characters without a blank go to the text whole", true, QString(71, QLatin1Char('x')), 0,
         QStringLiteral("(+)"), QString(71, QLatin1Char('x')) + QStringLiteral("\r\n"), true},
        {"the last blank at 64 stays in the subject", true, spaced + QStringLiteral("c"), 0, spaced.left(64),
         QStringLiteral("bbbbbbc"), true},
        {"typing inside the subject keeps the focus there", true, spaced + QStringLiteral("c"), 10,
         QString(60, QLatin1Char('a')) + QStringLiteral("caaa "), QStringLiteral("bbbbbb"), false},
        {"without hyphenation typing stops at 70", false, spaced + QStringLiteral("c"), 0, spaced, QString(), false},
    };
    // Case 1: 71 characters with no blank all go to the text, and the subject becomes "(+)". Case
    // 2: the 71st character splits the subject after its blank at 63, so 64 characters stay and
    // "bbbbbbc" leads the text. Case 3: c goes in at 60, the split after the blank keeps "…caaa "
    // in the subject, and the focus stays there. Case 4: without hyphenation the 71st character is
    // dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(0, QString(), c.hyphenation);
        Subject()->setFocus();
        Type(Subject(), c.typed.left(c.typed.size() - 1));
        // The caret is placed after all but the last character is typed, so only that character
        // lands at the moved position.
        Subject()->setCursorPosition(int(Subject()->text().size()) - c.caretBack);
        Type(Subject(), c.typed.right(1));
        EXPECT_EQ(Subject()->text(), c.subject);
        EXPECT_EQ(Widget<QLabel>("laCharCount")->text(),
                  QStringLiteral("(Осталось %1 символов)").arg(70 - c.subject.size()));
        EXPECT_TRUE(window_->CurrentMarkup().startsWith(c.textStart)) << window_->CurrentMarkup().toStdString();
        if (c.textStart.isEmpty()) {
            EXPECT_EQ(window_->CurrentMarkup(), QString());
        }
        EXPECT_EQ(Focus() == Editor(), c.focusInText);
    }
}

// A subject handed in at 80 characters is cut to 70 in the field, while the window title keeps it
// whole.
TEST_F(ComposerWindow, ALongSubjectGivenOnEntryIsCutWithoutHyphenation)
{
    const QString longSubject = QString(80, QLatin1Char('s'));
    Open(3, longSubject, false);
    EXPECT_EQ(Subject()->text(), longSubject.left(70));
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Cообщение - ответ на \"%1\"").arg(longSubject));
}

TEST_F(ComposerWindow, FormatButtonsFollowTheStyleAtTheCaret)
{
    Open(0, QString());
    // The style numbers combine the bits used in the next test: 5 is bold 1 plus underline 4, and
    // 34 is italic 2 plus strike-out 32. A caret after character 1, 3 or 5 reads the style of the
    // piece it follows.
    Fill({{QStringLiteral("ab"), 0}, {QStringLiteral("cd"), 5}, {QStringLiteral("ef"), 34}});
    const struct {
        const char* name;
        int caret;
        bool bold, italic, underline, strikeOut;
    } cases[] = {
        {"plain", 1, false, false, false, false},
        {"bold underline", 3, true, false, true, false},
        {"italic strike-out", 5, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Caret(c.caret);
        EXPECT_EQ(Widget<QToolButton>("sbBold")->isChecked(), c.bold);
        EXPECT_EQ(Widget<QToolButton>("sbItalic")->isChecked(), c.italic);
        EXPECT_EQ(Widget<QToolButton>("sbUnderline")->isChecked(), c.underline);
        EXPECT_EQ(Widget<QToolButton>("sbStrikeout")->isChecked(), c.strikeOut);
    }
}

TEST_F(ComposerWindow, AFormatButtonConvertsEverySelectedPieceAndSparesLinkAndQuoteBits)
{
    // The styles 8, 9, 16, 24 and 33 already carry bits beyond the four format bits. The
    // expectations only OR or clear the button's bit, so those other bits must survive both
    // clicks.
    const std::vector<Piece> pieces{{QStringLiteral("a"), 0},  {QStringLiteral("b"), 1},
                                    {QStringLiteral("http://h/l"), 8}, {QStringLiteral("q"), 16},
                                    {QStringLiteral("http://h/m"), 9}, {QStringLiteral("s"), 33},
                                    {QStringLiteral("http://h/n"), 24}, {QStringLiteral("z"), 7}};
    const struct {
        const char* name;
        const char* button;
        int bit;
    } cases[] = {
        {"bold", "sbBold", 1},
        {"italic", "sbItalic", 2},
        {"underline", "sbUnderline", 4},
        {"strike-out changes the number by 32", "sbStrikeout", 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(0, QString());
        Fill(pieces);
        // Everything but the last piece: partly formatted already.
        Select(0, int(Editor()->document()->characterCount()) - 2);
        auto* button = Widget<QToolButton>(c.button);
        // Unchecking first makes the first click turn the format on, whatever the caret position
        // had set the button to.
        button->setChecked(false);
        button->click();
        std::vector<Piece> on = pieces;
        for (size_t i = 0; i + 1 < on.size(); ++i)
            on[i].second |= c.bit;
        EXPECT_EQ(Characters(), Characters(on));

        // The second click takes the bit off every selected piece, including those that already
        // had it before the first click.
        button->click();
        std::vector<Piece> off = pieces;
        for (size_t i = 0; i + 1 < off.size(); ++i)
            off[i].second &= ~c.bit;
        EXPECT_EQ(Characters(), Characters(off));
        // Formatting never changes the plain text, links included.
        EXPECT_EQ(Editor()->document()->toPlainText(), QStringLiteral("abhttp://h/lqhttp://h/mshttp://h/nz"));
    }
}

TEST_F(ComposerWindow, WithNothingSelectedAButtonSetsTheStyleOfWhatIsTypedNext)
{
    Open(0, QString());
    Editor()->setFocus();
    TypeHere(QStringLiteral("a"));
    Widget<QToolButton>("sbBold")->click();
    TypeHere(QStringLiteral("b"));
    Widget<QToolButton>("sbStrikeout")->click();
    TypeHere(QStringLiteral("c"));
    Widget<QToolButton>("sbBold")->click();
    TypeHere(QStringLiteral("d"));
    // With nothing selected each click changes only the style of what is typed next: b is bold, c
    // is bold with strike-out, and d keeps only strike-out after bold is turned off.
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("a<B>b<S>c</S></B><S>d</S>"));

    // The same from the keyboard.
    Open(0, QString());
    Editor()->setFocus();
    TypeHere(QStringLiteral("a"));
    Key(Editor(), Qt::Key_B, Qt::ControlModifier);
    TypeHere(QStringLiteral("b"));
    Key(Editor(), Qt::Key_I, Qt::ControlModifier);
    TypeHere(QStringLiteral("c"));
    Key(Editor(), Qt::Key_B, Qt::ControlModifier);
    Key(Editor(), Qt::Key_I, Qt::ControlModifier);
    Key(Editor(), Qt::Key_U, Qt::ControlModifier);
    Key(Editor(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    TypeHere(QStringLiteral("d"));
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("a<B>b<I>c</I></B><U><S>d</S></U>"));
    EXPECT_TRUE(Widget<QToolButton>("sbUnderline")->isChecked());
}

TEST_F(ComposerWindow, TheQuoteButtonReplacesTheTextWithTheSourceQuoted)
{
    int asked = 0;
    ComposeRequest request;
    request.SourceId = 12;
    request.Subject = QStringLiteral("Тема");
    request.SourceText = [&asked]() -> std::optional<QString> {
        ++asked;
        return QStringLiteral("первая\r\n<B>вторая</B>");
    };
    Open(std::move(request));
    Editor()->setFocus();
    TypeHere(QStringLiteral("написанное"));
    auto* quote = Widget<QPushButton>("btnInsertText");
    // Two clicks ask the source twice but leave a single quote: each click replaces the editor's
    // text, and every source line gets the "> " prefix.
    quote->click();
    quote->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("> первая\r\n> <B>вторая</B>"));

    request = {};
    request.SourceText = [&asked]() -> std::optional<QString> {
        ++asked;
        return QStringLiteral("x");
    };
    // This request has no SourceId, so it is a new theme; the quote button neither asks for a
    // source nor changes the text.
    Open(std::move(request));
    Widget<QPushButton>("btnInsertText")->click();
    EXPECT_EQ(asked, 2) << "a new theme has nothing to quote";
    EXPECT_EQ(window_->CurrentMarkup(), QString());
}

TEST_F(ComposerWindow, CtrlEnterConfirmsWithoutALineBreakAndEscCancels)
{
    Open(1, QStringLiteral("Тема"));
    Editor()->setFocus();
    TypeHere(QStringLiteral("текст"));
    // Ctrl+Enter accepts, and the accepted text has no line break appended.
    Key(Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(window_->result(), QDialog::Accepted);
    ASSERT_EQ(accepted_.size(), 1u);
    EXPECT_EQ(accepted_.front(), std::make_pair(QStringLiteral("Тема"), QStringLiteral("текст")));
    EXPECT_EQ(window_->Text(), QStringLiteral("текст"));

    Open(1, QStringLiteral("Тема"));
    Editor()->setFocus();
    TypeHere(QStringLiteral("текст"));
    // Yes answers the question about discarding the changed text, so Escape closes the window as
    // Rejected without calling Accept.
    ui_.QueueAnswer(UiHost::Button::Yes);
    Key(Editor(), Qt::Key_Escape);
    EXPECT_EQ(window_->result(), QDialog::Rejected);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(accepted_.size(), 1u);

    Open(0, QString());
    Subject()->setFocus();
    Key(Subject(), Qt::Key_Return);
    EXPECT_EQ(window_->result(), QDialog::Accepted) << "Enter in the subject presses OK";
    EXPECT_EQ(accepted_.back().first, QStringLiteral(" ")) << "an empty subject is handed on as a blank";
}

TEST_F(ComposerWindow, EnterAndSpaceOnEachControlInTabOrderDoWhatThatControlSays)
{
    enum class Outcome { Confirmed, Cancelled, Quoted, TypedInSubject, TypedInText };
    const struct {
        // Tab order from the subject: quote button, editor, OK, Cancel. Return and Space on each
        // control must do what that control does, and only the editor takes Return as a line
        // break.
        const char* control; // reached by this many Tab presses from the subject
        int tabs;
        Qt::Key key;
        Outcome outcome;
    } cases[] = {
        {"edSubj", 0, Qt::Key_Return, Outcome::Confirmed},
        {"edSubj", 0, Qt::Key_Space, Outcome::TypedInSubject},
        {"btnInsertText", 1, Qt::Key_Return, Outcome::Quoted},
        {"btnInsertText", 1, Qt::Key_Space, Outcome::Quoted},
        {"rveText", 2, Qt::Key_Return, Outcome::TypedInText},
        {"rveText", 2, Qt::Key_Space, Outcome::TypedInText},
        {"bbOk", 3, Qt::Key_Return, Outcome::Confirmed},
        {"bbOk", 3, Qt::Key_Space, Outcome::Confirmed},
        {"bbOk", 3, Qt::Key_Enter, Outcome::Confirmed},
        {"bbCancel", 4, Qt::Key_Return, Outcome::Cancelled},
        {"bbCancel", 4, Qt::Key_Space, Outcome::Cancelled},
        {"bbCancel", 4, Qt::Key_Enter, Outcome::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.key == Qt::Key_Space ? " Space" : " Enter"));
        accepted_.clear();
        ComposeRequest request;
        request.SourceId = 5;
        request.Subject = QStringLiteral("Тема");
        request.SourceText = [] { return std::optional<QString>(QStringLiteral("исходный")); };
        Open(std::move(request));
        ASSERT_EQ(Focus(), Subject());
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(Focus(), Qt::Key_Tab);
        ASSERT_EQ(Focus()->objectName(), QString::fromLatin1(c.control));
        QTest::keyClick(Focus(), c.key);

        // Only confirming or cancelling closes the window; every other outcome leaves it open.
        const bool open = c.outcome != Outcome::Confirmed && c.outcome != Outcome::Cancelled;
        EXPECT_EQ(window_->isVisible(), open);
        EXPECT_EQ(accepted_.size(), c.outcome == Outcome::Confirmed ? 1u : 0u);
        if (!open) {
            EXPECT_EQ(window_->result(), c.outcome == Outcome::Confirmed ? QDialog::Accepted : QDialog::Rejected);
        }
        QString markup;
        if (c.outcome == Outcome::Quoted)
            markup = QStringLiteral("> исходный");
        else if (c.outcome == Outcome::TypedInText)
            markup = c.key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r\n");
        EXPECT_EQ(window_->CurrentMarkup(), markup);
        EXPECT_EQ(Subject()->text(), c.outcome == Outcome::TypedInSubject ? QStringLiteral(" ") : QStringLiteral("Тема"))
            << "the subject is selected on opening: a typed blank replaces it";
    }

    Open(1, QStringLiteral("Тема"));
    Editor()->setFocus();
    QTest::keyClick(Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(window_->result(), QDialog::Accepted) << "Ctrl+Enter in the text still confirms";
}

// Neither Ctrl+Z nor Alt+Backspace right after opening may undo the loaded subject or text, so
// Return still sends exactly the loaded draft.
TEST_F(ComposerWindow, UndoRightAfterOpeningChangesNothing)
{
    ComposeRequest request;
    request.SourceId = 9;
    request.Subject = QStringLiteral("Черновик");
    request.Text = QStringLiteral("<B>первая</B>\r\nвторая");
    Open(std::move(request));
    for (QWidget* field : {static_cast<QWidget*>(Editor()), static_cast<QWidget*>(Subject())}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace, Qt::AltModifier);
    }
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("<B>первая</B>\r\nвторая"));
    EXPECT_EQ(Subject()->text(), QStringLiteral("Черновик"));
    QTest::keyClick(Subject(), Qt::Key_Return);
    ASSERT_EQ(accepted_.size(), 1u);
    EXPECT_EQ(accepted_.front().second, QStringLiteral("<B>первая</B>\r\nвторая"));

    // What the member typed afterwards is undone as usual.
    request = {};
    request.Text = QStringLiteral("текст");
    Open(std::move(request));
    Editor()->setFocus();
    Editor()->moveCursor(QTextCursor::End);
    // One typed "!" undone by two Ctrl+Z: the first removes it, and the second finds nothing left
    // that may be undone and keeps the loaded text.
    QTest::keyClicks(Editor(), QStringLiteral("!"));
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("текст"));
}

TEST_F(ComposerWindow, ASubjectSplitOnOpeningRunsIntoTheLoadedTextWithTheFocusThere)
{
    ComposeRequest request;
    request.SourceId = 4;
    // 60 letters a, a blank at 60, an 11-letter word, a blank at 72, then a 4-letter word: 77
    // characters. Only the blank at 60 lies within the 70 allowed, so the subject keeps 61
    // characters and the rest is put before the loaded text.
    request.Subject = QString(60, QLatin1Char('a')) + QStringLiteral(" продолжение темы");
    request.Text = QStringLiteral("текст");
    request.Hyphenation = true;
    Open(std::move(request));
    EXPECT_EQ(Subject()->text(), QString(60, QLatin1Char('a')) + QLatin1Char(' '));
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("продолжение темытекст"));
    EXPECT_EQ(Focus(), Editor());

    Open(4, QStringLiteral("короткая"), true);
    EXPECT_EQ(Focus(), Subject()) << "a subject that fits keeps the focus";
}

TEST_F(ComposerWindow, CancellingChangedContentAsksFirstByEveryWayOut)
{
    // Each of the three ways out is tried against every case in the next table.
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"Esc", [this] { QTest::keyClick(Editor(), Qt::Key_Escape); }},
        {"Отмена", [this] { QTest::mouseClick(Widget<QPushButton>("bbCancel"), Qt::LeftButton); }},
        {"the window's close button", [this] { window_->close(); }},
    };
    const struct {
        const char* name;
        bool changeSubject;
        bool changeText;
        std::optional<UiHost::Button> answer; // nullopt: no question expected
        bool closed;
    } cases[] = {
        {"nothing changed closes at once", false, false, std::nullopt, true},
        {"a changed text, the member keeps it", false, true, UiHost::Button::No, false},
        {"a changed text, the member discards it", false, true, UiHost::Button::Yes, true},
        {"a changed subject, the member keeps it", true, false, UiHost::Button::No, false},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            // Boxes are cleared each round, so the size check counts only the question asked by
            // this round's exit.
            ui_.ClearBoxes();
            ComposeRequest request;
            request.SourceId = 3;
            request.Subject = QStringLiteral("Тема");
            request.Text = QStringLiteral("было");
            Open(std::move(request));
            if (c.changeSubject)
                TypeHere(QStringLiteral("Другая"));
            Editor()->setFocus();
            if (c.changeText)
                TypeHere(QStringLiteral("стало"));
            if (c.answer)
                ui_.QueueAnswer(*c.answer);
            // When a question is expected, No keeps the window open and Yes closes it; unchanged
            // content closes at once. Accept is never called.
            way.leave();

            ASSERT_EQ(ui_.Boxes().size(), c.answer ? 1u : 0u);
            if (c.answer) {
                EXPECT_EQ(ui_.Boxes().front().kind, UiHost::BoxKind::Question);
                EXPECT_EQ(ui_.Boxes().front().buttons, UiHost::Buttons::YesNo);
                EXPECT_EQ(ui_.Boxes().front().defaultButton, UiHost::Button::No) << "keeping is the default";
            }
            EXPECT_EQ(window_->isVisible(), !c.closed);
            EXPECT_TRUE(accepted_.empty());
        }
    }
}

TEST_F(ComposerWindow, AtAStopChangedContentIsOfferedToAcceptAndEveryChangeIsHeld)
{
    std::vector<std::pair<QString, QString>> held;
    int stopped = 0;
    const auto request = [&](const QString& text) {
        ComposeRequest r;
        r.SourceId = 3;
        r.Subject = QStringLiteral("Тема");
        r.Text = text;
        // Hold receives every change as it happens; Stopped counts the stops the window reports.
        r.Hold = [&held](const QString& s, const QString& t) { held.emplace_back(s, t); };
        r.Stopped = [&stopped] { ++stopped; };
        return r;
    };
    Open(request(QStringLiteral("было")));
    EXPECT_TRUE(held.empty()) << "what it opened with is stored already";
    Editor()->setFocus();
    Editor()->moveCursor(QTextCursor::End);
    TypeHere(QStringLiteral("!"));
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.back(), std::make_pair(QStringLiteral("Тема"), QStringLiteral("было!")));

    // At a stop the changed content goes to Accept without any question, Stopped is called once,
    // and the window hides and reports itself finished.
    window_->KeepAtStop();
    EXPECT_EQ(accepted_, (std::vector<std::pair<QString, QString>>{{QStringLiteral("Тема"), QStringLiteral("было!")}}));
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(window_->Finished());
    EXPECT_TRUE(ui_.Boxes().empty()) << "a stop asks nothing";

    accepted_.clear();
    Open(request(QStringLiteral("было")));
    window_->KeepAtStop();
    EXPECT_TRUE(accepted_.empty()) << "nothing changed: nothing to store";
    EXPECT_EQ(stopped, 2);

    ComposeRequest reopened = request(QStringLiteral("вернулось"));
    // Unsaved marks the loaded content as changed, so Escape asks before closing even though
    // nothing was typed.
    reopened.Unsaved = true;
    Open(std::move(reopened));
    Key(Editor(), Qt::Key_Escape);
    EXPECT_EQ(ui_.Boxes().size(), 1u) << "content brought back after a stop is asked about unchanged";
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(ComposerWindow, ARefusedOkKeepsTheWindowOpenAndSaysWhy)
{
    // Any non-empty refusal keeps the window open. The text is shown word for word in laProblem,
    // and the subject is left as typed.
    refusal_ = QStringLiteral("Символы, которых нет в кодировке форума, — в теме: ẞ. Замените или удалите их.");
    Open(0, QStringLiteral("Straße ẞ"));
    Widget<QPushButton>("bbOk")->click();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->result(), 0);
    EXPECT_FALSE(Widget<QLabel>("laProblem")->isHidden());
    EXPECT_EQ(Widget<QLabel>("laProblem")->text(), refusal_);
    EXPECT_EQ(Subject()->text(), QStringLiteral("Straße ẞ")) << "what was written stays";

    // With the refusal cleared the next OK is accepted; accepted_ holds two entries because Accept
    // ran on both presses.
    refusal_.clear();
    Subject()->setText(QStringLiteral("Straße SS"));
    Widget<QPushButton>("bbOk")->click();
    EXPECT_EQ(window_->result(), QDialog::Accepted);
    EXPECT_EQ(accepted_.size(), 2u);
}

TEST_F(ComposerWindow, TheRefusalNamesAnInvisibleCharacterWhereTheMemberTypedIt)
{
    ComposeRequest request;
    request.Subject = QStringLiteral("Тема");
    request.Accept = [](const QString& subject, const QString& text) {
        // DraftRefusal does the real check here instead of the fixture's recorder.
        return DraftRefusal(QStringLiteral("demo"), subject, text);
    };
    Open(std::move(request));
    Editor()->setFocus();
    TypeHere(QStringLiteral("первая"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClick(Editor(), Qt::Key_B, Qt::ControlModifier);
    TypeHere(QStringLiteral("вт") + QChar(0x200B) + QStringLiteral("орая"));
    QTest::keyClick(Editor(), Qt::Key_Return, Qt::ControlModifier);

    EXPECT_TRUE(window_->isVisible());
    const QLabel* problem = Widget<QLabel>("laProblem");
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().endsWith(QStringLiteral("в тексте: U+200B, строка 2, символ 3")))
        << problem->text().toStdString();
}

TEST_F(ComposerWindow, PasteIntoTheSubjectKeepsItOneLineAndWithinTheLimit)
{
    const struct {
        const char* name;
        bool hyphenation;
        QString clipboard;
        QString expected;
    } cases[] = {
        {"inserted at the caret, line breaks as blanks", false, QStringLiteral("вставка\r\nвторая"),
         QStringLiteral("началовставка вторая конец")},
        {"cut at 70 without hyphenation", false, QString(80, QLatin1Char('p')),
         (QStringLiteral("начало") + QString(80, QLatin1Char('p'))).left(70)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(0, QStringLiteral("начало конец"), c.hyphenation);
        Subject()->setFocus();
        Subject()->setCursorPosition(6);
        QApplication::clipboard()->setText(c.clipboard);
        Key(Subject(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Subject()->text(), c.expected);
    }
    // Shift+Insert pastes as well and leaves the caret after the pasted character: position 2 in
    // "aXb".
    Open(0, QStringLiteral("ab"));
    Subject()->setFocus();
    Subject()->setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("X"));
    Key(Subject(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Subject()->text(), QStringLiteral("aXb"));
    EXPECT_EQ(Subject()->cursorPosition(), 2);
}

TEST_F(ComposerWindow, EditCommandsAreEnabledForTheFieldWithTheFocus)
{
    const struct {
        const char* name;
        bool textField;
        QString content;
        bool select;
        // Paste is enabled in every case because the clipboard is filled first. Delete and cut
        // need a selection. Undo and select all need content, for the subject as well as the text.
        bool undo, cut, copy, paste, del, selectAll;
    } cases[] = {
        {"empty subject", false, QString(), false, false, false, false, true, false, false},
        {"subject without selection", false, QStringLiteral("тема"), false, true, false, false, true, false, true},
        {"subject with selection", false, QStringLiteral("тема"), true, true, true, true, true, true, true},
        {"empty text", true, QString(), false, false, false, false, true, false, false},
        {"text with selection", true, QStringLiteral("текст"), true, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(0, QString());
        QApplication::clipboard()->setText(QStringLiteral("в буфере"));
        QWidget* field = c.textField ? static_cast<QWidget*>(Editor()) : Subject();
        field->setFocus();
        Type(field, c.content);
        if (c.select)
            Key(field, Qt::Key_A, Qt::ControlModifier);
        else if (!c.textField)
            Subject()->deselect();
        // The commands follow what the window sees; a key press makes it look.
        Key(field, Qt::Key_Shift);
        EXPECT_EQ(Action("aUndo")->isEnabled(), c.undo);
        EXPECT_EQ(Action("aCut")->isEnabled(), c.cut);
        EXPECT_EQ(Action("aCopy")->isEnabled(), c.copy);
        EXPECT_EQ(Action("aPaste")->isEnabled(), c.paste);
        EXPECT_EQ(Action("aDelete")->isEnabled(), c.del);
        EXPECT_EQ(Action("aSelectAll")->isEnabled(), c.selectAll);
        // Delete's shortcut is present only while the command is enabled, so otherwise Del reaches
        // the field itself.
        EXPECT_EQ(Action("aDelete")->shortcut().isEmpty(), !c.del) << "Del belongs to the command only while enabled";
    }

    Open(0, QStringLiteral("abc"));
    Subject()->setFocus();
    Subject()->setCursorPosition(0);
    Key(Subject(), Qt::Key_Delete);
    EXPECT_EQ(Subject()->text(), QStringLiteral("bc")) << "a disabled command leaves Del to the field";
    // With a selection the command's Del removes the selected character. Alt+Backspace then undoes
    // only that last deletion, restoring "bc".
    Subject()->setSelection(0, 1);
    Key(Subject(), Qt::Key_Delete);
    EXPECT_EQ(Subject()->text(), QStringLiteral("c"));
    Key(Subject(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Subject()->text(), QStringLiteral("bc")) << "Alt+Backspace undoes";
}

TEST_F(ComposerWindow, LinkTextCannotBeChangedAndTypingAfterALinkIsPlain)
{
    Open(0, QString());
    // Positions: "see " covers 0 to 4, the link 4 to 17, and " end" 17 to 21.
    Fill({{QStringLiteral("see "), 0}, {QStringLiteral("http://host/a"), 8}, {QStringLiteral(" end"), 0}});
    const QString before = window_->CurrentMarkup();
    Editor()->setFocus();

    // A caret at 8 or 9 is inside the link. Typing, deleting, Enter and word deletions there all
    // leave the markup unchanged.
    Caret(8);
    TypeHere(QStringLiteral("x"));
    Key(Editor(), Qt::Key_Backspace);
    Key(Editor(), Qt::Key_Delete);
    Key(Editor(), Qt::Key_Return);
    EXPECT_EQ(window_->CurrentMarkup(), before) << "inside the link";
    Caret(9);
    Key(Editor(), Qt::Key_Backspace, Qt::ControlModifier);
    Key(Editor(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(window_->CurrentMarkup(), before) << "a word inside the link";
    // The selection 2 to 6 reaches two characters into the link, so neither Del nor cut removes
    // anything.
    Select(2, 6);
    Key(Editor(), Qt::Key_Delete);
    Key(Editor(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(window_->CurrentMarkup(), before) << "a selection reaching into the link";

    // A caret at 17 is just after the link, so the typed "!" is plain. A selection of 0 to 3 lies
    // wholly outside the link and deletes normally.
    Caret(17);
    TypeHere(QStringLiteral("!"));
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("see <U>http://host/a</U>! end"));
    Caret(0);
    Select(0, 3);
    Key(Editor(), Qt::Key_Delete);
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral(" <U>http://host/a</U>! end"));
}

TEST_F(ComposerWindow, ALinkIsRemovedOnlyWhole)
{
    // "see " 0-4, the link 4-17, " end" 17-21.
    const std::vector<Piece> pieces{{QStringLiteral("see "), 0}, {QStringLiteral("http://host/a"), 8},
                                    {QStringLiteral(" end"), 0}};
    const struct {
        const char* name;
        int from, to; // the selection, or the caret when equal
        std::function<void()> keys;
        QString markup;
    } cases[] = {
        {"Del on the selected link", 4, 17, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete); },
         QStringLiteral("see  end")},
        {"Backspace on a selection around it", 3, 18,
         [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace); },
         QStringLiteral("seeend")},
        {"Ctrl+X on the selected link", 4, 17,
         [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier); },
         QStringLiteral("see  end")},
        {"typing over it, plain", 0, 17, [] { QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x")); },
         QStringLiteral("x end")},
        {"Enter over it", 4, 17, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
         QStringLiteral("see \r\n end")},
        {"Backspace at its end", 17, 17,
         [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace); },
         QStringLiteral("see  end")},
        {"Del at its start", 4, 4, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete); },
         QStringLiteral("see  end")},
        {"Backspace inside it is refused", 10, 10,
         [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace); },
         QStringLiteral("see <U>http://host/a</U> end")},
        {"a selection that splits it is refused", 8, 19,
         [] { QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x")); },
         QStringLiteral("see <U>http://host/a</U> end")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(0, QString());
        Fill(pieces);
        Editor()->setFocus();
        Select(c.from, c.to);
        c.keys();
        EXPECT_EQ(window_->CurrentMarkup(), c.markup);
    }
    Open(0, QString());
    Fill(pieces);
    Editor()->setFocus();
    Caret(17);
    // Backspace at the link's end removes it whole, and a single undo restores it with its style.
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("see <U>http://host/a</U> end")) << "one undo brings it back";
}

TEST_F(ComposerWindow, TheEndOfALineBeforeALinkIsPlainText)
{
    Open(0, QString());
    RichDocument content;
    content.AddText(QStringLiteral("first"), 0, true);
    // Passing true again starts a new line, so the link opens the second line and the caret at 5
    // is at the end of the first.
    content.AddText(QStringLiteral("http://host/b"), 8, true);
    FillTextDocument(*Editor()->document(), content, styles_, MarkupPictureImages());
    Editor()->setFocus();
    Caret(5);
    QTest::keyClicks(Editor(), QStringLiteral("!"));
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("first!<U>\r\nhttp://host/b</U>")) << "typing";
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("first<U>\r\nhttp://host/b</U>")) << "Backspace";
    QTest::keyClick(Editor(), Qt::Key_Return);
    // After Enter the link's line is still its own line, and the new break is plain.
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("first\r\n<U>\r\nhttp://host/b</U>")) << "Enter";
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    // Backspace removes the break typed by Enter; Del then removes the break before the link,
    // joining it onto the first line.
    QTest::keyClick(Editor(), Qt::Key_Delete);
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("first<U>http://host/b</U>")) << "Del joins the lines";
}

TEST_F(ComposerWindow, PastedRichTextComesInAsTextInTheNumberedStyles)
{
    Open(0, QString());
    Editor()->setFocus();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    auto* data = new QMimeData;
    // The pasted HTML mixes kept and dropped parts: bold, strike-out and italic keep their
    // numbered styles, the paragraph becomes a line break, and the picture, the link target, the
    // colour, the size and the font are all dropped.
    data->setHtml(QStringLiteral("<p><b>жир</b><img src=\"data:image/png;base64,AAAA\"/>"
                                 "<a href=\"http://elsewhere/\">ссылка</a> "
                                 "<span style=\"color:red; font-size:30pt; font-family:Courier\">красн</span>"
                                 "<s>зач</s></p><p><i>второй</i></p>"));
    data->setImageData(picture);
    QApplication::clipboard()->setMimeData(data);
    Key(Editor(), Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("<B>жир</B>ссылка красн<S>зач</S><I>\r\nвторой</I>"))
        << window_->CurrentMarkup().toStdString();
    const RichDocument content = ReadTextDocument(*Editor()->document());
    // No picture item may remain in the document even though the clipboard also carried image
    // data.
    for (const RichItem& item : content.Items())
        EXPECT_NE(item.kind, RichItemKind::Picture);

    auto* picturesOnly = new QMimeData;
    picturesOnly->setImageData(picture);
    // A clipboard holding only a picture pastes nothing.
    QApplication::clipboard()->setMimeData(picturesOnly);
    Key(Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("<B>жир</B>ссылка красн<S>зач</S><I>\r\nвторой</I>"));
}

TEST_F(ComposerWindow, ViewModeShowsTheWholeSubjectReadOnly)
{
    const QString subject = QStringLiteral("Очень длинная тема, ") + QString(90, QLatin1Char('z'));
    // This constructor builds the read-only viewer from a title line, the subject and the markup,
    // with no ComposeRequest.
    window_ = std::make_unique<TfmMsgAnswer>(QStringLiteral("ivan, 01.02.2024 10:00:00"), subject,
                                             QStringLiteral("<B>текст</B>"));
    Show();
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Сообщение от ivan, 01.02.2024 10:00:00"));
    // The viewer never cuts or splits the subject, so 110 characters are shown and there is
    // nothing to count.
    EXPECT_EQ(Subject()->text(), subject) << "never cut or split";
    EXPECT_EQ(Widget<QLabel>("laCharCount")->text(), QString()) << "nothing to count, never a negative number";
    EXPECT_TRUE(Subject()->isReadOnly());
    EXPECT_TRUE(Editor()->isReadOnly());
    EXPECT_EQ(window_->CurrentMarkup(), QStringLiteral("<B>текст</B>"));
    EXPECT_FALSE(Widget<QPushButton>("btnInsertText")->isEnabled());
    for (const char* button : {"sbBold", "sbItalic", "sbUnderline", "sbStrikeout"})
        EXPECT_FALSE(Widget<QToolButton>(button)->isEnabled()) << button;
    // Ctrl+Enter closes the viewer as Accepted.
    Key(Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(window_->result(), QDialog::Accepted);
}

// The desktop session ends (or anything else quits the event loop) while the composer is open:
// what it holds is offered to Accept and the request hears of the stop; nothing is asked.
TEST(ComposerHostWindow, AnEventLoopEndingUnderTheComposerKeepsWhatItHolds)
{
    GuiUiHost host;
    std::vector<std::pair<QString, QString>> accepted;
    int stopped = 0;
    ComposeRequest request;
    request.SourceId = 2;
    request.Subject = QStringLiteral("Тема");
    request.Accept = [&accepted](const QString& subject, const QString& text) {
        accepted.emplace_back(subject, text);
        return QString();
    };
    request.Stopped = [&stopped] { ++stopped; };
    // Runs inside the composer's own event loop, once it is open.
    QTimer::singleShot(0, [] {
        QWidget* composer = QApplication::activeModalWidget();
        ASSERT_NE(composer, nullptr);
        auto* editor = composer->findChild<ComposerEditor*>(QStringLiteral("rveText"));
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("typed"));
        // Its loop ends without the window being closed by anyone, as when the application quits
        // (which a test without the application's own loop cannot do).
        composer->hide();
    });
    // ComposeMessage blocks until hide ends the loop and then returns false, yet the typed text
    // still reaches Accept and Stopped is called once.
    EXPECT_FALSE(host.ComposeMessage(request));
    EXPECT_EQ(accepted, (std::vector<std::pair<QString, QString>>{{QStringLiteral("Тема"), QStringLiteral("typed")}}));
    EXPECT_EQ(stopped, 1);
}

} // namespace
