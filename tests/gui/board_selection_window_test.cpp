/*
 * Drives the board window's tree with synthetic key presses and mouse releases, and checks that
 * each move of the current line is announced once by the board selection and followed by the
 * database read flag, the tree's record, the unread counter, the message pane and the edit, delete
 * and branch commands. The fixture records announced ids once Listen is called, which the tests do
 * only after the first page is built, so the initial selection is never in the list. Press and
 * Click send their events synchronously, so every effect of a move has happened when they return.
 * The second test rebuilds the page with the current line kept and then with its message deleted.
 */
#include "BoardWindowFixture.h"

#include "core/board/BoardSelection.h"
#include "core/board/UnreadCounter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextBrowser>
#include <vector>

using namespace brevanto;
using namespace brevanto::test;

namespace {

class BoardSelectionWindow : public BoardWindowTest {
protected:
    // Every id the selection announced; 0 for a line without a message.
    void Listen()
    {
        // The window is the connection's context, so the lambda is dropped together with the
        // window; a selection with no message is stored as 0, which is what the separator rows of
        // the table expect.
        QObject::connect(&board.Selection(), &BoardSelection::CurrentChanged, window.get(),
                         [this](const std::optional<MessageRef>& message) { heard.push_back(message ? message->Id : 0); });
    }
    void Press(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers the key straight to the tree without the event loop, so the selection
        // has already changed when Press returns.
        QApplication::sendEvent(Tree(), &press);
    }
    void Click(QTreeWidgetItem* line)
    {
        // The centre of the line's rectangle in viewport coordinates, which is only meaningful
        // once the tree has been laid out, hence window->show() before any click.
        const QPointF at = Tree()->visualItemRect(line).center();
        QMouseEvent release(QEvent::MouseButtonRelease, at, Tree()->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // Only a release is sent, and it goes to the viewport, where the item view receives its
        // mouse input.
        QApplication::sendEvent(Tree()->viewport(), &release);
    }

    std::vector<int> heard;
};

} // namespace

TEST_F(BoardSelectionWindow, EachMoveIsOneChangeThatThePaneTheCountAndTheCommandsFollow)
{
    // Theme 1 (root 1, replies 2, 3 and 4) is newer than theme 10, so it comes first; pressing
    // Down from 1 walks 4, 2, 3, the separator and then 10, in the same order as the table rows.
    db.Add({
        {.id = 1, .minutesAgo = 100},
        {.id = 2, .parent = 1, .theme = 1, .readed = "F", .text = "second text"},
        {.id = 3, .parent = 2, .theme = 1, .isAnswer = "T", .text = "my answer"},
        {.id = 4, .parent = 1, .theme = 1, .readed = "F", .interested = "F", .text = "dull"},
        {.id = 10, .readed = "F", .text = "tenth", .minutesAgo = 200},
    });
    Open();
    // Both commands are made available here so that their enabled state depends only on the
    // current line, which is true only on the unsent answer 3 and on the separator that follows
    // it.
    Actions().SetAvailable(Actions().aMessageEdit, true);
    Actions().SetAvailable(Actions().aMessageDelete, true);
    window->show();
    Page().BuildPage(0);
    ASSERT_EQ(SelectedId(), 1);
    Listen();

    enum class Input { Down, Up, Click };
    const struct {
        const char* name;
        Input input;
        int line;              // the line clicked, and the line expected current; 0: the separator
        int changes;           // announcements of the selection
        bool counted;          // the unread count drops by one
        bool editable;         // an unsent answer
        bool notInterested;    // the check mark of the branch command
        const char* shownText; // nullptr: the pane is empty
    } steps[] = {
        {"unread in a branch of no interest", Input::Down, 4, 1, false, false, true, "dull"},
        {"an unread reply", Input::Down, 2, 1, true, false, false, "second text"},
        {"an unsent answer, read already", Input::Down, 3, 1, false, true, false, "my answer"},
        {"the separator keeps the commands", Input::Down, 0, 1, false, true, false, nullptr},
        {"the next theme's unread root", Input::Down, 10, 1, true, false, false, "tenth"},
        {"a click back on the answer", Input::Click, 3, 1, false, true, false, "my answer"},
        {"a click on the current line again", Input::Click, 3, 0, false, true, false, "my answer"},
        {"up onto the reply, read by now", Input::Up, 2, 1, false, false, false, "second text"},
    };
    // The rows form one walk, each starting where the previous one stopped; the last row reaches 2
    // by Up from 3, and 2 was already read by the second row, so the count does not drop.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const qint64 unreadBefore = board.Counter().Unread();
        const size_t heardBefore = heard.size();
        if (s.input == Input::Down)
            Press(Qt::Key_Down);
        else if (s.input == Input::Up)
            Press(Qt::Key_Up);
        else
            Click(Line(s.line));

        // ASSERT rather than EXPECT, so heard.back() is never read when a row expects no
        // announcement, as with the second click on 3.
        ASSERT_EQ(heard.size(), heardBefore + static_cast<size_t>(s.changes));
        if (s.changes > 0) {
            EXPECT_EQ(heard.back(), s.line);
        }
        EXPECT_EQ(SelectedId(), s.line);
        if (s.line != 0) {
            // Every line that becomes current is marked read in the database, including 4, whose
            // branch is of no interest and whose read leaves the count unchanged.
            EXPECT_EQ(db.Readed(s.line), QStringLiteral("T"));
            EXPECT_TRUE(RecordOf(Line(s.line))->Readed) << "the tree shows the model's change";
        } else {
            EXPECT_EQ(RecordOf(Tree()->currentItem()), nullptr);
        }
        EXPECT_EQ(board.Counter().Unread(), unreadBefore - (s.counted ? 1 : 0));
        // The counter is kept incrementally; this compares it with a fresh count from the store
        // after every step.
        EXPECT_EQ(board.Counter().Unread(), db.store.CountUnreadUnsent().Unread) << "the kept count agrees";
        if (s.shownText) {
            EXPECT_EQ(Widget<QLabel>("laSubj")->text(), Line(s.line)->text(0));
            EXPECT_EQ(Widget<QTextBrowser>("meMsgText")->toPlainText(), QString::fromUtf8(s.shownText));
        } else {
            EXPECT_TRUE(Widget<QLabel>("laSubj")->text().isEmpty());
            EXPECT_TRUE(Widget<QTextBrowser>("meMsgText")->toPlainText().isEmpty());
        }
        EXPECT_EQ(Actions().aMessageEdit->isEnabled(), s.editable);
        EXPECT_EQ(Actions().aMessageDelete->isEnabled(), s.editable);
        EXPECT_EQ(Actions().aNotInterestedTheme->isChecked(), s.notInterested);
    }
}

