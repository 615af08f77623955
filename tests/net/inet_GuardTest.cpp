/*
 * Checks the connection guard of the transport: a first connection attempt that runs before any
 * request until it succeeds once. The guarded transport draws each attempt's outcome from a queue
 * and counts the attempts. A failed attempt shows a plain connect box and sends nothing. After a
 * success, GET and POST both reach the emulator and the attempt does not run again. A separate
 * check covers a system that reports no network.
 */
#include "inet_Fixture.h"

#include "core/app/AppInfo.h"
#include "core/net/InetConnection.h"

#include <deque>

namespace brevanto::test {
namespace {

using emulator::RawReply;

const QByteArray kPath = "/cgi-bin/board/client/version.pl";

// The first connection attempt answers from a queue; every later request skips it.
class InetGuardTest : public InetFixture {
protected:
    void SetUp() override
    {
        InetFixture::SetUp();
        emulator.SetRawReply(kPath, RawReply{200, "text/plain", "<VER>2.31</VER>", {}});
    }

    // Each run of the attempt takes the next outcome from the front, so a test must queue one
    // outcome per attempt it expects.
    std::deque<bool> outcomes;
    int attempts = 0;
    // Declared after outcomes and attempts, so both exist by the time the lambda can run.
    UnitInet guarded{settings, ui, [this] {
                         ++attempts;
                         const bool outcome = outcomes.front();
                         outcomes.pop_front();
                         return outcome;
                     }};
};

TEST_F(InetGuardTest, AFailedAttemptIsRepeatedUntilOneSucceeds)
{
    outcomes = {false, false, true};

    // Two failed attempts, one for the GET and one for the POST, each show a box and leave
    // ConnectAttempted false.
    EXPECT_TRUE(guarded.InetGet(emulator.Host(), kPath).isEmpty());
    EXPECT_FALSE(guarded.ConnectAttempted());
    EXPECT_TRUE(guarded.InetPost(kPath, "A=1").isEmpty());
    EXPECT_FALSE(guarded.ConnectAttempted());
    EXPECT_TRUE(emulator.Requests().empty());
    ASSERT_EQ(ui.Boxes().size(), 2u);
    for (const auto& box : ui.Boxes()) {
        EXPECT_EQ(box.kind, UiHost::BoxKind::Plain);
        EXPECT_EQ(box.caption, ApplicationTitle());
        EXPECT_EQ(box.text, kCannotConnect);
    }

    EXPECT_EQ(guarded.InetGet(emulator.Host(), kPath), "<VER>2.31</VER>");
    EXPECT_TRUE(guarded.ConnectAttempted());
    EXPECT_EQ(guarded.InetPost(kPath, "A=1"), "<VER>2.31</VER>");
    // Three attempts in all: two failures and the success. The later POST runs no attempt and
    // shows no box.
    EXPECT_EQ(attempts, 3) << "after one success the attempt never runs again";
    EXPECT_EQ(ui.Boxes().size(), 2u);
}

TEST_F(InetGuardTest, TheImageCheckSaysNoWhenTheAttemptFails)
{
    outcomes = {false};
    // Opening the connection needs no attempt, so the queued failure is used up only by the image
    // check.
    const auto connection = guarded.OpenConnection(emulator.Host());
    ASSERT_TRUE(connection);

    EXPECT_FALSE(guarded.CheckImageContent(*connection, "/pic.jpg"));
    EXPECT_TRUE(emulator.Requests().empty());
    EXPECT_EQ(Texts(), std::vector<QString>{kCannotConnect});
}

// A system that reports no network: the download says so and asks nothing of the server; a post
// has no such check and goes its way.
TEST_F(InetGuardTest, ASystemWithoutANetworkStopsTheDownloadWithItsOwnText)
{
    bool offline = true;
    // The fourth argument reports whether the system is offline, and the lambda reads offline by
    // reference so that the test can switch it between calls.
    UnitInet inetOffline{settings, ui, [] { return true; }, [&offline] { return offline; }};

    EXPECT_TRUE(inetOffline.InetGet(emulator.Host(), kPath).isEmpty());
    EXPECT_TRUE(emulator.Requests().empty());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Error);
    EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("Не найдено подключение к Интернет!"));

    // POST goes through while offline is still true. After the switch, GET reaches the server, so
    // the emulator sees two requests and no new box appears.
    EXPECT_EQ(inetOffline.InetPost(kPath, "A=1"), "<VER>2.31</VER>");
    offline = false;
    EXPECT_EQ(inetOffline.InetGet(emulator.Host(), kPath), "<VER>2.31</VER>");
    EXPECT_EQ(emulator.Requests().size(), 2u);
    EXPECT_EQ(ui.Boxes().size(), 1u);
}

} // namespace
} // namespace brevanto::test
