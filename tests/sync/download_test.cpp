/*
 * Drives the synchronisation engine against the forum emulator and checks what each download asks
 * the server and what ends up stored. It covers the first run with its date prompt and change
 * counter, the commit of the last id in steps of a hundred, and change records that delete or
 * refetch messages. It also covers the fetch of missing themes, read marks and the AUTO flag, the
 * server's read mark with presence and birthdays, and a batch rolled back after a failed insert.
 * Every test reads the outcome through the fixture's request log, the local tables and the
 * scripted UI host.
 */
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/sync/SyncStatus.h"

#include "TempDatabase.h"

#include <QRegularExpression>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Noon, or the given hour, daysAgo days before today. For example, At(20) lies before the start
// date ten days back that the first test picks, so that theme is never fetched.
QDateTime At(int daysAgo, int hour = 12)
{
    return QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(hour, 0));
}

} // namespace

TEST_F(SyncTest, FirstDownloadAsksTheDateFetchesTheChangeCounterFirstAndThenGoesOnFromLastId)
{
    // Twenty days old, older than the chosen start date, so only fresh and answer are expected
    // locally.
    const int old = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Старая тема"), QStringLiteral("a"), At(20));
    const int fresh = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Новая тема"), QStringLiteral("b"), At(5));
    const int answer = forum_.AddReply(fresh, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("c"), At(4));
    forum_.AddMessageChange(old, QStringLiteral("X"));
    // Two change records. The counter sent as LCID and stored afterwards must be the later one.
    const int lastChange = forum_.AddMessageChange(old, QStringLiteral("X"));
    // A local bookmark waiting to be sent: a first download must not send it.
    Exec(QStringLiteral("insert into bookmarks (id, theme_id, descr, status) values (7, 1, 'x', 'O')"));
    // A draft bookmark with a negative id and status 'N'. The first run must post no bookmark, and
    // the second run expects exactly one post_bookmark request.
    Exec(QStringLiteral("insert into bookmarks (id, theme_id, descr, status) values (-2, 1, 'x', 'N')"));
    const QDate firstDate = QDate::currentDate().addDays(-10);
    // The date prompt is answered ten days back. That date goes out as DATE in yyyy-MM-dd form.
    ui_.AnswerDatesWith(firstDate);

    // The first refresh returns false even though it downloads. The second, with a last id in
    // place, returns true.
    EXPECT_FALSE(engine_.RefreshMessages());

    // Any message box shown becomes a failure carrying its text, so an error dialog cannot pass
    // silently.
    for (const auto& box : ui_.Boxes())
        ADD_FAILURE() << box.text.toStdString();
    EXPECT_EQ(ui_.DateCaptions(), std::vector<QString>{QStringLiteral("Первый запуск")});
    EXPECT_EQ(ui_.DatePromptTexts(),
              std::vector<QString>{QStringLiteral("Выберите дату, начиная с которой загружать сообщения")});
    const auto requests = server_.Requests();
    std::vector<QByteArray> order;
    for (const auto& r : requests)
        order.push_back(r.path);
    // Four requests in all. The third fetches the change counter and the fourth the messages. The
    // first two are not checked by path.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_TRUE(order[2].endsWith("get_last_change.pl"));
    EXPECT_TRUE(order[3].endsWith("get_messages.pl"));
    // The first download is keyed by date rather than by id, and carries the counter just fetched
    // as LCID.
    EXPECT_TRUE(requests[3].query.startsWith("DATE=" + firstDate.toString(QStringLiteral("yyyy-MM-dd")).toLatin1()
                                             + "&USER=demo&LCID=" + QByteArray::number(lastChange) + "&PASS=demo"))
        << requests[3].query.toStdString();
    EXPECT_EQ(LocalIds(), (QList<int>{fresh, answer}));
    EXPECT_EQ(LastId(), answer);
    // The fetched counter is kept so the next download can send it.
    EXPECT_EQ(Value(QStringLiteral("select last_changed_msg_id from settings")).toInt(), lastChange);
    EXPECT_EQ(CountRequests("post_bookmark.pl"), 0);

    // Cleared so the second run's requests are counted on their own.
    server_.ClearRequests();
    const int newer = forum_.AddReply(fresh, QStringLiteral("petr"), QStringLiteral("Re2"), QStringLiteral("d"));
    EXPECT_TRUE(engine_.RefreshMessages());
    // Still one caption: the second run does not ask for the date again.
    EXPECT_EQ(ui_.DateCaptions().size(), 1u);
    const auto downloads = RequestsTo("get_messages.pl");
    ASSERT_EQ(downloads.size(), 1u);
    // The second run goes on from the last stored id, sends bookmark 7 as BMID, and ends with a
    // numeric stamp. The dot in the version may appear percent-encoded as %2E.
    const QRegularExpression form(QStringLiteral("^ID=%1&USER=demo&LCID=%2&PASS=demo&BMID=7&BMCID=0&CV=2(%2E|\\.)31&\\d+$")
                                      .arg(answer)
                                      .arg(lastChange));
    EXPECT_TRUE(form.match(QString::fromLatin1(downloads[0].query)).hasMatch()) << downloads[0].query.toStdString();
    EXPECT_EQ(LocalIds(), (QList<int>{fresh, answer, newer}));
    EXPECT_EQ(LastId(), newer);
    EXPECT_EQ(CountRequests("post_bookmark.pl"), 1);
}

