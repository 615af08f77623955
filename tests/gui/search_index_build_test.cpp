/*
 * Tests that a database copy without a search index shows its first page at once and builds the
 * index in the background. During the build, a search answers through the statement, reports no
 * progress steps and leaves the build running. The status label shows a percentage while the build
 * runs and hides at the end; from then on the index answers without building again. A second test
 * closes the window mid-build, which ends the build unfinished, then opens a new session on the
 * same copy and checks that it completes the build. The fixture inserts kThemes themes, of which
 * every seventh holds the phrase.
 */
#include "BoardWindowFixture.h"

#include "core/board/SearchRequest.h"
#include "core/store/MessageSearch.h"
#include "core/store/MessageStore.h"
#include "gui/search/SearchCommand.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>

#include <algorithm>
#include <vector>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// A copy of a few thousand themes without an index: its build takes a few batches.
class SearchIndexBuild : public BoardWindowTest {
protected:
    void SetUp() override
    {
        BoardWindowTest::SetUp();
        TCDM& cdm = session.Data();
        MessageStore rows(cdm);
        const QDateTime now = QDateTime::currentDateTime();
        // Themes are one minute apart, so id 1 is the newest. Ids divisible by 7 hold "шины": 714
        // of the 5000.
        for (int id = 1; id <= kThemes; ++id) {
            rows.Insert({.Id = id,
                         .ParentId = 0,
                         .ThemeId = id,
                         .Author = QStringLiteral("author"),
                         .Date = now.addSecs(-60LL * id),
                         .Subj = QStringLiteral("тема %1").arg(id),
                         .Text = id % 7 == 0 ? QStringLiteral("шины %1").arg(id) : QStringLiteral("текст %1").arg(id),
                         .Readed = true});
        }
        // Committed so that the opened board and its background build see every row.
        ExecSql(cdm, QStringLiteral("execute procedure update_messages"), false);
        cdm.itMain.Commit();
        Open();
    }

    void Search(const QString& phrase)
    {
        ui.QueueSearch(SearchDialogValues{phrase, {}, false});
        Actions().aSearch->trigger();
    }

    // What the statement finds, as the first page shows it: its themes and their hits.
    struct Shown {
        QVector<int> Themes;
        QSet<int> Hits;
    };
    // Walks the statement's results in order, adding each new theme until ThemePerPage themes are
    // held. A hit is kept only if its theme made the page. For example, with two themes per page
    // and hits in themes 7, 14 and 21, the page holds {7, 14} and the hits of 21 are left out.
    [[nodiscard]] Shown StatementsFirstPage(const QString& phrase)
    {
        Shown shown;
        const std::vector<FoundMessage> found =
            FindMessages(session.Data(), *SearchConditionFor({phrase, {}, false}));
        for (const FoundMessage& hit : found) {
            if (!shown.Themes.contains(hit.ThemeId) && shown.Themes.size() < settings.ThemePerPage)
                shown.Themes.append(hit.ThemeId);
            if (shown.Themes.contains(hit.ThemeId))
                shown.Hits.insert(hit.Id);
        }
        return shown;
    }

    static constexpr int kThemes = 5000;
};

