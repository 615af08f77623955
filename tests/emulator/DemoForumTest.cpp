// The generated demo forum and the forum-emulator executable.
#include "RawHttp.h"
#include "TestPaths.h"

#include "DemoForum.h"
#include "DemoPictures.h"
#include "Forum.h"
#include "ForumEmulator.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>

#include <set>

namespace brevanto::emulator::test {
namespace {

const QDateTime DemoNow(QDate(2026, 12, 13), QTime(10, 0, 0));

// Only the seed and theme count vary between tests; the host, login and clock are fixed. The fixed
// clock is what lets the date checks below compare against DemoNow exactly.
DemoOptions Options(quint32 seed, int themes = 25)
{
    DemoOptions options;
    options.themes = themes;
    options.seed = seed;
    options.host = QStringLiteral("127.0.0.1:8080");
    options.login = QStringLiteral("demo");
    options.now = DemoNow;
    return options;
}

// Each message becomes author|subject|text|ISO date, in the order Messages() returns. Two forums
// compare equal by content and order, and ids and parent links are left out.
QStringList Texts(const Forum& forum)
{
    QStringList texts;
    for (const ForumMessage& m : forum.Messages())
        texts << m.author + u'|' + m.subject + u'|' + m.text + u'|' + m.date.toString(Qt::ISODate);
    return texts;
}

TEST(DemoForumTest, SameSeedSameForumOtherSeedOtherForum)
{
    Forum a;
    Forum b;
    Forum c;
    FillDemoForum(a, Options(5));
    FillDemoForum(b, Options(5));
    FillDemoForum(c, Options(6));
    EXPECT_EQ(Texts(a), Texts(b));
    EXPECT_NE(Texts(a), Texts(c));
}

TEST(DemoForumTest, ThreadsAreConsistentAndNumberedInDateOrder)
{
    Forum forum;
    FillDemoForum(forum, Options(3, 60));
    const std::vector<ForumMessage> messages = forum.Messages();
    std::set<int> themes;
    QDateTime previous;
    for (const ForumMessage& m : messages) {
        SCOPED_TRACE(m.id);
        // A root message is its own theme. A reply must come after its parent in both id and date
        // and share its theme.
        if (m.parentId == 0) {
            EXPECT_EQ(m.themeId, m.id);
            themes.insert(m.id);
        } else {
            const std::optional<ForumMessage> parent = forum.Message(m.parentId);
            ASSERT_TRUE(parent);
            EXPECT_LT(parent->id, m.id);
            EXPECT_EQ(parent->themeId, m.themeId);
            EXPECT_LT(parent->date, m.date);
        }
        EXPECT_LE(m.date, DemoNow);
        // With 60 themes, every date must fall between 61 days before DemoNow and DemoNow itself.
        EXPECT_GE(m.date, DemoNow.addDays(-61));
        // Dates never decrease in Messages() order, so ids are handed out in date order.
        if (previous.isValid()) {
            EXPECT_LE(previous, m.date);
        }
        previous = m.date;
        EXPECT_FALSE(m.author.isEmpty());
        EXPECT_FALSE(m.subject.isEmpty());
    }
    // Exactly one root per requested theme, and at least one reply somewhere.
    EXPECT_EQ(themes.size(), 60u);
    EXPECT_GT(messages.size(), themes.size());
}

TEST(DemoForumTest, TextsUseEveryKindOfMarkupAndLinksResolve)
{
    ForumEmulator emulator;
    const quint16 port = emulator.Start();
    DemoOptions options = Options(11, 80);
    // Message and theme links use linkHost and are checked only by id. Picture links must use the
    // emulator's own host, because they are actually fetched below.
    options.host = emulator.Host();
    options.linkHost = QStringLiteral("forum.example");
    FillDemoForum(emulator.GetForum(), options);
    const std::vector<ForumMessage> messages = emulator.GetForum().Messages();

    QString all;
    for (const ForumMessage& m : messages)
        all += m.text + QStringLiteral("\r\n");
    for (const char* tag : {"<B>", "</B>", "<I>", "</I>", "<U>", "</U>", "<S>", "</S>", "<b>"})
        EXPECT_TRUE(all.contains(QLatin1String(tag))) << tag;
    // Every text is followed by CRLF in all, so a quote line at the start of any message after the
    // first also matches "\r\n>".
    EXPECT_TRUE(all.contains(QStringLiteral("\r\n>")) || all.startsWith(u'>'));

    static const QRegularExpression messageLink(
        QStringLiteral("http://forum\\.example/cgi-bin/board/(?:lite/)?msg_view\\.pl\\?id=(\\d+)"));
    static const QRegularExpression themeLink(
        QStringLiteral("http://forum\\.example/cgi-bin/board/messages\\.pl\\?Theme=(\\d+)"));
    static const QRegularExpression pictureLink(QStringLiteral("http://([^/ ]+)(/pics/[^ \\r\\n<>]+)"));
    int messageLinks = 0;
    int themeLinks = 0;
    std::set<QString> pictures;
    // The loop increment counts matches; each linked id must name an existing message.
    for (auto it = messageLink.globalMatch(all); it.hasNext(); ++messageLinks)
        EXPECT_TRUE(emulator.GetForum().Message(it.next().captured(1).toInt()));
    for (auto it = themeLink.globalMatch(all); it.hasNext(); ++themeLinks) {
        const std::optional<ForumMessage> root = emulator.GetForum().Message(it.next().captured(1).toInt());
        // A theme link must name a root message, one with no parent.
        ASSERT_TRUE(root);
        EXPECT_EQ(root->parentId, 0);
    }
    for (auto it = pictureLink.globalMatch(all); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        EXPECT_EQ(match.captured(1), emulator.Host());
        // Paths go into a set, so each picture is fetched only once.
        pictures.insert(match.captured(2));
    }
    EXPECT_GT(messageLinks, 0);
    EXPECT_GT(themeLinks, 0);
    EXPECT_GE(pictures.size(), 2u);
    for (const QString& path : pictures) {
        SCOPED_TRACE(path.toStdString());
        // Each picture must come back over HTTP with status 200 and an image/ content type, and
        // its body must decode as an image.
        const HttpReply picture = Get(port, path.toLatin1());
        EXPECT_EQ(picture.status, 200);
        EXPECT_TRUE(picture.Header("Content-Type").startsWith("image/"));
        EXPECT_FALSE(QImage::fromData(picture.body).isNull());
    }
}

TEST(DemoForumTest, GeneratedGifDecodes)
{
    // Decoding depends on Qt's GIF reader plugin, so the test stops here if that plugin is
    // missing.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("gif"));
    const QByteArray palette("\xff\x00\x00\x00\xff\x00\x00\x00\xff", 9);
    QByteArray pixels;
    // There are 37*23 = 851 pixels, and pixel i holds palette index i % 3 in row-major order. So
    // (0,1) is pixel 37, which has index 1.
    for (int i = 0; i < 37 * 23; ++i)
        pixels += static_cast<char>(i % 3);
    const QImage image = QImage::fromData(EncodeGif(37, 23, pixels, palette), "GIF");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(37, 23));
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    int wrong = 0;
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x)
            wrong += image.pixel(x, y) != colours[(y * 37 + x) % 3];
    }
    EXPECT_EQ(wrong, 0);
}