TEST_F(SyncTest, CancelledFirstDownloadFetchesNothingAndAsksAgain)
{
    forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("a"));
    // With no date answered the prompt counts as cancelled. No counter or message request goes
    // out, the page is built once with 0, and the next refresh asks again.
    EXPECT_FALSE(engine_.RefreshMessages());
    EXPECT_EQ(CountRequests("get_messages.pl"), 0);
    EXPECT_EQ(CountRequests("get_last_change.pl"), 0);
    EXPECT_EQ(board_.Builds, std::vector<int>{0});
    EXPECT_FALSE(engine_.RefreshMessages());
    EXPECT_EQ(ui_.DateCaptions().size(), 2u);
    // Nothing stored, since both prompts were left unanswered.
    EXPECT_TRUE(LocalIds().isEmpty());
}

TEST_F(SyncTest, LastIdIsCommittedWithEveryHundredMessages)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    // One stored root; the 250 replies added after it all come in one download.
    CopyForumToLocal();
    std::vector<int> ids;
    for (int i = 0; i < 250; ++i)
        ids.push_back(forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x")));

    // A second connection sees only what is committed.
    TCDM observer;
    // Opens the same database on a connection of its own.
    db_.Open(observer);
    std::map<int, int> committedAt;
    // The merge panel reports progress as "N of 250". At 101 and 201 the observer reads last_id,
    // which must be ids[99] and ids[199]. This shows the commit happens after each full hundred
    // rather than at the end.
    QObject::connect(&engine_.Status(), &SyncStatus::PanelTextChanged, &engine_.Status(),
                     [&](int panel, const QString& text) {
                         if (panel != SyncStatus::kMergePanel)
                             return;
                         const QRegularExpression step(QStringLiteral("^Обработано (\\d+) из 250$"));
                         const auto match = step.match(text);
                         const int count = match.hasMatch() ? match.captured(1).toInt() : 0;
                         if (count == 101 || count == 201) {
                             // Ending the observer's transaction lets its next query see what has
                             // been committed since.
                             observer.itMain.Commit();
                             committedAt[count] = QueryValue(observer, QStringLiteral("select last_id from settings")).toInt();
                         }
                     });

    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_EQ(committedAt[101], ids[99]);
    EXPECT_EQ(committedAt[201], ids[199]);
    observer.itMain.Commit();
    EXPECT_EQ(QueryValue(observer, QStringLiteral("select last_id from settings")).toInt(), ids.back());
    // 251 is the root copied at the start plus the 250 replies.
    EXPECT_EQ(QueryValue(observer, QStringLiteral("select count(*) from messages")).toInt(), 251);
    EXPECT_EQ(engine_.Status().PanelText(SyncStatus::kMergePanel), QStringLiteral("Обработано 250 из 250"));
    // The in-memory settings follow the stored last_id.
    EXPECT_EQ(settings_.LastMsg, ids.back());
}

