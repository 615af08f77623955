/*
 * Drives the board window's news digest command against a forum emulator and checks what the news
 * window shows. SetUp starts the emulator and opens the window, then points the host setting at
 * the emulator. Load triggers the command while a zero-interval timer polls for the news window;
 * once it is visible, Load records the caption and lines and closes it with Esc. NewsRequests
 * counts the feed requests the emulator received. The tests vary the feed items, inject a dropped
 * connection and switch the board's activity, to check that only an idle board fetches news.
 */
#include "BoardWindowFixture.h"

#include "ForumEmulator.h"
#include "Forum.h"
#include "gui/news/NewsCommand.h"
#include "gui/news/TfmNews.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Line the window puts after each item; the expected line lists below are built with it.
const QString kSeparator = QStringLiteral("------------------------");

// What the news window showed before it was closed with Esc.
struct NewsShown final {
    bool opened = false;
    QString caption;
    QStringList lines;
    bool closedByEsc = false;
};

class NewsDigestWindow : public BoardWindowTest {
protected:
    void SetUp() override
    {
        BoardWindowTest::SetUp();
        emulator.Start();
        Open();
        settings.Host = emulator.Host();
    }
    void TearDown() override
    {
        BoardWindowTest::TearDown();
        emulator.Stop();
    }

    // Triggers the command; the window is read and closed with Esc as soon as it shows (the
    // download runs the event queue before it exists).
    NewsShown Load()
    {
        // A zero-interval timer fires on every pass of the event loop the command runs, so it
        // keeps checking until the window is visible; stopping it inside the lambda makes the
        // window be read only once.
        NewsShown shown;
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, window.get(), [this, &shown, &watcher] {
            auto* news = window->findChild<TfmNews*>(QStringLiteral("fmNews"));
            if (!news || !news->isVisible())
                return;
            watcher.stop();
            shown.opened = true;
            shown.caption = news->windowTitle();
            shown.lines = news->reNews()->toPlainText().split(QLatin1Char('\n'));
            // closedByEsc records whether Esc alone hid the window; reject only closes a window
            // Esc left open, so it cannot stay up into the next case.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(news->reNews(), &esc);
            shown.closedByEsc = !news->isVisible();
            if (news->isVisible())
                news->reject();
        });
        watcher.start();
        window->findChild<QAction*>(QStringLiteral("aNetworkLoadNews"))->trigger();
        // When the command does nothing, as while the board is busy, the watcher never found a
        // window and is stopped here.
        watcher.stop();
        return shown;
    }

    [[nodiscard]] int NewsRequests() const
    {
        int count = 0;
        for (const auto& request : emulator.Requests())
            count += request.path.startsWith("/cgi-bin/news/newsrss.pl") ? 1 : 0;
        return count;
    }

    emulator::ForumEmulator emulator;
};

} // namespace

TEST_F(NewsDigestWindow, ShowsEveryItemInFeedOrderWithBreaksAndEntitiesAsWritten)
{
    const struct {
        const char* name;
        std::vector<emulator::NewsItem> items;
        QStringList lines;
    } cases[] = {
        {"two items",
         {{QStringLiteral("Новый седан"), QStringLiteral("Показан в Женеве"), QStringLiteral("Sun, 13 Dec 2026")},
          {QStringLiteral("Цены на бензин"), QStringLiteral("Выросли"), QStringLiteral("Mon, 14 Dec 2026")}},
         {QStringLiteral("Новый седан"), {}, QStringLiteral("Показан в Женеве"), {}, QStringLiteral("Sun, 13 Dec 2026"),
          {}, kSeparator, {}, QStringLiteral("Цены на бензин"), {}, QStringLiteral("Выросли"), {},
          QStringLiteral("Mon, 14 Dec 2026"), {}, kSeparator, {}, {}}},
        {"a break in the description, other entities kept",
         {{QStringLiteral("Тест"), QStringLiteral("раз&lt;BR&gt;два &amp; три &quot;х&quot;"), QStringLiteral("d")}},
         {QStringLiteral("Тест"), {}, QStringLiteral("раз"), {}, QStringLiteral("два &amp; три &quot;х&quot;"), {},
          QStringLiteral("d"), {}, kSeparator, {}, {}}},
        {"no items", {}, {QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The feed is replaced before each load, so items from the previous case do not carry
        // over.
        emulator.GetForum().SetNews(c.items);
        const NewsShown shown = Load();
        ASSERT_TRUE(shown.opened);
        EXPECT_EQ(shown.caption, QStringLiteral("Дайджест автоновостей на Lunoskar"));
        EXPECT_EQ(shown.lines, c.lines);
        EXPECT_TRUE(shown.closedByEsc);
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

// A dropped connection still opens the window, empty, and reports the failure in exactly one box
// whose text must differ from this generic sentence.
TEST_F(NewsDigestWindow, ATransportFailureIsReportedAndTheWindowOpensEmpty)
{
    emulator.GetForum().SetNews({{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}});
    emulator::Fault drop;
    drop.kind = emulator::FaultKind::DropConnection;
    drop.times = -1;
    emulator.InjectFault("/cgi-bin/news/newsrss.pl", drop);
    const NewsShown shown = Load();
    ASSERT_TRUE(shown.opened);
    EXPECT_EQ(shown.lines, QStringList{QString()});
    ASSERT_EQ(ui.Boxes().size(), 1U);
    EXPECT_NE(ui.Boxes().front().text, QStringLiteral("Не удалось загрузить новости."));
}

TEST_F(NewsDigestWindow, DoesNothingUnlessIdle)
{
    emulator.GetForum().SetNews({{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}});
    // Each busy activity in turn must keep the window shut and send no feed request to the
    // emulator.
    for (const Activity busy : {Activity::SearchResults, Activity::SingleTheme, Activity::Loading}) {
        SCOPED_TRACE(static_cast<int>(busy));
        activity.Set(busy);
        const NewsShown shown = Load();
        EXPECT_FALSE(shown.opened);
        EXPECT_EQ(NewsRequests(), 0);
    }
    activity.Set(Activity::Idle);
    // Back at idle, the same command opens the window and makes exactly one request, which shows
    // that the busy attempts added none.
    EXPECT_TRUE(Load().opened);
    EXPECT_EQ(NewsRequests(), 1);
}