// At least one generated picture must be larger than 100 KiB, that is 102400 bytes.
TEST(DemoForumTest, OneBigPictureForTheSizeLimit)
{
    const std::vector<DemoPicture> pictures = MakeDemoPictures(1);
    qsizetype largest = 0;
    for (const DemoPicture& p : pictures)
        largest = std::max(largest, p.bytes.size());
    EXPECT_GT(largest, 100 * 1024);
}

TEST(ForumEmulatorToolTest, ServesTheDemoForumAndStopsOnSignal)
{
    QProcess tool;
    // Port 0 lets the tool choose a port, which it reports on its first output line.
    tool.start(brevanto::test::EmulatorTool(),
               {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--themes"), QStringLiteral("5"),
                QStringLiteral("--seed"), QStringLiteral("2"), QStringLiteral("--login"), QStringLiteral("Вася"),
                QStringLiteral("--password"), QStringLiteral("секрет")});
    ASSERT_TRUE(tool.waitForStarted());
    ASSERT_TRUE(tool.waitForReadyRead(10000));
    const QByteArray line = tool.readLine().trimmed();
    static const QRegularExpression form(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(line));
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    const auto port = static_cast<quint16>(match.captured(1).toUInt());

    // The first request sends a percent-encoded USER and PASS and must succeed with MSG and BM
    // elements. The second sends demo/demo and must be refused, because the tool was started with
    // --login and --password.
    const HttpReply good = Get(port, "/cgi-bin/board/client/get_messages.pl?ID=0&USER=%C2%E0%F1%FF&LCID=0&PASS="
                                     "%F1%E5%EA%F0%E5%F2&BMID=0&BMCID=0&CV=2%2E31&1");
    EXPECT_EQ(good.status, 200);
    EXPECT_FALSE(good.body.contains("<ERROR>"));
    EXPECT_TRUE(good.body.contains("<MSG>"));
    EXPECT_TRUE(good.body.contains("<BM>"));
    const HttpReply bad = Get(port, "/cgi-bin/board/client/get_messages.pl?ID=0&USER=demo&LCID=0&PASS=demo"
                                    "&BMID=0&BMCID=0&CV=2%2E31&1");
    EXPECT_TRUE(bad.body.contains("<ERROR>"));

    // The tool must stop on the termination request with a normal exit and code 0.
    tool.terminate();
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0);
}

TEST(ForumEmulatorToolTest, HelpNamesEveryOptionAndTheDefaultMember)
{
    QProcess tool;
    tool.start(brevanto::test::EmulatorTool(), {QStringLiteral("--help")});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 0);
    const QByteArray help = tool.readAllStandardOutput();
    // Help must exit with 0 and mention each option along with "default: demo".
    for (const char* option : {"--port", "--themes", "--seed", "--link-host", "--login", "--password", "default: demo"})
        EXPECT_TRUE(help.contains(option)) << option;
}

} // namespace
} // namespace brevanto::emulator::test
