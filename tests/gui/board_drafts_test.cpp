/*
 * Drives the draft commands of the board window. Reply and new theme open the composer that
 * ScriptedUiHost scripts, and the new unsent message appears as a line with id -1. Edit and delete
 * act only on such lines. OpenOnTheme stores theme 1 with one answer, 2, opens the window, sets a
 * login and builds the first page, which selects the theme. Write must queue the composed text
 * before the command that opens the composer.
 */
#include "BoardWindowFixture.h"

#include "core/board/TreeNodeRecord.h"
#include "core/store/DraftStore.h"
#include "core/sync/SyncEngine.h"
#include "core/work/RefreshGuard.h"
#include "gui/board/DraftCommands.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

using namespace brevanto;
using namespace brevanto::test;

namespace {

class BoardDrafts : public BoardWindowTest {
protected:
    void OpenOnTheme()
    {
        // Theme 1 is 100 minutes old and its answer 2 is 90 minutes old.
        db.Add({{.id = 1, .minutesAgo = 100}, {.id = 2, .parent = 1, .theme = 1, .minutesAgo = 90}});
        Open();
        // The line text expected for a draft carries this login as its author.
        settings.Login = QStringLiteral("demo");
        Page().BuildPage(0);
        ASSERT_EQ(SelectedId(), 1);
    }
    void Write(const QString& subject, const QString& text)
    {
        ui.QueueComposed(ScriptedUiHost::Composed{subject, text});
    }
    // Reads the stored draft row straight from the database; empty when there is no row.
    [[nodiscard]] std::optional<StoredMessage> Row(int id) { return DraftStore(session.Data()).Read(id); }
};

TEST_F(BoardDrafts, TheCommandsSitOnTheirKeysAndToolbarButtons)
{
    OpenOnTheme();
    EXPECT_EQ(Actions().aMessageReply->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(Actions().aMessageAddTheme->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_TRUE(Actions().aMessageEdit->shortcut().isEmpty());
    EXPECT_TRUE(Actions().aMessageDelete->shortcut().isEmpty());
    auto* reply = Widget<QToolButton>("tbMessageReply");
    auto* theme = Widget<QToolButton>("tbMessageAddTheme");
    ASSERT_NE(reply, nullptr);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(reply->defaultAction(), Actions().aMessageReply);
    EXPECT_EQ(theme->defaultAction(), Actions().aMessageAddTheme);
}

TEST_F(BoardDrafts, AReplyAppearsUnderItsParentSelectedAndOnlyUnsentLinesCanBeEditedOrDeleted)
{
    OpenOnTheme();
    EXPECT_TRUE(Actions().aMessageReply->isEnabled());
    EXPECT_TRUE(Actions().aMessageAddTheme->isEnabled());
    EXPECT_FALSE(Actions().aMessageEdit->isEnabled());
    EXPECT_FALSE(Actions().aMessageDelete->isEnabled());

    Write(QStringLiteral("Ответ"), QStringLiteral("<B>текст</B>"));
    Actions().aMessageReply->trigger();

    // The first draft gets id -1 and hangs under the line that was selected, theme 1.
    QTreeWidgetItem* line = Line(-1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->parent(), Line(1));
    EXPECT_EQ(SelectedId(), -1);
    const std::optional<StoredMessage> row = Row(-1);
    ASSERT_TRUE(row);
    EXPECT_EQ(line->text(0), MessageLineText(QStringLiteral("Ответ"), QStringLiteral("demo"), row->Date));
    EXPECT_TRUE(Actions().aMessageEdit->isEnabled());
    EXPECT_TRUE(Actions().aMessageDelete->isEnabled());
    EXPECT_EQ(board.Model().Record(-1)->IsAnswer, true);

    // Selecting the received answer 2 disables edit and delete again.
    Tree()->setCurrentItem(Line(2));
    EXPECT_FALSE(Actions().aMessageEdit->isEnabled());
    EXPECT_FALSE(Actions().aMessageDelete->isEnabled());

    Tree()->setCurrentItem(Line(-1));
    // Deleting removes both the tree line and the stored row.
    Actions().aMessageDelete->trigger();
    EXPECT_EQ(Line(-1), nullptr);
    EXPECT_FALSE(Row(-1));
}

TEST_F(BoardDrafts, ANewThemeHeadsTheFirstPageSelected)
{
    OpenOnTheme();
    Write(QStringLiteral("Новая тема"), QString());
    Actions().aMessageAddTheme->trigger();
    ASSERT_NE(Line(-1), nullptr);
    // The new theme is the tree's first top-level line and first in the page's theme list.
    EXPECT_EQ(Tree()->topLevelItem(0), Line(-1));
    EXPECT_EQ(SelectedId(), -1);
    EXPECT_EQ(Page().PageThemes().front(), -1);
}

TEST_F(BoardDrafts, TheBookmarksTabTakesReplyAndNewThemeAway)
{
    OpenOnTheme();
    // Switching pcBoard to index 1 disables reply and new theme; index 0 enables them again.
    Widget<QTabWidget>("pcBoard")->setCurrentIndex(1);
    EXPECT_FALSE(Actions().aMessageReply->isEnabled());
    EXPECT_FALSE(Actions().aMessageAddTheme->isEnabled());
    Widget<QTabWidget>("pcBoard")->setCurrentIndex(0);
    EXPECT_TRUE(Actions().aMessageReply->isEnabled());
    EXPECT_TRUE(Actions().aMessageAddTheme->isEnabled());
}

TEST_F(BoardDrafts, DeleteAndEditDuringARefreshAreRefusedInTheStatusBar)
{
    OpenOnTheme();
    Write(QStringLiteral("Черновик"), QString());
    Actions().aMessageReply->trigger();
    ASSERT_EQ(SelectedId(), -1);
    {
        // While the Hold lives, the sync's refresh flag is raised. Delete puts the refusal text in
        // the drafts' status panel, and edit is refused too.
        const RefreshGuard::Hold refresh(session.Sync().Refreshing());
        Actions().aMessageDelete->trigger();
        EXPECT_EQ(window->sbMain()->PanelText(DraftCommands::kStatusPanel), Drafts::RefreshRunningText());
        Write(QStringLiteral("Правка"), QString());
        Actions().aMessageEdit->trigger();
    }
    // The single composition is the reply's. The draft keeps its first subject and its line is
    // still there, so neither command changed it.
    EXPECT_EQ(ui.Compositions().size(), 1u) << "the edit did not open the composer";
    ASSERT_TRUE(Row(-1));
    EXPECT_EQ(Row(-1)->Subj, QStringLiteral("Черновик"));
    ASSERT_NE(Line(-1), nullptr);
}

} // namespace
