#include "core/store/SqlParams.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brevanto {
namespace {

// One expectation: markers holds, for each "?" in sql from left to right, the position of its name
// in names.
struct ParseCase {
    QString text;
    QString sql;
    QStringList names;
    QVector<int> markers;
};

TEST(ParseNamedParams, FindsParametersOutsideLiteralsAndComments)
{
    // In the second case P_SORT and p_sort fold to one name, so the four markers read {0, 0, 1,
    // 2}; in the fifth, the repeated a1 reuses index 0 and "$" counts as part of a name.
    const ParseCase cases[] = {
        {u"select id from messages where id > :ID"_s, u"select id from messages where id > ?"_s, {u"ID"_s}, {0}},
        {u"WHEN :P_SORT = 'FIRST' WHEN :p_sort = 'LAST' ROWS :ROW_FROM TO :ROW_TO"_s,
         u"WHEN ? = 'FIRST' WHEN ? = 'LAST' ROWS ? TO ?"_s,
         {u"P_SORT"_s, u"ROW_FROM"_s, u"ROW_TO"_s},
         {0, 0, 1, 2}},
        {u"select ':x', 'it''s :y' from t where a = :a"_s, u"select ':x', 'it''s :y' from t where a = ?"_s, {u"A"_s}, {0}},
        {u"select \"A:B\" -- :c\nfrom t /* :d */ where e=:e"_s,
         u"select \"A:B\" -- :c\nfrom t /* :d */ where e=?"_s,
         {u"E"_s},
         {0}},
        {u"update t set a=:a1, b=:b_$2 where c=:a1"_s, u"update t set a=?, b=? where c=?"_s, {u"A1"_s, u"B_$2"_s}, {0, 1, 0}},
        {u"select 1 from t where x = ':' || :1"_s, u"select 1 from t where x = ':' || :1"_s, {}, {}},
        {u"select 'unterminated :x"_s, u"select 'unterminated :x"_s, {}, {}},
    };
    // Each failure message carries the input text, so a broken case can be told from the others.
    for (const ParseCase& c : cases) {
        const ParsedStatement parsed = ParseNamedParams(c.text);
        EXPECT_EQ(parsed.sql, c.sql) << c.text.toStdString();
        EXPECT_EQ(parsed.names, c.names) << c.text.toStdString();
        EXPECT_EQ(parsed.markers, c.markers) << c.text.toStdString();
    }
}

} // namespace
} // namespace brevanto
