/*
 * Tests how the sync engine preloads pictures linked in message text into a local image cache. The
 * fixture turns on image loading with a size check and stores one theme, so later replies arrive
 * as new messages of that theme. Serve publishes a file on the emulator, Gets counts GET requests
 * for a path, and CachedFiles lists the cache folder. The tests cover the size limit, downloading
 * a picture once, cache expiry, numbering of names that collide, read-mark gating, and paths that
 * cannot be put into the code page.
 */
#include "SyncFixture.h"

#include "core/errors/EncodingError.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

#include <QDir>
#include <QFile>

using namespace brevanto;
using namespace brevanto::test;

// A SyncTest with picture preloading turned on and one stored theme whose id is kept in root_.
class ImageSyncTest : public SyncTest {
protected:
    ImageSyncTest()
    {
        settings_.LoadImages = true;
        settings_.LoadReadMsgImages = true;
        settings_.CheckImageSize = true;
        // Limits picture size: the tests below show a 2000-byte file is fetched and a
        // 150*1024-byte one is not.
        settings_.MaxImageSize = 100;
        root_ = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Фото"), QStringLiteral("t"));
        // Copies the theme locally, so only the replies added later in a test count as new
        // downloads.
        CopyForumToLocal();
    }

    // Builds an absolute link on the emulator host, the form the sync engine looks for in message
    // text.
    QString Link(const QString& path) const { return QStringLiteral("http://") + server_.Host() + path; }
    void Serve(const QByteArray& path, qsizetype size)
    {
        // The body is size bytes of 'j', so a cached file can be checked against QByteArray(size,
        // 'j').
        forum_.AddFile(path, {"image/jpeg", QByteArray(size, 'j')});
    }
    [[nodiscard]] int Gets(const QByteArray& path) const
    {
        int n = 0;
        for (const auto& r : server_.Requests())
            n += r.method == "GET" && r.path == path;
        return n;
    }
    [[nodiscard]] QStringList CachedFiles() const
    {
        // Lists files only, sorted by name, so the result can be compared with a fixed list.
        return QDir(images_.Folder()).entryList(QDir::Files, QDir::Name);
    }

    int root_ = 0;
};

TEST_F(ImageSyncTest, PicturesArePreloadedOnceTooLargeOnesNeverAndOldOnesExpire)
{
    Serve("/pics/car.jpg", 2000);
    // 150*1024 is 153600 bytes, above the limit set in the fixture.
    Serve("/pics/big.jpeg", 150 * 1024);
    // doc.txt is linked as well, and the test expects no request for it.
    forum_.AddReply(root_, QStringLiteral("petr"), QStringLiteral("1"),
                    QStringLiteral("Смотри ") + Link(QStringLiteral("/pics/car.jpg")) + QStringLiteral(" и ")
                        + Link(QStringLiteral("/doc.txt")) + u'\n' + Link(QStringLiteral("/pics/big.jpeg")));
    // The host is upper-cased while the path stays the same, so this link names the same picture
    // as the first reply with different letter case in the host.
    forum_.AddReply(root_, QStringLiteral("petr"), QStringLiteral("2"),
                    QStringLiteral("[img]") + Link(QStringLiteral("/pics/car.jpg")).toUpper().replace(QStringLiteral("/PICS/CAR.JPG"), QStringLiteral("/pics/car.jpg")) + QStringLiteral("[/img]"));

    EXPECT_TRUE(engine_.RefreshMessages());

    // Two messages link car.jpg, yet it is fetched only once.
    EXPECT_EQ(Gets("/pics/car.jpg"), 1);
    EXPECT_EQ(Gets("/pics/big.jpeg"), 0);
    EXPECT_EQ(Gets("/doc.txt"), 0);
    EXPECT_EQ(CachedFiles(), QStringList{QStringLiteral("car.jpg")});
    QFile cached(images_.Folder() + QStringLiteral("car.jpg"));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), QByteArray(2000, 'j'));
    // The lookup uses a lower-cased host and "/PICS/car.jpg", so it shows that host and path are
    // matched regardless of case.
    EXPECT_EQ(images_.FindCachedImage(server_.Host().toLower(), QStringLiteral("/PICS/car.jpg")),
              std::optional<QString>(QStringLiteral("car.jpg")));
    EXPECT_TRUE(ui_.Boxes().empty());

    // Eleven days later a new picture arrives: the old one goes, file and row.
    settings_.ImageCacheLength = 10;
    // With a cache length of 10, moving the load date back by 11 makes the stored picture older
    // than the limit.
    Exec(QStringLiteral("update images set loaddate = current_timestamp - 11"));
    Serve("/pics/new.png", 10);
    forum_.AddReply(root_, QStringLiteral("petr"), QStringLiteral("3"), Link(QStringLiteral("/pics/new.png")));
    EXPECT_TRUE(engine_.RefreshMessages());
    // The refresh that caches new.png also removes car.jpg, both its file and its row in images.
    EXPECT_EQ(CachedFiles(), QStringList{QStringLiteral("new.png")});
    EXPECT_EQ(Value(QStringLiteral("select count(*) from images")).toInt(), 1);
}

