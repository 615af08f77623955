/*
 * Tests ReplyReader, the cursor that takes tagged blocks out of a server reply section by section.
 * Helpers build replies the way the server does, in its code page and with its '/' escaping. The
 * first tests check the values read from each section and how unreadable or malformed blocks are
 * reported, skipped or end a section. The equivalence tests compare the reader's transcript with
 * one made by calling ExtractTag on the whole reply. They run over hand-written, generated and
 * randomly mutated replies, with fixed seeds so any failure repeats.
 */
#include "ReplyTranscript.h"

#include "core/text/Windows1251.h"
#include "core/net/ProtocolError.h"
#include "core/net/ReplyReader.h"
#include "core/net/ServerText.h"

#include <gtest/gtest.h>

#include <random>

namespace brevanto {
namespace {

using test::AfterUnreadable;

QByteArray Cp1251(const QString& text)
{
    // The tests only pass texts that fit the code page; an empty result would throw from value()
    // and stop the test.
    return win1251::Encode(text).value();
}

// Server escaping: each '/', '<' and '>' gets a '/' in front. For example "<1/2>" becomes
// "/<1//2/>", which the reader must turn back.
QByteArray Escaped(const QString& text)
{
    QString escaped;
    for (const QChar c : text)
        escaped += (c == u'/' || c == u'<' || c == u'>') ? QString(u'/') + c : QString(c);
    return Cp1251(escaped);
}

QByteArray Element(const QByteArray& name, const QByteArray& value)
{
    return '<' + name + '>' + value + "</" + name + '>';
}

// One message block in the server's field order. Subject and text are escaped, while the author is
// only encoded. The trailing CR LF is removed together with the block when it is taken out.
QByteArray Message(qint32 id, qint32 parent, qint32 theme, const QString& author, const QByteArray& date,
                   const QString& subj, const QString& text)
{
    return "<MSG>" + Element("ID", QByteArray::number(id)) + Element("PID", QByteArray::number(parent))
        + Element("TID", QByteArray::number(theme)) + Element("AUTH", Cp1251(author)) + Element("DATE", date)
        + Element("SUBJ", Escaped(subj)) + Element("TEXT", Escaped(text)) + "</MSG>\r\n";
}

// A full reply read section by section. LEN is never read, so it is the only text left at the end.
// The third change has an unknown type and a non-numeric MID. The bookmarks cover an empty MID, an
// absent group and the D and U change types.
TEST(ProtocolReplyReader, ReadsAWholeReplyInTheMergeOrder)
{
    const QByteArray reply = "<LEN>999</LEN>\r\n<QNT>2</QNT>\r\n<MARK>1200</MARK>\r\n"
                             "<CMSG><ID>51</ID><MID>900</MID><TYPE>D</TYPE></CMSG>\r\n"
                             "<CMSG><ID>52</ID><MID>901</MID><TYPE>U</TYPE></CMSG>\r\n"
                             "<CMSG><ID>53</ID><MID>x</MID><TYPE>Q</TYPE></CMSG>\r\n"
        + Message(1000, 0, 1000, QStringLiteral("Пётр"), "2011-05-05 09:07:30", QStringLiteral("Тема <1/2>"),
                  QStringLiteral("[b]Текст[/b]\r\nhttp://x.ru/a.jpg"))
        + Message(1001, 1000, 1000, QStringLiteral("Ёжик"), "2011-05-05 09:08:00", QStringLiteral("Re: Тема"),
                  QString())
        + "<USERS>\xCF\xB8\xF2\xF0,ivan</USERS>\r\n<BDAYS>ivan</BDAYS>\r\n"
          "<BM><ID>731</ID><MID></MID><TID>1000</TID><DATE>2011-05-05</DATE><DESCR>\xEC\xEE\xB8 //1</DESCR>"
          "<GROUP>\xC0\xE2\xF2\xEE</GROUP><CT></CT><CID></CID></BM>\r\n"
          "<BM><ID>732</ID><MID>1001</MID><TID></TID><DESCR>d</DESCR><CT>U</CT><CID>15</CID></BM>\r\n"
          "<BM><ID>733</ID><CT>D</CT><CID>16</CID></BM>\r\n";
    ReplyReader reader(reply);
    EXPECT_EQ(reader.ReadQuantity(), 2);
    EXPECT_EQ(reader.ReadMark(), 1200);

    auto change = reader.NextChange();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->ChangeId, 51);
    EXPECT_EQ(change->Type, RChangeRecord::Kind::Deleted);
    EXPECT_EQ(change->MessageId, 900);
    change = reader.NextChange();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->Type, RChangeRecord::Kind::Updated);
    EXPECT_EQ(change->MessageId, 901);
    change = reader.NextChange();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->ChangeId, 53);
    // With a type other than D or U, the MID "x" raises no error and the message id stays empty,
    // unlike the strict D and U cases further down.
    EXPECT_EQ(change->Type, RChangeRecord::Kind::Other);
    EXPECT_EQ(change->MessageId, std::nullopt);
    EXPECT_FALSE(reader.NextChange());

    RMessageRead read = reader.NextMessage();
    ASSERT_EQ(read.Result, RMessageRead::Kind::Message);
    EXPECT_EQ(read.Record.Id, 1000);
    EXPECT_EQ(read.Record.ParentId, 0);
    EXPECT_EQ(read.Record.ThemeId, 1000);
    EXPECT_EQ(read.Record.Author, QStringLiteral("Пётр"));
    EXPECT_EQ(read.Record.Date.date(), QDate(2011, 5, 5));
    EXPECT_EQ(read.Record.Date.time(), QTime(9, 7, 30));
    // Reading undoes the escaping that Message applied, so '<', '/' and '>' come back as single
    // characters.
    EXPECT_EQ(read.Record.Subj, QStringLiteral("Тема <1/2>"));
    EXPECT_EQ(read.Record.Text, QStringLiteral("[b]Текст[/b]\r\nhttp://x.ru/a.jpg"));
    read = reader.NextMessage();
    ASSERT_EQ(read.Result, RMessageRead::Kind::Message);
    EXPECT_EQ(read.Record.Id, 1001);
    // An empty TEXT element reads as an empty string.
    EXPECT_EQ(read.Record.Text, QString());
    EXPECT_EQ(reader.NextMessage().Result, RMessageRead::Kind::End);

    EXPECT_EQ(reader.ReadUsers(), QStringLiteral("Пётр,ivan"));
    EXPECT_EQ(reader.ReadBirthdays(), QStringLiteral("ivan"));

    auto news = reader.NextBookmark();
    ASSERT_TRUE(news);
    EXPECT_EQ(news->Id, 731);
    // An empty MID element means no message.
    EXPECT_EQ(news->MessageId, std::nullopt);
    EXPECT_EQ(news->ThemeId, 1000);
    // The doubled slash in the description reads back as one slash.
    EXPECT_EQ(news->Descr, QStringLiteral("моё /1"));
    EXPECT_EQ(news->Group, QStringLiteral("Авто"));
    // An empty CT reads as a new bookmark with no change id.
    EXPECT_EQ(news->Change, RBookmarkNews::Kind::New);
    EXPECT_EQ(news->ChangeId, std::nullopt);
    news = reader.NextBookmark();
    ASSERT_TRUE(news);
    EXPECT_EQ(news->MessageId, 1001);
    // A bookmark with no GROUP element gets an empty group.
    EXPECT_EQ(news->Group, QString());
    EXPECT_EQ(news->Change, RBookmarkNews::Kind::Changed);
    EXPECT_EQ(news->ChangeId, 15);
    news = reader.NextBookmark();
    ASSERT_TRUE(news);
    EXPECT_EQ(news->Change, RBookmarkNews::Kind::Deleted);
    EXPECT_EQ(news->ChangeId, 16);
    EXPECT_FALSE(reader.NextBookmark());
    // Every block read took its trailing CR LF with it, leaving only the unread LEN element.
    EXPECT_EQ(reader.RemainingText(), "<LEN>999</LEN>\r\n");
}

