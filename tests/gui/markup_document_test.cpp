/*
 * Tests how markup turns into a QTextDocument and back. MarkupStyleSet maps the bits of a style
 * number to character formats and recovers the number from any format. FillTextDocument writes a
 * rendered RichDocument with those formats, ReadTextDocument reads a document back into a
 * RichDocument, and EditorToMarkup turns that into markup. Round trips are compared as
 * DumpRichDocument strings. The MarkupDocumentPictures fixture prepares an image folder and a
 * cache table so RenderMarkupToDocument can load cached pictures and drop undecodable ones from
 * the cache.
 */
#include "gui/shared/MarkupPictureImages.h"
#include "gui/shared/MarkupStyleSet.h"
#include "gui/shared/MarkupTextDocument.h"
#include "core/board/MarkupWriter.h"
#include "core/board/RichDocument.h"

#include "MarkupImageCacheTable.h"
#include "RichDocumentDump.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

using namespace brevanto;
using brevanto::test::DumpRichDocument;

namespace {

// Converted to std::string so gtest prints both dumps when they differ.
std::string Dump(const RichDocument& content)
{
    return DumpRichDocument(content).toStdString();
}

// EditorMode is the only option set; both modes are round-tripped below.
RichDocument Render(const QString& markup, bool editorMode)
{
    RichDocument content;
    MarkupRenderOptions options;
    options.EditorMode = editorMode;
    RenderMarkup(markup, content, options);
    return content;
}

// The fragments of a block with their formats.
std::vector<std::pair<QString, QTextCharFormat>> Fragments(const QTextBlock& block)
{
    std::vector<std::pair<QString, QTextCharFormat>> result;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        result.emplace_back(it.fragment().text(), it.fragment().charFormat());
    return result;
}

} // namespace

// Bit 1 is bold, 2 italic, 4 underline, 8 link, 16 coloured and 32 strike-out. A link drops bold
// and italic and is always underlined; style 9 is an unbolded underlined anchor. Bits 8 and 16 set
// HotLightColor. All 64 numbers must read back unchanged.
TEST(MarkupStyleSet, FormatsFollowTheStyleNumber)
{
    const MarkupStyleSet styles(11);
    EXPECT_TRUE(QFontDatabase::hasFamily(styles.FontFamily())) << styles.FontFamily().toStdString();
    for (int style = 0; style < 64; ++style) {
        const QTextCharFormat& f = styles.TextStyle(style);
        const bool link = (style & 8) != 0;
        SCOPED_TRACE(style);
        EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{styles.FontFamily()});
        EXPECT_EQ(f.fontPointSize(), 11);
        EXPECT_EQ(f.fontWeight() == QFont::Bold, !link && (style & 1) != 0);
        EXPECT_EQ(f.fontItalic(), !link && (style & 2) != 0);
        EXPECT_EQ(f.fontUnderline(), link || (style & 4) != 0);
        EXPECT_EQ(f.fontStrikeOut(), (style & 32) != 0);
        EXPECT_EQ(f.isAnchor(), link);
        EXPECT_EQ(f.hasProperty(QTextFormat::ForegroundBrush), (style & (8 | 16)) != 0);
        if (f.hasProperty(QTextFormat::ForegroundBrush)) {
            EXPECT_EQ(f.foreground().color(), HotLightColor());
        }
        EXPECT_EQ(MarkupStyleSet::StyleNumberOf(f), style);
    }
    // Paragraph style 0 has no bottom margin and style 1 has 10.
    EXPECT_EQ(styles.ParagraphStyle(0).bottomMargin(), 0);
    EXPECT_EQ(styles.ParagraphStyle(1).bottomMargin(), 10);
}

TEST(MarkupStyleSet, FontSizeChangesEveryStyle)
{
    MarkupStyleSet styles(8);
    styles.SetFontSize(16);
    EXPECT_EQ(styles.FontSize(), 16);
    for (int style = 0; style < 64; ++style)
        EXPECT_EQ(styles.TextStyle(style).fontPointSize(), 16) << style;
}

