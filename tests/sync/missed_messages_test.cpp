// What a download cannot store is not lost: an unreadable message is asked for again by its
// number, a value too long for its column is cut, and a picture that fails costs nothing.
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Counts single-message fetches for one number. The trailing '&' makes the match exact: for id 12,
// "MSG_ID=12&" is counted but "MSG_ID=123&" is not.
int SingleRequestsFor(const std::vector<emulator::RecordedRequest>& requests, int id)
{
    int n = 0;
    for (const auto& r : requests)
        n += r.query.startsWith("MSG_ID=" + QByteArray::number(id) + '&');
    return n;
}

} // namespace

// Both cases run in turn against the same forum and local copy, so each adds its own three fresh
// replies under the shared root.
TEST_F(SyncTest, AnUnreadableMessageIsAskedForAgainUntilItArrivesOrIsGone)
{
    const struct {
        const char* name;
        bool deletedOnServer; // else repaired
        bool storedAtLast;
    } cases[] = {
        {"repaired on the server", false, true},
        {"deleted on the server", true, false},
    };
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damaged reply sits between two good ones, so storing "after" and moving LastId to it
        // shows the download did not stop at the bad one.
        const int before = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("до"), QStringLiteral("a"));
        const int bad = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("плохое"), QStringLiteral("b"));
        const int after = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("после"), QStringLiteral("c"));
        forum_.SetDamaged(bad, true);
        // Snapshot of the log so far; slicing later with mid(logBefore.size()) keeps only what
        // this case wrote.
        const QString logBefore = GetNextLog();

        EXPECT_TRUE(engine_.RefreshMessages());

        // The messages around it are stored, LAST_ID passes it, its number is remembered.
        EXPECT_TRUE(LocalIds().contains(before));
        EXPECT_TRUE(LocalIds().contains(after));
        EXPECT_FALSE(LocalIds().contains(bad));
        // LastId moves past the unreadable message to "after"; its number is recorded in
        // missed_messages instead, so it is not lost.
        EXPECT_EQ(LastId(), after);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from missed_messages where id = %1").arg(bad)).toInt(), 1);

        // Still damaged: asked for by its number, logged again, kept.
        server_.ClearRequests();
        EXPECT_TRUE(engine_.RefreshMessages());
        // While its number stays recorded, each refresh asks for it exactly once by MSG_ID.
        EXPECT_EQ(SingleRequestsFor(server_.Requests(), bad), 1);
        EXPECT_FALSE(LocalIds().contains(bad));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from missed_messages where id = %1").arg(bad)).toInt(), 1);

        // Either change settles the record on the next refresh: a repaired message gets stored, a
        // deleted one is given up.
        if (c.deletedOnServer)
            forum_.DeleteMessage(bad);
        else
            forum_.SetDamaged(bad, false);
        server_.ClearRequests();
        EXPECT_TRUE(engine_.RefreshMessages());
        EXPECT_EQ(SingleRequestsFor(server_.Requests(), bad), 1);
        EXPECT_EQ(LocalIds().contains(bad), c.storedAtLast);
        // Counts every row rather than just this id, so nothing from the earlier case may remain
        // either.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from missed_messages")).toInt(), 0);

        // Settled: never asked for again.
        server_.ClearRequests();
        // Once settled, the number is gone from missed_messages, so no further single fetch is
        // sent.
        EXPECT_TRUE(engine_.RefreshMessages());
        EXPECT_EQ(SingleRequestsFor(server_.Requests(), bad), 0);

        const QString logged = GetNextLog().mid(logBefore.size());
        const QString id = QStringLiteral("id = %1\n").arg(bad);
        // "id = N\n" is matched whole: the space and newline keep another number that contains N
        // from being counted.
        EXPECT_EQ(logged.count(id), 4) << logged.toStdString();
        EXPECT_TRUE(logged.contains(c.storedAtLast ? QStringLiteral("could not be stored: stored\n")
                                                   : QStringLiteral("the server no longer has it\n")))
            << logged.toStdString();
        EXPECT_TRUE(ui_.Boxes().empty());
    }
}

// The cases run in order on one forum. Only the last drops the images table, so the two earlier
// cases see pictures working.
TEST_F(SyncTest, AValueTooLongForItsColumnIsCutAndAFailedPictureCostsNothing)
{
    const struct {
        const char* name;
        QString author;
        QString subj;
        bool brokenPictureIndex;
        QString storedAuthor;
        QString storedSubj;
        QString logged;
    } cases[] = {
        {"author too long", QString(60, u'А'), QStringLiteral("s"), false, QString(50, u'А'), QStringLiteral("s"),
         QStringLiteral("AUTH is longer than 50 characters: stored cut to them")},
        {"subject too long", QStringLiteral("petr"), QString(300, u'т'), false, QStringLiteral("petr"), QString(250, u'т'),
         QStringLiteral("SUBJ is longer than 250 characters: stored cut to them")},
        {"picture index unusable", QStringLiteral("petr"), QStringLiteral("фото"), true, QStringLiteral("petr"),
         QStringLiteral("фото"), QStringLiteral("A picture could not be pre-loaded: ")},
    };
    // Turns picture pre-loading on, read messages included, so the reply's link is actually
    // fetched during the download.
    settings_.LoadImages = true;
    settings_.LoadReadMsgImages = true;
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // Serves the picture the replies link to, so the fetch itself succeeds and only the index can
    // fail.
    forum_.AddFile("/pics/a.jpg", {"image/jpeg", QByteArray(10, 'j')});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the images table, pre-loading fails after the fetch. The message must still be
        // stored whole, with the failure only logged.
        if (c.brokenPictureIndex)
            Exec(QStringLiteral("drop table images"));
        // The text is a link to the emulator's own host, which makes it the picture the client
        // tries to pre-load.
        const QString text = QStringLiteral("http://") + server_.Host() + QStringLiteral("/pics/a.jpg");
        const int id = forum_.AddReply(root, c.author, c.subj, text);
        const QString logBefore = GetNextLog();

        EXPECT_TRUE(engine_.RefreshMessages());

        ASSERT_TRUE(LocalIds().contains(id));
        // Limits traced from the cases: 60 characters of author are stored as 50, and 300 of
        // subject as 250.
        EXPECT_EQ(Value(QStringLiteral("select author from messages where id = %1").arg(id)).toString(), c.storedAuthor);
        EXPECT_EQ(Value(QStringLiteral("select subj from messages where id = %1").arg(id)).toString(), c.storedSubj);
        EXPECT_EQ(Value(QStringLiteral("select text from messages where id = %1").arg(id)).toString(), text);
        const QString logged = GetNextLog().mid(logBefore.size());
        EXPECT_TRUE(logged.contains(c.logged)) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QStringLiteral("id = %1\n").arg(id))) << logged.toStdString();
        // Neither a cut value nor a failed picture sends the message to missed_messages.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from missed_messages")).toInt(), 0);
    }
}

