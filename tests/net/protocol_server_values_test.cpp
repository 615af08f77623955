/*
 * Checks the helpers that read values the server sends and build what the client sends. These
 * cover unescaping of text where '/' prefixes '/', '<' and '>', and byte-for-character
 * Windows-1251 decoding. They also cover strict integer and date-time parsing that raise
 * ProtocolError quoting the bad input, and the decimal request stamp counted in tenths of a
 * second. Most tests run a table of cases under SCOPED_TRACE, so a failure names its input.
 */
#include "core/text/Windows1251.h"
#include "core/net/ProtocolError.h"
#include "core/net/RequestStamp.h"
#include "core/net/ServerDate.h"
#include "core/net/ServerNumber.h"
#include "core/net/ServerText.h"

#include <gtest/gtest.h>

#include <optional>

namespace brevanto {
namespace {

TEST(ProtocolUnescape, Table)
{
    // Each pair gives the text as the server sends it and the text expected after unescaping; a
    // slash before anything other than '/', '<' or '>', or at the very end, is kept as it is, as
    // "/x/" and "/" show.
    const struct {
        const char* escaped;
        const char* plain;
    } cases[] = {
        {"a//b/<c/>", "a/b<c>"},
        {"///<", "/<"},
        {"///>", "/>"},
        {"////", "//"},
        {"///", "//"},
        {"/", "/"},
        {"/x/", "/x/"},
        {"", ""},
        {"no escapes", "no escapes"},
        {"/</>", "<>"},
        // Three passes, not one: "//<" (which the server never writes) becomes "<".
        {"//<", "<"},
        {"//>", ">"},
        {"http:////host//a.jpg", "http://host/a.jpg"},
        {"[b]/<joke/>[/b]", "[b]<joke>[/b]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(UnescapeServerText(QString::fromLatin1(c.escaped)), QString::fromLatin1(c.plain));
    }
    // Non-Latin characters pass through untouched while the escapes around them are still removed.
    EXPECT_EQ(UnescapeServerText(QStringLiteral("Ёлка //о/<к/>")), QStringLiteral("Ёлка /о<к>"));
}

TEST(ProtocolUnescape, RoundTripOfServerEscaping)
{
    // The samples hold runs of the three special characters and a trailing slash, where a wrong
    // split of the escaped pairs would show.
    const QString samples[] = {QStringLiteral("a/b<c>d"), QStringLiteral("///<<>>//"), QStringLiteral("/</>/"),
                               QStringLiteral("<MSG>x</MSG>"), QStringLiteral("end/")};
    for (const QString& plain : samples) {
        QString escaped;
        for (const QChar c : plain)
            escaped += (c == u'/' || c == u'<' || c == u'>') ? QString(u'/') + c : QString(c);
        EXPECT_EQ(UnescapeServerText(escaped), plain) << escaped.toStdString();
    }
}

TEST(ProtocolServerText, DecodesWindows1251ByteForCharacter)
{
    // The byte string and the expected text are checked both ways: decoding gives the text, and
    // encoding the text gives the same bytes back.
    const QByteArray bytes = "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8";
    EXPECT_EQ(DecodeServerText(bytes), QStringLiteral("Привет Ёё"));
    EXPECT_EQ(win1251::Encode(QStringLiteral("Привет Ёё")), bytes);
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    const QString decoded = DecodeServerText(all);
    // Each of the 256 byte values decodes to exactly one character, and re-encoding the result
    // restores all 256 bytes, so the mapping is one-to-one over the whole byte range.
    ASSERT_EQ(decoded.size(), 256);
    EXPECT_EQ(win1251::Encode(decoded), all);
}

TEST(ProtocolServerNumber, StrictIntegers)
{
    // An empty optional marks input that must be rejected: anything but an optional '-' and
    // decimal digits within the qint32 range, so '+', surrounding whitespace or line ends, hex,
    // exponents, a double sign and trailing text all fail, while leading zeros are allowed; the
    // minimum is written as -2147483647 - 1 because 2147483648 does not fit in int.
    const struct {
        const char* text;
        std::optional<qint32> value;
    } cases[] = {
        {"0", 0},
        {"12", 12},
        {"-7", -7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"5\r\n", std::nullopt},
        {"0x1F", std::nullopt},
        {"$1F", std::nullopt},
        {"1e3", std::nullopt},
        {"5; DROP TABLE messages", std::nullopt},
        {"5 OR 1=1", std::nullopt},
        {"--5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TryParseServerInt(c.text), c.value);
        // Both entry points must agree: the Try form returns the optional, and the throwing form
        // returns the same value or raises ProtocolError.
        if (c.value)
            EXPECT_EQ(ParseServerInt(c.text), *c.value);
        else
            EXPECT_THROW((void)ParseServerInt(c.text), ProtocolError);
    }
}

TEST(ProtocolServerNumber, ErrorNamesTheValue)
{
    // FAIL inside the try marks a missing throw; the catch checks that the message quotes the
    // offending text.
    try {
        (void)ParseServerInt("abc");
        FAIL() << "no error";
    } catch (const ProtocolError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'abc' is not a valid integer value"));
    }
    try {
        (void)ParseServerInt(QByteArray(500, '9'));
        FAIL() << "no error";
    } catch (const ProtocolError& e) {
        EXPECT_LT(e.Message().size(), 120);
    }
}

TEST(ProtocolServerDate, ValidDates)
{
    // Single-digit fields are accepted, the year runs from 1 to 9999, and leap days follow the
    // Gregorian rules, so 2000 and 2024 allow 29 February.
    const struct {
        const char* text;
        int y, mo, d, h, mi, s;
    } cases[] = {
        {"2011-05-05 09:07:30", 2011, 5, 5, 9, 7, 30},
        {"2000-02-29 00:00:00", 2000, 2, 29, 0, 0, 0},
        {"2024-02-29 23:59:59", 2024, 2, 29, 23, 59, 59},
        {"1999-12-31 12:00:00", 1999, 12, 31, 12, 0, 0},
        {"2011-5-5 9:7:3", 2011, 5, 5, 9, 7, 3},
        {"0001-01-01 00:00:00", 1, 1, 1, 0, 0, 0},
        {"9999-12-31 23:59:59", 9999, 12, 31, 23, 59, 59},
        // A local daylight-saving gap does not exist for a wall-clock value.
        {"2011-03-27 02:30:00", 2011, 3, 27, 2, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime parsed = ParseServerDate(c.text);
        EXPECT_EQ(parsed.date(), QDate(c.y, c.mo, c.d));
        EXPECT_EQ(parsed.time(), QTime(c.h, c.mi, c.s));
    }
    // Formatting writes zero-padded fields in the same year-month-day hour:minute:second shape, so
    // a well-formed date survives a parse and format round trip unchanged.
    EXPECT_EQ(FormatServerDate(ParseServerDate("2011-05-05 09:07:30")), QStringLiteral("2011-05-05 09:07:30"));
}

TEST(ProtocolServerDate, UnreadableDatesRaise)
{
    // Every entry must raise ProtocolError: impossible calendar days, hours, minutes or seconds
    // out of range, year 0, a year that is not four digits, a three-digit month, a missing time
    // part, any other separator, extra whitespace or line ends, and trailing text.
    const char* cases[] = {
        "2011-02-31 10:00:00", // the 31st of February
        "2011-02-29 10:00:00", // 29 February of a common year
        "1900-02-29 10:00:00", // a century that is not a leap year
        "2011-04-31 10:00:00",
        "2011-13-01 10:00:00",
        "2011-00-10 10:00:00",
        "2011-01-00 10:00:00",
        "2011-01-32 10:00:00",
        "2011-05-05 24:00:00",
        "2011-05-05 23:60:00",
        "2011-05-05 23:59:60",
        "0000-01-01 00:00:00",
        "11-05-05 09:07:30",
        "20111-05-05 09:07:30",
        "2011-005-05 09:07:30",
        "2011-05-05",
        "2011-05-05 09:07",
        "2011-05-05  09:07:30",
        "2011-05-05T09:07:30",
        " 2011-05-05 09:07:30",
        "2011-05-05 09:07:30 ",
        "2011-05-05 09:07:30\r\n",
        "2011/05/05 09:07:30",
        "2011-05-05 09.07.30",
        "2011--5-05 09:07:30",
        "2011-+5-05 09:07:30",
        "yesterday",
        "",
        "2011-05-05 09:07:30'; DROP TABLE messages; --",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW((void)ParseServerDate(text), ProtocolError);
    }
    // The message quotes the whole input, including a date that has the right shape but does not
    // exist.
    try {
        (void)ParseServerDate("2011-02-31 10:00:00");
    } catch (const ProtocolError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'2011-02-31 10:00:00' is not a valid date and time"));
    }
}

TEST(ProtocolRequestStamp, TenthsOfASecondSinceTheEpoch)
{
    // Day 0 of the stamp is 1899-12-30 at midnight, which gives "0".
    const QDate epoch(1899, 12, 30);
    EXPECT_EQ(RequestStampAt(QDateTime(epoch, QTime(0, 0))), "0");
    // One day is 86400 seconds, that is 864000 tenths.
    EXPECT_EQ(RequestStampAt(QDateTime(QDate(1899, 12, 31), QTime(0, 0))), "864000");
    // 2000-01-01 is day 36526.
    EXPECT_EQ(RequestStampAt(QDateTime(QDate(2000, 1, 1), QTime(0, 0))), "31558464000");
    // Noon adds 12 × 3600 × 10 = 432000 tenths to the 31558464000 of midnight, which is 36526 ×
    // 864000.
    EXPECT_EQ(RequestStampAt(QDateTime(QDate(2000, 1, 1), QTime(12, 0))), "31558896000");

    const QDateTime base(QDate(2011, 5, 5), QTime(9, 7, 30, 0));
    const qint64 stamp = RequestStampAt(base).toLongLong();
    EXPECT_EQ(RequestStampAt(base.addSecs(1)).toLongLong(), stamp + 10);
    // Milliseconds are truncated to tenths: 99 ms leaves the stamp unchanged and 100 ms adds one.
    EXPECT_EQ(RequestStampAt(base.addMSecs(99)).toLongLong(), stamp);
    EXPECT_EQ(RequestStampAt(base.addMSecs(100)).toLongLong(), stamp + 1);
    // 23:59:59.999 truncates to 863999 tenths into the day, so one more tenth is exactly the next
    // midnight, and consecutive days join with no gap or overlap.
    EXPECT_EQ(RequestStampAt(QDateTime(QDate(2011, 5, 5), QTime(23, 59, 59, 999))).toLongLong() + 1,
              RequestStampAt(QDateTime(QDate(2011, 5, 6), QTime(0, 0))).toLongLong());
}

TEST(ProtocolRequestStamp, NowIsDecimalAndCurrent)
{
    // The stamp taken for the current time must lie between stamps computed just before and just
    // after it, and hold decimal digits only.
    const qint64 before = RequestStampAt(QDateTime::currentDateTime()).toLongLong();
    const QByteArray now = RequestStamp();
    const qint64 after = RequestStampAt(QDateTime::currentDateTime()).toLongLong();
    ASSERT_FALSE(now.isEmpty());
    for (const char c : now)
        EXPECT_TRUE(c >= '0' && c <= '9') << now.constData();
    EXPECT_GE(now.toLongLong(), before);
    EXPECT_LE(now.toLongLong(), after);
}

} // namespace
} // namespace brevanto
