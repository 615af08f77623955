/*
 * Checks how picture links in markup become inline pictures. The fixture writes sample files into
 * a temporary folder and points the render options at a fake cache table keyed by host and path.
 * It also records every file the picture check is asked about. Tests render markup, then inspect
 * the dumped document, the checks made and the cache entries removed. Broken, missing, mismatched
 * or oddly named cached files are dropped from the cache and show nothing. Uncached links, editor
 * mode and disabled loading show plain links.
 */
#include "core/board/MarkupPictures.h"
#include "core/board/MarkupReader.h"
#include "core/board/RichDocument.h"

#include "MarkupImageCacheTable.h"
#include "RichDocumentDump.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace brevanto;
using brevanto::test::DumpRichDocument;

namespace {

using Key = test::MarkupImageCacheTable::Key;

// Accepts a file whose first bytes are the signature of the decoder's format.
bool HasSignature(const QString& filePath, PictureDecoder decoder)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // At most eight bytes are read; a shorter file simply fails the prefix test.
    const QByteArray head = file.read(8);
    switch (decoder) {
    case PictureDecoder::Jpeg: return head.startsWith("\xFF\xD8");
    case PictureDecoder::Gif: return head.startsWith("GIF8");
    case PictureDecoder::Png: return head.startsWith("\x89PNG");
    case PictureDecoder::None: return false;
    }
    // Reached only for a decoder value outside the listed ones.
    return false;
}

class MarkupPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Each file starts with the signature of its type except broken.png. The brackets in
        // shot.png[1] let a test show that the decoder follows the link, not this file name.
        Write(QStringLiteral("pic.jpeg"), "\xFF\xD8\xFF\xE0 jfif");
        Write(QStringLiteral("anim.gif"), "GIF89a....");
        Write(QStringLiteral("shot.png[1]"), "\x89PNG\r\n\x1A\n");
        Write(QStringLiteral("broken.png"), "not a picture");
        options.LoadImages = true;
        options.imageCache = &cache;
        options.imagesFolder = folder.path();
        // Wraps the real signature test so each check is logged in call order; tests count these
        // entries to see which files reached decoding.
        options.pictureCheck = [this](const QString& filePath, PictureDecoder decoder) {
            checked.emplace_back(filePath, decoder);
            return HasSignature(filePath, decoder);
        };
    }

    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Reuses the fixture document, so each call replaces the previous rendering.
    std::string Render(const QString& markup)
    {
        RenderMarkup(markup, document, options);
        return DumpRichDocument(document).toStdString();
    }

    QString PathOf(const QString& name) const { return QDir(folder.path()).filePath(name); }

    QTemporaryDir folder;
    test::MarkupImageCacheTable cache;
    MarkupRenderOptions options;
    RichDocument document;
    std::vector<std::pair<QString, PictureDecoder>> checked;
};

} // namespace

