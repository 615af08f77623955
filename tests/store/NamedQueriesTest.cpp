/*
 * Tests the named queries on the fixture's attachment: unread and unsent counts, the paged theme
 * list, unsent answers, the messages of a set of themes, single messages and bookmarks. Three
 * helpers set parameters, run a query from start to end and close it, so the same query object can
 * be opened again with other values. Rows go in through the fixture's Insert. Tests that depend on
 * theme dates run ispUpdateMessages first, and several call PrepareQueries before reading.
 */
#include "StoreFixture.h"

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

using NamedQueriesTest = StoreTest;

// Collects one integer column from every row and closes q afterwards.
QList<int> Column(SqlQuery& q, const QString& name)
{
    QList<int> values;
    for (q.Open(); !q.Eof(); q.Next())
        values.append(q.FieldByName(name).toInt());
    q.Close();
    return values;
}

std::pair<qlonglong, qlonglong> UnreadUnsent(TCDM& cdm)
{
    // The query yields one row with two 64-bit counts.
    cdm.iqUnreadUnsent.Open();
    const std::pair result{cdm.iqUnreadUnsent.FieldByName(u"UNREAD"_s).toLongLong(),
                           cdm.iqUnreadUnsent.FieldByName(u"UNSENT"_s).toLongLong()};
    cdm.iqUnreadUnsent.Close();
    return result;
}

// P_SORT chooses the order, and ROW_FROM and ROW_TO give a 1-based, inclusive range of rows.
QList<int> Themes(TCDM& cdm, const QString& sort, int from, int to)
{
    cdm.iqThemes.ParamByName(u"P_SORT"_s).SetValue(sort);
    cdm.iqThemes.ParamByName(u"ROW_FROM"_s).SetValue(from);
    cdm.iqThemes.ParamByName(u"ROW_TO"_s).SetValue(to);
    return Column(cdm.iqThemes, u"THEME_ID"_s);
}

TEST_F(NamedQueriesTest, EmptyDatabaseHasNothingUnreadAndNoThemes)
{
    cdm.PrepareQueries();
    // Empty tables still give a row, with both counts 0.
    EXPECT_EQ(UnreadUnsent(cdm), std::pair(0LL, 0LL));
    EXPECT_TRUE(Themes(cdm, u"LAST"_s, 1, 20).isEmpty());
}

TEST_F(NamedQueriesTest, UnreadCountLeavesOutNotInterestingSubtrees)
{
    // Theme 1: 1 -> 2 (not interesting) -> 3 (not interesting, nested) -> 4; 2 -> 5.
    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    Insert({.id = 2, .parentId = 1, .themeId = 1, .date = Day(2)});
    Insert({.id = 3, .parentId = 2, .themeId = 1, .date = Day(3)});
    Insert({.id = 4, .parentId = 3, .themeId = 1, .date = Day(4)});
    Insert({.id = 5, .parentId = 2, .themeId = 1, .date = Day(5), .readed = u"T"_s});
    // Theme 10, read root with an unread answer and an unsent answer.
    Insert({.id = 10, .themeId = 10, .date = Day(1), .readed = u"T"_s});
    Insert({.id = 11, .parentId = 10, .themeId = 10, .date = Day(2)});
    Insert({.id = -2, .parentId = 10, .themeId = 10, .date = Day(3), .readed = u"T"_s, .isAnswer = u"T"_s});
    // Unread are 1, 2, 3, 4 and 11, since 5, 10 and -2 are marked read. The single unsent one is
    // -2, an answer with a negative id.
    EXPECT_EQ(UnreadUnsent(cdm), std::pair(5LL, 1LL));

    // Marking 2 and 3 hides the whole subtree under 2, so 4 below 3 drops out, and so does the
    // already read 5.
    ExecSql(cdm, u"UPDATE messages SET interested='F' WHERE id=2"_s, false);
    ExecSql(cdm, u"UPDATE messages SET interested='F' WHERE id=3"_s, false);
    EXPECT_EQ(UnreadUnsent(cdm), std::pair(2LL, 1LL)); // 1 and 11

    // An answer written later into the hidden branch stays hidden.
    Insert({.id = 6, .parentId = 4, .themeId = 1, .date = Day(6)});
    // 6 sits under the hidden 4 and does not count; -4 is unread and unsent, so it counts in both.
    Insert({.id = -4, .parentId = 1, .themeId = 1, .date = Day(7), .isAnswer = u"T"_s});
    EXPECT_EQ(UnreadUnsent(cdm), std::pair(3LL, 2LL)); // 1, 11 and the unsent -4
}