// Forty messages, of which message 37 has a date that does not exist. The reader reports that one
// as Unreadable and goes on, so 39 are read and the bad one keeps its id and raw block.
TEST(ProtocolReplyReader, UnreadableMessageIsReportedAndTheNextOneRead)
{
    QByteArray reply = "<QNT>40</QNT>\r\n";
    for (int i = 1; i <= 40; ++i) {
        // February 31 passes the date format but is not a valid date.
        const QByteArray date = i == 37 ? "2011-02-31 10:00:00" : "2011-05-05 10:00:00";
        reply += Message(100 + i, 0, 100 + i, QStringLiteral("a"), date, QStringLiteral("s"), QStringLiteral("t"));
    }
    ReplyReader reader(reply);
    int read = 0;
    RMessageRead bad;
    // Reading goes on past an Unreadable result until End, so one bad block does not hide the
    // rest.
    for (RMessageRead next = reader.NextMessage(); next.Result != RMessageRead::Kind::End; next = reader.NextMessage()) {
        if (next.Result == RMessageRead::Kind::Unreadable)
            bad = next;
        else
            ++read;
    }
    EXPECT_EQ(read, 39);
    ASSERT_EQ(bad.Result, RMessageRead::Kind::Unreadable);
    // The id 137 is 100 + 37, read before the date failed.
    EXPECT_EQ(bad.Record.Id, 137);
    EXPECT_EQ(bad.Error, QStringLiteral("'2011-02-31 10:00:00' is not a valid date and time"));
    // The raw block runs from "<MSG>" to "</MSG>" without the CR LF that followed it.
    EXPECT_TRUE(bad.RawBlock().startsWith("<MSG><ID>137</ID>"));
    EXPECT_TRUE(bad.RawBlock().endsWith("</TEXT></MSG>"));
}