TEST_F(MarkupPictures, CachedPictureIsShownInline)
{
    // The key keeps the link's host and path case as written. In the dump, the picture sits
    // between "look " and " here", and each of those starts its own paragraph.
    cache.entries[{QStringLiteral("Host"), QStringLiteral("/Pic.JPEG")}] = QStringLiteral("pic.jpeg");
    EXPECT_EQ(Render(QStringLiteral("look Http://Host/Pic.JPEG here")),
              R"(P0"look " Pimg"Http://Host/Pic.JPEG" P0" here")");
    ASSERT_EQ(document.Items().size(), 3U);
    EXPECT_EQ(document.Items()[1].fileName, PathOf(QStringLiteral("pic.jpeg")));
    EXPECT_EQ(document.Items()[1].paragraphStyle(), 0);
    ASSERT_EQ(checked.size(), 1U);
    // The .JPEG ending, matched in any letter case, picked the JPEG check.
    EXPECT_EQ(checked[0].second, PictureDecoder::Jpeg);
    EXPECT_TRUE(cache.removals.empty());
}

TEST_F(MarkupPictures, DecoderFollowsTheLinkNotTheFileName)
{
    cache.entries[{QStringLiteral("h"), QStringLiteral("/a.gif")}] = QStringLiteral("anim.gif");
    cache.entries[{QStringLiteral("h"), QStringLiteral("/shot.png")}] = QStringLiteral("shot.png[1]");
    cache.entries[{QStringLiteral("h"), QStringLiteral("/x.bmp")}] = QStringLiteral("anim.gif");
    // The .bmp link has no decoder, so it stays a plain link (style 8) on its own line and is
    // never checked. The two logged checks are for the GIF and PNG links.
    EXPECT_EQ(Render(QStringLiteral(">http://h/a.gif http://h/shot.png\r\nhttp://h/x.bmp")),
              R"(P16">" Pimg"http://h/a.gif" P16" " Pimg"http://h/shot.png" P8"http://h/x.bmp")");
    ASSERT_EQ(checked.size(), 2U);
    EXPECT_EQ(checked[0].second, PictureDecoder::Gif);
    // The PNG check ran on the cached file name, brackets included, because the link's ending
    // chose the decoder.
    EXPECT_EQ(checked[1], std::make_pair(PathOf(QStringLiteral("shot.png[1]")), PictureDecoder::Png));
    EXPECT_TRUE(cache.removals.empty());
}

TEST_F(MarkupPictures, LinkWithoutSlashHasNoHost)
{
    Render(QStringLiteral("http://pic.png"));
    // With no slash after the host, the host is empty and the whole rest becomes the path.
    ASSERT_EQ(cache.lookups.size(), 1U);
    EXPECT_EQ(cache.lookups[0], Key(QString(), QStringLiteral("pic.png")));
}

TEST_F(MarkupPictures, UncachedPicturesAndOtherModesShowLinks)
{
    cache.entries[{QStringLiteral("h"), QStringLiteral("/pic.jpeg")}] = QStringLiteral("pic.jpeg");
    const QString markup = QStringLiteral("<B>http://h/pic.jpeg http://h/other.jpg");

    // The cached picture shows inline while the uncached one stays a bold link, style 9 = bold 1 +
    // link 8.
    EXPECT_EQ(Render(markup), R"(Pimg"http://h/pic.jpeg" P1" " +9"http://h/other.jpg")");

    options.EditorMode = true;
    cache.lookups.clear();
    EXPECT_EQ(Render(markup), R"(P9"http://h/pic.jpeg" +1" " +9"http://h/other.jpg")");
    // Editor mode skips the cache entirely, so the cached link stays a link too.
    EXPECT_TRUE(cache.lookups.empty());

    options.EditorMode = false;
    options.LoadImages = false;
    // The same result holds when picture loading is off.
    EXPECT_EQ(Render(markup), R"(P9"http://h/pic.jpeg" +1" " +9"http://h/other.jpg")");
    EXPECT_TRUE(cache.lookups.empty());
    EXPECT_TRUE(cache.removals.empty());
}

TEST_F(MarkupPictures, BrokenCachedPictureIsRemovedAndShowsNothing)
{
    cache.entries[{QStringLiteral("h"), QStringLiteral("/b.png")}] = QStringLiteral("broken.png");
    cache.entries[{QStringLiteral("h"), QStringLiteral("/gone.png")}] = QStringLiteral("missing.png");
    cache.entries[{QStringLiteral("h"), QStringLiteral("/wrong.gif")}] = QStringLiteral("pic.jpeg");
    // Three failure kinds are covered: a file without the PNG signature, a file that does not
    // exist, and a JPEG file behind a .gif link. Each entry is removed from the cache in link
    // order and leaves only the surrounding text.
    EXPECT_EQ(Render(QStringLiteral("a http://h/b.png b http://h/gone.png c http://h/wrong.gif")),
              R"(P0"a " P0" b " P0" c ")");
    EXPECT_EQ(cache.removals, (std::vector<Key>{{QStringLiteral("h"), QStringLiteral("/b.png")},
                                                {QStringLiteral("h"), QStringLiteral("/gone.png")},
                                                {QStringLiteral("h"), QStringLiteral("/wrong.gif")}}));

    // The next rendering finds nothing cached and shows the link.
    EXPECT_EQ(Render(QStringLiteral("http://h/b.png")), R"(P8"http://h/b.png")");
}

TEST_F(MarkupPictures, UnsafeCachedFileNameIsABrokenEntry)
{
    // The names cover a parent step, either kind of separator, a bare dot or two dots, an empty
    // name and an absolute path.
    const QString names[] = {QStringLiteral("../pic.jpeg"), QStringLiteral("sub/pic.jpeg"),
                             QStringLiteral("..\\pic.jpeg"), QStringLiteral(".."), QStringLiteral("."),
                             QString(), PathOf(QStringLiteral("pic.jpeg"))};
    for (const QString& name : names) {
        cache.removals.clear();
        checked.clear();
        cache.entries[{QStringLiteral("h"), QStringLiteral("/p.jpg")}] = name;
        EXPECT_EQ(Render(QStringLiteral("http://h/p.jpg")), "") << name.toStdString();
        // Such names are rejected before any file is checked, and the entry is still removed.
        EXPECT_TRUE(checked.empty()) << name.toStdString();
        EXPECT_EQ(cache.removals.size(), 1U) << name.toStdString();
    }
}

// Endings are compared without case, and jpg, jpe and jpeg all choose JPEG. A query string, a
// trailing dot, a bare word without a dot or an empty link choose no decoder.
TEST(PictureDecoderForLink, Endings)
{
    const struct {
        const char* link;
        PictureDecoder expected;
    } cases[] = {
        {"http://h/a.jpg", PictureDecoder::Jpeg}, {"http://h/a.JPE", PictureDecoder::Jpeg},
        {"http://h/a.JpEg", PictureDecoder::Jpeg}, {"http://h/a.gif", PictureDecoder::Gif},
        {"http://h/a.PNG", PictureDecoder::Png}, {"http://h/a.bmp", PictureDecoder::None},
        {"http://h/a.png?x=1", PictureDecoder::None}, {"http://h/jpg", PictureDecoder::None},
        {"http://h/a.jpeg.", PictureDecoder::None}, {"", PictureDecoder::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureDecoderForLink(QString::fromLatin1(c.link)), c.expected) << c.link;
}
