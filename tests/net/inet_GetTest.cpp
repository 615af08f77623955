/*
 * Checks the GET side of the transport against the forum emulator. Each test scripts a raw reply
 * or a fault for a path, calls InetGet, and inspects both the bytes returned and the requests the
 * emulator recorded. Message boxes shown through the scripted UI host tell failures apart: none
 * for a reply of any status, the connect text for bad input or a refused connection, and the
 * transfer text for a cut reply. Progress, retries and the zero-byte rule are covered case by
 * case.
 */
#include "inet_Fixture.h"

#include "core/app/AppInfo.h"

#include <tuple>

namespace brevanto::test {
namespace {

using emulator::Fault;
using emulator::FaultKind;
using emulator::RawReply;

const QByteArray kPath = "/cgi-bin/board/client/get_messages.pl";

class InetGetTest : public InetFixture {};

TEST_F(InetGetTest, SendsTheQueryBytesAndReturnsTheReplyBytes)
{
    // The body is Windows-1251 bytes, so InetGet must hand them back unchanged and not convert
    // them to text.
    const QByteArray body = W(QStringLiteral("<VER>2.31</VER>\r\nПривет, мир"));
    emulator.SetRawReply(kPath, RawReply{200, "text/plain; charset=windows-1251", body, std::nullopt});
    // UrlEncode builds the query from Windows-1251 bytes. In the expected query the comma goes as
    // %2C and each space as +.
    const QByteArray path = kPath + "?V=" + UrlEncode(QStringLiteral("2.31")) + "&N="
        + UrlEncode(QStringLiteral("a b")) + "&C=" + UrlEncode(QStringLiteral("Ёж, ух"));

    EXPECT_EQ(inet.InetGet(emulator.Host(), path), body);

    const auto requests = emulator.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, kPath);
    // "." needs no escape on the wire and Qt sends it plain; bytes above 127 cannot travel
    // raw in a request line and go as escapes of the same Windows-1251 bytes.
    EXPECT_EQ(request.query, "V=2.31&N=a+b&C=%A8%E6%2C+%F3%F5");
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_EQ(request.Header("User-Agent"), "BrevantoClient");
    EXPECT_EQ(request.Header("Cache-Control"), "no-cache");
    EXPECT_EQ(request.Header("Pragma"), "no-cache");
    EXPECT_TRUE(request.Header("Content-Type").isEmpty());
    EXPECT_TRUE(Texts().empty());
    // A count of zero shows that InetGet never handed control to the UI event loop while waiting.
    EXPECT_EQ(ui.ProcessEventsCalls(), 0) << "a download lets no user input through";
}

TEST_F(InetGetTest, KeepsAQuestionMarkWithAnEmptyQuery)
{
    emulator.SetRawReply("/cgi-bin/board/client/version.pl", RawReply{200, "text/plain", "<VER>2.31</VER>", {}});

    // A path ending in a bare question mark must reach the server with the mark kept and an empty
    // query.
    EXPECT_EQ(inet.InetGet(emulator.Host(), "/cgi-bin/board/client/version.pl?"), "<VER>2.31</VER>");

    const auto requests = emulator.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests.front().hadQuestionMark);
    EXPECT_TRUE(requests.front().query.isEmpty());
}

struct ProgressCall {
    QString caption;
    qint64 received = 0;
    qint64 expected = 0;
};

// A reply of `size` bytes: head, then lines of blanks.
QByteArray Padded(const QByteArray& head, qsizetype size)
{
    QByteArray body = head;
    while (body.size() < size)
        body += body.size() % 64 == 62 ? '\n' : ' ';
    return body;
}