// Fields are read in order ID, PID, TID, then DATE. The first field that fails stops the block,
// and the record keeps only what was read before it. For example, a bad PID leaves Id at 7.
// Integers must be exact: an empty value or a trailing blank or text fails.
TEST(ProtocolReplyReader, UnreadableFieldsKeepWhatWasReadBefore)
{
    const struct {
        const char* block;
        qint32 id;
        const char* error;
    } cases[] = {
        {"<MSG></MSG>", 0, "'' is not a valid integer value"},
        {"<MSG><ID>1 </ID></MSG>", 0, "'1 ' is not a valid integer value"},
        {"<MSG><ID>7</ID><PID>x</PID></MSG>", 7, "'x' is not a valid integer value"},
        {"<MSG><ID>7</ID><PID>0</PID><TID>7; drop</TID></MSG>", 7, "'7; drop' is not a valid integer value"},
        {"<MSG><ID>7</ID><PID>0</PID><TID>7</TID><AUTH>a</AUTH></MSG>", 7, "'' is not a valid date and time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        // Each bad block is followed by a valid one with no AUTH, SUBJ or TEXT. It shows that
        // reading resumes after the failure and that those three fields may be absent.
        ReplyReader reader(QByteArray(c.block) + "<MSG><ID>8</ID><PID>0</PID><TID>8</TID><DATE>2011-05-05 10:00:00</DATE></MSG>");
        const RMessageRead bad = reader.NextMessage();
        EXPECT_EQ(bad.Result, RMessageRead::Kind::Unreadable);
        EXPECT_EQ(bad.Record.Id, c.id);
        EXPECT_EQ(bad.Error, QString::fromLatin1(c.error));
        EXPECT_EQ(bad.RawBlock(), QByteArray(c.block));
        const RMessageRead next = reader.NextMessage();
        EXPECT_EQ(next.Result, RMessageRead::Kind::Message);
        EXPECT_EQ(next.Record.Id, 8);
    }
}

// A block is taken out only when its end tag follows its opening tag. A block with no end is left
// in place and ends the messages silently. An end tag found only before the opening tag is
// reported once as Unreadable, and the text stays untouched.
TEST(ProtocolReplyReader, BlocksThatCannotBeTakenOutEndTheMessages)
{
    // A truncated reply: the last block has no end; nothing is reported.
    ReplyReader truncated("<MSG><ID>8</ID><PID>0</PID><TID>8</TID><DATE>2011-05-05 10:00:00</DATE></MSG><MSG><ID>9</ID>");
    EXPECT_EQ(truncated.NextMessage().Result, RMessageRead::Kind::Message);
    EXPECT_EQ(truncated.NextMessage().Result, RMessageRead::Kind::End);
    EXPECT_EQ(truncated.RemainingText(), "<MSG><ID>9</ID>");

    // An end tag only before the block: reported once, then the end.
    ReplyReader reversed("</MSG><MSG><ID>9</ID>");
    const RMessageRead bad = reversed.NextMessage();
    EXPECT_EQ(bad.Result, RMessageRead::Kind::Unreadable);
    // Nothing could be taken out, so the reported block is empty.
    EXPECT_EQ(bad.RawBlock(), QByteArray());
    EXPECT_EQ(reversed.NextMessage().Result, RMessageRead::Kind::End);
    EXPECT_EQ(reversed.RemainingText(), "</MSG><MSG><ID>9</ID>");
}

// Numbers in change and bookmark blocks are strict: anything that is not a whole integer throws
// ProtocolError instead of being reported and skipped.
TEST(ProtocolReplyReader, ChangeAndBookmarkNumbersAreStrict)
{
    const char* badChanges[] = {
        "<CMSG><MID>5</MID><TYPE>D</TYPE></CMSG>",
        "<CMSG><ID>5 OR 1=1</ID><MID>5</MID><TYPE>U</TYPE></CMSG>",
        "<CMSG><ID>5</ID><TYPE>D</TYPE></CMSG>",
        "<CMSG><ID>5</ID><MID>5 OR 1=1</MID><TYPE>D</TYPE></CMSG>",
        "<CMSG><ID>5</ID><MID>5&USER=x</MID><TYPE>U</TYPE></CMSG>",
    };
    for (const char* block : badChanges) {
        SCOPED_TRACE(block);
        // Each bad block follows a good one whose unknown type needs no MID, so the throw comes
        // from the second block only.
        ReplyReader reader(QByteArray("<CMSG><ID>4</ID><TYPE>X</TYPE></CMSG>") + block);
        EXPECT_EQ(reader.NextChange()->ChangeId, 4);
        EXPECT_THROW((void)reader.NextChange(), ProtocolError);
    }
    // An empty MID with type U reads as no message id, while a missing MID with D throws above.
    ReplyReader updated("<CMSG><ID>5</ID><MID></MID><TYPE>U</TYPE></CMSG><CMSG></CMSG><CMSG><ID>6</ID></CMSG>");
    const auto change = updated.NextChange();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->MessageId, std::nullopt);
    // An empty block ends the change records, whatever follows.
    EXPECT_FALSE(updated.NextChange());

    // For bookmarks, ID is required and MID, TID and CID must be integers when given; an empty MID
    // or TID means none. A U change without a CID throws, as does a CID of "1.5".
    const char* badBookmarks[] = {
        "<BM><MID>5</MID></BM>",
        "<BM><ID>1; delete from bookmarks</ID></BM>",
        "<BM><ID>1</ID><MID>null</MID></BM>",
        "<BM><ID>1</ID><TID>-</TID></BM>",
        "<BM><ID>1</ID><CT>U</CT></BM>",
        "<BM><ID>1</ID><CT>X</CT><CID>1.5</CID></BM>",
    };
    for (const char* block : badBookmarks) {
        SCOPED_TRACE(block);
        ReplyReader reader(block);
        EXPECT_THROW((void)reader.NextBookmark(), ProtocolError);
    }
    // An unknown change type reads as new but keeps its change id.
    ReplyReader unknownType("<BM><ID>1</ID><CT>X</CT><CID>9</CID></BM>");
    const auto news = unknownType.NextBookmark();
    ASSERT_TRUE(news);
    EXPECT_EQ(news->Change, RBookmarkNews::Kind::New);
    EXPECT_EQ(news->ChangeId, 9);
}

