/*
 * Exercises InetPost, which sends a body to a path on the Host setting and returns the reply body.
 * The tests check the exact bytes and headers sent, and that the UI event queue runs while the
 * reply is read. They also check that a GET started from a timer during that read gets its own
 * whole reply, and that a truncated or error reply is returned as it is. The delivery result tells
 * an answered post from one whose answer was lost, and a post is never sent twice.
 */
#include "inet_Fixture.h"

#include <QTimer>

#include <chrono>
#include <optional>

namespace brevanto::test {
namespace {

using emulator::Fault;
using emulator::FaultKind;
using emulator::RawReply;

const QByteArray kPath = "/cgi-bin/board/client/post_message.pl";

class InetPostTest : public InetFixture {};

TEST_F(InetPostTest, SendsTheBodyWithOneZeroByteAndNoBodyWhenBlank)
{
    struct Case {
        const char* name;
        QByteArray body;
        QByteArray sent;
    };
    // A body is sent unchanged with one zero byte appended, so "ABCDEF" goes out as 7 bytes and "
    // x " keeps its spaces. A body that is empty or all blanks sends no bytes at all.
    const Case cases[] = {
        {"six characters", "ABCDEF", QByteArray("ABCDEF\0", 7)},
        {"form with Cyrillic", "USER=" + W(QStringLiteral("Вася")) + "&TEXT=a+b%2C",
         "USER=" + W(QStringLiteral("Вася")) + QByteArray("&TEXT=a+b%2C\0", 13)},
        {"blank around text", " x ", QByteArray(" x \0", 4)},
        {"empty", "", ""},
        {"blanks only", "   ", ""},
    };
    // The trailing empty field leaves the reply's declared length to the emulator.
    emulator.SetRawReply(kPath, RawReply{200, "text/plain", "<ID>7</ID>", {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.ClearRequests();

        EXPECT_EQ(inet.InetPost(kPath, c.body), "<ID>7</ID>");

        const auto requests = emulator.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].target, kPath);
        EXPECT_EQ(requests[0].body, c.sent);
        // Content-Length counts the appended zero byte, so "ABCDEF" declares 7.
        EXPECT_EQ(requests[0].Header("Content-Length"), QByteArray::number(c.sent.size()));
        EXPECT_TRUE(requests[0].Header("Content-Type").isEmpty()) << "no content type is declared";
        EXPECT_EQ(requests[0].Header("User-Agent"), "BrevantoClient");
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InetPostTest, LetsTheEventQueueRunAfterEveryChunk)
{
    QByteArray reply(3000, 'x');
    reply.replace(0, 9, "<ID>7</ID>");
    emulator.SetRawReply(kPath, RawReply{200, "text/plain", reply, {}});

    EXPECT_EQ(inet.InetPost(kPath, "A=1"), reply);
    // Each call that processes events with user input marks one chunk read, so a count of at least
    // three proves the UI ran between chunks.
    EXPECT_GE(ui.ProcessEventsWithUserInputCalls(), 3) << "3000 bytes are at least three chunks";
}

TEST_F(InetPostTest, ARequestStartedWhileAPostIsReadLeavesBothRepliesWhole)
{
    using namespace std::chrono_literals;
    const QByteArray postReply(4000, 'p');
    const QByteArray getReply(3000, 'g');
    emulator.SetRawReply(kPath, RawReply{200, "text/plain", postReply, {}});
    emulator.SetRawReply("/news.pl", RawReply{200, "text/plain", getReply, {}});
    // The post's reply is delivered slowly, so the 60 ms timer below fires while InetPost is still
    // reading.
    emulator.InjectFault(kPath, Fault{FaultKind::Slow, 0, 500, 40ms, {}, 1});
    QByteArray nested;
    QTimer timer;
    timer.setSingleShot(true);
    // The timer's GET runs inside the event processing of the post's read loop. Both replies must
    // come back intact despite sharing that loop.
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] { nested = inet.InetGet(emulator.Host(), "/news.pl"); });
    timer.start(60);