TEST_F(InetGetTest, ReportsProgressOnlyWithALengthInTheFirstChunk)
{
    struct Case {
        const char* name;
        QByteArray body;
        qint64 expected; // 0: no progress at all
    };
    // An expected value of 0 means no progress call at all. Otherwise the reported total is the
    // number in the tag, so the 3000-byte reply still reports 123456.
    const Case cases[] = {
        {"length first", Padded("<LEN>5000</LEN>\r\n", 5000), 5000},
        {"length not the reply's size", Padded("<QNT>1</QNT><LEN>123456</LEN>", 3000), 123456},
        {"no length", Padded("<QNT>1</QNT>", 5000), 0},
        {"length after the first chunk", Padded(Padded("", 1100) + "<LEN>5000</LEN>", 5000), 0},
        {"closing tag ending at the 100th character", Padded("<LEN>" + QByteArray(90, '0') + "5000</LEN>", 5000), 5000},
        {"closing tag beyond 100 characters", Padded("<LEN>" + QByteArray(92, '0') + "5000</LEN>", 5000), 0},
        {"not a number", Padded("<LEN>5k</LEN>", 5000), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.SetRawReply(kPath, RawReply{200, "text/plain", c.body, {}});
        std::vector<ProgressCall> calls;
        const QByteArray reply = inet.InetGet(emulator.Host(), kPath + "?ID=1",
                                              [&calls](const QString& caption, qint64 received, qint64 expected) {
                                                  calls.push_back({caption, received, expected});
                                              });

        EXPECT_EQ(reply, c.body);
        if (c.expected == 0) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_FALSE(calls.empty());
        qint64 before = 0;
        for (const ProgressCall& call : calls) {
            EXPECT_EQ(call.caption, QStringLiteral("Получено байт: "));
            EXPECT_EQ(call.expected, c.expected);
            // Received counts must rise with every call by no more than 1024, and the last call
            // equals the full body size.
            EXPECT_GT(call.received, before);
            EXPECT_LE(call.received - before, 1024) << "read in chunks of at most 1024 bytes";
            before = call.received;
        }
        EXPECT_EQ(calls.back().received, c.body.size());
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InetGetTest, AZeroByteEndsItsChunk)
{
    // The explicit length keeps the zero byte at index 12 and the bytes after it. The reply comes
    // back as the 12 bytes before the zero.
    emulator.SetRawReply(kPath, RawReply{200, "text/plain", QByteArray("<QNT>1</QNT>\0<MSG>", 18), {}});

    EXPECT_EQ(inet.InetGet(emulator.Host(), kPath), "<QNT>1</QNT>");
}

TEST_F(InetGetTest, ReturnsTheBodyOfAnErrorPage)
{
    // An HTTP error status is no transport failure: the page body comes back unchanged and no box
    // is shown.
    for (const int status : {404, 500, 503}) {
        SCOPED_TRACE(status);
        const QByteArray page = "<html><body>status " + QByteArray::number(status) + "</body></html>";
        emulator.SetRawReply(kPath, RawReply{status, "text/html", page, {}});

        EXPECT_EQ(inet.InetGet(emulator.Host(), kPath), page);
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InetGetTest, ARefusedConnectionShowsTheErrorAndGivesNothing)
{
    // Nothing listens on this port, so the connect fails and gives an empty reply with one error
    // box.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(ClosedPort());

    EXPECT_TRUE(inet.InetGet(host, kPath).isEmpty());

    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Error);
    EXPECT_EQ(ui.Boxes()[0].caption, ApplicationTitle());
    EXPECT_EQ(ui.Boxes()[0].text, kCannotConnect);
    EXPECT_EQ(ui.Boxes()[0].buttons, UiHost::Buttons::Ok);
}

TEST_F(InetGetTest, AHostOrPathThatCannotBeUsedIsNotRequested)
{
    // Cases: no host, a port that is not a number, port 0, a port above 65535, a host with a
    // space, a slash before the port, a path without a leading slash, and a path starting with @.
    // Each must stop before any request.
    const std::pair<QString, QByteArray> cases[] = {
        {QString(), kPath},
        {QStringLiteral("127.0.0.1:http"), kPath},
        {QStringLiteral("127.0.0.1:0"), kPath},
        {QStringLiteral("127.0.0.1:65536"), kPath},
        {QStringLiteral("bad host"), kPath},
        {QStringLiteral("127.0.0.1/x:1"), kPath},
        {emulator.Host(), "cgi-bin/board/client/get_messages.pl"},
        {emulator.Host(), "@evil.example/x"},
    };
    for (const auto& [host, path] : cases) {
        SCOPED_TRACE(host.toStdString() + " " + path.toStdString());
        // Boxes are cleared each round, so Texts holds only the box of the current case.
        ui.ClearBoxes();
        EXPECT_TRUE(inet.InetGet(host, path).isEmpty());
        EXPECT_EQ(Texts(), std::vector<QString>{kCannotConnect});
    }
    EXPECT_TRUE(emulator.Requests().empty());
}

TEST_F(InetGetTest, ABrokenTransferShowsTheErrorAndGivesThePartRead)
{
    const QByteArray body = Padded("<LEN>4000</LEN>", 4000);
    emulator.SetRawReply(kPath, RawReply{200, "text/plain", body, {}});
    // The reply is cut after 1500 bytes, and InetGet returns exactly those bytes along with the
    // transfer error box.
    emulator.InjectFault(kPath, Fault{FaultKind::Truncate, 0, 1500, {}, {}, 1});

    EXPECT_EQ(inet.InetGet(emulator.Host(), kPath), body.left(1500));

    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Error);
    EXPECT_EQ(ui.Boxes()[0].text, kTransferFailed);
}

TEST_F(InetGetTest, ARefusalIsSentOnceMore)
{
    struct Case {
        const char* name;
        int code;
        int times;
        bool getsThrough;
    };
    const Case cases[] = {
        {"401 once", 401, 1, true},
        {"401 twice", 401, 2, false},
        {"407 once", 407, 1, true},
        {"407 always", 407, -1, false},
    };
    emulator.SetRawReply(kPath, RawReply{200, "text/plain", "<QNT>0</QNT>", {}});
    // Proxy credentials are set for all cases before the first one runs.
    settings.ProxyUser = QStringLiteral("user");
    settings.ProxyPassword = QStringLiteral("secret");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.ClearRequests();
        emulator.ClearFaults();
        ui.ClearBoxes();
        emulator.InjectFault(kPath, Fault{FaultKind::Refusal, c.code, 0, {}, {}, c.times});

        const QByteArray reply = inet.InetGet(emulator.Host(), kPath);

        // Every case expects exactly two requests. One refusal lets the second request through,
        // and a refusal that repeats ends with the connect text and an empty reply.
        EXPECT_EQ(emulator.Requests().size(), 2u);
        EXPECT_EQ(reply, c.getsThrough ? QByteArray("<QNT>0</QNT>") : QByteArray());
        EXPECT_EQ(Texts(), c.getsThrough ? std::vector<QString>{} : std::vector<QString>{kCannotConnect});
    }
}

TEST_F(InetGetTest, ADroppedConnectionIsTriedOnceMore)
{
    emulator.SetRawReply(kPath, RawReply{200, "text/plain", "<QNT>0</QNT>", {}});
    // Qt reconnects once by itself when a connection closes before the answer; the second
    // send comes on top of that.
    emulator.InjectFault(kPath, Fault{FaultKind::DropConnection, 0, 0, {}, {}, 2});

    EXPECT_EQ(inet.InetGet(emulator.Host(), kPath), "<QNT>0</QNT>");
    EXPECT_TRUE(Texts().empty());

    // A drop on every request outlasts both Qt's reconnect and the transport's second send, so the
    // result is empty with the connect text.
    emulator.InjectFault(kPath, Fault{FaultKind::DropConnection, 0, 0, {}, {}, -1});

    EXPECT_TRUE(inet.InetGet(emulator.Host(), kPath).isEmpty());
    EXPECT_EQ(Texts(), std::vector<QString>{kCannotConnect});
}

} // namespace
} // namespace brevanto::test
