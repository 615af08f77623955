/*
 * Covers the bookmark exchange between the local bookmarks table and the emulated forum. It tests
 * news coming down, local changes going up, the change number kept in settings, refills of the
 * bookmarks tab, and new bookmarks whose post gets no answer. In these tests 'O' marks a row in
 * step with the forum. A locally updated row reads 'U', 'D' marks a pending delete, and a new row
 * reads 'N' under a negative id until the forum's number replaces it. Bookmark() reads one row by
 * a bound id and returns an empty status when the row is gone.
 */
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

#include <QTimer>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// group stays a QVariant so that a NULL group can be told apart from an empty one.
struct LocalBookmark {
    QString status;
    QString descr;
    QVariant group;
};

} // namespace

class BookmarkSyncTest : public SyncTest {
protected:
    LocalBookmark Bookmark(int id)
    {
        SqlQuery query(cdm_.idMain);
        query.SetSQL(QStringLiteral("select status, descr, group_name from bookmarks where id = :ID"));
        query.ParamByName(QStringLiteral("ID")).SetValue(id);
        query.Open();
        LocalBookmark result;
        // A missing row leaves the default result, whose empty status the tests read as "no such
        // row".
        if (!query.Eof())
            result = {query.Field(0).toString(), query.Field(1).toString(), query.Field(2)};
        query.Close();
        return result;
    }
};

TEST_F(BookmarkSyncTest, ServerNewsArriveInStepAndTheServersOwnChangesAreNotSentBack)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // The quote, slash and angle bracket must come down character for character.
    const int onTheme = forum_.AddBookmark({0, 0, root, QStringLiteral("О'Брайен /< тема"), QStringLiteral("Группа"), {}});
    // A bookmark without a group must be stored as an empty string, not NULL, as the checks below
    // show.
    const int onMessage = forum_.AddBookmark({0, root, 0, QStringLiteral("сообщение"), std::nullopt, {}});
    const int doomed = forum_.AddBookmark({0, root, 0, QStringLiteral("удалим"), QStringLiteral("Г"), {}});

    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_EQ(Bookmark(onTheme).status, QStringLiteral("O"));
    EXPECT_EQ(Bookmark(onTheme).descr, QStringLiteral("О'Брайен /< тема"));
    // A theme bookmark keeps message_id NULL.
    EXPECT_EQ(Value(QStringLiteral("select message_id from bookmarks where id = %1").arg(onTheme)), QVariant());
    EXPECT_EQ(Bookmark(onMessage).group.toString(), QString());
    EXPECT_FALSE(Bookmark(onMessage).group.isNull());
    // Additions leave the change number at 0. It later takes the number of the forum's latest
    // change, which DeleteBookmark returns.
    EXPECT_EQ(Value(QStringLiteral("select last_changed_bookmark_id from settings")).toInt(), 0);
    // Rows that came down from the forum are never posted back.
    EXPECT_EQ(CountRequests("post_bookmark.pl"), 0);

    forum_.UpdateBookmark({onTheme, 0, root, QStringLiteral("новое описание"), QStringLiteral("Другая"), {}});
    const int lastChange = forum_.DeleteBookmark(doomed);
    server_.ClearRequests();

    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_EQ(Bookmark(onTheme).descr, QStringLiteral("новое описание"));
    EXPECT_EQ(Bookmark(onTheme).group.toString(), QStringLiteral("Другая"));
    EXPECT_EQ(Bookmark(onTheme).status, QStringLiteral("O"));
    // The forum's deletion removes the local row outright.
    EXPECT_EQ(Bookmark(doomed).status, QString());
    EXPECT_EQ(Value(QStringLiteral("select last_changed_bookmark_id from settings")).toInt(), lastChange);
    EXPECT_EQ(CountRequests("post_bookmark.pl"), 0);
    // Neither refresh showed a message box.
    EXPECT_TRUE(ui_.Boxes().empty());
}

TEST_F(BookmarkSyncTest, TheBookmarksTabIsRefilledOnceAndOnlyWhenARefreshChangedBookmarks)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_EQ(board_.BookmarkFills, 0) << "no news came and nothing was sent";

    forum_.AddBookmark({0, root, 0, QStringLiteral("новая"), QStringLiteral("Г"), {}});
    // board_.BookmarkFills counts refills of the bookmarks tab, and this download must refill it
    // exactly once.
    EXPECT_TRUE(engine_.SendAndReceive());
    EXPECT_EQ(board_.BookmarkFills, 1) << "news that came with a download without a bookmark exchange";

    // A refresh that brings nothing new leaves the count at 1.
    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_EQ(board_.BookmarkFills, 1);
}

