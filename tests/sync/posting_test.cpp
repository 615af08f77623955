/*
 * Tests the posting of locally unsent messages, rows with negative ids and IS_ANSWER 'T', to the
 * emulated forum. Each test seeds forum_, copies it to the local database with CopyForumToLocal,
 * adds unsent rows with AddUnsent(id, parent, theme, subject, text, date), then runs a refresh or
 * PostUnsentMessages directly. It then checks three things: the requests server_ recorded, the
 * message boxes ui_ collected, and the local rows read back through Value or cdm_. Between them
 * the tests cover reply order and renumbering, refused posts and their boxes, a renumbering that
 * fails, an outdated client, and themes that only get through on a second pass.
 */
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Gives a time that many minutes before now, so the unsent messages get distinct dates in a known
// order; Minutes(30) is 1800 seconds back and so older than Minutes(10).
QDateTime Minutes(int minutesAgo)
{
    return QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
}

// Cuts the REPLYTO_ID value out of a form-encoded post body: it skips the 11 characters of
// "REPLYTO_ID=" and reads up to the next '&'; a body "REPLYTO_ID=42&TEXT=x" gives "42".
QByteArray ReplyTo(const emulator::RecordedRequest& post)
{
    const QByteArray body = post.body;
    const qsizetype from = body.indexOf("REPLYTO_ID=") + 11;
    return body.mid(from, body.indexOf('&', from) - from);
}

} // namespace

// A new theme (-10), an answer to it (-12) and an answer to that answer (-14) must be sent parent
// first, each reply pointing at the server number its parent has just received.
TEST_F(SyncTest, ChainOfThreeUnsentMessagesIsPostedParentsFirstAndRenumbered)
{
    // The server number of the one theme already on the forum; the new posts are expected to take
    // the numbers right after it.
    const int existing = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    AddUnsent(-10, 0, -10, QStringLiteral("Новая тема"), QStringLiteral("Текст темы"), Minutes(30));
    AddUnsent(-12, -10, -10, QStringLiteral("Ответ"), QStringLiteral("Средний"), Minutes(20));
    AddUnsent(-14, -12, -10, QStringLiteral("Ответ на ответ"), QString(), Minutes(10));

    EXPECT_TRUE(engine_.RefreshMessages());

    // No box means no post was refused.
    EXPECT_TRUE(ui_.Boxes().empty());
    const auto posts = RequestsTo("post_message.pl");
    ASSERT_EQ(posts.size(), 3u);
    // If the old theme is 1, the new theme becomes 2, its answer 3 and the answer to the answer 4,
    // so the three replies go to 0, 2 and 3.
    const int theme = existing + 1;
    EXPECT_EQ(ReplyTo(posts[0]), "0");
    EXPECT_EQ(ReplyTo(posts[1]), QByteArray::number(theme));
    EXPECT_EQ(ReplyTo(posts[2]), QByteArray::number(theme + 1));
    EXPECT_TRUE(posts[0].body.contains("&TEXT="));
    EXPECT_FALSE(posts[2].body.contains("TEXT=")) << "an empty text travels without the item";

    // Every renumbered row must agree with the server's copy: same parent, the new theme number,
    // no longer unsent, already read, and the same date.
    for (int id = theme; id <= theme + 2; ++id) {
        const std::optional<emulator::ForumMessage> server = forum_.Message(id);
        ASSERT_TRUE(server);
        // The shared query is opened once per id and closed at the end of each pass, so the next
        // ID parameter takes effect.
        SqlQuery& row = cdm_.iqMessage;
        row.ParamByName(QStringLiteral("ID")).SetValue(id);
        row.Open();
        ASSERT_FALSE(row.Eof()) << id;
        EXPECT_EQ(row.FieldByName(QStringLiteral("PARENT_ID")).toInt(), server->parentId);
        EXPECT_EQ(row.FieldByName(QStringLiteral("THEME_ID")).toInt(), theme);
        EXPECT_EQ(row.FieldByName(QStringLiteral("IS_ANSWER")).toString(), QStringLiteral("F"));
        EXPECT_EQ(row.FieldByName(QStringLiteral("READED")).toString(), QStringLiteral("T"));
        // The server date is cut to its first 19 characters, "yyyy-MM-ddTHH:mm:ss", so only the
        // seconds are compared.
        EXPECT_EQ(row.FieldByName(QStringLiteral("MESSAGE_DATE")).toDateTime().toString(Qt::ISODate),
                  server->date.toString(Qt::ISODate).left(19));
        row.Close();
    }
    // No local row is left under a negative, unsent number.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where id < 0")).toInt(), 0);
    // The forum holds the old theme plus the three posts, so nothing was posted twice.
    EXPECT_EQ(forum_.Messages().size(), 4u);
    // The posted messages come down again and are skipped as known.
    EXPECT_EQ(LocalIds(), (QList<int>{existing, theme, theme + 1, theme + 2}));
    // The theme's LAST_MESSAGE_DATE must equal the newest MESSAGE_DATE among its messages after
    // renumbering.
    EXPECT_EQ(Value(QStringLiteral("select last_message_date from messages where id = %1").arg(theme)).toDateTime(),
              Value(QStringLiteral("select max(message_date) from messages where theme_id = %1").arg(theme)).toDateTime());
}

