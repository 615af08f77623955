#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/DbError.h"
#include "core/work/RefreshGuard.h"

#include <algorithm>
#include <functional>

using namespace brevanto;
using namespace brevanto::test;

// Each command holds the refresh guard from its start to its very end, so that no refresh starts
// inside it and a close waits for it; the guard comes free exactly once.
TEST_F(SyncTest, TheRefreshGuardSpansEachCommandAndKeepsRefreshesOut)
{
    const struct {
        const char* name;
        std::function<void()> run;
        bool minimised;
        const char* lastTurnAfter; // the script whose request the last turn of the queue followed
        int downloads;
    } cases[] = {
        {"refresh command, bookmarks included", [&] { (void)engine_.RefreshMessages(); }, false, "post_bookmark.pl", 1},
        {"tray refresh", [&] { (void)engine_.SendAndReceive(); }, false, "get_messages.pl", 1},
        {"timer", [&] { engine_.AutoRefreshStep(); }, true, "get_messages.pl", 1},
        {"mark all read", [&] { (void)engine_.Marks().MarkAllRead(); }, false, "readmark.pl", 0},
    };
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    settings_.MarkReaded = false;
    int finished = 0;
    QObject::connect(&engine_.Refreshing(), &RefreshGuard::Finished, &engine_, [&finished] { ++finished; });
    int local = -2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddUnsent(local, root, root, QStringLiteral("Re"), QStringLiteral("x"), QDateTime::currentDateTime());
        Exec(QStringLiteral("insert into bookmarks (id, theme_id, descr, status) values (%1, %2, 'b', 'N')")
                 .arg(local)
                 .arg(root));
        local -= 2;
        forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("y"));
        board_.Minimised = c.minimised;
        server_.ClearRequests();
        finished = 0;

        std::vector<bool> held;
        std::vector<bool> nested;
        QByteArray lastTurnAfter;
        std::function<void()> turn = [&] {
            held.push_back(engine_.Refreshing().Running());
            nested.push_back(engine_.SendAndReceive());
            nested.push_back(engine_.RefreshMessages());
            lastTurnAfter = server_.Requests().empty() ? QByteArray() : server_.Requests().back().path;
            ui_.AtNextEvents(turn);
        };
        ui_.AtNextEvents(turn);

        c.run();
        ui_.AtNextEvents(nullptr);

        EXPECT_FALSE(held.empty());
        EXPECT_EQ(std::count(held.cbegin(), held.cend(), false), 0);
        EXPECT_EQ(std::count(nested.cbegin(), nested.cend(), true), 0);
        EXPECT_TRUE(lastTurnAfter.endsWith(c.lastTurnAfter)) << lastTurnAfter.constData();
        EXPECT_EQ(CountRequests("get_messages.pl"), c.downloads);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(engine_.Refreshing().Running());
        EXPECT_EQ(activity_.Current(), Activity::Idle);
    }
}

// What a refresh does at its end, the tray tip and the focus, asks the board, which reads the
// database: an error there reaches the caller as an error, never from a destructor, where it would
// end the program.
TEST_F(SyncTest, AnErrorAtTheEndOfARefreshReachesItsCaller)
{
    forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    board_.HiddenInTray = true;
    board_.TrayTipWork = [this] { (void)Value(QStringLiteral("select count(*) from no_such_table")); };

    EXPECT_THROW((void)engine_.RefreshMessages(), DbError);
    EXPECT_EQ(board_.TrayTips, 1);
    EXPECT_FALSE(engine_.Refreshing().Running());
    EXPECT_EQ(activity_.Current(), Activity::Idle);

    board_.TrayTipWork = {};
    EXPECT_TRUE(engine_.RefreshMessages());
}
