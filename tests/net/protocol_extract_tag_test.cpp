#include "core/net/ExtractTag.h"

#include <gtest/gtest.h>

namespace brevanto {
namespace {

struct ExtractCase {
    const char* name;
    const char* text;
    const char* value;
    const char* rest;
};

const ExtractCase kCases[] = {
    {"QNT", "x<QNT>12</QNT>\r\n\r\ny", "12", "xy"},
    {"MSG", "a<MSG>b", "", "a<MSG>b"},
    {"MSG", "</MSG><MSG>b", "", "</MSG><MSG>b"},
    {"MSG", "no tags at all", "", "no tags at all"},
    {"MSG", "", "", ""},
    {"MSG", "<MSG>1</MSG><MSG>2</MSG>", "1", "<MSG>2</MSG>"},
    {"MSG", "<MSG></MSG>rest", "", "rest"},
    // The first closing tag after the opening one ends the value, even one nested further in.
    {"A", "<A>1<A>2</A>3</A>", "1<A>2", "3</A>"},
    {"A", "</A>x<A>v</A>y", "v", "</A>xy"},
    // Only CR and LF directly after the element go with it; blanks and text stop the run.
    {"A", "<A>v</A>\n\n\r\r x", "v", " x"},
    {"A", "p<A>v</A> \r\nq", "v", "p \r\nq"},
    {"A", "\r\n<A>v</A>\r\n", "v", "\r\n"},
    // Names are exact, case included, and a longer name is another element.
    {"id", "<ID>5</ID><id>6</id>", "6", "<ID>5</ID>"},
    {"ID", "<PID>5</PID><ID>6</ID>", "6", "<PID>5</PID>"},
    {"ID", "<IDX>5</IDX>", "", "<IDX>5</IDX>"},
    // The value is kept as it is: blanks, line ends, escapes, other elements.
    {"TEXT", "<TEXT> a //b/<\r\n<B>c</B> </TEXT>", " a //b/<\r\n<B>c</B> ", ""},
    // The opening tag itself is not searched for a closing tag.
    {"A", "<A></A>", "", ""},
};

TEST(ProtocolExtractTag, TableOnBytesAndText)
{
    for (const ExtractCase& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.text);
        QByteArray bytes = c.text;
        EXPECT_EQ(ExtractTag(QByteArrayView(c.name), bytes), QByteArray(c.value));
        EXPECT_EQ(bytes, QByteArray(c.rest));

        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ExtractTag(QString::fromLatin1(c.name), text), QString::fromLatin1(c.value));
        EXPECT_EQ(text, QString::fromLatin1(c.rest));
    }
}

TEST(ProtocolExtractTag, RepeatedCallsWalkBlocksInOrder)
{
    QByteArray reply = "<QNT>2</QNT>\r\n<MSG>first</MSG>\r\n<MSG>second</MSG>\r\n<USERS>a,b</USERS>";
    EXPECT_EQ(ExtractTag("MSG", reply), "first");
    EXPECT_EQ(ExtractTag("MSG", reply), "second");
    EXPECT_EQ(ExtractTag("MSG", reply), "");
    EXPECT_EQ(reply, "<QNT>2</QNT>\r\n<USERS>a,b</USERS>");
}

TEST(ProtocolExtractTag, RemovalCanJoinATagThatIsThenFound)
{
    QByteArray text = "<MS<MSG>inner</MSG>G>outer</MSG>";
    EXPECT_EQ(ExtractTag("MSG", text), "inner");
    EXPECT_EQ(text, "<MSG>outer</MSG>");
    EXPECT_EQ(ExtractTag("MSG", text), "outer");
    EXPECT_EQ(text, "");
}

TEST(ProtocolExtractTag, CyrillicTextKeepsItsCharacters)
{
    QString text = QStringLiteral("<SUBJ>Привет, мир</SUBJ>\r\nдальше");
    EXPECT_EQ(ExtractTag(u"SUBJ", text), QStringLiteral("Привет, мир"));
    EXPECT_EQ(text, QStringLiteral("дальше"));
}

} // namespace
} // namespace brevanto
