/*
 * Exercises CheckImageContent, which sends one HEAD request over an already opened connection and
 * returns true only for an image content type whose declared length fits MaxImageSize. The table
 * test sets the emulator's raw reply for each case, clears its request log, opens a connection,
 * and then checks both the verdict and the single HEAD request that went out. The other tests use
 * a RawResponder for replies the emulator cannot shape. A reply without Content-Type shows an
 * error box. Refusals, missing pages, closed ports and missing lengths only return false.
 */
#include "inet_Fixture.h"
#include "inet_RawResponder.h"

#include "core/net/InetConnection.h"

namespace brevanto::test {
namespace {

using emulator::Fault;
using emulator::FaultKind;
using emulator::RawReply;

const QByteArray kPicture = "/images/cars/x.jpg";

class InetImageCheckTest : public InetFixture {};

TEST_F(InetImageCheckTest, AcceptsImagesUpToTheSizeLimit)
{
    struct Case {
        int maxImageSize;
        QByteArray contentType;
        qint64 length;
        bool accepted;
    };
    // The limit is in kibibytes. A limit of 100 allows 100 * 1024 = 102400 bytes, so one byte more
    // is refused. A limit of 0 or -1 means no limit. A limit of 3000000 allows 3,072,000,000
    // bytes, which is more than an int holds, so 3,000,000,000 passes. The type is matched without
    // regard to case, and parameters after ';' are ignored. "imagex/png" is refused, so the type
    // must begin with exactly "image/".
    const Case cases[] = {
        {100, "image/jpeg", 102400, true},
        {100, "image/jpeg", 102401, false},
        {1, "image/png", 1024, true},
        {1, "image/png", 1025, false},
        {0, "image/png", 50'000'000, true},
        {-1, "image/png", 50'000'000, true},
        {100, "image/gif", 10, true},
        {100, "IMAGE/GIF", 10, true},
        {100, "Image/Jpeg; name=x", 10, true},
        {100, "text/html", 10, false},
        {100, "imagex/png", 10, false},
        {3000000, "image/jpeg", 3'000'000'000LL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType.toStdString() + " " + std::to_string(c.length) + " of "
                     + std::to_string(c.maxImageSize));
        settings.MaxImageSize = c.maxImageSize;
        // Only the declared length and the type change between cases. The body stays the same six
        // bytes, so the verdict rests on the headers.
        emulator.SetRawReply(kPicture, RawReply{200, c.contentType, "GIF89a", c.length});
        // The request log is cleared for each case so that the count below sees only this case's
        // request.
        emulator.ClearRequests();
        const auto connection = inet.OpenConnection(emulator.Host());
        ASSERT_TRUE(connection);

        EXPECT_EQ(inet.CheckImageContent(*connection, kPicture), c.accepted);

        const auto requests = emulator.Requests();
        // Exactly one HEAD request shows that the check never fetches the picture itself.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "HEAD");
        EXPECT_EQ(requests[0].target, kPicture);
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InetImageCheckTest, SaysNoWithoutAMessageWhenRefusedOrMissing)
{
    const auto connection = inet.OpenConnection(emulator.Host());
    ASSERT_TRUE(connection);

    // No reply is set for this path, so the emulator answers with a not-found page, which must not
    // count as an image.
    EXPECT_FALSE(inet.CheckImageContent(*connection, "/missing.jpg")) << "a 404 page is no image";

    emulator.SetRawReply(kPicture, RawReply{200, "image/jpeg", "GIF89a", 10});
    // A persistent 407 refusal is placed in front of a reply that would otherwise be accepted.
    emulator.InjectFault(kPicture, Fault{FaultKind::Refusal, 407, 0, {}, {}, -1});
    EXPECT_FALSE(inet.CheckImageContent(*connection, kPicture));

    // Opening a connection to a port where nothing listens still succeeds. The failure only shows
    // up when the check runs.
    const auto closed = inet.OpenConnection(QStringLiteral("127.0.0.1:%1").arg(ClosedPort()));
    ASSERT_TRUE(closed);
    EXPECT_FALSE(inet.CheckImageContent(*closed, kPicture));
    // A target without a leading slash is refused before any message is shown.
    EXPECT_FALSE(inet.CheckImageContent(*connection, "x.jpg")) << "not a path";
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InetImageCheckTest, AnAnswerWithoutContentTypeShowsTheError)
{
    RawResponder server("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n");
    const auto connection = inet.OpenConnection(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    ASSERT_TRUE(connection);

    EXPECT_FALSE(inet.CheckImageContent(*connection, kPicture));

    // The responder is asked exactly once, so a reply without a type is not retried.
    EXPECT_EQ(server.Requests(), 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Error);
    EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("Ошибка связи с сервером."));
}

TEST_F(InetImageCheckTest, AFailedAnswerWithoutContentTypeShowsTheSystemsText)
{
    // A failed status with no content type makes the error box quote the server's reason phrase
    // inside single quotes.
    RawResponder server("HTTP/1.1 503 Overloaded Right Now\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    const auto connection = inet.OpenConnection(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    ASSERT_TRUE(connection);

    EXPECT_FALSE(inet.CheckImageContent(*connection, kPicture));

    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Error);
    const QString text = ui.Boxes()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ошибка связи с сервером: '"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u'\'')) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Overloaded Right Now"))) << text.toStdString();
}

TEST_F(InetImageCheckTest, AnImageWithoutALengthIsRefusedSilently)
{
    // An image type without a Content-Length cannot be measured against the limit, so it is
    // refused.
    RawResponder server("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
    const auto connection = inet.OpenConnection(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    ASSERT_TRUE(connection);

    EXPECT_FALSE(inet.CheckImageContent(*connection, kPicture));
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InetImageCheckTest, TheSameConnectionServesSeveralChecks)
{
    emulator.SetRawReply("/a.png", RawReply{200, "image/png", "x", 100});
    // 200 * 1024 = 204800 bytes, which is refused under the fixture's default MaxImageSize while
    // 100 bytes passes.
    emulator.SetRawReply("/b.png", RawReply{200, "image/png", "x", 200 * 1024});
    const auto connection = inet.OpenConnection(emulator.Host());
    ASSERT_TRUE(connection);

    EXPECT_TRUE(inet.CheckImageContent(*connection, "/a.png"));
    EXPECT_FALSE(inet.CheckImageContent(*connection, "/b.png"));
    EXPECT_TRUE(inet.CheckImageContent(*connection, "/a.png"));
    // Three requests on one connection show that it is still usable after a refused check.
    EXPECT_EQ(emulator.Requests().size(), 3u);
}

} // namespace
} // namespace brevanto::test