TEST(ProtocolReplyReader, QuantityAndMarkThatAreNotNumbersReadAsZero)
{
    // Quantity and mark do not throw: "12a" and " 5" are not exact integers, so both read as 0.
    ReplyReader reader("<QNT>12a</QNT><MARK> 5</MARK>");
    EXPECT_EQ(reader.ReadQuantity(), 0);
    EXPECT_EQ(reader.ReadMark(), 0);
    // An empty reply gives quantity 0, the end of messages and no bookmarks, without throwing.
    ReplyReader empty("");
    EXPECT_EQ(empty.ReadQuantity(), 0);
    EXPECT_EQ(empty.NextMessage().Result, RMessageRead::Kind::End);
    EXPECT_FALSE(empty.NextBookmark());
}

// --- The reader against ExtractTag on the whole reply ---

void ExpectSameTranscript(const QByteArray& reply)
{
    // Both ways of handling an unreadable message are checked: stopping at it and reading on past
    // it.
    for (const AfterUnreadable after : {AfterUnreadable::Stop, AfterUnreadable::GoOn}) {
        const QByteArray expected = test::NaiveReplyTranscript(reply, after);
        const QByteArray actual = test::ReaderReplyTranscript(reply, after);
        // A mismatch prints the whole reply. ASSERT leaves only this helper, so callers that loop
        // check HasFatalFailure.
        ASSERT_EQ(actual.toStdString(), expected.toStdString()) << "reply: " << reply.toStdString();
    }
}

