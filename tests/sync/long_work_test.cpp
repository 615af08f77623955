/*
 * Checks CanRun, which decides whether one kind of long work may start, against a table of cases.
 * Each row gives a work kind, the current Activity, three flags and the expected answer. The rows
 * are grouped by kind and show the rules the decision keeps. A refresh is refused while another
 * refresh runs. Posting and bookmark sync may start inside a refresh, but while composing only
 * when online. Mark-all-read and news start only from Idle. The timer's step starts only when idle
 * and minimised.
 */
#include "core/sync/LongWork.h"

#include <gtest/gtest.h>

using namespace brevanto;

TEST(LongWork, EachKindStartsOnlyFromItsOwnActivities)
{
    // One row per case. The name is only for failure messages, and the three booleans become the
    // WorkConditions handed to CanRun.
    const struct {
        const char* name;
        LongWork work;
        Activity now;
        // Needed for posting and bookmark sync while composing ("composing online" gives true,
        // "composing offline" gives false). Refresh while composing offline is still expected to
        // start.
        bool online;
        // Every refresh row with this set expects false, whether the activity is Idle or
        // AutoRefresh. Posting and bookmark sync still expect true with it set.
        bool refreshRunning;
        // The timer step is expected to start only with this true and the activity Idle: "timer on
        // screen" has it false and is refused.
        bool minimised;
        bool expected;
    } cases[] = {
        {"refresh idle", LongWork::Refresh, Activity::Idle, false, false, false, true},
        {"refresh while composing offline", LongWork::Refresh, Activity::Composing, false, false, false, true},
        {"refresh from the timer", LongWork::Refresh, Activity::AutoRefresh, false, false, false, true},
        {"refresh inside a refresh", LongWork::Refresh, Activity::Idle, true, true, false, false},
        {"refresh inside an automatic one", LongWork::Refresh, Activity::AutoRefresh, false, true, true, false},
        {"refresh while sending", LongWork::Refresh, Activity::Sending, true, false, false, false},
        {"refresh while loading", LongWork::Refresh, Activity::Loading, true, false, false, false},
        {"refresh while marking", LongWork::Refresh, Activity::MarkingAllRead, true, false, false, false},
        {"refresh over search results", LongWork::Refresh, Activity::SearchResults, true, false, false, false},
        {"refresh over a single theme", LongWork::Refresh, Activity::SingleTheme, true, false, false, false},

        {"posting idle", LongWork::Posting, Activity::Idle, false, false, false, true},
        {"posting inside a refresh", LongWork::Posting, Activity::Idle, false, true, false, true},
        {"posting from the timer", LongWork::Posting, Activity::AutoRefresh, false, true, true, true},
        {"posting while composing online", LongWork::Posting, Activity::Composing, true, false, false, true},
        {"posting while composing offline", LongWork::Posting, Activity::Composing, false, false, false, false},
        {"posting while sending", LongWork::Posting, Activity::Sending, true, false, false, false},
        {"posting while loading", LongWork::Posting, Activity::Loading, true, false, false, false},
        {"posting over a single theme", LongWork::Posting, Activity::SingleTheme, true, false, false, false},

        {"bookmarks idle", LongWork::BookmarkSync, Activity::Idle, false, false, false, true},
        {"bookmarks inside a refresh", LongWork::BookmarkSync, Activity::Idle, false, true, false, true},
        {"bookmarks while composing online", LongWork::BookmarkSync, Activity::Composing, true, false, false, true},
        {"bookmarks while composing offline", LongWork::BookmarkSync, Activity::Composing, false, false, false, false},
        {"bookmarks from the timer", LongWork::BookmarkSync, Activity::AutoRefresh, true, true, true, false},
        {"bookmarks while sending", LongWork::BookmarkSync, Activity::Sending, true, false, false, false},
        {"bookmarks over search results", LongWork::BookmarkSync, Activity::SearchResults, true, false, false, false},

        {"mark all read idle", LongWork::MarkAllRead, Activity::Idle, false, false, false, true},
        {"mark all read online", LongWork::MarkAllRead, Activity::Idle, true, false, true, true},
        {"mark all read while composing online", LongWork::MarkAllRead, Activity::Composing, true, false, false, false},
        {"mark all read from the timer", LongWork::MarkAllRead, Activity::AutoRefresh, false, false, false, false},
        {"mark all read while marking", LongWork::MarkAllRead, Activity::MarkingAllRead, false, false, false, false},

        {"news idle", LongWork::News, Activity::Idle, false, false, false, true},
        {"news over search results", LongWork::News, Activity::SearchResults, false, false, false, false},
        {"news while composing online", LongWork::News, Activity::Composing, true, false, false, false},
        {"news from the timer", LongWork::News, Activity::AutoRefresh, false, false, true, false},
        {"mark all read over a single theme", LongWork::MarkAllRead, Activity::SingleTheme, false, false, false, false},

        {"timer idle and minimised", LongWork::AutoRefreshStep, Activity::Idle, false, false, true, true},
        {"timer on screen", LongWork::AutoRefreshStep, Activity::Idle, true, false, false, false},
        {"timer while composing", LongWork::AutoRefreshStep, Activity::Composing, true, false, true, false},
        {"timer inside its own step", LongWork::AutoRefreshStep, Activity::AutoRefresh, false, false, true, false},
        {"timer while loading", LongWork::AutoRefreshStep, Activity::Loading, false, false, true, false},
    };
    // One test body covers every row, and EXPECT_EQ lets a failing row be reported without
    // stopping the rows after it.
    for (const auto& c : cases) {
        // Labels any failure with the row's name, since all rows share the same assertion line.
        SCOPED_TRACE(c.name);
        // Aggregate order matters: activity, online, refreshRunning, minimised must line up with
        // WorkConditions' members, or the flags land in the wrong fields.
        const WorkConditions conditions{c.now, c.online, c.refreshRunning, c.minimised};
        EXPECT_EQ(CanRun(c.work, conditions), c.expected);
    }
}
