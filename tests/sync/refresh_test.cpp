/*
 * Tests what happens around a refresh: removing old themes by age, and when the automatic refresh
 * runs and what it does. It also checks that commands are refused while the board shows another
 * activity, that no refresh starts inside another, and what marking everything read does. Each
 * test sets up forum_, settings_, board_ and activity_, calls one engine_ entry point, and checks
 * requests, local rows and board_ counters.
 */
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Gives a time that many days before now.
QDateTime DaysAgo(int days)
{
    return QDateTime::currentDateTime().addDays(-days);
}

} // namespace

// Five themes, each with a reason to be removed or kept. Theme 100's newest message is 31 days
// old. Theme 200 has an answer 29 days old. Theme 300 has a bookmark on the theme, 400 a bookmark
// on its answer, and 500 an unsent answer.
TEST_F(SyncTest, PurgeDeletesOldThemesButSparesBookmarkedAndUnsentOnes)
{
    const auto add = [&](int id, int parent, int theme, int daysAgo, const char* isAnswer) {
        ExecParams(cdm_,
                   QStringLiteral("insert into messages (id, parent_id, theme_id, message_date, subj, is_answer, readed) "
                                  "values (:ID, :P, :T, :D, 's', :A, 'F')"),
                   {id, parent, theme, DaysAgo(daysAgo), QString::fromLatin1(isAnswer)}, false);
    };
    add(100, 0, 100, 40, "F");
    add(101, 100, 100, 31, "F");
    add(200, 0, 200, 40, "F");
    add(201, 200, 200, 29, "F");
    add(300, 0, 300, 31, "F");
    add(400, 0, 400, 31, "F");
    add(401, 400, 400, 31, "F");
    add(500, 0, 500, 31, "F");
    add(-2, 500, 500, 32, "T");
    Exec(QStringLiteral("insert into bookmarks (id, theme_id, descr, status) values (1, 300, 'x', 'D')"));
    Exec(QStringLiteral("insert into bookmarks (id, message_id, descr, status) values (2, 401, 'x', 'O')"));
    // Runs the database's update_messages procedure over the new rows before purging.
    Exec(QStringLiteral("execute procedure update_messages"));

    // With purging off, all nine rows stay.
    settings_.DeleteOldThemes = false;
    engine_.PurgeOldThemes();
    EXPECT_EQ(LocalIds().size(), 9);

    settings_.DeleteOldThemes = true;
    // With a 30-day limit, only theme 100 goes: its newest message is 31 days old, so both of its
    // rows are removed. Theme 200 stays because of its 29-day answer; 300, 400 and 500 stay for
    // their bookmarks and the unsent answer.
    settings_.MaxThemeAge = 30;
    engine_.PurgeOldThemes();
    EXPECT_EQ(LocalIds(), (QList<int>{-2, 200, 201, 300, 400, 401, 500}));
}

// The timer refreshes only when the window is minimised and nothing is being composed. It then
// downloads with the AUTO flag and sends no read mark even with MarkReaded on. It shows a tray tip
// without taking focus and animates while new unread messages exist.
TEST_F(SyncTest, AutoRefreshRunsOnlyIdleAndMinimisedAndAnimatesOnNewUnread)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    board_.HiddenInTray = true;

    engine_.AutoRefreshStep();
    EXPECT_TRUE(server_.Requests().empty()) << "the window is on screen";

    board_.Minimised = true;
    activity_.Set(Activity::Composing);
    engine_.AutoRefreshStep();
    EXPECT_TRUE(server_.Requests().empty()) << "the composer is open";

    activity_.Set(Activity::Idle);
    settings_.MarkReaded = true;
    forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x"));
    engine_.AutoRefreshStep();
    EXPECT_EQ(board_.Animation, std::optional<bool>(true));
    EXPECT_EQ(activity_.Current(), Activity::Idle);
    const auto downloads = RequestsTo("get_messages.pl");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_TRUE(downloads[0].query.contains("&AUTO&"));
    EXPECT_EQ(CountRequests("readmark.pl"), 0);
    EXPECT_GE(board_.TrayTips, 1);
    EXPECT_EQ(board_.Focused, 0);

    // A step that finds nothing new turns the animation off again.
    engine_.AutoRefreshStep();
    EXPECT_EQ(board_.Animation, std::optional<bool>(false));
}

TEST_F(SyncTest, RefreshDoesNothingWhileSearchResultsOrASingleThemeAreShown)
{
    // In each of these activities, refresh and mark-all-read both return without sending anything,
    // showing a tip or changing the activity.
    for (const Activity state : {Activity::SearchResults, Activity::SingleTheme, Activity::Sending,
                            Activity::Loading, Activity::MarkingAllRead}) {
        activity_.Set(state);
        board_.HiddenInTray = true;
        EXPECT_FALSE(engine_.RefreshMessages());
        EXPECT_FALSE(engine_.Marks().MarkAllRead().Ran);
        EXPECT_TRUE(server_.Requests().empty()) << static_cast<int>(state);
        EXPECT_EQ(board_.TrayTips, 0);
        EXPECT_EQ(activity_.Current(), state);
    }
}

// The hook runs during the automatic refresh's event processing, so the tray command arrives
// mid-refresh and must return false without sending. The totals stay at one post and one download.
TEST_F(SyncTest, NoRefreshStartsInsideAnother)
{
    forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    AddUnsent(-2, 1, 1, QStringLiteral("Re"), QStringLiteral("x"), QDateTime::currentDateTime());
    board_.Minimised = true;
    std::optional<bool> nested;
    // The tray's "Обновить" arrives while the automatic refresh posts.
    ui_.AtNextEvents([&] { nested = engine_.SendAndReceive(); });

    engine_.AutoRefreshStep();

    EXPECT_EQ(nested, std::optional<bool>(false));
    EXPECT_EQ(CountRequests("post_message.pl"), 1);
    EXPECT_EQ(CountRequests("get_messages.pl"), 1);
    EXPECT_FALSE(engine_.Refreshing().Running());
}

// Marks every local message read, rebuilds the page once with argument 0 and sends the highest
// number, the answer, to the server as the read mark.
TEST_F(SyncTest, MarkAllReadMarksLocallyRebuildsAndPostsTheHighestNumber)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    const int answer = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x"));
    CopyForumToLocal();

    const MarkAllReadResult marked = engine_.Marks().MarkAllRead();

    EXPECT_TRUE(marked.Ran);
    EXPECT_EQ(marked.MarkedUpTo, answer);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where readed = 'F'")).toInt(), 0);
    EXPECT_EQ(board_.Builds, std::vector<int>{0});
    const auto marks = RequestsTo("readmark.pl");
    ASSERT_EQ(marks.size(), 1u);
    // The read-mark body carries the answer's number as ID.
    EXPECT_TRUE(marks[0].body.startsWith("USER=demo&PASSWORD=demo&ID=" + QByteArray::number(answer) + "&"));
    EXPECT_EQ(forum_.ReadMark(), answer);
    EXPECT_EQ(activity_.Current(), Activity::Idle);
}