// A refused post always shows an error box; only server codes 6 and 7 add the question whether to
// delete the message, and only the answer Yes deletes it.
TEST_F(SyncTest, RefusedPostsShowTheBoxAndOfferDeletionOnlyForCodesSixAndSeven)
{
    const struct {
        int code;
        UiHost::Button answer;
        bool offered;
        bool deleted;
    } cases[] = {
        {3, UiHost::Button::Ok, false, false},
        {6, UiHost::Button::Yes, true, true},
        {7, UiHost::Button::No, true, false},
    };
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // Each case adds its message under a new negative id (-2, -4, -6), so the rows of different
    // cases never collide.
    int local = -2;
    for (const auto& c : cases) {
        ui_.ClearBoxes();
        // Drops whatever earlier cases left unsent, so each pass posts exactly one message.
        Exec(QStringLiteral("delete from messages where is_answer = 'T'"));
        AddUnsent(local, root, root, QStringLiteral("Тема, ответ"), QStringLiteral("[b]текст[/b]"), Minutes(1));
        forum_.RefusePosts(c.code, QStringLiteral("Отказано"));
        // The answer the scripted UI gives to the box this pass shows.
        ui_.QueueAnswer(c.answer);

        // A refusal does not make the refresh fail.
        EXPECT_TRUE(engine_.RefreshMessages());

        ASSERT_EQ(ui_.Boxes().size(), 1u) << c.code;
        const ScriptedUiHost::Box& box = ui_.Boxes()[0];
        EXPECT_EQ(box.kind, UiHost::BoxKind::Error);
        EXPECT_EQ(box.caption, QStringLiteral("Ошибка отправки сообщения"));
        // The box repeats the server's text, then the subject and text of the refused message, and
        // ends with the deletion question only when deletion is offered.
        const QString expected = QStringLiteral("Отказано\n\r\n\rОтправляемое сообщение: \n\rТема: Тема, ответ\n\rТекст: "
                                                "[b]текст[/b]\n\r")
            + (c.offered ? QStringLiteral("Удалить сообщение?") : QString());
        EXPECT_EQ(box.text, expected) << c.code;
        EXPECT_EQ(box.buttons, c.offered ? UiHost::Buttons::YesNo : UiHost::Buttons::Ok);
        // When deletion is offered, the default button is No, so the message is kept unless Yes is
        // chosen.
        EXPECT_EQ(box.defaultButton, c.offered ? UiHost::Button::No : UiHost::Button::Ok);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where id = %1").arg(local)).toInt(),
                  c.deleted ? 0 : 1)
            << c.code;
        --local;
    }
    // What stayed unsent goes at the next refresh.
    ui_.ClearBoxes();
    // Only the code 7 message, kept by its No, is still unsent here; this refresh posts it without
    // a box.
    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_TRUE(ui_.Boxes().empty());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where is_answer = 'T'")).toInt(), 0);
}

// Two answers are sent newest first; the first is accepted and renumbered to root + 1. The second
// is also accepted by the server, but it cannot take its number root + 2, so it stays unsent.
TEST_F(SyncTest, AcceptedPostStaysRenumberedWhenALaterOneFails)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // The server's second new number is taken locally: renumbering the second post fails.
    const int taken = root + 2;
    // Occupies root + 2 locally as an ordinary, already sent theme.
    ExecParams(cdm_,
               QStringLiteral("insert into messages (id, parent_id, theme_id, subj, is_answer, readed) "
                              "values (:ID, 0, :ID2, 'local', 'F', 'T')"),
               {taken, taken}, true);
    AddUnsent(-2, root, root, QStringLiteral("Первый"), QStringLiteral("1"), Minutes(2));
    AddUnsent(-4, root, root, QStringLiteral("Второй"), QStringLiteral("2"), Minutes(1));

    // Runs posting alone, with no download after it.
    const PostingResult posted = engine_.Posting().PostUnsentMessages();
    EXPECT_TRUE(posted.Ran);
    EXPECT_EQ(posted.Accepted, 1);
    // A post the server accepted but that could not be renumbered counts neither as accepted nor
    // as refused.
    EXPECT_EQ(posted.Refused, 0);

    EXPECT_EQ(CountRequests("post_message.pl"), 2);
    // Newest first: "Второй" took root + 1 and is kept; "Первый" (root + 2) could not be renumbered.
    EXPECT_EQ(Value(QStringLiteral("select subj from messages where id = %1").arg(root + 1)).toString(),
              QStringLiteral("Второй"));
    EXPECT_EQ(Value(QStringLiteral("select is_answer from messages where id = %1").arg(root + 1)).toString(),
              QStringLiteral("F"));
    // The older answer is still unsent under -2.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where id = -2 and is_answer = 'T'")).toInt(), 1);
    // The newer answer no longer exists under its local number.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where id = -4")).toInt(), 0);
}

