/*
 * Table-driven tests of FormatSql, which fills %-placeholders in SQL text from a QVariantList, and
 * of the FormatError it throws on bad templates or arguments.
 */
#include "core/store/FormatSql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brevanto {
namespace {

struct FormatCase {
    QString format;
    QVariantList args;
    QString expected;
};

TEST(FormatSql, FillsPlaceholders)
{
    // %s accepts an integer too, and %d takes a qlonglong beyond 32 bits. %N:s (or %:Ns) picks
    // argument N, and a later plain placeholder continues from N+1, so %1:s %s %0:s %s on a, b, c
    // gives b c a b. %s inserts text as given without doubling quotes. Width, the minus sign and
    // precision pad, align, zero-fill %d and cut %s, and type letters may be upper case.
    const FormatCase cases[] = {
        {u"UPDATE messages SET readed='T' WHERE theme_id=%d"_s, {42}, u"UPDATE messages SET readed='T' WHERE theme_id=42"_s},
        {u"SET group_name='%s', descr='%s' WHERE ID=%d"_s,
         {u"Группа"_s, u"it''s"_s, -7},
         u"SET group_name='Группа', descr='it''s' WHERE ID=-7"_s},
        {u"IIF(%s>(x), %:0s, y)"_s, {u"15"_s}, u"IIF(15>(x), 15, y)"_s},
        {u"id = %s, theme_id = %0:s, date = '%s' where id=%s"_s,
         {u"900"_s, u"2024-01-02"_s, u"-4"_s},
         u"id = 900, theme_id = 900, date = '2024-01-02' where id=-4"_s},
        {u"%1:s %s %0:s %s"_s, {u"a"_s, u"b"_s, u"c"_s}, u"b c a b"_s},
        {u"100%% of %d"_s, {qlonglong(5000000000)}, u"100% of 5000000000"_s},
        {u"where id=%s"_s, {12}, u"where id=12"_s},
        {u"[%5d][%-4s][%.3d][%.2s]"_s, {7, u"ab"_s, 5, u"xyz"_s}, u"[    7][ab  ][005][xy]"_s},
        {u"no placeholders"_s, {}, u"no placeholders"_s},
        {u"%D %S"_s, {1, u"x"_s}, u"1 x"_s},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatSql(c.format, c.args), c.expected) << c.format.toStdString();
}

TEST(FormatSql, RejectsBadTemplatesAndArguments)
{
    // Each case must throw FormatError; the expected text is not used.
    const FormatCase cases[] = {
        {u"id=%d"_s, {}, {}},               // missing argument
        {u"id=%d and %d"_s, {1}, {}},       // one too few
        {u"id=%d"_s, {u"12"_s}, {}},        // text for an integer
        {u"id=%s"_s, {1.5}, {}},            // neither text nor integer
        {u"id=%x"_s, {1}, {}},              // unknown type
        {u"trailing %"_s, {1}, {}},         // no type
        {u"%5"_s, {1}, {}},                 // width without type
        {u"%2:s"_s, {u"a"_s, u"b"_s}, {}},  // index out of range
        {u"%.s"_s, {u"a"_s}, {}},           // precision without digits
    };
    for (const FormatCase& c : cases)
        EXPECT_THROW((void)FormatSql(c.format, c.args), FormatError) << c.format.toStdString();
}

} // namespace
} // namespace brevanto
