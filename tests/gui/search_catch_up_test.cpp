/*
 * Tests that a search whose index has fallen behind many new rows catches up with visible progress
 * while the event loop keeps running. The fixture seeds one theme holding the phrase, opens the
 * window and builds its first page. Search queues the dialog's answer and then triggers the search
 * command. The test searches once so the index exists, returns to the pages, inserts 4500 new
 * themes, and searches again while recording every value the status-bar progress bar takes.
 */
#include "BoardWindowFixture.h"

#include "gui/search/SearchCommand.h"

#include <QAction>
#include <QProgressBar>

#include <algorithm>
#include <vector>

using namespace brevanto;
using namespace brevanto::test;

namespace {

class SearchCatchUp : public BoardWindowTest {
protected:
    void SetUp() override
    {
        BoardWindowTest::SetUp();
        db.Add({{.id = 10, .text = "шины"}});
        Open();
        Page().BuildPage(0);
    }

    void Search(const QString& phrase)
    {
        // The answer is queued before the trigger, because the command opens the conditions dialog
        // and reads the queued values from it.
        ui.QueueSearch(SearchDialogValues{phrase, {}, false});
        Actions().aSearch->trigger();
    }

    // A day of scheduled refreshes: themes the index has not taken in, the newest first.
    void AddThemes(int count)
    {
        TCDM& cdm = session.Data();
        MessageStore rows(cdm);
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < count; ++i) {
            // Ids start at 100 so they stay clear of the seeded theme 10. Only id 100 (i == 0)
            // holds the phrase, and it is dated now, so it is the newest hit and heads the results
            // ahead of 10.
            const int id = 100 + i;
            rows.Insert({.Id = id,
                         .ParentId = 0,
                         .ThemeId = id,
                         .Author = QStringLiteral("author"),
                         .Date = now.addSecs(-i),
                         .Subj = QStringLiteral("тема %1").arg(i),
                         .Text = i == 0 ? QStringLiteral("шины сегодня") : QStringLiteral("текст %1").arg(i),
                         .Readed = true});
        }
        ExecSql(cdm, QStringLiteral("execute procedure update_messages"), false);
        // Committed so that the next search reads the new rows.
        cdm.itMain.Commit();
    }
};

} // namespace

TEST_F(SearchCatchUp, CatchingUpManyChangesShowsItsProgressInTheStatusBarAndLetsEventsRun)
{
    Search(QStringLiteral("шины"));
    ASSERT_EQ(Page().PageThemes(), QVector<int>{10});
    ASSERT_TRUE(SearchIndexBuilt());
    // While results are shown, the same command returns to the normal pages; the catch-up is then
    // triggered by the next search.
    Actions().aSearch->trigger();
    AddThemes(4500);

    QProgressBar* bar = window->sbMain()->ProgressBar();
    std::vector<int> shown;
    // Each value is kept as it arrives, because the bar is reset once the catch-up ends and would
    // otherwise show only 0.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&shown](int value) { shown.push_back(value); });
    const int eventsBefore = ui.ProcessEventsCalls();
    const int userInputBefore = ui.ProcessEventsWithUserInputCalls();
    Search(QStringLiteral("шины"));

    EXPECT_EQ(Page().PageThemes(), (QVector<int>{100, 10}));
    ASSERT_FALSE(shown.empty());
    // A value strictly between 0 and the maximum proves that an intermediate step was drawn, not
    // only the start and the end.
    const bool between = std::any_of(shown.cbegin(), shown.cend(),
                                     [bar](int value) { return value > 0 && value < bar->maximum(); });
    EXPECT_TRUE(between) << "a step of the catch-up reached the status bar";
    EXPECT_NE(std::find(shown.cbegin(), shown.cend(), bar->maximum()), shown.cend()) << "its end";
    EXPECT_EQ(bar->value(), 0) << "cleared afterwards";
    EXPECT_GE(ui.ProcessEventsCalls() - eventsBefore, 3) << "events ran while it caught up";
    // The counter for calls that let user input through must not move: events are processed during
    // the catch-up, but clicks and keys are held back.
    EXPECT_EQ(ui.ProcessEventsWithUserInputCalls(), userInputBefore) << "clicks and keys wait";
}
