/*
 * Tests that a search still succeeds when the index's change log is reshaped so the index can no
 * longer follow the database. The test searches once to build the index, returns to the pages,
 * drops the log's trigger and key, and replaces a column. It then adds a new matching message and
 * searches again. The answer must come from the statement, with no message box, and the window
 * must stay in search results.
 */
#include "BoardWindowFixture.h"

#include "gui/search/SearchCommand.h"

#include <QAction>

using namespace brevanto;
using namespace brevanto::test;

namespace {

class SearchFallback : public BoardWindowTest {
protected:
    void SetUp() override
    {
        BoardWindowTest::SetUp();
        // Theme 10 holds the phrase and 20 does not; their ages decide the order of the later
        // results.
        db.Add({{.id = 10, .text = "шины", .minutesAgo = 100}, {.id = 20, .text = "ничего", .minutesAgo = 50}});
        Open();
        Page().BuildPage(0);
    }

    void Search(const QString& phrase)
    {
        ui.QueueSearch(SearchDialogValues{phrase, {}, false});
        Actions().aSearch->trigger();
    }
};

} // namespace

TEST_F(SearchFallback, AFailingLogOfTheIndexStillShowsTheStatementsAnswerWithoutAnErrorBox)
{
    Search(QStringLiteral("шины"));
    ASSERT_EQ(Page().PageThemes(), QVector<int>{10});
    ASSERT_TRUE(SearchIndexBuilt());
    Actions().aSearch->trigger();
    // The log replaced by a table of another shape: the index cannot follow the database.
    TCDM& cdm = session.Data();
    // Altered, not dropped: the session's prepared statements on MESSAGES keep the table in use.
    cdm.idMain.ExecuteImmediate(QStringLiteral("drop trigger MESSAGES_SEARCH_LOG_AIUD"));
    // Each schema change is committed on its own before the next one runs.
    cdm.itMain.Commit();
    cdm.idMain.ExecuteImmediate(QStringLiteral("alter table MESSAGES_SEARCH_LOG drop constraint PK_MESSAGES_SEARCH_LOG"));
    cdm.itMain.Commit();
    cdm.idMain.ExecuteImmediate(QStringLiteral("alter table MESSAGES_SEARCH_LOG drop SEQ, add X integer"));
    cdm.itMain.Commit();
    db.Add({{.id = 30, .text = "новые шины", .minutesAgo = 10}});
    // Boxes from earlier steps are cleared, so the check below sees only boxes raised by the
    // second search.
    ui.ClearBoxes();

    Search(QStringLiteral("шины"));
    // The streamed message is built only when the check fails, so front() is reached only when at
    // least one box exists.
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text.toStdString();
    EXPECT_EQ(activity.Current(), Activity::SearchResults);
    // Theme 30 (10 minutes old) is newer than 10 (100 minutes old), so it comes first; it is found
    // even though the index missed it.
    EXPECT_EQ(Page().PageThemes(), (QVector<int>{30, 10}));
}