// An answer whose root is not held waits for its theme's download; when that download fails, the
// answer is asked for again at the next refresh, which fetches the theme and stores both.
TEST_F(SyncTest, AnAnswerWhoseThemeDownloadFailsIsFetchedAtTheNextRefresh)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // The root is gone from the copy (a damaged or partly restored file): its next answer arrives alone.
    Exec(QStringLiteral("delete from messages where id = %1").arg(root));
    cdm_.itMain.Commit();
    const int answer = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("ответ"), QStringLiteral("a"));
    const int later = forum_.AddTheme(QStringLiteral("petr"), QStringLiteral("Новая тема"), QStringLiteral("b"));
    // The latest messages come through (in pieces: a fault that changes nothing), then the theme's
    // own download, asked for by its number, breaks off.
    const QByteArray messagesScript = "/cgi-bin/board/client/get_messages.pl";
    // The first messages download comes in slow pieces but whole; the drop fault below then breaks
    // the theme download that follows.
    server_.InjectFault(messagesScript, {emulator::FaultKind::Slow, 0, 4096, {}, {}, 1});
    server_.InjectFault(messagesScript, {emulator::FaultKind::DropConnection, 0, 0, {}, {}, -1});

    EXPECT_TRUE(engine_.RefreshMessages());

    server_.ClearFaults();
    const auto downloads = RequestsTo("get_messages.pl");
    ASSERT_GE(downloads.size(), 2u);
    // The second download must be the theme fetched by THEME_ID, which shows the lone answer
    // triggered a whole-theme request.
    ASSERT_TRUE(downloads[1].query.startsWith("THEME_ID=" + QByteArray::number(root) + '&'));
    EXPECT_FALSE(LocalIds().contains(answer));
    EXPECT_TRUE(LocalIds().contains(later));
    // LastId passes the answer even though it is not stored; the answer is kept by number in
    // missed_messages instead.
    EXPECT_GE(LastId(), later);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from missed_messages where id = %1").arg(answer)).toInt(), 1);

    // Faults were cleared above, so this refresh's theme download succeeds and stores the root
    // with its answer.
    EXPECT_TRUE(engine_.RefreshMessages());

    EXPECT_TRUE(LocalIds().contains(root));
    EXPECT_TRUE(LocalIds().contains(answer));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from missed_messages")).toInt(), 0);
}

TEST_F(SyncTest, AnAnswerWhoseRootTheServerNoLongerHasIsGivenUpOnceItsThemeComesWhole)
{
    const int other = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Другая"), QStringLiteral("o"));
    CopyForumToLocal();
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    const int answer = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("ответ"), QStringLiteral("a"));
    const int later = forum_.AddTheme(QStringLiteral("petr"), QStringLiteral("Новая тема"), QStringLiteral("b"));
    // The root is deleted on the server after the local copy was taken, so the answer arrives with
    // a root neither side holds.
    forum_.DeleteMessage(root);
    const QString logBefore = GetNextLog();
    server_.ClearRequests();

    EXPECT_TRUE(engine_.RefreshMessages());

    // The theme was asked for whole, came without its root, and the answer is not waited for.
    EXPECT_EQ(RequestsTo("get_messages.pl").size(), 2u);
    EXPECT_TRUE(LocalIds().contains(other));
    EXPECT_TRUE(LocalIds().contains(later));
    EXPECT_FALSE(LocalIds().contains(answer));
    // LastId still reaches "later", and since the theme came whole without its root the answer is
    // not recorded for another try.
    EXPECT_EQ(LastId(), later);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from missed_messages")).toInt(), 0);
    const QString logged = GetNextLog().mid(logBefore.size());
    EXPECT_TRUE(logged.contains(QStringLiteral("its theme is not on the server: given up"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QString::number(answer))) << logged.toStdString();

    // The next refresh asks only for what is new.
    server_.ClearRequests();
    EXPECT_TRUE(engine_.RefreshMessages());
    // Only the regular download is sent: no theme request and no single fetch for the given-up
    // answer.
    EXPECT_EQ(RequestsTo("get_messages.pl").size(), 1u);
    EXPECT_EQ(SingleRequestsFor(server_.Requests(), answer), 0);
}
