/*
 * Checks the readers that turn the server's raw replies into results. ReadMessagePostAnswer and
 * ReadBookmarkPostAnswer sort a reply into Accepted, Refused or NoAnswer. ReadLastChange and
 * ReadVersion each take one tagged value, and ReadReplyError takes the text of an ERROR element.
 * Missing or unclosed elements count as no answer, while present values that are badly formed
 * throw ProtocolError. Non-ASCII error text comes back as a decoded QString.
 */
#include "core/net/ProtocolError.h"
#include "core/net/ServerAnswers.h"

#include <gtest/gtest.h>

namespace brevanto {
namespace {

using MessageKind = RMessagePostAnswer::Kind;
using BookmarkKind = RBookmarkPostAnswer::Kind;

TEST(ProtocolAnswers, MessagePostAccepted)
{
    // Acceptance needs both an ID and a DATE. The date is read as UTC, and its original text is
    // kept beside it.
    const RMessagePostAnswer a = ReadMessagePostAnswer("<ID>123457</ID>\r\n<DATE>2011-05-05 09:07:30</DATE>\r\n");
    EXPECT_EQ(a.Result, MessageKind::Accepted);
    EXPECT_EQ(a.Id, 123457);
    EXPECT_EQ(a.Date, QDateTime(QDate(2011, 5, 5), QTime(9, 7, 30), Qt::UTC));
    EXPECT_EQ(a.DateText, QStringLiteral("2011-05-05 09:07:30"));
    // The first element of each name counts.
    EXPECT_EQ(ReadMessagePostAnswer("<DATE>2011-05-05 09:07:30</DATE><ID>5</ID><ID>6</ID>").Id, 5);
}

TEST(ProtocolAnswers, MessagePostRefusals)
{
    const struct {
        const char* reply;
        int code;
        const char* text;
    } cases[] = {
        {"ERROR 7 Message is too old\r\n", 7, "Message is too old"},
        {"ERROR 6    Theme closed\r\n", 6, "Theme closed"},
        {"ERROR:3 Bad login\r\n", 3, "Bad login"},
        {"ERROR 12345678901234 huge code\r\n", 2147483647, "huge code"},
        {"ERROR x text\r\n", 0, "x text"},
        {"ERROR 7 \r\n", 7, ""},
        {"ERROR 7", 7, ""},
        {"ERROR", 0, ""},
        {"<ID>5</ID><DATE>x</DATE> ERROR", 0, "/ID><DATE>x</DATE> ERR"},
        {"ERROR 5 \xCE\xF8\xE8\xE1\xEA\xE0\r\n", 5, "Ошибка"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const RMessagePostAnswer a = ReadMessagePostAnswer(c.reply);
        EXPECT_EQ(a.Result, MessageKind::Refused);
        EXPECT_EQ(a.ErrorCode, c.code);
        EXPECT_EQ(a.ErrorText, QString::fromUtf8(c.text));
    }
}

TEST(ProtocolAnswers, MessagePostWithoutAnswer)
{
    // A reply lacking either element, having an empty ID, or having an unclosed element is no
    // answer rather than an error.
    for (const char* reply : {"", "<ID>5</ID>", "<DATE>2011-05-05 09:07:30</DATE>", "<ID></ID><DATE>2011-05-05 09:07:30</DATE>",
                              "<html>502 Bad Gateway</html>", "<ID>5<DATE>2011-05-05 09:07:30</DATE>"}) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(ReadMessagePostAnswer(reply).Result, MessageKind::NoAnswer);
    }
}

TEST(ProtocolAnswers, MessagePostWithUnreadableValuesRaises)
{
    // An ID that is not a plain number, or a date that does not exist such as 2011-02-31, throws.
    for (const char* reply : {"<ID>5 OR 1=1</ID><DATE>2011-05-05 09:07:30</DATE>",
                              "<ID>5</ID><DATE>2011-05-05 09:07:30'; delete from messages; --</DATE>",
                              "<ID>5</ID><DATE>2011-02-31 09:07:30</DATE>"}) {
        SCOPED_TRACE(reply);
        EXPECT_THROW((void)ReadMessagePostAnswer(reply), ProtocolError);
    }
}

TEST(ProtocolAnswers, BookmarkPost)
{
    // The bookmark reader needs a DATE element but does not check its contents.
    const RBookmarkPostAnswer ok = ReadBookmarkPostAnswer("<ID>731</ID><DATE>whatever</DATE>");
    EXPECT_EQ(ok.Result, BookmarkKind::Accepted);
    EXPECT_EQ(ok.Id, 731);

    const RBookmarkPostAnswer refused = ReadBookmarkPostAnswer("ERROR 4 \xED\xE5\xF2 \xF2\xE0\xEA\xEE\xE9");
    EXPECT_EQ(refused.Result, BookmarkKind::Refused);
    // The bookmark error text keeps the code in front of the words.
    EXPECT_EQ(refused.ErrorText, QStringLiteral("4 нет такой"));
    EXPECT_EQ(ReadBookmarkPostAnswer("NOERROR").ErrorText, QStringLiteral("NOERROR"));

    EXPECT_EQ(ReadBookmarkPostAnswer("<ID>731</ID>").Result, BookmarkKind::NoAnswer);
    EXPECT_EQ(ReadBookmarkPostAnswer("").Result, BookmarkKind::NoAnswer);
    // A comma makes the ID unreadable, so the reader throws.
    EXPECT_THROW((void)ReadBookmarkPostAnswer("<ID>7,31</ID><DATE>d</DATE>"), ProtocolError);
}

TEST(ProtocolAnswers, LastChangeVersionAndReplyError)
{
    // A missing or empty ID gives no value, while a non-numeric ID throws.
    EXPECT_EQ(ReadLastChange("<ID>4242</ID>\r\n"), 4242);
    EXPECT_EQ(ReadLastChange("nothing"), std::nullopt);
    EXPECT_EQ(ReadLastChange("<ID></ID>"), std::nullopt);
    EXPECT_THROW((void)ReadLastChange("<ID>1; drop table settings</ID>"), ProtocolError);

    EXPECT_EQ(ReadVersion("<VERSION>2.31</VERSION>"), QStringLiteral("2.31"));
    EXPECT_EQ(ReadVersion(""), QString());

    const struct {
        const char* reply;
        std::optional<QString> text;
    } errors[] = {
        {"<QNT>0</QNT>", std::nullopt},
        {"<ERROR>12 Wrong password</ERROR>", QStringLiteral("Wrong password")},
        {"<LEN>9</LEN><ERROR> 3 4 x 5</ERROR>\r\n<QNT>0</QNT>", QStringLiteral("x 5")},
        {"<ERROR>42</ERROR>", QString()},
        {"<ERROR>no end", QStringLiteral("no end")},
        {"<ERROR>\xCE\xF8\xE8\xE1\xEA\xE0", QStringLiteral("Ошибка")},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.reply);
        EXPECT_EQ(ReadReplyError(e.reply), e.text);
    }
}

} // namespace
} // namespace brevanto
