#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/RefreshLock.h"
#include "core/sync/SyncStatus.h"

#include <functional>

using namespace brevanto;
using namespace brevanto::test;

// Two attachments of one process take the database's real row lock: one holder at a time, the
// lock free again once its holder lets go, also in a copy that lacks the lock's row, and the
// refresh's own writes on the main connection never wait for it.
TEST(RefreshLock, OneHolderAtATimeWithOrWithoutTheRow)
{
    const struct {
        const char* name;
        bool rowMissing;
    } cases[] = {{"the row is there", false}, {"the row is missing", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDatabase db;
        TCDM cdm;
        db.Open(cdm);
        if (c.rowMissing)
            ExecSql(cdm, QStringLiteral("delete from refresh_lock"), true);

        RefreshLock first;
        RefreshLock second;
        ASSERT_TRUE(first.TryTake(cdm.idMain));
        EXPECT_TRUE(first.Held());
        EXPECT_FALSE(second.TryTake(cdm.idMain));
        EXPECT_FALSE(second.Held());
        ExecSql(cdm, QStringLiteral("update settings set last_id = 5"), true);

        first.Release();
        EXPECT_FALSE(first.Held());
        ASSERT_TRUE(second.TryTake(cdm.idMain));
        EXPECT_FALSE(first.TryTake(cdm.idMain));
        second.Release();
        EXPECT_TRUE(first.TryTake(cdm.idMain));
        first.Release();
        EXPECT_EQ(QueryValue(cdm, QStringLiteral("select count(*) from refresh_lock")).toInt(), c.rowMissing ? 0 : 1)
            << "the lock never commits what it wrote";
    }
}

// A copy whose lock table could not be added (its member may not define objects) is refreshed
// without the lock, as it was before there was one, instead of not at all.
TEST(RefreshLock, ACopyWithoutItsTableIsRefreshedWithoutIt)
{
    const TempDatabase db;
    TCDM cdm;
    db.Open(cdm);
    cdm.idMain.ExecuteImmediate(QStringLiteral("drop table REFRESH_LOCK"));
    cdm.itMain.Commit();
    RefreshLock first;
    RefreshLock second;
    EXPECT_TRUE(first.TryTake(cdm.idMain));
    EXPECT_FALSE(first.Held());
    EXPECT_TRUE(second.TryTake(cdm.idMain));
}

// Each refresh command holds the copy's lock from its start to its end: at every turn of the event
// queue inside it, posting, download and bookmark step alike, another attachment cannot take the
// lock, and right after the command it can.
TEST_F(SyncTest, EachRefreshHoldsTheCopysLockFromStartToEnd)
{
    const struct {
        const char* name;
        std::function<bool()> run;
    } cases[] = {
        {"refresh command", [&] { return engine_.RefreshMessages(); }},
        {"tray refresh", [&] { return engine_.SendAndReceive(); }},
    };
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    int local = -2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddUnsent(local, root, root, QStringLiteral("Re"), QStringLiteral("x"), QDateTime::currentDateTime());
        Exec(QStringLiteral("insert into bookmarks (id, theme_id, descr, status) values (%1, %2, 'b', 'N')")
                 .arg(local)
                 .arg(root));
        local -= 2;
        forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("y"));

        RefreshLock other;
        int turns = 0;
        int taken = 0;
        std::function<void()> turn = [&] {
            ++turns;
            if (other.TryTake(cdm_.idMain)) {
                ++taken;
                other.Release();
            }
            ui_.AtNextEvents(turn);
        };
        ui_.AtNextEvents(turn);
        EXPECT_TRUE(c.run());
        ui_.AtNextEvents(nullptr);

        EXPECT_FALSE(engine_.CopyBusy());
        EXPECT_GT(turns, 2);
        EXPECT_EQ(taken, 0) << "the lock was free at " << taken << " of " << turns << " turns";
        EXPECT_TRUE(other.TryTake(cdm_.idMain)) << "the refresh let go of the lock";
    }
}

// A refresh that finds the copy's lock taken (another program refreshes it) sends and asks
// nothing, says so in the status bar and counts nothing; once the lock is free the next refresh
// posts what waited, once.
TEST_F(SyncTest, ARefreshThatFindsTheCopyLockedDoesNothingAndSaysSo)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    AddUnsent(-2, root, root, QStringLiteral("Re"), QStringLiteral("x"), QDateTime::currentDateTime());
    forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("y"));
    const int lastBefore = LastId();

    RefreshLock other;
    ASSERT_TRUE(other.TryTake(cdm_.idMain));
    server_.ClearRequests();
    const struct {
        const char* name;
        std::function<bool()> run;
    } cases[] = {
        {"refresh command", [&] { return engine_.RefreshMessages(); }},
        {"tray refresh", [&] { return engine_.SendAndReceive(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.run());
        EXPECT_TRUE(engine_.CopyBusy());
        EXPECT_FALSE(engine_.DownloadCompleted());
        EXPECT_EQ(engine_.LastTally().PostsUp, 0);
        EXPECT_EQ(engine_.Status().PanelText(SyncStatus::kTransferPanel), RefreshLock::BusyMessage());
        EXPECT_TRUE(
            engine_.Status().PanelText(SyncStatus::kRefreshTimePanel).startsWith(QStringLiteral("Не обновлено")));
        EXPECT_FALSE(engine_.Refreshing().Running());
    }
    EXPECT_TRUE(server_.Requests().empty());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where id < 0")).toInt(), 1);
    EXPECT_EQ(LastId(), lastBefore);

    other.Release();
    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_FALSE(engine_.CopyBusy());
    EXPECT_EQ(engine_.LastTally().PostsUp, 1);
    EXPECT_EQ(CountRequests("post_message.pl"), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where id < 0")).toInt(), 0);
    EXPECT_GT(LastId(), lastBefore);
}
