/*
 * Checks the writer that turns an editor document back into markup. Build assembles a document
 * from compact item lists and EditorToMarkup writes it out. The round-trip test reads markup in
 * editor mode, writes it, then reads and writes it again to show the output is stable. The file
 * also checks which font attributes each style number gets.
 */
#include "core/board/MarkupReader.h"
#include "core/board/MarkupStyles.h"
#include "core/board/MarkupWriter.h"
#include "core/board/RichDocument.h"

#include <gtest/gtest.h>

using namespace brevanto;

namespace {

// Items written compactly: style, text and how the item begins (P paragraph, L line, + continue).
struct Item {
    // Besides P, L and +, the value E adds an empty paragraph and ignores the style and text.
    char begins;
    int style;
    const char* text;
};

RichDocument Build(std::initializer_list<Item> items)
{
    RichDocument document;
    for (const Item& item : items) {
        if (item.begins == 'E')
            document.AddEmptyParagraph();
        else
            document.AddText(QString::fromUtf8(item.text), item.style, item.begins == 'P', item.begins == 'L');
    }
    return document;
}

std::string Write(const RichDocument& document)
{
    return EditorToMarkup(document).toStdString();
}

} // namespace

TEST(EditorToMarkup, TagsFollowTheStylesFont)
{
    // Tags open in the order B, I, U, S and close innermost first. When a kept tag sits inside one
    // that must close, both close and the kept one reopens, as in "<B><I>x</I></B><I>y</I>". The
    // link bit 8 writes only <U>, dropping bold and italic, and the quote bit 16 writes nothing. A
    // new paragraph writes CRLF after the tags its text opens.
    const struct {
        std::initializer_list<Item> items;
        const char* expected;
    } cases[] = {
        {{{'P', 0, "a"}, {'+', 1, "b"}, {'+', 3, "c"}}, "a<B>b<I>c</I></B>"},
        {{{'P', 1, "w1"}, {'+', 2, "w2"}}, "<B>w1</B><I>w2</I>"},
        {{{'P', 0, "x "}, {'+', 3, "end"}}, "x <B><I>end</I></B>"},
        {{{'P', 0, "one"}, {'P', 1, "two"}}, "one<B>\r\ntwo</B>"},
        {{{'P', 3, "x"}, {'+', 2, "y"}}, "<B><I>x</I></B><I>y</I>"},
        {{{'P', 5, "x"}, {'+', 4, "y"}}, "<B><U>x</U></B><U>y</U>"},
        {{{'P', 39, "all"}}, "<B><I><U><S>all</S></U></I></B>"},
        {{{'P', 8, "http://x"}}, "<U>http://x</U>"},
        {{{'P', 1, "a "}, {'+', 9, "http://x"}, {'+', 1, " b"}}, "<B>a </B><U>http://x</U><B> b</B>"},
        {{{'P', 43, "http://x"}, {'+', 7, "y"}}, "<U><S>http://x</S><B><I>y</I></B></U>"},
        {{{'P', 16, ">q"}, {'P', 17, ">b"}}, ">q<B>\r\n>b</B>"},
        {{{'P', 0, "one"}, {'E', 0, ""}, {'P', 0, "two"}}, "one\r\n\r\ntwo"},
        {{{'P', 1, "a"}, {'E', 0, ""}, {'P', 1, "b"}}, "<B>a</B>\r\n<B>\r\nb</B>"},
        {{{'P', 0, "a"}, {'L', 0, "b"}, {'L', 0, ""}}, "a\r\nb\r\n"},
        {{{'+', 0, "no break"}, {'+', 0, " first"}}, "no break first"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Write(Build(c.items)), c.expected) << c.expected;
}

TEST(EditorToMarkup, PicturesAreWrittenAsTheirLinks)
{
    RichDocument document;
    document.AddText(QStringLiteral("a"), 1, true);
    document.AddPicture(QStringLiteral("HTTP://h/p.png"), QString());
    document.AddPicture(QStringLiteral("file:///tmp/pasted.png"), QString(), false);
    document.AddText(QStringLiteral(" b"), 0, true);
    EXPECT_EQ(Write(document), "<B>a</B><U>\r\nHTTP://h/p.png</U>\r\n b");

    RichDocument onlyPasted;
    onlyPasted.AddPicture(QStringLiteral("pasted"), QString());
    onlyPasted.AddText(QStringLiteral("text"), 2, true);
    EXPECT_EQ(Write(onlyPasted), "<I>text</I>");
}

TEST(EditorToMarkup, RoundTripOfMarkupLoadedIntoTheEditor)
{
    // Reading in editor mode sets no quote bit, so > lines come back as written. LF pairs collapse
    // to one CRLF, a trailing break is dropped, and tags left open are closed at the end.
    const struct {
        const char* markup;
        const char* expected;
    } cases[] = {
        {"line one\r\nline two", "line one\r\nline two"},
        {"one\r\n\r\ntwo", "one\r\n\r\ntwo"},
        {"one\n\ntwo", "one\r\ntwo"},
        {"<b>bold</B> and <I>italic\r\nnext", "<B>bold</B> and <I>italic\r\nnext</I>"},
        {"<I>a<B>b</B>c</I>", "<I>a<B>b</B>c</I>"},
        {"<B>x<B>y</B>z", "<B>x<B>y</B>z"},
        {"<B><B>x</B>", "<B><B>x</B>"},
        {"> see http://host/a<B>b\r\n", "> see <U>http://host/a</U><B>b</B>"},
        {"<B>quoted http://h/p.jpg here</B>", "<B>quoted </B><U>http://h/p.jpg</U><B> here</B>"},
        {"<S>x</S>\r\n<U>y", "<S>x</S><U>\r\ny</U>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        RichDocument document;
        MarkupRenderOptions options;
        options.EditorMode = true;
        RenderMarkup(QString::fromUtf8(c.markup), document, options);
        const QString markup = EditorToMarkup(document);
        EXPECT_EQ(markup.toStdString(), c.expected) << c.markup;

        // What the writer gave loads and writes back unchanged.
        RichDocument again;
        RenderMarkup(markup, again, options);
        EXPECT_EQ(EditorToMarkup(again).toStdString(), c.expected) << c.markup;
    }
}

TEST(FontAttributesOfStyle, LinksAreUnderlinedNeverBoldOrItalic)
{
    // The fields run bold, italic, underline, strike. The link bit 8 forces underline and clears
    // bold and italic, while the quote bit 16 changes nothing.
    const struct {
        int style;
        FontAttributes expected;
    } cases[] = {
        {0, {}}, {1, {true, false, false, false}}, {2, {false, true, false, false}},
        {4, {false, false, true, false}}, {16, {}}, {32, {false, false, false, true}},
        {23, {true, true, true, false}}, {8, {false, false, true, false}},
        {15, {false, false, true, false}}, {27, {false, false, true, false}},
        {40, {false, false, true, true}}, {63, {false, false, true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontAttributesOfStyle(c.style), c.expected) << c.style;
}
