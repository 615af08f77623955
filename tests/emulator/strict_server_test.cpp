// The emulator as a strict server: the shape of every request, the order of a reply's messages,
// damaged messages and posts whose answer never arrives.
#include "ForumFixture.h"

#include <chrono>

namespace brevanto::emulator::test {
namespace {

using namespace std::chrono_literals;

const QByteArray kMessages = "/cgi-bin/board/client/get_messages.pl";
const QByteArray kPost = "/cgi-bin/board/client/post_message.pl";
const QByteArray kBookmark = "/cgi-bin/board/client/post_bookmark.pl";
const QByteArray kReadMark = "/cgi-bin/board/client/readmark.pl";
// Ends a query or form, and is used as it stands. The cases below show that a download without it
// is refused, and so is a single-message request that carries it.
const QByteArray kStamp = "&39214567890";

// Builds the same POST as Post in RawHttp but returns the raw bytes, so a test can hand them to
// Exchange with its own timeout or look at an empty answer. Content-Length counts any trailing
// zero bytes.
QByteArray PostRequest(const QByteArray& path, const QByteArray& body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

class StrictServerTest : public ForumFixture {
protected:
    // Each test starts with one stored theme whose id is kept in theme. Later message counts start
    // from this one message.
    void SetUp() override
    {
        ForumFixture::SetUp();
        theme = forum.AddTheme(QStringLiteral("Петя"), QStringLiteral("Шины"), QStringLiteral("какие?"));
    }

    int theme = 0;
};

TEST_F(StrictServerTest, RequestsOfAnotherShapeAreRefusedAsBadRequests)
{
    const QByteArray user = "USER=" + Enc(QStringLiteral("Вася"));
    const QByteArray pass = Enc(QStringLiteral("пароль 1"));
    const QByteArray bad = W(QStringLiteral("Неверный запрос"));
    const QByteArray m = MemberForm();
    // A case goes out as a GET carrying its query when body is empty, and otherwise as a raw POST
    // of body. refused says whether the reply must contain the bad-request text.
    const struct {
        const char* name;
        QByteArray path;
        QByteArray query; // GET when body is empty
        QByteArray body;  // sent as it is, the zero byte included or not
        bool refused;
    } cases[] = {
        {"download as the client sends it", kMessages, "ID=0" + MemberQuery(), {}, false},
        {"automatic download", kMessages, "ID=0&AUTO" + MemberQuery(), {}, false},
        {"download without a member", kMessages, "THEME_ID=1&CV=2%2E31" + kStamp, {}, false},
        {"download with a login only", kMessages, "DATE=2026-12-01&" + user + "&LCID=0&CV=2%2E31" + kStamp, {}, false},
        {"keys out of order", kMessages, "ID=0&" + user + "&PASS=" + pass + "&LCID=0&BMID=0&BMCID=0&CV=2%2E31" + kStamp,
         {}, true},
        {"a key missing", kMessages, "ID=0&" + user + "&LCID=0&PASS=" + pass + "&BMID=0&CV=2%2E31" + kStamp, {}, true},
        {"an extra key", kMessages, "ID=0&X=1" + MemberQuery(), {}, true},
        {"no stamp", kMessages, "ID=0&CV=2%2E31", {}, true},
        {"AUTO after a date", kMessages, "DATE=2026-12-01&AUTO&CV=2%2E31" + kStamp, {}, true},
        {"one message again", kMessages, "MSG_ID=1&" + user + "&PASS=" + pass, {}, false},
        {"one message with a stamp", kMessages, "MSG_ID=1&" + user + "&PASS=" + pass + kStamp, {}, true},
        {"post as the client sends it", kPost, {}, m + "&REPLYTO_ID=0&SUBJ=a&TEXT=b" + kStamp + '\0', false},
        {"post without a text", kPost, {}, m + "&REPLYTO_ID=0&SUBJ=a" + kStamp + '\0', false},
        {"post without its zero byte", kPost, {}, m + "&REPLYTO_ID=0&SUBJ=a" + kStamp, true},
        {"post with two zero bytes", kPost, {}, m + "&REPLYTO_ID=0&SUBJ=a" + kStamp + '\0' + '\0', true},
        {"post with the text first", kPost, {}, m + "&REPLYTO_ID=0&TEXT=b&SUBJ=a" + kStamp + '\0', true},
        {"post as a GET", kPost, m + "&REPLYTO_ID=0&SUBJ=a" + kStamp, {}, true},
        {"bookmark deletion", kBookmark, {}, m + "&ID=3&DEL" + kStamp + '\0', false},
        {"new bookmark", kBookmark, {}, m + "&MSG=1&DESCR=d&GROUP=g" + kStamp + '\0', false},
        {"deletion without a number", kBookmark, {}, m + "&DEL" + kStamp + '\0', true},
        {"bookmark with the group first", kBookmark, {}, m + "&THEME=1&GROUP=g&DESCR=d" + kStamp + '\0',
         true},
        {"read mark", kReadMark, {}, m + "&ID=5" + kStamp + '\0', false},
        {"read mark without its stamp", kReadMark, {}, m + "&ID=5" + '\0', true},
        {"version", "/cgi-bin/board/client/version.pl", "39214567890", {}, false},
        {"version with a key", "/cgi-bin/board/client/version.pl", "CV=2", {}, true},
    };
    int problems = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty query sends the path with no '?' at all.
        const HttpReply reply = c.body.isEmpty()
            ? Get(port, c.path + (c.query.isEmpty() ? QByteArray() : '?' + c.query))
            : ParseReply(Exchange(port, PostRequest(c.path, c.body)).received);
        // A refused request still gets status 200; only the body text shows the refusal.
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body.contains(bad), c.refused) << reply.body.toStdString();
        // The forum must log exactly one shape problem per refused case. The count is checked
        // after every case, so a mismatch points at the case that caused it.
        problems += c.refused;
        EXPECT_EQ(forum.ShapeProblems().size(), problems);
    }
    // 1 + 2 = 3: the fixture's theme plus the two accepted post cases. The refused posts, the post
    // sent as a GET and the bookmark and read-mark requests add no messages.
    EXPECT_EQ(forum.Messages().size(), 3u) << "only the two well-formed posts were stored";
}

TEST_F(StrictServerTest, ANegativeParentIsUnknownToTheServer)
{
    // Parent -4 matches no message. The answer is a single error line ending in CRLF, and nothing
    // is stored, so the count stays at the fixture's one theme.
    const QByteArray reply = PostBody(kPost, MemberForm() + "&REPLYTO_ID=-4&SUBJ=a");
    EXPECT_EQ(reply, "ERROR 6 " + W(QStringLiteral("Сообщение, на которое вы отвечаете, удалено")) + "\r\n");
    EXPECT_EQ(forum.Messages().size(), 1u);
}

TEST_F(StrictServerTest, RepliesCanCarryTheirMessagesOutOfOrder)
{
    const int second = forum.AddTheme(QStringLiteral("Коля"), QStringLiteral("Масло"), QStringLiteral("x"));
    const int a = forum.AddReply(theme, QStringLiteral("Коля"), QStringLiteral("Re"), QStringLiteral("1"));
    // theme is created by SetUp, then second, a and b follow in that order. The "by number" case
    // expects ids 1 to 4, which ties those ids to the order of creation.
    const int b = forum.AddReply(second, QStringLiteral("Петя"), QStringLiteral("Re"), QStringLiteral("2"));
    const struct {
        const char* name;
        ReplyOrder order;
        QByteArrayList ids;
    } cases[] = {
        {"by number", ReplyOrder::ByNumber, {"1", "2", "3", "4"}},
        {"answers first", ReplyOrder::AnswersBeforeRoots,
         {QByteArray::number(a), QByteArray::number(b), QByteArray::number(theme), QByteArray::number(second)}},
        {"themes reversed", ReplyOrder::ThemesReversed,
         {QByteArray::number(second), QByteArray::number(b), QByteArray::number(theme), QByteArray::number(a)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forum.SetReplyOrder(c.order);
        const QByteArray body = GetBody(kMessages + "?ID=0" + MemberQuery());
        QByteArrayList ids;
        // Each MSG block is one message, in the order the server sent them. value(0) takes the
        // block's first ID, or an empty array if there is none.
        for (const QByteArray& block : Values(body, "MSG"))
            ids << Values(block, "ID").value(0);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(StrictServerTest, ADamagedMessageHasAnImpossibleDateUntilRepaired)
{
    forum.SetDamaged(theme, true);
    // The single-message form with an empty USER and PASS, the same shape as the accepted "one
    // message again" case.
    const QByteArray one = kMessages + "?MSG_ID=1&USER=&PASS=";
    // The impossible date appears both in the single-message answer and as the first date of the
    // download.
    EXPECT_EQ(Values(GetBody(one), "DATE"), QByteArrayList{"2011-02-31 25:61:61"});
    EXPECT_EQ(Values(GetBody(kMessages + "?ID=0" + MemberQuery()), "DATE").value(0), "2011-02-31 25:61:61");
    forum.SetDamaged(theme, false);
    // Clearing the flag gives back a real date, anything but the impossible one.
    EXPECT_NE(Values(GetBody(one), "DATE").value(0), "2011-02-31 25:61:61");
}

TEST_F(StrictServerTest, APostCanBeAcceptedWithoutItsAnswerArriving)
{
    // A reply to message 1, the fixture's theme, in the accepted post shape: the stamp and then
    // one zero byte.
    const QByteArray body = MemberForm() + "&REPLYTO_ID=1&SUBJ=a" + kStamp + '\0';
    emulator.InjectFault(kPost, Fault{FaultKind::AcceptThenDrop, 0, 0, {}, {}, 1});
    // The connection is accepted and closed with no bytes sent. Even so, the count rises from 1 to
    // 2, so the post was stored.
    const RawExchange dropped = Exchange(port, PostRequest(kPost, body));
    EXPECT_TRUE(dropped.connected);
    EXPECT_TRUE(dropped.received.isEmpty());
    EXPECT_EQ(forum.Messages().size(), 2u);

    // The client gives up long before the answer's limit; the post is stored all the same and the
    // answer never reaches it.
    emulator.InjectFault(kPost, Fault{FaultKind::AcceptThenStall, 0, 0, 10s, {}, 1});
    // Each poll in Exchange waits only 200 ms, far below the fault's 10 s, so the exchange ends
    // with nothing received. The count of 3 shows this post was stored as well.
    const RawExchange late = Exchange(port, PostRequest(kPost, body), 200ms);
    EXPECT_TRUE(late.received.isEmpty());
    EXPECT_EQ(forum.Messages().size(), 3u);
}

} // namespace
} // namespace brevanto::emulator::test