TEST_F(SyncTest, ChangeRecordsDeleteAndFetchAgain)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    const int gone = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Удалим"), QStringLiteral("x"));
    const int edited = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Было"), QStringLiteral("y"));
    CopyForumToLocal();
    forum_.DeleteMessage(gone);
    // A deletion and an edit on the forum produce change records. The edit returns the number of
    // its record, which must end up as last_changed_msg_id.
    const int lastChange = forum_.EditMessage(edited, QStringLiteral("Стало"), QStringLiteral("Новый текст /<b/>"));

    // The refresh removes the deleted message locally and brings back the edited one.
    EXPECT_TRUE(engine_.RefreshMessages());

    EXPECT_EQ(LocalIds(), (QList<int>{root, edited}));
    EXPECT_EQ(Value(QStringLiteral("select subj from messages where id = %1").arg(edited)).toString(),
              QStringLiteral("Стало"));
    // The stored text is compared with what the emulator holds for the message, not with the
    // literal passed to EditMessage.
    EXPECT_EQ(Value(QStringLiteral("select text from messages where id = %1").arg(edited)).toString(),
              forum_.Message(edited)->text);
    const auto refetches = RequestsTo("get_messages.pl");
    // Two message requests: the regular download and a refetch of the edited message by MSG_ID
    // alone.
    ASSERT_EQ(refetches.size(), 2u);
    EXPECT_EQ(refetches[1].query, "MSG_ID=" + QByteArray::number(edited) + "&USER=demo&PASS=demo");
    EXPECT_EQ(Value(QStringLiteral("select last_changed_msg_id from settings")).toInt(), lastChange);
    EXPECT_TRUE(ui_.Boxes().empty());
}

TEST_F(SyncTest, MissingThemesAreFetchedOnceWithoutAutoAndWithoutReadMark)
{
    settings_.MarkReaded = true;
    const int first = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Первая"), QStringLiteral("a"));
    const int second = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Вторая"), QStringLiteral("b"));
    SetLastId(second); // both roots lie below the mark and are not stored
    forum_.AddReply(first, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("1"));
    forum_.AddReply(first, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("2"));
    forum_.AddReply(second, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("3"));
    // AutoRefresh makes the regular download carry AUTO. The theme fetches that follow must not
    // carry it.
    activity_.Set(Activity::AutoRefresh);

    EXPECT_TRUE(engine_.SendAndReceive());

    const auto downloads = RequestsTo("get_messages.pl");
    ASSERT_EQ(downloads.size(), 3u);
    // The regular download goes first, from the last id; the themes whose roots are missing
    // follow, one request each, in id order.
    EXPECT_TRUE(downloads[0].query.startsWith("ID=" + QByteArray::number(second) + "&AUTO&USER="));
    EXPECT_TRUE(downloads[1].query.startsWith("THEME_ID=" + QByteArray::number(first) + "&USER="));
    EXPECT_TRUE(downloads[2].query.startsWith("THEME_ID=" + QByteArray::number(second) + "&USER="));
    EXPECT_FALSE(downloads[1].query.contains("AUTO"));
    EXPECT_FALSE(downloads[2].query.contains("AUTO"));
    // The missing themes are reported once each, in the order they were fetched.
    EXPECT_EQ(engine_.Download().MissingThemes(), (QList<qint32>{first, second}));
    // Five rows: the two fetched roots and the three replies.
    EXPECT_EQ(LocalIds().size(), 5);
    EXPECT_EQ(CountRequests("readmark.pl"), 0);
    // Although MarkReaded is on, no read mark goes out, because this run is automatic, and the
    // setting itself stays on.
    EXPECT_TRUE(settings_.MarkReaded);
}

// A read mark goes only when MarkReaded is on and the run is not automatic. AUTO goes when the run
// is automatic or the member is invisible.
TEST_F(SyncTest, ReadMarkSentOnlyWithMarkReadedAndNotAutomaticAndAutoMarksAutomaticAndInvisible)
{
    const struct {
        bool markReaded;
        bool automatic;
        bool invisible;
        int readMarks;
        bool auto_;
    } cases[] = {
        {false, false, false, 0, false},
        {true, false, false, 1, false},
        {true, true, false, 0, true},
        {false, false, true, 0, true},
        {true, false, true, 1, true},
    };
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // Each case clears the request log and adds one reply, so exactly one download is expected and
    // any read mark names that reply.
    for (const auto& c : cases) {
        server_.ClearRequests();
        const int added = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x"));
        settings_.MarkReaded = c.markReaded;
        settings_.Invisible = c.invisible;
        activity_.Set(c.automatic ? Activity::AutoRefresh : Activity::Idle);
        EXPECT_TRUE(engine_.SendAndReceive());
        // Reset so that the case's activity does not carry over into the next one.
        activity_.Set(Activity::Idle);
        const auto marks = RequestsTo("readmark.pl");
        EXPECT_EQ(int(marks.size()), c.readMarks) << c.markReaded << c.automatic << c.invisible;
        if (!marks.empty()) {
            EXPECT_TRUE(marks[0].body.startsWith("USER=demo&PASSWORD=demo&ID=" + QByteArray::number(added) + "&"));
        }
        const auto downloads = RequestsTo("get_messages.pl");
        ASSERT_EQ(downloads.size(), 1u);
        EXPECT_EQ(downloads[0].query.contains("&AUTO&"), c.auto_) << downloads[0].query.toStdString();
    }
}