int Percent(const QString& state)
{
    // Any text other than the build message, including an empty one, gives -1, so a hidden label
    // never counts as a step.
    static const QRegularExpression text(QStringLiteral("^Построение поискового индекса: ([0-9]+)%$"));
    const QRegularExpressionMatch match = text.match(state);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

TEST_F(SearchIndexBuild, OpeningACopyWithoutAnIndexShowsTheFirstPageAndBuildsTheIndexBehindIt)
{
    auto* label = Widget<QLabel>("lblSearchIndex");
    ASSERT_NE(label, nullptr);
    // The status bar as each state of the build left it.
    std::vector<QString> states;
    QObject::connect(&board, &Board::SearchIndexStateChanged, window.get(), [&states, label](const QString&) {
        // A hidden label is recorded as an empty string, so the last state shows whether the label
        // was gone at the end.
        states.push_back(label->isVisible() ? label->text() : QString());
    });
    int stepsInSearch = 0;
    QObject::connect(&board, &Board::ProgressChanged, window.get(),
                     [&stepsInSearch](int position, int) { stepsInSearch += position > 0 ? 1 : 0; });
    QSignalSpy ended(&board, &Board::SearchIndexUpkeepEnded);

    window->show();
    // The board learns of the build's end from the event loop, which has not run since.
    ASSERT_TRUE(board.SearchIndexBusy());
    // The first page is full even though the index is not ready yet.
    EXPECT_EQ(Page().PageThemes().size(), settings.ThemePerPage) << "the first page is there";

    // A search meanwhile answers through the statement and builds nothing itself.
    const Shown expected = StatementsFirstPage(QStringLiteral("шины"));
    const int busyBefore = ui.BusyChanges();
    Search(QStringLiteral("шины"));
    EXPECT_EQ(Page().PageThemes(), expected.Themes);
    EXPECT_EQ(board.Model().FoundMessageIds(), expected.Hits);
    EXPECT_GT(ui.BusyChanges(), busyBefore) << "the busy cursor";
    EXPECT_EQ(stepsInSearch, 0);
    EXPECT_TRUE(board.SearchIndexBusy());
    // Returns from the results to the pages before waiting for the build.
    Actions().aSearch->trigger();

    // Waits up to 60 s. An argument of true means the build finished rather than stopped.
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_TRUE(ended.takeFirst().at(0).toBool());
    EXPECT_TRUE(QFile::exists(QDir(database.Folder()).filePath(QStringLiteral("search.idx"))));
    const bool between = std::any_of(states.cbegin(), states.cend(), [](const QString& state) {
        return Percent(state) > 0 && Percent(state) < 100;
    });
    EXPECT_TRUE(between) << "a step of the build reached the status bar";
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), QString()) << "gone at the end";

    // From now on the index answers: the same page, and no build again.
    Search(QStringLiteral("шины"));
    EXPECT_EQ(Page().PageThemes(), expected.Themes);
    EXPECT_EQ(board.Model().FoundMessageIds(), expected.Hits);
    EXPECT_FALSE(board.SearchIndexBusy());
    // The single end signal was taken above, so an empty spy means no second build started.
    EXPECT_TRUE(ended.isEmpty());
}

TEST_F(SearchIndexBuild, ClosingTheWindowStopsTheBuildAndTheNextWindowGoesOnWithIt)
{
    QSignalSpy ended(&board, &Board::SearchIndexUpkeepEnded);
    window->show();
    ASSERT_TRUE(board.SearchIndexBusy());
    // Closing the window stops the build and emits the end signal once, during close, with false.
    window->close();
    // The worker let go of the copy before the session closed it.
    EXPECT_FALSE(board.SearchIndexBusy());
    ASSERT_EQ(ended.size(), 1);
    EXPECT_FALSE(ended.takeFirst().at(0).toBool());

    // A new session opens the same settings file and database folder, so it finds the unfinished
    // index.
    Session next{SessionFolders{home.filePath(QStringLiteral("BrevantoClient.ini")), database.Folder(), home.path(),
                                home.path()},
                 ui, relay};
    ASSERT_TRUE(next.Start());
    TfmMain nextWindow(next);
    // The relay serves the new board during the test and is unbound at the end, before the window
    // and session go out of scope.
    relay.Bind(nextWindow.Board());
    QSignalSpy nextEnded(&next.Board(), &Board::SearchIndexUpkeepEnded);
    nextWindow.show();
    ASSERT_TRUE(nextEnded.wait(60000));
    EXPECT_TRUE(nextEnded.takeFirst().at(0).toBool());

    // Searched from the index: no build starts, and the answer is the statement's.
    std::vector<int> themes;
    for (const FoundMessage& hit : FindMessages(next.Data(), *SearchConditionFor({QStringLiteral("шины"), {}, false}))) {
        if (std::find(themes.cbegin(), themes.cend(), hit.ThemeId) == themes.cend())
            themes.push_back(hit.ThemeId);
    }
    // resize cuts the list to one page; it would pad with zeros if fewer themes were found.
    themes.resize(static_cast<std::size_t>(settings.ThemePerPage));
    ui.QueueSearch(SearchDialogValues{QStringLiteral("шины"), {}, false});
    nextWindow.Board()->Actions().aSearch->trigger();
    EXPECT_FALSE(next.Board().SearchIndexBusy());
    const QVector<int> shown = next.Board().Page().PageThemes();
    EXPECT_EQ(std::vector<int>(shown.cbegin(), shown.cend()), themes);
    relay.Bind(nullptr);
}