// With the server reporting version 2.4, the refresh stops before any post or download. It shows
// the outdated-client box, rebuilds the page once with argument 0 and returns to Idle.
TEST_F(SyncTest, OutdatedClientPostsNothingAndRebuildsThePage)
{
    forum_.SetVersion(QStringLiteral("2.4"));
    AddUnsent(-2, 0, -2, QStringLiteral("Тема"), QStringLiteral("t"), Minutes(1));
    EXPECT_FALSE(engine_.RefreshMessages());
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes()[0].text, QStringLiteral("Версия клиента устарела - обновите пожалуйста."));
    EXPECT_EQ(board_.Builds, std::vector<int>{0});
    EXPECT_EQ(CountRequests("post_message.pl"), 0);
    EXPECT_EQ(CountRequests("get_messages.pl"), 0);
    EXPECT_EQ(activity_.Current(), Activity::Idle);
}

// A new theme whose first post was refused is posted again in the second pass; one whose answer
// could not be read may be on the server already, so it is not posted again: the download's copy
// gives it its number. Either way its answers move to the server's theme number, and the forum
// holds the theme once.
TEST_F(SyncTest, ANewThemeAcceptedInTheSecondPassTakesItsAnswersAlong)
{
    // The first case refuses the theme's first post with code 3 and one box. In the second case
    // the post's reply cannot be read, so no box is shown.
    const struct {
        const char* name;
        emulator::Fault fault; // on the theme's first post
        size_t boxes;
    } cases[] = {
        {"refused", {emulator::FaultKind::ErrorReply, 0, 0, {}, QStringLiteral("3 Занят"), 1}, 1},
        {"answer unreadable", {emulator::FaultKind::Malformed, 0, 0, {}, {}, 1}, 0},
    };
    forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // Each case uses theme ids local and local - 2 and then moves local down by 4, so both cases
    // keep their own negative ids.
    int local = -10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString subj = QString::fromLatin1(c.name);
        const int theme = local;
        AddUnsent(theme, 0, theme, subj, QStringLiteral("Текст темы"), Minutes(30));
        AddUnsent(theme - 2, theme, theme, QStringLiteral("Ответ"), QStringLiteral("a"), Minutes(20));
        local -= 4;
        ui_.ClearBoxes();
        // The fault applies to post requests only; the download still works.
        server_.InjectFault("/cgi-bin/board/client/post_message.pl", c.fault);

        EXPECT_TRUE(engine_.RefreshMessages());
        server_.ClearFaults();
        EXPECT_EQ(ui_.Boxes().size(), c.boxes);
        // The answer of a theme whose post got no answer goes at the next refresh.
        EXPECT_TRUE(engine_.RefreshMessages());
        EXPECT_EQ(ui_.Boxes().size(), c.boxes);

        // Counts forum messages carrying this case's subject; exactly one means the theme was not
        // posted twice.
        int held = 0;
        for (const emulator::ForumMessage& m : forum_.Messages())
            held += m.subject == subj;
        EXPECT_EQ(held, 1);
        // No local row keeps a negative id, theme or parent once both refreshes are done.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where id < 0 or theme_id < 0 or parent_id < 0")).toInt(), 0);
        // Finds the server number the theme ended up with locally.
        const int posted = Value(QStringLiteral("select max(id) from messages where subj = '%1' and parent_id = 0").arg(subj)).toInt();
        ASSERT_GT(posted, 0);
        EXPECT_EQ(Value(QStringLiteral("select theme_id from messages where id = %1").arg(posted)).toInt(), posted);
        // The answer hangs under that number, both as parent and as theme.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where parent_id = %1 and theme_id = %1").arg(posted)).toInt(), 1);
    }
}