    EXPECT_EQ(inet.InetPost(kPath, "A=1"), postReply);
    EXPECT_EQ(nested, getReply) << "the timer fired while the post was read";
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InetPostTest, ABrokenTransferGivesThePartReadWithoutAMessage)
{
    const QByteArray reply(3000, 'y');
    emulator.SetRawReply(kPath, RawReply{200, "text/plain", reply, {}});
    // The connection is cut after 1200 of the 3000 reply bytes.
    emulator.InjectFault(kPath, Fault{FaultKind::Truncate, 0, 1200, {}, {}, 1});

    // The part read before the cut is returned, and no error is shown.
    EXPECT_EQ(inet.InetPost(kPath, "A=1"), reply.left(1200));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InetPostTest, GoesToTheHostSettingAndShowsARefusedConnection)
{
    // InetPost takes no host argument, so pointing the Host setting at a closed port is how the
    // refusal is reached.
    settings.Host = QStringLiteral("127.0.0.1:%1").arg(ClosedPort());

    EXPECT_TRUE(inet.InetPost(kPath, "A=1").isEmpty());

    // No request reaches the emulator, because the connection itself failed.
    EXPECT_TRUE(emulator.Requests().empty());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Error);
    EXPECT_EQ(ui.Boxes()[0].text, kCannotConnect);
}

// A post whose answer never came may have done its work: it is not sent again, neither by the
// transport's own retry nor by the stack's reconnection, and the caller learns that the answer was lost.
TEST_F(InetPostTest, APostWithoutAnAnswerIsNeverSentAgain)
{
    const struct {
        const char* name;
        std::optional<FaultKind> fault;
        bool closedPort;
        int requests;
        InetDelivery delivery;
    } cases[] = {
        {"answered", std::nullopt, false, 1, InetDelivery::Answered},
        {"connection dropped", FaultKind::DropConnection, false, 1, InetDelivery::AnswerLost},
        {"accepted, then dropped", FaultKind::AcceptThenDrop, false, 1, InetDelivery::AnswerLost},
        {"nobody listening", std::nullopt, true, 0, InetDelivery::NotSent},
    };
    emulator.SetRawReply(kPath, RawReply{200, "text/plain", "<ID>7</ID>", {}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.ClearRequests();
        // Faults, requests and boxes are reset on each pass so that one case's persistent fault
        // cannot affect the next.
        emulator.ClearFaults();
        ui.ClearBoxes();
        settings.Host = c.closedPort ? QStringLiteral("127.0.0.1:%1").arg(ClosedPort()) : emulator.Host();
        if (c.fault)
            emulator.InjectFault(kPath, Fault{*c.fault, 0, 0, {}, {}, -1});

        // The value starts as NotSent, so the Answered case proves that InetPost writes the
        // result.
        InetDelivery delivery = InetDelivery::NotSent;
        const QByteArray reply = inet.InetPost(kPath, "A=1", &delivery);

        // Both drop faults record exactly one request, and the closed port records none.
        EXPECT_EQ(static_cast<int>(emulator.Requests().size()), c.requests);
        EXPECT_EQ(delivery, c.delivery);
        // The reply is empty exactly when the post was not answered.
        EXPECT_EQ(reply.isEmpty(), c.delivery != InetDelivery::Answered);
    }
}

TEST_F(InetPostTest, ReturnsTheBodyOfAnErrorPage)
{
    // An error status still yields its page body, with no message, so callers see what the server
    // said.
    emulator.SetRawReply(kPath, RawReply{500, "text/html", "<h1>Internal error</h1>", {}});

    EXPECT_EQ(inet.InetPost(kPath, "A=1"), "<h1>Internal error</h1>");
    EXPECT_TRUE(Texts().empty());
}

} // namespace
} // namespace brevanto::test
