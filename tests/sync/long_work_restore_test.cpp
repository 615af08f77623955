/*
 * Makes long operations fail partway and checks that the activity state and the busy cursor are
 * restored afterwards. RefuseInStore adds a database exception and a trigger, so statements of one
 * kind on a table fail inside the store. WatchNextEvents hooks the next turn of the event queue.
 * It records the activity and the busy flag at that moment, then runs a callback that may throw or
 * change the activity. StoreThemesAndRefuseThePurge sets up an old theme that the purge after a
 * download would delete, and makes that delete fail. Posting, bookmark sync, mark-all-read,
 * refresh and the auto-refresh step each get their expected state checked.
 */
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/DbError.h"

#include <functional>
#include <stdexcept>
#include <utility>

using namespace brevanto;
using namespace brevanto::test;

// Long work that fails midway leaves the activity and the busy cursor as its kind says.
class LongWorkRestoreTest : public SyncTest {
protected:
    // The store itself refuses one kind of statement on a table, as a damaged database would.
    void RefuseInStore(const QString& table, const QString& event)
    {
        // The exception and the trigger have fixed names, and each test here calls this at most
        // once.
        Exec(QStringLiteral("create exception e_refused 'refused by the store'"));
        // The trigger fires before every statement of the given event on the table, so every such
        // statement fails with e_refused.
        Exec(QStringLiteral("create trigger t_refused for %1 before %2 as begin exception e_refused; end")
                 .arg(table, event));
    }

    // At the next turn of the event queue: notes the activity and the cursor, then does `then`.
    void WatchNextEvents(std::function<void()> then)
    {
        // The callback is moved into the hook, so it runs once, while the long work is going on.
        ui_.AtNextEvents([this, then = std::move(then)] {
            during_ = activity_.Current();
            busyDuring_ = ui_.Busy();
            // The state is recorded before then runs, so it is kept even when then throws.
            then();
        });
    }

    // Thrown from inside the work: posting absorbs it, and the test checks Accepted 0, while
    // bookmark sync lets it escape.
    static void Fail() { throw std::runtime_error("the member's answer failed"); }

    // An old theme and a fresh one, both stored; the purge after a successful download would
    // delete the old one, but the store refuses it. Returns the old and the fresh theme.
    std::pair<int, int> StoreThemesAndRefuseThePurge()
    {
        // 40 days old, beyond the MaxThemeAge of 30, so the purge would pick this theme.
        const int old = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Старая"), QStringLiteral("o"),
                                        QDateTime::currentDateTime().addDays(-40));
        const int fresh = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
        CopyForumToLocal();
        settings_.DeleteOldThemes = true;
        settings_.MaxThemeAge = 30;
        // Set after CopyForumToLocal, so only deletes after that point are refused.
        RefuseInStore(QStringLiteral("messages"), QStringLiteral("delete"));
        return {old, fresh};
    }

    // Stays empty unless the hook ran during the work.
    std::optional<Activity> during_;
    bool busyDuring_ = false;
};

TEST_F(LongWorkRestoreTest, PostingGoesBackToTheActivityItFound)
{
    const struct {
        const char* name;
        Activity start;
        bool online;
    } cases[] = {
        {"idle", Activity::Idle, false},
        {"from the timer", Activity::AutoRefresh, false},
        {"while composing online", Activity::Composing, true},
    };
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // Unsent messages get negative local ids, -2, -4 and -6 across the three cases.
    int local = -2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddUnsent(local, root, root, QStringLiteral("Re"), QStringLiteral("x"), QDateTime::currentDateTime());
        local -= 2;
        during_.reset();
        settings_.Online = c.online;
        activity_.Set(c.start);
        WatchNextEvents(Fail);

        // The failing hook fires while posting runs, and the Sending state is recorded at that
        // moment.
        const PostingResult posted = engine_.Posting().PostUnsentMessages();

        EXPECT_TRUE(posted.Ran);
        EXPECT_EQ(posted.Accepted, 0) << "the answer never arrived";
        EXPECT_EQ(during_, std::optional<Activity>(Activity::Sending));
        EXPECT_TRUE(busyDuring_);
        // Posting goes back to the activity it started from, whatever that was.
        EXPECT_EQ(activity_.Current(), c.start);
        EXPECT_FALSE(ui_.Busy());
    }
}