// Checks that StyleNumberOf reads formats edited after TextStyle. A quote made bold and struck out
// gives 16 + 1 + 32 = 49. For an anchor, italic and underline are ignored: TextStyle(9) stays 9
// though it shows no bold. A pasted format with DemiBold counts as bold, giving 1 + 4 = 5, and
// once it becomes an anchor it gives 8.
TEST(MarkupStyleSet, StyleNumberFromWhatTheMemberFormatted)
{
    const MarkupStyleSet styles(10);
    QTextCharFormat boldQuote = styles.TextStyle(16);
    boldQuote.setFontWeight(QFont::Bold);
    boldQuote.setFontStrikeOut(true);
    EXPECT_EQ(MarkupStyleSet::StyleNumberOf(boldQuote), 16 + 1 + 32);

    QTextCharFormat link = styles.TextStyle(8 + 1);
    link.setFontItalic(true);
    link.setFontUnderline(false);
    EXPECT_EQ(MarkupStyleSet::StyleNumberOf(link), 8 + 1);

    QTextCharFormat pasted;
    pasted.setFontWeight(QFont::DemiBold);
    pasted.setFontUnderline(true);
    EXPECT_EQ(MarkupStyleSet::StyleNumberOf(pasted), 1 + 4);
    pasted.setAnchor(true);
    EXPECT_EQ(MarkupStyleSet::StyleNumberOf(pasted), 8);
}

TEST(FillTextDocument, ParagraphsStylesAndLinks)
{
    const MarkupStyleSet styles(9);
    QTextDocument document;
    // The blank line gives an empty block with margin 10. The unclosed <I> also carries into the
    // quote line, which therefore gets style 16 + 2.
    FillTextDocument(document,
                     Render(QStringLiteral("one\r\n\r\n<B>two http://h/a</B> <I>x\r\n>quote"), false), styles,
                     MarkupPictureImages());

    ASSERT_EQ(document.blockCount(), 4);
    const QTextBlock one = document.findBlockByNumber(0);
    const QTextBlock empty = document.findBlockByNumber(1);
    const QTextBlock two = document.findBlockByNumber(2);
    const QTextBlock quote = document.findBlockByNumber(3);
    EXPECT_EQ(one.text(), QStringLiteral("one"));
    EXPECT_EQ(one.blockFormat().bottomMargin(), 0);
    EXPECT_EQ(empty.text(), QString());
    EXPECT_EQ(empty.blockFormat().bottomMargin(), 10);
    EXPECT_EQ(two.text(), QStringLiteral("two http://h/a x"));
    EXPECT_EQ(quote.text(), QStringLiteral(">quote"));

    const auto fragments = Fragments(two);
    // "two " is bold, the link is style 9, the space after </B> is style 0, and "x" is italic,
    // style 2.
    ASSERT_EQ(fragments.size(), 4U);
    EXPECT_EQ(fragments[0].first, QStringLiteral("two "));
    EXPECT_EQ(fragments[0].second.fontWeight(), QFont::Bold);
    EXPECT_EQ(fragments[1].first, QStringLiteral("http://h/a"));
    EXPECT_TRUE(fragments[1].second.isAnchor());
    EXPECT_EQ(fragments[1].second.anchorHref(), QStringLiteral("http://h/a"));
    EXPECT_EQ(fragments[1].second.fontWeight(), QFont::Normal);
    EXPECT_TRUE(fragments[1].second.fontUnderline());
    EXPECT_EQ(MarkupStyleSet::StyleNumberOf(fragments[1].second), 9);
    EXPECT_EQ(MarkupStyleSet::StyleNumberOf(fragments[2].second), 0);
    EXPECT_EQ(MarkupStyleSet::StyleNumberOf(fragments[3].second), 2);
    EXPECT_EQ(MarkupStyleSet::StyleNumberOf(Fragments(quote)[0].second), 16 + 2);
    EXPECT_EQ(Fragments(quote)[0].second.foreground().color(), HotLightColor());
}

