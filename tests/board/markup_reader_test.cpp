/*
 * Table tests for the markup reader. Each markup string is rendered into a fresh document and the
 * dump is compared. In the dump, P starts a paragraph, + continues it and E is an empty line. The
 * number is the style bits: bold 1, italic 2, underline 4, link 8, quote 16, strike 32.
 */
#include "core/board/MarkupReader.h"
#include "core/board/RichDocument.h"

#include "RichDocumentDump.h"

#include <gtest/gtest.h>

using namespace brevanto;
using brevanto::test::DumpRichDocument;

namespace {

std::string Render(const QString& markup, bool editorMode)
{
    RichDocument document;
    MarkupRenderOptions options;
    options.EditorMode = editorMode;
    RenderMarkup(markup, document, options);
    return DumpRichDocument(document).toStdString();
}

struct Case {
    const char* markup;
    const char* expected;
};

void RunTable(const std::initializer_list<Case>& cases, bool editorMode)
{
    for (const Case& c : cases)
        EXPECT_EQ(Render(QString::fromUtf8(c.markup), editorMode), c.expected) << "markup: " << c.markup;
}

} // namespace

TEST(RenderMarkup, LinesAndParagraphs)
{
    // A bare "\n\n" collapses to one break, while "\r\n\r\n" gives an empty line. With three or
    // four LFs, the pairs collapse to leave one empty line. A trailing break is dropped.
    RunTable({
        {"line one\r\nline two", R"(P0"line one" P0"line two")"},
        {"one\r\n\r\ntwo", R"(P0"one" E P0"two")"},
        {"one\n\ntwo", R"(P0"one" P0"two")"},
        {"one\n\n\ntwo", R"(P0"one" E P0"two")"},
        {"one\n\n\n\ntwo", R"(P0"one" E P0"two")"},
        {"one\rtwo\nthree", R"(P0"one" P0"two" P0"three")"},
        {"one\r\n\r\n\r\ntwo", R"(P0"one" E E P0"two")"},
        {"", "E"},
        {"\r\n", "E"},
        {"a\r\n", R"(P0"a")"},
        {"a\r\n\r\n", R"(P0"a" E)"},
        {"\r\n\r\na", R"(E E P0"a")"},
    }, false);
}

TEST(RenderMarkup, FontTags)
{
    // A tag that would not change the state stays literal text, and tags with spaces or extra
    // letters are never tags. Open tags carry across line breaks, and a line holding only tags
    // adds nothing.
    RunTable({
        {"<b>bold</B> and <I>italic\r\nnext", R"(P1"bold" +0" and " +2"italic" P2"next")"},
        {"<S>gone</S> <U>under</U>", R"(P32"gone" +0" " +4"under")"},
        {"<I>a<B>b</B>c</I>", R"(P2"a" +3"b" +2"c")"},
        {"<B>x<B>y</B>z", R"(P1"x<B>y" +0"z")"},
        {"<B><B>x</B>", R"(P1"<B>x")"},
        {"<b><b>x</b>", R"(P1"<B>x")"},
        {"</I>a", R"(P0"</I>a")"},
        {"x</B>", R"(P0"x</B>")"},
        {"<b >x< B>y<Bb>", R"(P0"<b >x< B>y<Bb>")"},
        {"<B>a<I>b</B>c</I>d", R"(P1"a" +3"b" +2"c" +0"d")"},
        {"<u><s>x</S></u>y", R"(P36"x" +0"y")"},
        {"<B>a\r\n\r\nb</B>c", R"(P1"a" E P1"b" +0"c")"},
        {"<B>\r\nx", R"(P1"x")"},
        {"<B></B>\r\n<I>\r\ny", R"(P2"y")"},
        {"<\r\nB>x", R"(P0"<" P0"B>x")"},
    }, false);
}

TEST(RenderMarkup, Links)
{
    RunTable({
        {"see http://host/a<B>b", R"(P0"see " +8"http://host/a" +1"b")"},
        {"<B>x http://h/p y</B>", R"(P1"x " +9"http://h/p" +1" y")"},
        {"http://a>b http://c", R"(P8"http://a" +0">b " +8"http://c")"},
        {"http://a<http://b", R"(P8"http://a" +0"<" +8"http://b")"},
        {"Http://Host/Pic.JPEG", R"(P8"Http://Host/Pic.JPEG")"},
        {"http://", R"(P8"http://")"},
        {"xhttp://y", R"(P0"x" +8"http://y")"},
        {"http://a</B>", R"(P8"http://a" +0"</B>")"},
        {"<S>http://a</S>", R"(P40"http://a")"},
        {"https://a", R"(P0"https://a")"},
    }, false);
}

TEST(RenderMarkup, QuoteLinesInPaneAndEditor)
{
    // Outside the editor, a line starting with > adds 16 to every piece, links included (24). A
    // leading space makes it an ordinary line.
    const Case pane[] = {
        {">quote", R"(P16">quote")"},
        {" >not a quote", R"(P0" >not a quote")"},
        {">see http://x <B>b", R"(P16">see " +24"http://x" +16" " +17"b")"},
        {"<I>a\r\n>b</I>\r\nc", R"(P2"a" P18">b" P0"c")"},
    };
    const Case editor[] = {
        {">quote", R"(P0">quote")"},
        {" >not a quote", R"(P0" >not a quote")"},
        {">see http://x <B>b", R"(P0">see " +8"http://x" +0" " +1"b")"},
        {"<I>a\r\n>b</I>\r\nc", R"(P2"a" P2">b" P0"c")"},
    };
    // The array elements are copied into the initializer lists that RunTable takes.
    RunTable({pane[0], pane[1], pane[2], pane[3]}, false);
    RunTable({editor[0], editor[1], editor[2], editor[3]}, true);
}

TEST(RenderMarkup, RendersAgainFromScratch)
{
    RichDocument document;
    const MarkupRenderOptions options;
    // The second call starts again from nothing: neither the open bold nor the first text
    // survives.
    RenderMarkup(QStringLiteral("<B>open\r\nstill"), document, options);
    RenderMarkup(QStringLiteral("plain"), document, options);
    EXPECT_EQ(DumpRichDocument(document).toStdString(), R"(P0"plain")");
}

TEST(NormalizeMarkup, TagCaseAndLineBreaks)
{
    // Only exact lowercase tags are upper-cased, and line breaks are rewritten the way the reader
    // reads them. "\n\n" is kept where the reader shows an empty line.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<b></b><i></i><u></u><s></s>", "<B></B><I></I><U></U><S></S>"},
        {"<Bb><b<b>>", "<Bb><b<B>>"},
        {"a\r\nb\rc\n\nd\n\n\ne", "a\nb\nc\nd\n\ne"},
        {"\r\n\r\n", "\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeMarkup(QString::fromUtf8(c.text)).toStdString(), c.expected) << c.text;
}

TEST(RenderMarkup, LongLineOfTagsRendersEveryPiece)
{
    QString line;
    // 50000 repeats of "<B>a</B>b" give 100000 pieces that alternate bold and plain, ending with a
    // plain "b".
    for (int i = 0; i < 50000; ++i)
        line += QStringLiteral("<B>a</B>b");
    RichDocument document;
    RenderMarkup(line, document, MarkupRenderOptions());
    ASSERT_EQ(document.Items().size(), 100000U);
    EXPECT_EQ(document.Items()[99998].style, 1);
    EXPECT_EQ(document.Items()[99999].style, 0);
    EXPECT_EQ(document.Items()[99999].text, QStringLiteral("b"));
}