TEST_F(NamedQueriesTest, ThemesComeUnsentFirstThenNewestByTheChosenDate)
{
    // Theme 1 was started first but has the latest answer; theme 3 has no answers and no
    // last date yet; theme -2 is a new unsent theme.
    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    Insert({.id = 2, .themeId = 2, .date = Day(2)});
    Insert({.id = 4, .parentId = 1, .themeId = 1, .date = Day(9)});
    Insert({.id = 5, .parentId = 2, .themeId = 2, .date = Day(5)});
    // Only themes 1 and 2 exist when the procedure runs; 3 and -2 come later, so 3 has no last
    // date.
    cdm.ispUpdateMessages.ExecProc();
    Insert({.id = 3, .themeId = 3, .date = Day(6)});
    Insert({.id = -2, .themeId = -2, .date = Day(3), .isAnswer = u"T"_s});
    ASSERT_TRUE(QueryValue(cdm, u"select last_message_date from messages where id=3"_s).isNull());
    cdm.PrepareQueries();

    struct Case {
        QString sort;
        int from;
        int to;
        QList<int> expected;
    };
    // FIRST orders by the root's date (3 at day 6, 2 at day 2, 1 at day 1). LAST puts 1 (day 9)
    // before 3, which has no last date, and 3 before 2 (day 5). The unsent -2 leads in both
    // orders. Rows 4 to 6 give only the fourth theme, and 5 to 8 give nothing.
    const Case cases[] = {
        {u"FIRST"_s, 1, 10, {-2, 3, 2, 1}},
        {u"LAST"_s, 1, 10, {-2, 1, 3, 2}},
        {u"LAST"_s, 1, 2, {-2, 1}},
        {u"LAST"_s, 3, 4, {3, 2}},
        {u"FIRST"_s, 4, 6, {1}},
        {u"LAST"_s, 5, 8, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Themes(cdm, c.sort, c.from, c.to), c.expected) << c.sort.toStdString() << c.from;
}

TEST_F(NamedQueriesTest, AnswersListsUnsentMessagesNewestFirst)
{
    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    Insert({.id = -2, .parentId = 1, .themeId = 1, .date = Day(2), .isAnswer = u"T"_s});
    Insert({.id = -4, .parentId = -2, .themeId = 1, .date = Day(3), .isAnswer = u"T"_s});
    Insert({.id = -6, .themeId = -6, .date = Day(4), .isAnswer = u"T"_s});
    Insert({.id = 7, .parentId = -6, .themeId = -6, .date = Day(5)});
    cdm.PrepareQueries();
    // FALSE lists all three unsent messages newest first (-6 day 4, -4 day 3, -2 day 2). TRUE
    // keeps only those with a child: -6 has 7 and -2 has -4.
    cdm.iqAnswers.ParamByName(u"HAS_CHILDREN"_s).SetValue(u"FALSE"_s);
    EXPECT_EQ(Column(cdm.iqAnswers, u"ID"_s), (QList<int>{-6, -4, -2}));
    cdm.iqAnswers.ParamByName(u"HAS_CHILDREN"_s).SetValue(u"TRUE"_s);
    EXPECT_EQ(Column(cdm.iqAnswers, u"ID"_s), (QList<int>{-6, -2}));
}

TEST_F(NamedQueriesTest, ThemesMessagesListsThePageThemesInTreeOrder)
{
    Insert({.id = 1, .themeId = 1, .date = Day(1), .text = u"Привет"_s});
    Insert({.id = 3, .parentId = 1, .themeId = 1, .date = Day(4), .text = QString()});
    Insert({.id = 2, .parentId = 1, .themeId = 1, .date = Day(2)});
    Insert({.id = 4, .parentId = 2, .themeId = 1, .date = Day(3)});
    Insert({.id = 10, .themeId = 10, .date = Day(2)});
    Insert({.id = 11, .parentId = 10, .themeId = 10, .date = Day(8)});
    Insert({.id = 20, .themeId = 20, .date = Day(9)});
    cdm.ispUpdateMessages.ExecProc();

    SqlQuery& q = cdm.iqThemesMessages;
    // The SQL entry at index 6 holds the theme id list, and the test edits it directly.
    ASSERT_EQ(q.SQL()[6], u"1"_s);
    q.SQL()[6] = u"1,10"_s;
    // Theme 10 and its answer come first, then theme 1's messages.
    EXPECT_EQ(Column(q, u"ID"_s), (QList<int>{10, 11, 1, 2, 3, 4}));
    q.Open();
    // The first row is theme 10's root, which has the fixture's default text.
    EXPECT_EQ(q.FieldByName(u"TEXTLEN"_s).toInt(), 4); // "text"
    q.Close();
    q.SQL()[6] = u"1"_s;
    q.Open();
    EXPECT_EQ(q.FieldByName(u"TEXTLEN"_s).toInt(), 6); // "Привет": characters, not bytes
    q.Next();
    q.Next();
    EXPECT_EQ(q.FieldByName(u"ID"_s).toInt(), 3);
    // The third row is message 3, whose null text gives a length of 0.
    EXPECT_EQ(q.FieldByName(u"TEXTLEN"_s).toInt(), 0);
    q.Close();
    // An id list of 0 matches no theme.
    q.SQL()[6] = u"0"_s;
    EXPECT_TRUE(Column(q, u"ID"_s).isEmpty());
}

TEST_F(NamedQueriesTest, MessagesFromIdAndMessageReadTheStoredRows)
{
    Insert({.id = 5, .themeId = 5, .date = Day(1), .readed = u"T"_s, .subj = u"Тема"_s});
    Insert({.id = 7, .parentId = 5, .themeId = 5, .date = Day(2)});
    Insert({.id = 9, .parentId = 5, .themeId = 5, .date = Day(3)});
    cdm.PrepareQueries();
    // With ID 5 the query gives 7 and 9, the rows other than 5 itself.
    cdm.iqMessagesFromId.ParamByName(u"ID"_s).SetValue(5);
    EXPECT_EQ(Column(cdm.iqMessagesFromId, u"ID"_s), (QList<int>{7, 9}));

    SqlQuery& m = cdm.iqMessage;
    m.ParamByName(u"ID"_s).SetValue(5);
    m.Open();
    ASSERT_FALSE(m.Eof());
    EXPECT_EQ(m.FieldByName(u"THEME_ID"_s).toInt(), 5);
    EXPECT_EQ(m.FieldByName(u"PARENT_ID"_s).toInt(), 0);
    EXPECT_EQ(m.FieldByName(u"SUBJ"_s).toString(), u"Тема"_s);
    EXPECT_EQ(m.FieldByName(u"READED"_s).toString(), u"T"_s);
    EXPECT_EQ(m.FieldByName(u"IS_ANSWER"_s).toString(), u"F"_s);
    EXPECT_EQ(m.FieldByName(u"INTERESTED"_s).toString(), u"T"_s);
    // There is no message 6, so the reopened query is empty.
    m.ParamByName(u"ID"_s).SetValue(6);
    m.Open();
    EXPECT_TRUE(m.Eof());
    m.Close();
}

TEST_F(NamedQueriesTest, BookmarksHideDeletedRowsAndSortByGroup)
{
    Insert({.id = 3, .themeId = 3, .date = Day(1), .subj = u"Корень"_s, .author = u"Анна"_s});
    Insert({.id = 9, .parentId = 3, .themeId = 3, .date = Day(2), .subj = u"Ответ"_s});
    ExecSql(cdm,
            u"INSERT INTO bookmarks (ID, MESSAGE_ID, THEME_ID, DESCR, GROUP_NAME, STATUS) VALUES"
            u" (1, NULL, 3, 'тема', 'B', 'O')"_s,
            false);
    ExecSql(cdm, u"INSERT INTO bookmarks (ID, MESSAGE_ID, THEME_ID, DESCR, GROUP_NAME) VALUES (-2, 9, NULL, '', 'B')"_s, false);
    ExecSql(cdm, u"INSERT INTO bookmarks (ID, MESSAGE_ID, THEME_ID, DESCR, GROUP_NAME) VALUES (-4, 3, NULL, '', 'A')"_s, false);
    ExecSql(cdm, u"INSERT INTO bookmarks (ID, MESSAGE_ID, THEME_ID, DESCR, GROUP_NAME) VALUES (-6, 3, NULL, '', NULL)"_s, false);
    ExecSql(cdm, u"INSERT INTO bookmarks (ID, MESSAGE_ID, THEME_ID, DESCR, GROUP_NAME, STATUS) VALUES (-8, 3, NULL, '', 'C', 'D')"_s, false);

    // The bookmark with status D is left out. Rows come by group with null first, then A, then B;
    // within B, -2 comes before 1.
    EXPECT_EQ(Column(cdm.iqBookmarks, u"ID"_s), (QList<int>{-6, -4, -2, 1}));
    QStringList groups;
    for (cdm.iqBookmarkGroups.Open(); !cdm.iqBookmarkGroups.Eof(); cdm.iqBookmarkGroups.Next())
        groups << cdm.iqBookmarkGroups.Field(0).toString();
    cdm.iqBookmarkGroups.Close();
    // Group C belongs only to the deleted bookmark, so it is not listed.
    EXPECT_EQ(groups, (QStringList{QString(), u"A"_s, u"B"_s}));

    SqlQuery& b = cdm.iqBookmarks;
    b.Open();
    b.Next();
    b.Next();
    // The third row is -2, which marks message 9. It has a message subject, and its theme fields
    // are null because THEME_ID is null.
    EXPECT_EQ(b.FieldByName(u"MESSAGE_SUBJ"_s).toString(), u"Ответ"_s);
    EXPECT_FALSE(b.FieldByName(u"THEME_SUBJ"_s).isValid());
    b.Next();
    // The fourth row is 1, which marks theme 3; its theme fields come from root message 3.
    EXPECT_EQ(b.FieldByName(u"THEME_SUBJ"_s).toString(), u"Корень"_s);
    EXPECT_EQ(b.FieldByName(u"THEME_AUTHOR"_s).toString(), u"Анна"_s);
    EXPECT_EQ(b.FieldByName(u"THEME_DATE"_s).toDateTime(), Day(1));
    b.Close();
}

} // namespace
} // namespace brevanto::test
