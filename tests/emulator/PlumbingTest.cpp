// The emulator's HTTP plumbing: exact recording, scripted replies, faults, start and stop.
#include "RawHttp.h"

#include "ForumEmulator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace brevanto::emulator::test {
namespace {

using namespace std::chrono_literals;

// Builds a fault of the given kind and status code, with code defaulting to 500. Size, text, delay
// and count keep their defaults.
Fault MakeFault(FaultKind kind, int code = 500)
{
    Fault fault;
    fault.kind = kind;
    fault.code = code;
    return fault;
}

// Runs a bare emulator with no forum content, started in SetUp on the port that Start returns.
class PlumbingTest : public ::testing::Test {
protected:
    void SetUp() override { port = emulator.Start(); }

    // Builds a scripted reply with only a body set. As the HEAD check below shows, the default
    // status is 200.
    RawReply Raw(const QByteArray& body)
    {
        RawReply reply;
        reply.body = body;
        return reply;
    }

    ForumEmulator emulator;
    quint16 port = 0;
};

TEST_F(PlumbingTest, ListensOnLoopbackAndNamesItsHost)
{
    EXPECT_NE(port, 0);
    EXPECT_EQ(emulator.Port(), port);
    // Host is the loopback address with the port, in the form used to build client URLs.
    EXPECT_EQ(emulator.Host(), QStringLiteral("127.0.0.1:") + QString::number(port));
}

TEST_F(PlumbingTest, RecordsTargetsExactly)
{
    struct Case {
        QByteArray target;
        QByteArray path;
        QByteArray query;
        bool questionMark;
    };
    // Targets are recorded without decoding. Percent escapes and raw Windows-1251 bytes stay as
    // sent. The path ends at the first '?'. hadQuestionMark separates "version.pl?" with an empty
    // query from a target with no '?' at all.
    const Case cases[] = {
        {"/cgi-bin/board/client/get_last_change.pl", "/cgi-bin/board/client/get_last_change.pl", "", false},
        {"/cgi-bin/board/client/version.pl?", "/cgi-bin/board/client/version.pl", "", true},
        {"/cgi-bin/board/client/version.pl?39214567123", "/cgi-bin/board/client/version.pl",
         "39214567123", true},
        {"/cgi-bin/board/client/get_messages.pl?ID=12&AUTO&USER=\xc2\xe0\xf1\xff&CV=2%2E31&3921",
         "/cgi-bin/board/client/get_messages.pl", "ID=12&AUTO&USER=\xc2\xe0\xf1\xff&CV=2%2E31&3921",
         true},
        {"/a%2Fb?x=%3F+y", "/a%2Fb", "x=%3F+y", true},
    };
    // The replies are ignored; only what the emulator records matters here.
    for (const Case& c : cases)
        (void)Get(port, c.target);
    const std::vector<RecordedRequest> requests = emulator.Requests();
    // One record per request, kept in arrival order, so cases[i] matches requests[i].
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(cases[i].target.toStdString());
        EXPECT_EQ(requests[i].method, "GET");
        EXPECT_EQ(requests[i].target, cases[i].target);
        EXPECT_EQ(requests[i].path, cases[i].path);
        EXPECT_EQ(requests[i].query, cases[i].query);
        EXPECT_EQ(requests[i].hadQuestionMark, cases[i].questionMark);
        EXPECT_TRUE(requests[i].body.isEmpty());
    }
    emulator.ClearRequests();
    EXPECT_TRUE(emulator.Requests().empty());
}

TEST_F(PlumbingTest, RecordsPostBodyBytesWithTrailingZero)
{
    // sizeof text - 1 drops the literal's own terminator but keeps the explicit '\0' as the body's
    // last byte.
    static const char text[] = "USER=\xc2\xe0\xf1\xff&PASSWORD=a%2Bb&ID=5&3921\0";
    const QByteArray body(text, sizeof text - 1);
    ASSERT_EQ(body.back(), '\0');
    (void)Post(port, "/cgi-bin/board/client/readmark.pl", body);
    const std::vector<RecordedRequest> requests = emulator.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/cgi-bin/board/client/readmark.pl");
    EXPECT_FALSE(requests[0].hadQuestionMark);
    // The body is recorded byte for byte, trailing NUL included. Header lookup ignores case, and a
    // header that was never sent reads as empty.
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].Header("content-length"), QByteArray::number(body.size()));
    EXPECT_TRUE(requests[0].Header("Content-Type").isEmpty());
}

TEST_F(PlumbingTest, RecordsAbsoluteFormTargetAsPathAndQuery)
{
    (void)Get(port, "http://forum.example:8080/cgi-bin/news/newsrss.pl?x=1");
    const std::vector<RecordedRequest> requests = emulator.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/cgi-bin/news/newsrss.pl");
    EXPECT_EQ(requests[0].query, "x=1");
}