// Each markup, including the empty one, must read back as the very content it was filled from, in
// both render modes.
TEST(FillTextDocument, ReadsBackAsTheSameContent)
{
    const MarkupStyleSet styles(9);
    const char* const markups[] = {
        "line one\r\nline two",
        "one\r\n\r\n\r\ntwo\r\n\r\n",
        "<b>bold</B> and <I>italic\r\nnext",
        "<B>x<B>y</B>z http://h/a<S>s</S>",
        "> quote http://host/pic.jpg\r\n>> <U>deeper</U>",
        "<I>a<B>b</B>c</I>",
        "",
    };
    for (const bool editorMode : {false, true}) {
        for (const char* markup : markups) {
            const RichDocument content = Render(QString::fromUtf8(markup), editorMode);
            QTextDocument document;
            FillTextDocument(document, content, styles, MarkupPictureImages());
            EXPECT_EQ(Dump(ReadTextDocument(document)), Dump(content)) << markup;
        }
    }
}

// Checks that line separators inside one block read back as line starts within the paragraph
// instead of new paragraphs.
TEST(ReadTextDocument, LineSeparatorsStartLinesInsideTheParagraph)
{
    const MarkupStyleSet styles(9);
    QTextDocument document;
    QTextCursor cursor(&document);
    const QString separator(QChar::LineSeparator);
    cursor.insertText(QStringLiteral("a") + separator + QStringLiteral("b"), styles.TextStyle(0));
    cursor.insertText(separator + separator, styles.TextStyle(1));
    cursor.insertText(QStringLiteral("c"), styles.TextStyle(1));
    cursor.insertBlock();
    cursor.insertText(separator + QStringLiteral("d") + separator, styles.TextStyle(0));
    cursor.insertBlock();

    const RichDocument content = ReadTextDocument(document);
    // P starts a paragraph and L a line within it, each with its style number; two separators in a
    // row give an empty L line, and E ends the dump.
    EXPECT_EQ(Dump(content), R"(P0"a" L0"b" L1"" L1"c" P0"" L0"d" L0"" E)");
    EXPECT_EQ(EditorToMarkup(content).toStdString(), "a\r\nb<B>\r\n\r\nc</B>\r\n\r\nd\r\n\r\n");
}