TEST_F(BoardSelectionWindow, ARebuiltPageShowsItsLineOnceAndKeepsThePaneWhenTheLineIsGone)
{
    db.Add({
        {.id = 1, .minutesAgo = 100},
        {.id = 2, .parent = 1, .theme = 1, .readed = "F", .text = "reply"},
        {.id = 10, .minutesAgo = 200},
    });
    Open();
    settings.StayOnSelected = true;
    Page().BuildPage(2);
    ASSERT_EQ(SelectedId(), 2);
    Listen();

    // The same line after a rebuild: the followers hear it again once, and nothing is read twice.
    const qint64 unread = board.Counter().Unread();
    Page().BuildPage(0);
    // The rebuild first announces 0 as the old lines go, then announces 2 once more when the same
    // line is restored.
    EXPECT_EQ(heard, (std::vector<int>{0, 2}));
    EXPECT_TRUE(board.Selection().HasLine());
    EXPECT_EQ(board.Counter().Unread(), unread);
    EXPECT_EQ(Widget<QTextBrowser>("meMsgText")->toPlainText(), QStringLiteral("reply"));

    // The line gone: nothing current, the commands act on nothing, the pane keeps what it shows.
    ExecSql(db.cdm, QStringLiteral("delete from messages where id = 2"), true);
    heard.clear();
    Page().BuildPage(0);
    // Only the clearing 0 is heard, because no line with id 2 exists after the rebuild.
    EXPECT_EQ(heard, (std::vector<int>{0}));
    EXPECT_FALSE(board.Selection().Current().has_value());
    EXPECT_FALSE(board.Selection().HasLine());
    EXPECT_EQ(Widget<QTextBrowser>("meMsgText")->toPlainText(), QStringLiteral("reply"));
    const bool checked = Actions().aNotInterestedTheme->isChecked();
    // With no current message the branch command has nothing to act on, so its check mark is
    // compared with the value it had before.
    Actions().aNotInterestedTheme->trigger();
    EXPECT_EQ(Actions().aNotInterestedTheme->isChecked(), checked) << "no message: the check mark stays";
}