TEST_F(BookmarkSyncTest, ChangeNumberOnlyGrowsAndUnknownChangedBookmarkIsInserted)
{
    CopyForumToLocal();
    SetLastId(100);
    // The stored change number starts at 10, and the records below carry CIDs 15, 12 and none.
    Exec(QStringLiteral("update settings set last_changed_bookmark_id = 10"));
    emulator::RawReply reply;
    // Three BM records, none of them known locally: ids 5 and 6 come as changes (CT U) with CID 15
    // and 12, and id 8 has neither a change type nor a CID.
    reply.body = "<QNT>0</QNT>\r\n"
                 "<BM><ID>5</ID><MID></MID><TID>77</TID><DATE></DATE><DESCR>a</DESCR><GROUP>g</GROUP><CT>U</CT><CID>15</CID></BM>\r\n"
                 "<BM><ID>6</ID><MID>78</MID><TID></TID><DATE></DATE><DESCR>b</DESCR><GROUP></GROUP><CT>U</CT><CID>12</CID></BM>\r\n"
                 "<BM><ID>8</ID><MID></MID><TID>79</TID><DATE></DATE><DESCR>c</DESCR><GROUP></GROUP><CT></CT><CID></CID></BM>\r\n";
    server_.SetRawReply("/cgi-bin/board/client/get_messages.pl", reply);

    EXPECT_TRUE(engine_.Download().ReceiveMessages("ID=100").Ran);

    // The result is 15, the largest CID seen, not 12, the last one read. An empty CID does not
    // lower it either.
    EXPECT_EQ(Value(QStringLiteral("select last_changed_bookmark_id from settings")).toInt(), 15);
    // All three unknown bookmarks are inserted as held, including those sent as changes.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from bookmarks where status = 'O'")).toInt(), 3);
    EXPECT_EQ(Value(QStringLiteral("select theme_id from bookmarks where id = 8")).toInt(), 79);
    // An empty MID is stored as NULL, not 0.
    EXPECT_TRUE(Value(QStringLiteral("select message_id from bookmarks where id = 8")).isNull());
}

TEST_F(BookmarkSyncTest, LocalChangesGoUpNewChangedDeletedAndTheRowsSurviveOtherQueriesMeanwhile)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    const int changed = forum_.AddBookmark({0, root, 0, QStringLiteral("старое"), std::nullopt, {}});
    const int removed = forum_.AddBookmark({0, root, 0, QStringLiteral("уйдёт"), std::nullopt, {}});
    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_EQ(board_.BookmarkFills, 1) << "the news of the two";
    board_.BookmarkFills = 0;
    // Three local changes: an update that flips the row to 'U', a row marked 'D', and a new row -2
    // in status 'N'.
    Exec(QStringLiteral("update bookmarks set descr = 'исправлено' where id = %1").arg(changed));
    Exec(QStringLiteral("update bookmarks set status = 'D' where id = %1").arg(removed));
    Exec(QStringLiteral("insert into bookmarks (id, theme_id, descr, group_name, status) values (-2, %1, 'новая', 'Избранное', 'N')")
             .arg(root));
    ASSERT_EQ(Bookmark(changed).status, QStringLiteral("U"));
    server_.ClearRequests();
    // Something else uses the shared query while the posts run.
    QTimer::singleShot(0, &engine_, [&] { (void)Value(QStringLiteral("select count(*) from messages")); });

    EXPECT_TRUE(engine_.RefreshMessages());

    // Three posts are expected: the new row, the delete and the change.
    const auto posts = RequestsTo("post_bookmark.pl");
    ASSERT_EQ(posts.size(), 3u);
    QList<QByteArray> bodies;
    for (const auto& p : posts)
        bodies.append(p.body.left(p.body.lastIndexOf('&')));
    // The new row goes up with THEME, its comment and its group, and with no ID.
    EXPECT_TRUE(bodies.contains("USER=demo&PASSWORD=demo&THEME=" + QByteArray::number(root)
                                + "&DESCR=\xED\xEE\xE2\xE0\xFF&GROUP=\xC8\xE7\xE1\xF0\xE0\xED\xED\xEE\xE5"));
    // A delete sends only the id and DEL.
    EXPECT_TRUE(bodies.contains("USER=demo&PASSWORD=demo&ID=" + QByteArray::number(removed) + "&DEL"));
    EXPECT_TRUE(bodies.contains("USER=demo&PASSWORD=demo&ID=" + QByteArray::number(changed) + "&MSG="
                                + QByteArray::number(root) + "&DESCR=\xE8\xF1\xEF\xF0\xE0\xE2\xEB\xE5\xED\xEE&GROUP="))
        << "a group stored empty (as the server's news leave it) still travels";
    EXPECT_EQ(Bookmark(changed).status, QStringLiteral("O"));
    EXPECT_EQ(Bookmark(removed).status, QString());
    // The -2 row is gone, and its bookmark is held under the forum's next number: if removed were
    // 2, it would be 3.
    EXPECT_EQ(Bookmark(-2).status, QString());
    const int fresh = removed + 1;
    EXPECT_EQ(Bookmark(fresh).status, QStringLiteral("O"));
    EXPECT_EQ(forum_.Bookmark(changed)->description, QStringLiteral("исправлено"));
    EXPECT_FALSE(forum_.Bookmark(removed));
    EXPECT_EQ(board_.BookmarkFills, 1) << "once for the changes sent and the news of them";
    EXPECT_EQ(activity_.Current(), Activity::Idle);
}