// Return starts a block and Shift+Return inserts a line separator. Bold merged after h makes i and
// j bold, so the break sits inside <B>.
TEST(ReadTextDocument, WhatTheMemberTypedInTheComposer)
{
    const MarkupStyleSet styles(9);
    QTextEdit editor;
    FillTextDocument(*editor.document(), Render(QStringLiteral("> quoted\r\n"), true), styles,
                     MarkupPictureImages());
    editor.moveCursor(QTextCursor::End);

    const auto type = [&editor](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&editor, &press);
    };
    type(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    type(Qt::Key_H, Qt::NoModifier, QStringLiteral("h"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    editor.mergeCurrentCharFormat(bold);
    type(Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
    type(Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    type(Qt::Key_J, Qt::NoModifier, QStringLiteral("j"));

    EXPECT_EQ(EditorToMarkup(ReadTextDocument(*editor.document())).toStdString(), "> quoted\r\nh<B>i\r\nj</B>");
}

// Checks that inline images read back as pictures named by their URLs.
TEST(ReadTextDocument, ImagesBecomePicturesWrittenAsTheirLinks)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("see"));
    QTextImageFormat image;
    image.setName(QStringLiteral("http://h/p.png"));
    cursor.insertImage(image);
    image.setName(QStringLiteral("file:///tmp/pasted.png"));
    cursor.insertImage(image);
    cursor.insertText(QStringLiteral("end"));

    const RichDocument content = ReadTextDocument(document);
    EXPECT_EQ(Dump(content), R"(P0"see" +img"http://h/p.png" +img"file:///tmp/pasted.png" +0"end")");
    // The http image is written as its link in <U>; the local-file image leaves no text.
    EXPECT_EQ(EditorToMarkup(content).toStdString(), "see<U>http://h/p.png</U>end");
}

namespace {

// Fixture with a temporary image folder, a test cache table and render options that load pictures
// from that folder.
class MarkupDocumentPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QImage red(7, 5, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(PathOf(QStringLiteral("red.png")), "PNG"));
        // The format is given explicitly since the file name does not end in .jpg.
        ASSERT_TRUE(red.save(PathOf(QStringLiteral("red.jpg[1]")), "JPEG"));
        // A 1x1 GIF; Qt reads GIF but does not write it.
        Write(QStringLiteral("dot.gif"), QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="));
        // Only the PNG signature and the start of a header chunk, with no image data, so it cannot
        // decode.
        Write(QStringLiteral("cut.png"), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        options.LoadImages = true;
        options.imageCache = &cache;
        options.imagesFolder = folder.path();
    }

    QString PathOf(const QString& name) const { return QDir(folder.path()).filePath(name); }

    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Maps host h and the given URL path to a file name in the folder.
    void Cache(const char* path, const char* fileName)
    {
        cache.entries[{QStringLiteral("h"), QString::fromUtf8(path)}] = QString::fromUtf8(fileName);
    }

    QTemporaryDir folder;
    test::MarkupImageCacheTable cache;
    MarkupRenderOptions options;
    const MarkupStyleSet styles{9};
};

} // namespace

// Checks that cached pictures become image resources named by their link, sized from the file.
TEST_F(MarkupDocumentPictures, CachedPicturesBecomeNamedImageResources)
{
    Cache("/Фото%20one.PNG", "red.png");
    Cache("/b.jpg", "red.jpg[1]");
    Cache("/dot.gif", "dot.gif");
    QTextDocument document;
    // The first link keeps its percent escape and Cyrillic path, and the last sits inside <B>;
    // each must come out as an image.
    const QString markup = QStringLiteral("a http://h/Фото%20one.PNG http://h/b.jpg\r\n<B>http://h/dot.gif");
    RenderMarkupToDocument(document, markup, styles, options);

    struct Expected {
        QString name;
        QSize size;
    };
    const Expected expected[] = {{QStringLiteral("http://h/Фото%20one.PNG"), {7, 5}},
                                 {QStringLiteral("http://h/b.jpg"), {7, 5}},
                                 {QStringLiteral("http://h/dot.gif"), {1, 1}}};
    std::vector<QTextImageFormat> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images.push_back(it.fragment().charFormat().toImageFormat());
        }
    }
    ASSERT_EQ(images.size(), std::size(expected));
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(images[i].name(), expected[i].name);
        // The tooltip repeats the link.
        EXPECT_EQ(images[i].toolTip(), expected[i].name);
        EXPECT_EQ(QSizeF(images[i].width(), images[i].height()), QSizeF(expected[i].size));
        const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(images[i].name()));
        ASSERT_TRUE(resource.canConvert<QImage>());
        EXPECT_EQ(resource.value<QImage>().size(), expected[i].size);
    }
    // Pictures that decoded are not removed from the cache.
    EXPECT_TRUE(cache.removals.empty());
    EXPECT_EQ(Dump(ReadTextDocument(document)),
              R"(P0"a " Pimg"http://h/Фото%20one.PNG" P0" " Pimg"http://h/b.jpg" Pimg"http://h/dot.gif")");
}

// Checks that a truncated file, a PNG stored under a .jpg link and a missing file all count as
// undecodable.
TEST_F(MarkupDocumentPictures, UndecodablePicturesAreRemovedFromTheCache)
{
    Cache("/cut.png", "cut.png");
    Cache("/png-as.jpg", "red.png");
    Cache("/no-file.gif", "missing.gif");
    QTextDocument document;
    RenderMarkupToDocument(document, QStringLiteral("http://h/cut.png http://h/png-as.jpg x http://h/no-file.gif"),
                           styles, options);
    // None of the three links leaves text; only the text around them remains.
    EXPECT_EQ(document.toPlainText(), QStringLiteral(" \n x "));
    // Each failed entry is removed from the cache, emptying it.
    EXPECT_EQ(cache.removals.size(), 3U);
    EXPECT_TRUE(cache.entries.empty());
}