// Hand-written replies with missing, reversed, nested and repeated tags. Some contain tags split
// by a block that, once taken out, joins the halves into a new tag. Others have fields holding
// other elements, line breaks inside tags, and a bad date before a good block.
TEST(ProtocolReplyEquivalence, AdversarialReplies)
{
    const QByteArray good = "<MSG><ID>8</ID><PID>0</PID><TID>8</TID><AUTH>a</AUTH><DATE>2011-05-05 10:00:00</DATE>"
                            "<SUBJ>s</SUBJ><TEXT>t</TEXT></MSG>";
    const QByteArray replies[] = {
        "",
        "<MSG>",
        "</MSG>",
        "<MSG><ID>1</ID>",
        "</MSG><MSG><ID>1</ID>",
        "</MSG>" + good,
        good + good + good,
        good + "\r\n\r\n\n\r" + good + "\r \n" + good,
        "<MSG><MSG>" + good + "</MSG>",
        "<MS" + good + "G><ID>2</ID><PID>0</PID><TID>2</TID><DATE>2011-05-05 10:00:00</DATE></MSG>",
        "<CMS<CMSG><ID>1</ID></CMSG>G><ID>2</ID></CMSG>",
        "<CMSG></CMSG><CMSG><ID>1</ID></CMSG>",
        "<BM></BM><BM><ID>1</ID></BM>",
        "<B<BM><ID>1</ID></BM>M><ID>2</ID></BM>",
        "<QNT>3</QNT><QNT>4</QNT><MARK>x</MARK><MARK>5</MARK>",
        "<MSG><ID>1</ID><PID>0</PID><TID>1</TID><AUTH><USERS>x</USERS></AUTH><DATE>2011-05-05 10:00:00</DATE></MSG>",
        "<USERS>a<MSG>b</USERS>" + good + "</MSG>",
        "<MSG><ID>1</ID><ID>2</ID><PID><TID>3</TID></PID><TID>4</TID><DATE>2011-05-05 10:00:00</DATE></MSG>",
        "<MSG><ID><ID>1</ID></ID><PID>0</PID><TID>0</TID><DATE>2011-05-05 10:00:00</DATE></MSG>",
        "<MSG><ID>1</ID><PID>0</PID><TID>1</TID><DATE>2011-02-29 10:00:00</DATE></MSG>" + good,
        "<MSG></MSG>" + good + "<MSG></MSG>",
        "<CMSG><ID>1</ID><MID>2</MID><TYPE>D</TYPE></CMSG><CMSG><ID>x</ID></CMSG>" + good,
        good + "<BM><ID>1</ID></BM><BM><ID>x</ID></BM><BM><ID>3</ID></BM>",
        "<MSG\r\n>" + good + "</MSG\r\n>",
        "<MSG>" + good.mid(5) + "<MSG>" + good.mid(5, 40),
        "<BDAYS>\r\n</BDAYS>\r\n\r\n<USERS></USERS>\n\n<MSG></MSG>\r\n\r\n",
    };
    // Each reply must produce the same transcript from the reader as from ExtractTag on the whole
    // text.
    for (const QByteArray& reply : replies)
        ExpectSameTranscript(reply);
}

// Quantity, changes, messages and bookmarks each get their own draw from 0 to 6, so the quantity
// need not match the number of messages.
QByteArray RandomWellFormedReply(std::mt19937& random)
{
    std::uniform_int_distribution<int> count(0, 6);
    QByteArray reply = "<LEN>1</LEN>\r\n<QNT>" + QByteArray::number(count(random)) + "</QNT>\r\n<MARK>7</MARK>\r\n";
    for (int i = count(random); i > 0; --i)
        reply += "<CMSG><ID>" + QByteArray::number(i) + "</ID><MID>" + QByteArray::number(i * 3) + "</MID><TYPE>"
            + (i % 2 ? "D" : "U") + "</TYPE></CMSG>\r\n";
    // The parent is i % 3, so every third message has parent 0.
    for (int i = count(random); i > 0; --i)
        reply += Message(i, i % 3, 1, QStringLiteral("Автор"), "2011-05-05 10:00:00",
                         QStringLiteral("Тема //<>"), QStringLiteral("Текст\r\n<b>"));
    reply += "<USERS>a,b</USERS>\r\n<BDAYS>c</BDAYS>\r\n";
    for (int i = count(random); i > 0; --i)
        reply += "<BM><ID>" + QByteArray::number(i) + "</ID><MID></MID><TID>1</TID><DESCR>d//</DESCR><CT>U</CT><CID>"
            + QByteArray::number(i) + "</CID></BM>\r\n";
    return reply;
}