TEST_F(ImageSyncTest, SameFileNamesAreNumberedAndNamesStayInsideTheFolder)
{
    // Three paths end in the same name apart from case, and the fourth has a quote in its name.
    for (const char* path : {"/a/photo.jpg", "/b/photo.jpg", "/c/PHOTO.JPG", "/d/it's.jpg"})
        Serve(path, 10);
    QString text;
    for (const char* path : {"/a/photo.jpg", "/b/photo.jpg", "/c/PHOTO.JPG", "/d/it's.jpg"})
        text += Link(QString::fromLatin1(path)) + u' ';
    forum_.AddReply(root_, QStringLiteral("petr"), QStringLiteral("1"), text);

    EXPECT_TRUE(engine_.RefreshMessages());

    EXPECT_EQ(images_.FindCachedImage(server_.Host(), QStringLiteral("/a/photo.jpg")), QStringLiteral("photo.jpg"));
    // A repeated name gets the next free number in brackets.
    EXPECT_EQ(images_.FindCachedImage(server_.Host(), QStringLiteral("/b/photo.jpg")), QStringLiteral("photo.jpg[1]"));
    // PHOTO.JPG is given [2], so the count treats it as the same name as photo.jpg.
    EXPECT_EQ(images_.FindCachedImage(server_.Host(), QStringLiteral("/c/PHOTO.JPG")), QStringLiteral("PHOTO.JPG[2]"));
    EXPECT_EQ(images_.FindCachedImage(server_.Host(), QStringLiteral("/d/it's.jpg")), QStringLiteral("it's.jpg"));
    // Removes the entry by its upper-cased path, so removal matches regardless of case as well.
    images_.RemoveCachedImage(server_.Host(), QStringLiteral("/d/IT'S.JPG"));
    EXPECT_FALSE(images_.FindCachedImage(server_.Host(), QStringLiteral("/d/it's.jpg")));
    // Only the it's.jpg file is gone; the three photo files stay.
    EXPECT_EQ(CachedFiles().size(), 3);

    // A last segment that is empty, "." or ".." becomes "image", backslashes become underscores,
    // and a path with no slash is used whole, so no base name can point outside the cache folder.
    const struct {
        QString path;
        QString name;
    } names[] = {
        {QStringLiteral("/x/.."), QStringLiteral("image")},
        {QStringLiteral("/x/."), QStringLiteral("image")},
        {QStringLiteral("/x/"), QStringLiteral("image")},
        {QStringLiteral("/x/a\\..\\b.jpg"), QStringLiteral("a_.._b.jpg")},
        {QStringLiteral("/x/car.jpg"), QStringLiteral("car.jpg")},
        {QStringLiteral("plain.gif"), QStringLiteral("plain.gif")},
    };
    for (const auto& n : names)
        EXPECT_EQ(CacheFileBaseName(n.path), n.name) << n.path.toStdString();
}

TEST_F(ImageSyncTest, MessagesTheServerCountsReadGetPicturesOnlyWhenAsked)
{
    Serve("/pics/one.gif", 10);
    // Pictures of messages the server counts as read are now fetched only when they are asked for.
    settings_.LoadReadMsgImages = false;
    const int id = forum_.AddReply(root_, QStringLiteral("petr"), QStringLiteral("1"), Link(QStringLiteral("/pics/one.gif")));
    // A read mark above the new message makes the server count it as read, so its picture is
    // skipped.
    forum_.SetReadMark(id + 10);
    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_EQ(Gets("/pics/one.gif"), 0);

    // The mark now sits on the old message, so the next reply, with a higher id, is unread and its
    // picture is fetched.
    forum_.SetReadMark(id);
    const int next = forum_.AddReply(root_, QStringLiteral("petr"), QStringLiteral("2"), Link(QStringLiteral("/pics/one.gif")));
    ASSERT_GT(next, id);
    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_EQ(Gets("/pics/one.gif"), 1);
}

TEST_F(ImageSyncTest, APathOutsideTheCodePageIsNeitherCachedNorRequested)
{
    // Any path the code page holds is fetched and cached, Cyrillic and the euro sign too.
    const QString good = QStringLiteral("/pics/авто€.jpg");
    // Its Windows-1251 bytes go escaped in the request line.
    Serve("/pics/%E0%E2%F2%EE%88.jpg", 10);
    QByteArray stream;
    // Returns true and fills the stream, and the request goes to the percent-escaped path below.
    EXPECT_TRUE(images_.DownloadImage(server_.Host(), good, stream, false, {}));
    EXPECT_EQ(stream, QByteArray(10, 'j'));
    EXPECT_EQ(Gets("/pics/%E0%E2%F2%EE%88.jpg"), 1);
    EXPECT_EQ(images_.FindCachedImage(server_.Host(), good), std::optional<QString>(QStringLiteral("авто€.jpg")));
    EXPECT_TRUE(ui_.Boxes().empty());

    const QString bad = QStringLiteral("/pics/中😀.jpg");
    // The path cannot be encoded, so lookup finds nothing, and removal is called to show it does
    // not throw.
    EXPECT_EQ(images_.FindCachedImage(server_.Host(), bad), std::nullopt);
    images_.RemoveCachedImage(server_.Host(), bad);
    const size_t requests = server_.Requests().size();
    // Both modes must return false and empty a stream that already held data.
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent);
        stream = "left over";
        EXPECT_FALSE(images_.DownloadImage(server_.Host(), bad, stream, silent, {}));
        EXPECT_TRUE(stream.isEmpty());
    }
    // Neither call sends a request.
    EXPECT_EQ(server_.Requests().size(), requests);
    // Only the non-silent call shows a box, with the standard text for that path.
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes()[0].text, UnencodableMessage(bad));
    // The failed path leaves the cache folder and the images table as they were.
    EXPECT_EQ(CachedFiles(), QStringList{QStringLiteral("авто€.jpg")});
    EXPECT_EQ(Value(QStringLiteral("select count(*) from images")).toInt(), 1);
}