// A new bookmark whose post gets no answer is not posted again until a download shows whether the
// forum took it: whether it did or not, the forum then holds it exactly once, and the local row
// holds the forum's number.
TEST_F(BookmarkSyncTest, ABookmarkWhosePostAnswerIsLostIsHeldByTheForumExactlyOnce)
{
    // Each case injects one fault into the first post_bookmark.pl request. accepted says whether
    // the forum stored that post, and answerTimeoutMs shortens the wait where the forum stalls.
    const struct {
        const char* name;
        emulator::Fault fault;
        bool accepted; // the forum stored the first post
        int answerTimeoutMs;
    } cases[] = {
        {"accepted, then the connection dropped", {emulator::FaultKind::AcceptThenDrop, 0, 0, {}, {}, 1}, true, 0},
        {"accepted, the answer too late", {emulator::FaultKind::AcceptThenStall, 0, 0, {}, {}, 1}, true, 300},
        {"dropped before the forum took it", {emulator::FaultKind::DropConnection, 0, 0, {}, {}, 1}, false, 0},
    };
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // Every case takes a fresh negative id (-2, -4, -6), so rows left by earlier cases never
    // collide.
    int local = -2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString descr = QStringLiteral("Закладка: ") + QString::fromLatin1(c.name);
        const int id = local;
        local -= 2;
        // No status is given, and the row reads 'N' below, the state of a new bookmark.
        Exec(QStringLiteral("insert into bookmarks (id, group_name, descr, message_id) values (%1, 'Мои', '%2', %3)")
                 .arg(id)
                 .arg(descr)
                 .arg(root));
        // Counts forum bookmarks with this case's description, so a duplicate post would show as
        // 2.
        const auto heldByForum = [&] {
            int held = 0;
            for (const emulator::ForumBookmark& b : forum_.Bookmarks())
                held += b.description == descr;
            return held;
        };
        inet_.SetAnswerTimeout(c.answerTimeoutMs);
        server_.ClearRequests();
        server_.InjectFault("/cgi-bin/board/client/post_bookmark.pl", c.fault);

        EXPECT_TRUE(engine_.RefreshMessages());
        // The timeout is set back to 0 before the follow-up refreshes.
        inet_.SetAnswerTimeout(0);

        // Exactly one post was tried, and without an answer the row stays 'N' rather than being
        // dropped or resent in the same refresh.
        ASSERT_EQ(CountRequests("post_bookmark.pl"), 1);
        EXPECT_EQ(heldByForum(), c.accepted ? 1 : 0);
        EXPECT_EQ(Bookmark(id).status, QStringLiteral("N"));

        server_.ClearRequests();
        // Two more refreshes: a download first shows whether the forum holds the bookmark, and the
        // row is posted again only when it does not.
        EXPECT_TRUE(engine_.RefreshMessages());
        EXPECT_TRUE(engine_.RefreshMessages());

        EXPECT_EQ(heldByForum(), 1);
        EXPECT_EQ(CountRequests("post_bookmark.pl"), c.accepted ? 0 : 1);
        // The negative-id row is gone, and the bookmark now lives once under the forum's positive
        // id.
        EXPECT_EQ(Bookmark(id).status, QString());
        const int serverId =
            Value(QStringLiteral("select id from bookmarks where descr = '%1'").arg(descr)).toInt();
        EXPECT_GT(serverId, 0);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from bookmarks where descr = '%1'").arg(descr)).toInt(), 1);
        EXPECT_EQ(Bookmark(serverId).status, QStringLiteral("O"));
        // No mark is left in unanswered_bookmarks.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from unanswered_bookmarks")).toInt(), 0);
    }
}

// A marked bookmark waits while downloads fail: it goes again only after one comes through.
TEST_F(BookmarkSyncTest, AnUnansweredBookmarkWaitsForADownloadThatComesThrough)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // The row is marked unanswered and committed before the exchange runs.
    Exec(QStringLiteral("insert into bookmarks (id, descr, theme_id) values (-2, 'ждёт', %1)").arg(root));
    Exec(QStringLiteral("insert into unanswered_bookmarks (bookmark_id) values (-2)"));
    cdm_.itMain.Commit();

    // With false the marked row is not posted. With true it goes up once and its mark is cleared.
    EXPECT_EQ(engine_.Bookmarks().SyncBookmarks(false).Sent, 0);
    EXPECT_EQ(CountRequests("post_bookmark.pl"), 0);

    EXPECT_EQ(engine_.Bookmarks().SyncBookmarks(true).Sent, 1);
    EXPECT_EQ(CountRequests("post_bookmark.pl"), 1);
    EXPECT_EQ(forum_.Bookmarks().size(), 1u);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from unanswered_bookmarks")).toInt(), 0);
}