// Cuts, copies and splices pieces of a reply, which leaves tags missing, repeated, nested and truncated.
QByteArray Mutate(QByteArray reply, std::mt19937& random)
{
    // Tag halves such as "<MS" and "G>" can join with neighbouring text into whole tags. An
    // impossible date makes blocks unreadable.
    static const QByteArray pieces[] = {"<MSG>", "</MSG>", "<CMSG>", "</CMSG>", "<BM>", "</BM>", "<ID>", "</ID>",
                                        "<DATE>", "</DATE>", "<MS", "G>", "SG>", "</", ">", "<", "\r\n", "\n",
                                        "", "x", "12", "2011-02-31 10:00:00", "<USERS>", "</USERS>"};
    std::uniform_int_distribution<int> op(0, 3);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    // Between one and four edits are applied to each reply.
    for (int n = std::uniform_int_distribution<int>(1, 4)(random); n > 0; --n) {
        const auto size = static_cast<int>(reply.size());
        // Positions run up to the size itself, so an insertion or truncation may happen at the
        // very end.
        std::uniform_int_distribution<int> pos(0, size);
        const int a = pos(random);
        const int b = pos(random);
        const int from = std::min(a, b);
        // Ranges start at the smaller position and are capped at 12 bytes, so they stay inside the
        // reply.
        const int length = std::min(std::abs(a - b), 12);
        switch (op(random)) {
        case 0: reply.remove(from, length); break;
        case 1: reply.insert(from, pieces[piece(random)]); break;
        // A copy of the range goes to a separate random position, which can repeat or nest blocks.
        case 2: reply.insert(pos(random), reply.mid(from, length)); break;
        default: reply.truncate(from); break;
        }
    }
    return reply;
}

TEST(ProtocolReplyEquivalence, GeneratedAndMutatedReplies)
{
    // A fixed seed makes the 3000 replies the same on every run.
    std::mt19937 random(20111);
    for (int i = 0; i < 3000; ++i) {
        const QByteArray reply = RandomWellFormedReply(random);
        // Every fourth reply is checked as generated; the rest are mutated first.
        ExpectSameTranscript(i % 4 == 0 ? reply : Mutate(reply, random));
        // The first mismatch ends the test instead of repeating failures for thousands of replies.
        if (HasFatalFailure())
            return;
    }
}

// Twenty thousand random texts of up to 24 tokens, each with up to 12 steps. A step either takes
// out an element or checks whether a pattern is present. CompareCursorSteps returns an empty
// string when the reader's cursor and the plain extraction agree at every step.
TEST(ProtocolReplyEquivalence, RandomCursorSteps)
{
    // Texts made of tags and tag fragments, so that elements nest, repeat, lack an end, and
    // taking one out joins fragments into new tags.
    static const QByteArray kTokens[] = {"<A>", "</A>", "<B>", "</B>", "<AB>", "</AB>", "<A", "A>", "</",
                                         "<",   ">",    "/",   "A",    "B",    "x",     "\r\n", "\n", "\r"};
    static const QByteArray kNames[] = {"A", "B", "AB"};
    // Patterns that Contains steps look for, including a closing tag with the longer name.
    static const QByteArray kPatterns[] = {"<A>", "</A>", "<B>", "</AB>"};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<size_t> token(0, std::size(kTokens) - 1);
    std::uniform_int_distribution<size_t> name(0, std::size(kNames) - 1);
    std::uniform_int_distribution<size_t> pattern(0, std::size(kPatterns) - 1);
    // One draw in four makes a Contains step; the others take out an element.
    std::uniform_int_distribution<int> kind(0, 3);
    for (int i = 0; i < 20000; ++i) {
        QByteArray text;
        for (int n = length(random); n > 0; --n)
            text += kTokens[token(random)];
        std::vector<test::CursorStep> steps;
        for (int n = length(random) / 2; n > 0; --n) {
            if (kind(random) == 0)
                steps.push_back({test::CursorStep::Kind::Contains, kPatterns[pattern(random)]});
            else
                steps.push_back({test::CursorStep::Kind::Extract, kNames[name(random)]});
        }
        const QString difference = test::CompareCursorSteps(text, steps);
        // The description of the first difference is printed, and the test stops.
        ASSERT_TRUE(difference.isEmpty()) << difference.toStdString();
    }
}

} // namespace
} // namespace brevanto