TEST_F(PlumbingTest, ServesRawRepliesForGetAndHead)
{
    RawReply reply = Raw("<VERSION>9.99</VERSION>");
    reply.status = 203;
    reply.contentType = "text/html";
    emulator.SetRawReply("/cgi-bin/board/client/version.pl", reply);
    RawReply picture = Raw("GIF89a-not-really");
    picture.contentType = "image/gif";
    // A declared Content-Length of 102401 overrides the real body size in the header.
    picture.contentLength = 102401;
    emulator.SetRawReply("/pics/big.gif", picture);

    const HttpReply got = Get(port, "/cgi-bin/board/client/version.pl?123");
    EXPECT_EQ(got.status, 203);
    EXPECT_EQ(got.Header("Content-Type"), "text/html");
    EXPECT_EQ(got.body, "<VERSION>9.99</VERSION>");

    // HEAD gets the declared headers and no body.
    const HttpReply head = Head(port, "/pics/big.gif");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.Header("Content-Type"), "image/gif");
    EXPECT_EQ(head.Header("Content-Length"), "102401");
    EXPECT_TRUE(head.body.isEmpty());

    // The declared length is more than the body: the body comes, then the connection ends.
    const HttpReply cut = Get(port, "/pics/big.gif");
    EXPECT_EQ(cut.Header("Content-Length"), "102401");
    EXPECT_EQ(cut.body, "GIF89a-not-really");

    emulator.ClearRawReplies();
    // Once the raw replies are cleared, the path is no longer served and answers 404.
    EXPECT_EQ(Get(port, "/pics/big.gif").status, 404);
}

