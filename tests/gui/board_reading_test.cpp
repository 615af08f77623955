/*
 * Exercises reading in the main window: selecting lines, moving to unread ones, theme and page
 * keys, interest, marking read, page and date navigation, font size by the wheel, and copying.
 * Each test stores messages with db.Add, opens the window, builds a page and then checks the tree,
 * the read flags in the database, the kept unread counter and the status panel. Flags are the
 * strings "T" and "F". SendKey and SendWheel deliver events straight to a widget through
 * sendEvent, so no focus is involved.
 */
#include "BoardWindowFixture.h"

#include "core/board/UnreadCounter.h"
#include "gui/board/BoardNavigator.h"
#include "gui/board/MessagePane.h"
#include "gui/board/ThemeStateCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBrowser>
#include <QWheelEvent>

using namespace brevanto;
using namespace brevanto::test;

namespace {

class BoardReading : public BoardWindowTest {};

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The event carries only a key and modifiers, no text.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &press);
}

void SendWheel(QWidget* target, int delta, Qt::KeyboardModifiers mods)
{
    // One notch is 120 in angleDelta, in eighths of a degree. A negative value rolls toward the
    // user, and the event lands at 5,5 inside the target.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

TEST_F(BoardReading, SelectingAMessageShowsItMarksItReadAndLowersTheCount)
{
    // 2 and 4 are unread and 3 is an unsent answer, so the panel starts at 2 unread and 1 unsent.
    db.Add({
        {.id = 1, .minutesAgo = 100},
        {.id = 2, .parent = 1, .theme = 1, .readed = "F", .text = "second & text"},
        {.id = 3, .parent = 1, .theme = 1, .isAnswer = "T"},
        {.id = 4, .parent = 1, .theme = 1, .readed = "F"},
    });
    Open();
    // Both commands are made available first, so the test can watch a selection switch them off or
    // on.
    Actions().SetAvailable(Actions().aMessageEdit, true);
    Actions().SetAvailable(Actions().aMessageDelete, true);
    Page().BuildPage(0);
    EXPECT_EQ(UnreadPanel(), QStringLiteral("Непрочитанных: 2/Неотправленых: 1"));

    // Selecting 2 writes "T" to the database and to its record, and lowers the count from 2 to 1.
    Tree()->setCurrentItem(Line(2));
    EXPECT_EQ(db.Readed(2), QStringLiteral("T"));
    EXPECT_TRUE(RecordOf(Line(2))->Readed);
    EXPECT_EQ(UnreadPanel(), QStringLiteral("Непрочитанных: 1/Неотправленых: 1"));
    EXPECT_EQ(Widget<QLabel>("laSubj")->text(), Line(2)->text(0));
    EXPECT_TRUE(Widget<QTextBrowser>("meMsgText")->toPlainText().contains(QStringLiteral("second & text")));
    // A received message cannot be edited even though the command was made available.
    EXPECT_FALSE(Actions().aMessageEdit->isEnabled());

    Tree()->setCurrentItem(Line(3));
    EXPECT_TRUE(Actions().aMessageEdit->isEnabled());
    EXPECT_TRUE(Actions().aMessageDelete->isEnabled());
    EXPECT_EQ(UnreadPanel(), QStringLiteral("Непрочитанных: 1/Неотправленых: 1"));

    // A separator empties the pane and leaves the commands as they were.
    Tree()->setCurrentItem(Tree()->topLevelItem(1));
    EXPECT_TRUE(Widget<QLabel>("laSubj")->text().isEmpty());
    EXPECT_TRUE(Widget<QTextBrowser>("meMsgText")->toPlainText().isEmpty());
    EXPECT_TRUE(Actions().aMessageEdit->isEnabled());
}

TEST_F(BoardReading, NextUnreadSkipsSeparatorsAndClosedBranches)
{
    // Theme 1 holds branch 2, of no interest, with unread 3 inside. Theme 10 is unread and has
    // unread answer 12. Theme 20 is read. With CollapseReaded, branch 2 starts closed.
    db.Add({
        {.id = 1, .minutesAgo = 100},
        {.id = 2, .parent = 1, .theme = 1, .interested = "F"},
        {.id = 3, .parent = 2, .theme = 1, .readed = "F"},
        {.id = 10, .readed = "F", .minutesAgo = 200},
        {.id = 11, .parent = 10, .theme = 10},
        {.id = 12, .parent = 10, .theme = 10, .readed = "F"},
        {.id = 20, .minutesAgo = 300},
    });
    Open();
    settings.CollapseReaded = true;
    Page().BuildPage(0);
    ASSERT_EQ(SelectedId(), 1);
    EXPECT_FALSE(Line(2)->isExpanded());

    view->Navigator().NextUnread();
    EXPECT_EQ(SelectedId(), 10) << "over the closed branch and the separator, onto the next root";
    view->Navigator().NextUnread();
    EXPECT_EQ(SelectedId(), 12);
    view->Navigator().NextUnread();
    EXPECT_EQ(SelectedId(), 12) << "nothing after the last unread line";
    // 3 stays unread because it was never selected.
    EXPECT_EQ(db.Readed(3), QStringLiteral("F"));

    Tree()->setCurrentItem(Line(20));
    // 10 and 12 were read when NextUnread selected them, and 3 sits in the closed branch, so
    // PrevUnread leaves the selection on 20.
    view->Navigator().PrevUnread();
    EXPECT_EQ(SelectedId(), 20) << "every unread line above has been read by now";
}

TEST_F(BoardReading, ThemeKeysAndTheIdKeyActWhereverTheFocusIs)
{
    // Four themes; 123456 has a six-digit id so its copied text is easy to check.
    db.Add({
        {.id = 1, .minutesAgo = 100},
        {.id = 2, .parent = 1, .theme = 1},
        {.id = 10, .minutesAgo = 200},
        {.id = 123456, .minutesAgo = 300},
    });
    Open();
    Page().BuildPage(0);
    Tree()->setCurrentItem(Line(2));
    // Space sent to the viewer moves from answer 2 to the next theme, 10.
    SendKey(Widget<QTextBrowser>("meMsgText"), Qt::Key_Space);
    EXPECT_EQ(SelectedId(), 10);
    SendKey(Tree(), Qt::Key_PageDown);
    EXPECT_EQ(SelectedId(), 123456);
    SendKey(Tree(), Qt::Key_PageDown);
    EXPECT_EQ(SelectedId(), 123456) << "no theme after the last";
    // Ctrl+Shift+F10 on the page-number field hands the selected id, as text, to the UI host.
    SendKey(Widget<QLineEdit>("lePageNumber"), Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ui.Texts(), std::vector<QString>{QStringLiteral("123456")});
    SendKey(Tree(), Qt::Key_PageUp);
    EXPECT_EQ(SelectedId(), 10);
    // Two Page Ups from 10 reach 1 and then stay there.
    SendKey(Tree(), Qt::Key_PageUp);
    SendKey(Tree(), Qt::Key_PageUp);
    EXPECT_EQ(SelectedId(), 1) << "Page Up on the first theme stays";
    SendKey(Widget<QLineEdit>("lePageNumber"), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(SelectedId(), 1) << "with Shift the key is not the window's";
}

TEST_F(BoardReading, ExpandThemeReadsThePathUpToTheRoot)
{
    // A chain 1 to 4, all unread, plus branch 5, of no interest, with answer 6.
    db.Add({
        {.id = 1, .readed = "F"},
        {.id = 2, .parent = 1, .theme = 1, .readed = "F"},
        {.id = 3, .parent = 2, .theme = 1, .readed = "F"},
        {.id = 4, .parent = 3, .theme = 1, .readed = "F"},
        {.id = 5, .parent = 1, .theme = 1, .interested = "F"},
        {.id = 6, .parent = 5, .theme = 1},
    });
    Open();
    settings.StayOnSelected = true;
    // With StayOnSelected set, building with 4 starts on message 4, as the assertion checks.
    Page().BuildPage(4);
    ASSERT_EQ(SelectedId(), 4);
    ASSERT_EQ(db.Readed(1), QStringLiteral("F"));
    // ExpandTheme moves up to root 1 and reads every message on the path from 4. It also opens
    // branch 5 even though it is of no interest.
    view->Navigator().ExpandTheme();
    EXPECT_EQ(SelectedId(), 1);
    for (int id : {1, 2, 3, 4})
        EXPECT_EQ(db.Readed(id), QStringLiteral("T")) << id;
    EXPECT_TRUE(Line(5)->isExpanded());

    // CollapseBranch on the root closes it and the lines below, 3 included; ExpandBranch opens 3
    // again.
    view->Navigator().CollapseBranch();
    EXPECT_FALSE(Line(1)->isExpanded());
    EXPECT_FALSE(Line(3)->isExpanded());
    view->Navigator().ExpandBranch();
    EXPECT_TRUE(Line(3)->isExpanded());
}

TEST_F(BoardReading, ToggleInterestChangesTheCountByTheBranchesUnreadMessages)
{
    // 3, 4 and 5 are unread under 2, and 6 is unread under 1: four in all.
    db.Add({
        {.id = 1},
        {.id = 2, .parent = 1, .theme = 1},
        {.id = 3, .parent = 2, .theme = 1, .readed = "F"},
        {.id = 4, .parent = 2, .theme = 1, .readed = "F"},
        {.id = 5, .parent = 4, .theme = 1, .readed = "F"},
        {.id = 6, .parent = 1, .theme = 1, .readed = "F"},
    });
    Open();
    Page().BuildPage(0);
    EXPECT_EQ(board.Counter().Unread(), 4);
    Tree()->setCurrentItem(Line(2));
    // Marking 2 of no interest takes its three unread descendants off the count, 4 - 3 = 1,
    // leaving 6. With no unsent messages, the panel shows the unread part alone.
    Actions().aNotInterestedTheme->trigger();
    EXPECT_TRUE(Actions().aNotInterestedTheme->isChecked());
    EXPECT_FALSE(RecordOf(Line(2))->Interested);
    EXPECT_FALSE(Line(2)->isExpanded());
    EXPECT_TRUE(Line(4)->isExpanded()) << "lines below keep their state";
    EXPECT_EQ(board.Counter().Unread(), 1);
    EXPECT_EQ(UnreadPanel(), QStringLiteral("Непрочитанных: 1"));

    // A rebuilt page starts branch 2 closed and keeps its flag, as the checked command shows.
    Page().BuildPage(0);
    EXPECT_FALSE(Line(2)->isExpanded()) << "a branch of no interest starts closed";
    Tree()->setCurrentItem(Line(2));
    EXPECT_TRUE(Actions().aNotInterestedTheme->isChecked());
    // Turning interest back on opens 2 and brings the count back to all four.
    Actions().aNotInterestedTheme->trigger();
    EXPECT_FALSE(Actions().aNotInterestedTheme->isChecked());
    EXPECT_TRUE(Line(2)->isExpanded());
    EXPECT_EQ(board.Counter().Unread(), 4);
}

TEST_F(BoardReading, MarkThemeReadReadsEveryMessageOfTheTheme)
{
    db.Add({
        {.id = 1, .minutesAgo = 100},
        {.id = 2, .parent = 1, .theme = 1, .readed = "F"},
        {.id = 3, .parent = 2, .theme = 1, .readed = "F"},
        {.id = 10, .readed = "F", .minutesAgo = 200},
    });
    Open();
    settings.StayOnSelected = true;
    // Starting on 3 reads it, so the count is 2: message 2 and theme 10. Marking the theme read
    // takes 2 off, leaving 10.
    Page().BuildPage(3);
    EXPECT_EQ(board.Counter().Unread(), 2);
    Actions().aMarkThemeAsRead->trigger();
    EXPECT_EQ(board.Counter().Unread(), 1);
    EXPECT_TRUE(RecordOf(Line(2))->Readed);
    EXPECT_FALSE(RecordOf(Line(10))->Readed);
}

TEST_F(BoardReading, PageCommandsTypedPagesAndJumpToDate)
{
    // Themes 10 to 50, each a day older than the one before. With two per page they fill three
    // pages.
    for (int i = 1; i <= 5; ++i)
        db.Add({{.id = i * 10, .minutesAgo = 60 * 24 * i}});
    Open();
    settings.ThemePerPage = 2;
    Page().BuildPage(0);
    EXPECT_FALSE(Actions().aNavigationNextPage->isEnabled());
    Actions().aNavigationPreviousPage->trigger();
    EXPECT_EQ(Page().CurrentPage(), 2);
    EXPECT_EQ(Widget<QLineEdit>("lePageNumber")->text(), QStringLiteral("2"));
    EXPECT_EQ(Page().PageThemes(), (QVector<int>{30, 40}));
    EXPECT_TRUE(Actions().aNavigationNextPage->isEnabled());

    // "x3" is not a number and 0 is not a page, so the page stays at 2.
    Widget<QLineEdit>("lePageNumber")->setText(QStringLiteral("x3"));
    view->Navigator().lePageNumberEnter();
    EXPECT_EQ(Page().CurrentPage(), 2);
    Widget<QLineEdit>("lePageNumber")->setText(QStringLiteral("0"));
    view->Navigator().lePageNumberEnter();
    EXPECT_EQ(Page().CurrentPage(), 2);
    // Page 4 lies past the last of the three pages, so the tree is empty.
    Widget<QLineEdit>("lePageNumber")->setText(QStringLiteral("4"));
    view->Navigator().lePageNumberEnter();
    EXPECT_EQ(Page().CurrentPage(), 4);
    EXPECT_EQ(Tree()->topLevelItemCount(), 0) << "beyond the last page";

    // Themes with a latest message on or after three and a half days ago: 10, 20, 30.
    QString caption;
    view->Navigator().SetDateAsker([&caption](const QString& c, const QString&, QDate& date) {
        caption = c;
        // The asker answers three days back. Themes 10, 20 and 30 qualify, and the jump lands on
        // page 2, the page that holds 30.
        date = QDate::currentDate().addDays(-3);
        return true;
    });
    Actions().aJumpToDate->trigger();
    EXPECT_EQ(caption, QStringLiteral("Выбор даты"));
    EXPECT_EQ(Page().CurrentPage(), 2);
    // When the date asker returns false, the page stays as it was.
    view->Navigator().SetDateAsker([](const QString&, const QString&, QDate&) { return false; });
    Page().SetPage(1);
    Actions().aJumpToDate->trigger();
    EXPECT_EQ(Page().CurrentPage(), 1);
    Actions().aNavigationNextPage->trigger();
    EXPECT_EQ(Page().CurrentPage(), 1);
}

TEST_F(BoardReading, FontSizeWithCtrlAndTheWheel)
{
    db.Add({{.id = 1}});
    Open();
    // One notch toward the user with Ctrl takes 15 to 16 and the tree font one point up. 16 is the
    // ceiling, and a notch away brings it back to 15.
    settings.FontSize = 15;
    const int treeSize = Tree()->font().pointSize();
    SendWheel(Widget<QTextBrowser>("meMsgText")->viewport(), -120, Qt::ControlModifier);
    EXPECT_EQ(settings.FontSize, 16);
    EXPECT_EQ(Tree()->font().pointSize(), treeSize + 1);
    SendWheel(Widget<QTextBrowser>("meMsgText")->viewport(), -120, Qt::ControlModifier);
    EXPECT_EQ(settings.FontSize, 16) << "not above 16";
    SendWheel(Widget<QTextBrowser>("meMsgText")->viewport(), 120, Qt::ControlModifier);
    EXPECT_EQ(settings.FontSize, 15);
    // Ctrl+Shift leaves the size alone.
    SendWheel(Widget<QTextBrowser>("meMsgText")->viewport(), 120, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(settings.FontSize, 15);
    settings.ChangeFontSizeUsingMouseWheel = false;
    // With the wheel setting off, Ctrl and the wheel on the tree change nothing.
    SendWheel(Tree()->viewport(), 120, Qt::ControlModifier);
    EXPECT_EQ(settings.FontSize, 15);
    settings.FontSize = 8;
    // At 8, a step down keeps 8; the size does not go below it.
    view->Pane().ChangeFontSize(-1);
    EXPECT_EQ(settings.FontSize, 8);
}

TEST_F(BoardReading, CtrlWheelScrollsTheViewerWhenItDoesNotChangeTheSize)
{
    // 200 lines make the text longer than the viewer. The window is resized and shown so the
    // layout gives the viewer a real height and a scroll range.
    QString longText;
    for (int i = 0; i < 200; ++i)
        longText += QStringLiteral("line %1\n").arg(i);
    const QByteArray text = longText.toUtf8();
    db.Add({{.id = 1, .text = text.constData()}});
    Open();
    window->resize(800, 600);
    window->show();
    Page().BuildPage(0);
    settings.FontSize = 10;
    auto* viewer = Widget<QTextBrowser>("meMsgText");
    QScrollBar* bar = viewer->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    SendWheel(viewer->viewport(), -120, Qt::NoModifier);
    // plainStep is how far one plain notch scrolls from the top; each case below must scroll
    // exactly that far.
    const int plainStep = bar->value();
    ASSERT_GT(plainStep, 0);

    const struct {
        const char* name;
        bool fontByWheel;
        Qt::KeyboardModifiers mods;
    } cases[] = {
        {"Ctrl with the size setting off", false, Qt::ControlModifier},
        {"Ctrl+Shift with the size setting on", true, Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+Shift with the size setting off", false, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.ChangeFontSizeUsingMouseWheel = c.fontByWheel;
        // Each case starts from the top so its scroll can be compared with plainStep.
        bar->setValue(0);
        const QFont before = viewer->document()->defaultFont();
        SendWheel(viewer->viewport(), -120, c.mods);
        EXPECT_EQ(bar->value(), plainStep);
        EXPECT_EQ(settings.FontSize, 10);
        EXPECT_EQ(viewer->document()->defaultFont(), before) << "the viewer's text is not zoomed";
    }
}

TEST_F(BoardReading, CopyTakesTheSelectionElseTheLine)
{
    db.Add({{.id = 1, .text = "body of the message"}});
    Open();
    Page().BuildPage(0);
    // With nothing selected in the viewer, copy takes the tree line's text.
    Actions().aMessageCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Line(1)->text(0));
    QTextCursor cursor = Widget<QTextBrowser>("meMsgText")->textCursor();
    cursor.setPosition(0);
    // Selects the first four characters, so copy takes "body".
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    Widget<QTextBrowser>("meMsgText")->setTextCursor(cursor);
    Actions().aMessageCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("body"));
    // Opening the viewer's popup menu updates its items: copy is enabled with a selection, while
    // copying a link is not.
    view->Pane().meMemoPopupPopup();
    EXPECT_TRUE(view->Pane().miMemoCopy()->isEnabled());
    EXPECT_FALSE(view->Pane().mimemoCopyLink()->isEnabled());
}

TEST_F(BoardReading, TheKeptCountAgreesWithACountAfterReadingAndPaging)
{
    // Six messages are unread. 2 and 3 lie in a branch of no interest and are not counted.
    // Building the page reads the selected theme 1, so 4, 10 and 11 make 3.
    db.Add({
        {.id = 1, .readed = "F", .minutesAgo = 100},
        {.id = 2, .parent = 1, .theme = 1, .readed = "F", .interested = "F"},
        {.id = 3, .parent = 2, .theme = 1, .readed = "F"},
        {.id = 4, .parent = 1, .theme = 1, .readed = "F"},
        {.id = 10, .readed = "F", .minutesAgo = 200},
        {.id = 11, .parent = 10, .theme = 10, .readed = "F"},
    });
    Open();
    settings.ThemePerPage = 1;
    Page().BuildPage(0);
    // Compares the counter kept in memory with a fresh count taken from the store; the two must
    // agree after every step.
    const auto agrees = [this] { return board.Counter().Unread() == db.store.CountUnreadUnsent().Unread; };
    EXPECT_EQ(board.Counter().Unread(), 3);
    // Reading 2 and 3 leaves the count alone, since they are of no interest. Reading 4 brings it
    // to 2.
    for (int id : {2, 3, 4}) {
        Tree()->setCurrentItem(Line(id));
        EXPECT_TRUE(agrees()) << id;
    }
    EXPECT_EQ(board.Counter().Unread(), 2);
    // With one theme per page, the previous page holds theme 10, which becomes selected.
    Actions().aNavigationPreviousPage->trigger();
    EXPECT_EQ(SelectedId(), 10);
    EXPECT_TRUE(agrees());
    view->Navigator().NextUnread();
    EXPECT_EQ(SelectedId(), 11);
    // Reading 10 on the page switch and then 11 leaves nothing unread.
    EXPECT_EQ(board.Counter().Unread(), 0);
    EXPECT_TRUE(agrees());
    // With nothing unread left, the next-unread command is disabled.
    EXPECT_FALSE(Actions().aNavigationNextUnread->isEnabled());
}