TEST_F(SyncTest, ServerReadMarkMarksUpToItAndPresenceAndBirthdaysAreShown)
{
    // Three messages around the server read mark 500, all above the local last id 470.
    for (const int id : {480, 500, 520}) {
        forum_.PutMessage({id, 0, id, QStringLiteral("ivan"), QDateTime::currentDateTime(), QStringLiteral("s"),
                           QStringLiteral("t")});
    }
    CopyForumToLocal();
    SetLastId(470);
    // The local rows are removed so that all three come back in the download.
    Exec(QStringLiteral("delete from messages"));
    forum_.SetReadMark(500);
    forum_.SetMembersPresent({QStringLiteral("ivan"), QStringLiteral("petr")});
    forum_.SetBirthdays({QStringLiteral("olga"), QStringLiteral("anna")});

    EXPECT_TRUE(engine_.RefreshMessages());

    // Messages up to and including the mark, 480 and 500, are stored as read; 520 above it is not.
    EXPECT_EQ(Value(QStringLiteral("select list(id) from (select id from messages where readed = 'T' order by id)"))
                  .toString(),
              QStringLiteral("480,500"));
    EXPECT_EQ(Value(QStringLiteral("select readed from messages where id = 520")).toString(), QStringLiteral("F"));
    // The member's own login, demo, follows the members present.
    EXPECT_EQ(engine_.Status().OnBoard(), QStringLiteral("ivan, petr, demo"));
    EXPECT_EQ(engine_.Status().BirthDays(), QStringLiteral("Сегодня день рождения у olga, anna"));
    EXPECT_TRUE(engine_.Status().PanelText(SyncStatus::kRefreshTimePanel).startsWith(QStringLiteral("Обновлено в ")));
}

TEST_F(SyncTest, KnownMessagesAreSkippedAndAFailedInsertRollsTheBatchBackButNotTheBookmarks)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x"));
    CopyForumToLocal(); // 1 and 2, LAST_ID 2
    // A message of this client already renumbered above LAST_ID.
    Exec(QStringLiteral("insert into messages (id, parent_id, theme_id, subj, is_answer, readed) "
                        "values (10, 1, 1, 'мой', 'F', 'T')"));
    const QByteArray date = "2026-12-01 10:00:00";
    const auto block = [&](int id) {
        return "<MSG><ID>" + QByteArray::number(id) + "</ID><PID>1</PID><TID>1</TID><AUTH>a</AUTH><DATE>" + date
            + "</DATE><SUBJ>s</SUBJ><TEXT>t</TEXT></MSG>\r\n";
    };
    emulator::RawReply reply;
    // The reply carries three messages. Message 2 is already stored and is skipped without being
    // counted. Inserting 10 collides with the local row, so the batch that holds 11 is undone.
    reply.body = "<QNT>3</QNT>\r\n<MARK>11</MARK>\r\n" + block(10) + block(11) + block(2)
        + "<BM><ID>4</ID><MID>1</MID><TID></TID><DATE></DATE><DESCR>d</DESCR><GROUP></GROUP><CT></CT><CID></CID></BM>";
    server_.SetRawReply("/cgi-bin/board/client/get_messages.pl", reply);
    int processed = -1;
    QObject::connect(&engine_.Status(), &SyncStatus::PanelTextChanged, &engine_.Status(),
                     [&](int panel, const QString& text) {
                         if (panel == SyncStatus::kMergePanel && text.startsWith(QStringLiteral("Обработано ")))
                             processed = text.section(u' ', 1, 1).toInt();
                     });

    // Ran stays true even though the batch was rolled back.
    EXPECT_TRUE(engine_.Download().ReceiveMessages("ID=2").Ran);

    EXPECT_EQ(processed, 2) << "the known message is not counted";
    EXPECT_EQ(LocalIds(), (QList<int>{1, 2, 10}));
    // The last id stays at 2, and read mark 11 does not turn 2 read, because the rolled-back batch
    // takes both with it.
    EXPECT_EQ(LastId(), 2);
    EXPECT_EQ(Value(QStringLiteral("select readed from messages where id = 2")).toString(), QStringLiteral("F"));
    // The bookmark in the same reply survives the rollback and is stored with status 'O'.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from bookmarks where id = 4 and status = 'O'")).toInt(), 1);
    EXPECT_TRUE(ui_.Boxes().empty());
}