TEST_F(PlumbingTest, InjectsEachFaultKind)
{
    const QByteArray body =
        "<QNT>1</QNT>\r\n<MSG><ID>7</ID><PID>0</PID><TID>7</TID><DATE>2011-05-05 09:07:30</DATE></MSG>\r\n";
    emulator.SetRawReply("/r", Raw(body));

    struct Case {
        const char* name;
        Fault fault;
        int status;
        QByteArray expectedBody;
        QByteArray contentLength;
    };
    Fault error = MakeFault(FaultKind::ErrorReply);
    error.text = QStringLiteral("3 Доступ закрыт");
    Fault refusal = MakeFault(FaultKind::Refusal, 503);
    Fault truncate = MakeFault(FaultKind::Truncate);
    truncate.size = 10;
    Fault malformed = MakeFault(FaultKind::Malformed);
    Fault zero = MakeFault(FaultKind::ZeroByte);
    zero.size = 5;
    Fault huge = MakeFault(FaultKind::Huge);
    huge.size = 5000;
    // ErrorReply answers 200 with an ERROR element. Refusal answers its code. Truncate sends 10
    // bytes under the full Content-Length. Malformed appends 'z' to numbers, sends an impossible
    // date and drops the closing MSG. ZeroByte inserts a NUL at offset 5.
    const Case cases[] = {
        {"error", error, 200, "<ERROR>3 \xc4\xee\xf1\xf2\xf3\xef \xe7\xe0\xea\xf0\xfb\xf2</ERROR>", ""},
        {"refusal", refusal, 503, "", ""},
        {"truncate", truncate, 200, body.left(10), QByteArray::number(body.size())},
        {"malformed", malformed, 200,
         "<QNT>1z</QNT>\r\n<MSG><ID>7z</ID><PID>0z</PID><TID>7z</TID><DATE>2011-02-31 25:61:61</DATE>\r\n",
         ""},
        {"zero", zero, 200, body.left(5) + QByteArray(1, '\0') + body.mid(5), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.InjectFault("/r", c.fault);
        const HttpReply got = Get(port, "/r");
        EXPECT_EQ(got.status, c.status);
        // An empty expectation means the field is not checked, so the refusal body is never
        // compared.
        if (!c.expectedBody.isEmpty()) {
            EXPECT_EQ(got.body, c.expectedBody);
        }
        if (!c.contentLength.isEmpty()) {
            EXPECT_EQ(got.Header("Content-Length"), c.contentLength);
        }
        // Each fault hit once; the next reply is the plain one again.
        EXPECT_EQ(Get(port, "/r").body, body);
    }

    emulator.InjectFault("/r", huge);
    const HttpReply padded = Get(port, "/r");
    EXPECT_EQ(padded.body.size(), 5000);
    EXPECT_TRUE(padded.body.startsWith(body));
    // Huge pads to exactly 5000 bytes: the real body followed only by whitespace.
    EXPECT_EQ(padded.body.mid(body.size()).trimmed(), "");
}

TEST_F(PlumbingTest, RefusalsWithAuthCodesCarryTheirChallenge)
{
    // A fault with an empty path applies to any path. Queued faults fire in the order they were
    // injected, so 401 comes first and then 407.
    emulator.InjectFault({}, MakeFault(FaultKind::Refusal, 401));
    emulator.InjectFault({}, MakeFault(FaultKind::Refusal, 407));
    const HttpReply first = Get(port, "/x");
    const HttpReply second = Get(port, "/x");
    EXPECT_EQ(first.status, 401);
    // A 401 carries a WWW-Authenticate challenge and a 407 a Proxy-Authenticate one. Once both are
    // used up, /x is simply unserved and gives 404.
    EXPECT_FALSE(first.Header("WWW-Authenticate").isEmpty());
    EXPECT_EQ(second.status, 407);
    EXPECT_FALSE(second.Header("Proxy-Authenticate").isEmpty());
    EXPECT_EQ(Get(port, "/x").status, 404);
}

TEST_F(PlumbingTest, DroppedConnectionSendsNothingButIsRecorded)
{
    emulator.SetRawReply("/r", Raw("hello"));
    emulator.InjectFault("/r", MakeFault(FaultKind::DropConnection));
    // The connection is accepted and the request recorded, but no byte comes back. The fault is
    // then used up, and the next Get gets "hello".
    const RawExchange dropped =
        Exchange(port, "GET /r HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(dropped.connected);
    EXPECT_TRUE(dropped.received.isEmpty());
    EXPECT_EQ(emulator.Requests().size(), 1u);
    EXPECT_EQ(Get(port, "/r").body, "hello");
}

TEST_F(PlumbingTest, SlowReplyArrivesInDelayedPieces)
{
    emulator.SetRawReply("/r", Raw(QByteArray(40, 'a')));
    Fault slow = MakeFault(FaultKind::Slow);
    // Forty bytes in 10-byte pieces with 60 ms between them need at least four reads and at least
    // three delays, which gives the lower bounds below.
    slow.size = 10;
    slow.delay = 60ms;
    emulator.InjectFault("/r", slow);
    const auto started = std::chrono::steady_clock::now();
    const RawExchange got = Exchange(port, "GET /r HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(ParseReply(got.received).body, QByteArray(40, 'a'));
    EXPECT_GE(got.pieces.size(), 4u);
    EXPECT_GE(elapsed, 3 * 60ms);
}

TEST_F(PlumbingTest, FaultsMatchTheirPathAndCount)
{
    emulator.SetRawReply("/a", Raw("a"));
    emulator.SetRawReply("/b", Raw("b"));
    Fault twice = MakeFault(FaultKind::Refusal, 500);
    // times = 2 refuses /a twice, then it is served again. /b is never affected.
    twice.times = 2;
    emulator.InjectFault("/a", twice);
    EXPECT_EQ(Get(port, "/b").status, 200);
    EXPECT_EQ(Get(port, "/a").status, 500);
    EXPECT_EQ(Get(port, "/a").status, 500);
    EXPECT_EQ(Get(port, "/a").status, 200);

    Fault always = MakeFault(FaultKind::Refusal, 502);
    // times = -1 keeps a path-less fault active for every request until ClearFaults.
    always.times = -1;
    emulator.InjectFault({}, always);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Get(port, i % 2 ? "/a" : "/b").status, 502);
    emulator.ClearFaults();
    EXPECT_EQ(Get(port, "/a").status, 200);
}

TEST_F(PlumbingTest, QtClientSeesRepliesAndItsRequestsAreRecorded)
{
    emulator.SetRawReply("/cgi-bin/board/client/post_message.pl", Raw("<ID>5</ID><DATE>x</DATE>"));
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://") + emulator.Host()
                                 + QStringLiteral("/cgi-bin/board/client/post_message.pl")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    // The length of 11 is given explicitly because a char pointer alone would stop at the embedded
    // NUL.
    const QByteArray body("SUBJ=a+b&1\0", 11);
    QNetworkReply* reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timer ends the loop after 10 s, so a reply that never finishes fails the assert instead
    // of blocking the test.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), "<ID>5</ID><DATE>x</DATE>");
    reply->deleteLater();
    const std::vector<RecordedRequest> requests = emulator.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, body);
}

TEST_F(PlumbingTest, StopsWithIdleConnectionsAndRestarts)
{
    // An open keep-alive connection must not hold Stop() up.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The raw socket must be connected before Stop, so that Stop runs with an idle keep-alive
    // connection still open.
    ASSERT_EQ(::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    emulator.Stop();
    ::close(sock);
    EXPECT_EQ(emulator.Port(), 0);
    // After Stop, Port reads 0 and the old port accepts no connection. Start again gives a working
    // port.
    EXPECT_FALSE(Exchange(port, "GET / HTTP/1.1\r\n\r\n").connected);

    const quint16 again = emulator.Start();
    EXPECT_NE(again, 0);
    EXPECT_EQ(Get(again, "/nothing").status, 404);
}

} // namespace
} // namespace brevanto::emulator::test