TEST_F(LongWorkRestoreTest, BookmarkSyncGoesBackToIdle)
{
    const struct {
        const char* name;
        Activity start;
        bool online;
    } cases[] = {
        {"idle", Activity::Idle, false},
        {"while composing online", Activity::Composing, true},
    };
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // A new bookmark with status 'N', so the sync has something to send.
    Exec(QStringLiteral("insert into bookmarks (id, theme_id, descr, status) values (-2, %1, 'новая', 'N')").arg(root));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        during_.reset();
        settings_.Online = c.online;
        activity_.Set(c.start);
        WatchNextEvents(Fail);

        EXPECT_THROW((void)engine_.Bookmarks().SyncBookmarks(true), std::runtime_error);

        EXPECT_EQ(during_, std::optional<Activity>(Activity::Sending));
        EXPECT_TRUE(busyDuring_);
        // Bookmark sync ends in Idle even when it started from Composing.
        EXPECT_EQ(activity_.Current(), Activity::Idle);
        EXPECT_FALSE(ui_.Busy());
        // The failed sync leaves the bookmark status unchanged.
        EXPECT_EQ(Value(QStringLiteral("select status from bookmarks where id = -2")).toString(), QStringLiteral("N"));
    }
}

TEST_F(LongWorkRestoreTest, MarkAllReadGoesBackToIdleWhenTheStoreRefuses)
{
    forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // Refuses every update on messages, so marking messages read fails in the store.
    RefuseInStore(QStringLiteral("messages"), QStringLiteral("update"));

    EXPECT_THROW((void)engine_.Marks().MarkAllRead(), DbError);

    EXPECT_EQ(activity_.Current(), Activity::Idle);
    EXPECT_FALSE(ui_.Busy());
    EXPECT_FALSE(engine_.Refreshing().Running());
    // No read-mark request reaches the server after the store refuses.
    EXPECT_EQ(CountRequests("readmark.pl"), 0);
}

// The download shows as loading only when it starts from idle, and leaves a state other work set
// meanwhile alone; the purge after it fails in the store.
TEST_F(LongWorkRestoreTest, RefreshLeavesLoadingOnlyWhenItEnteredItAndStillHoldsIt)
{
    // during is Loading only when the refresh starts from Idle; otherwise the starting state is
    // kept. after keeps a state set while the work was running.
    const struct {
        const char* name;
        Activity start;
        bool online;
        std::optional<Activity> setMeanwhile;
        Activity during;
        Activity after;
    } cases[] = {
        {"idle", Activity::Idle, false, std::nullopt, Activity::Loading, Activity::Idle},
        {"while composing online", Activity::Composing, true, std::nullopt, Activity::Composing, Activity::Composing},
        {"from the timer", Activity::AutoRefresh, false, std::nullopt, Activity::AutoRefresh, Activity::AutoRefresh},
        {"a single theme shown meanwhile", Activity::Idle, false, Activity::SingleTheme, Activity::Loading,
         Activity::SingleTheme},
    };
    // root is the fresh theme; old is the one whose purge is refused.
    const auto [old, root] = StoreThemesAndRefuseThePurge();
    board_.HiddenInTray = true;
    settings_.MarkReaded = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds a reply, so every refresh has something new to download before the purge
        // fails.
        forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x"));
        during_.reset();
        settings_.Online = c.online;
        activity_.Set(c.start);
        const int tipsBefore = board_.TrayTips;
        // Runs within this loop pass, so capturing c by reference is valid.
        WatchNextEvents([&] {
            if (c.setMeanwhile)
                activity_.Set(*c.setMeanwhile);
        });

        // The refused purge raises DbError out of SendAndReceive.
        EXPECT_THROW((void)engine_.SendAndReceive(), DbError);

        EXPECT_EQ(during_, std::optional<Activity>(c.during));
        EXPECT_TRUE(busyDuring_);
        EXPECT_EQ(activity_.Current(), c.after);
        EXPECT_FALSE(ui_.Busy());
        EXPECT_FALSE(engine_.Refreshing().Running());
        // Each refresh, even one that fails, adds exactly one tray tip.
        EXPECT_EQ(board_.TrayTips, tipsBefore + 1);
        EXPECT_TRUE(LocalIds().contains(old)) << "the purge was refused";
    }
}

TEST_F(LongWorkRestoreTest, AutoRefreshStepGoesBackToIdle)
{
    const auto [old, root] = StoreThemesAndRefuseThePurge();
    forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x"));
    // The auto-refresh step runs as if the window were minimised.
    board_.Minimised = true;
    // An empty callback only records the state during the step.
    WatchNextEvents([] {});

    EXPECT_THROW(engine_.AutoRefreshStep(), DbError);

    EXPECT_EQ(during_, std::optional<Activity>(Activity::AutoRefresh));
    EXPECT_TRUE(busyDuring_);
    // The step ends in Idle after passing through AutoRefresh.
    EXPECT_EQ(activity_.Current(), Activity::Idle);
    EXPECT_FALSE(ui_.Busy());
    EXPECT_FALSE(engine_.Refreshing().Running());
    EXPECT_TRUE(LocalIds().contains(old));
}
