/*
 * Exercises the store's query and statement helpers against the StoreTest fixture's attachment
 * cdm. QueryValue should give the first column of the first row, or an invalid QVariant when there
 * is none. A commit flag decides whether the main transaction ends, and a failure throws while
 * leaving that transaction open. ExecParams and ExecFormatParams bind values by position and start
 * each call with fresh parameters.
 */
#include "StoreFixture.h"
#include "core/store/DbError.h"
#include "core/store/FormatSql.h"

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

using CommonTest = StoreTest;

TEST_F(CommonTest, QueryValueGivesFirstColumnOrNull)
{
    // Two columns are selected, so the 31 shows that only the first column is returned.
    EXPECT_EQ(QueryValue(cdm, u"select db_version_minor, db_version_major from settings where id = 1"_s), QVariant(31));
    // Both a missing row and an aggregate that is null come back as an invalid QVariant, whereas a
    // computed value on an empty table comes back as 0 minus 2, which is -2.
    EXPECT_FALSE(QueryValue(cdm, u"select id from settings where id = 2"_s).isValid());
    EXPECT_FALSE(QueryValue(cdm, u"select max(id) from messages"_s).isValid());
    EXPECT_EQ(QueryValue(cdm, u"select coalesce(min(id), 0)-2 as id from messages"_s).toInt(), -2);
    // QueryValue uses the shared iqQuery and closes it after reading.
    EXPECT_FALSE(cdm.iqQuery.IsOpen());
}

TEST_F(CommonTest, CommitFlagDecidesWhetherWorkSurvivesARollback)
{
    ExecSql(cdm, u"update settings set last_id = 10"_s, true);
    // With the flag true the transaction ends; with false it stays open, so the rollback undoes 20
    // and keeps 10.
    EXPECT_FALSE(cdm.itMain.InTransaction());
    ExecFormat(cdm, u"update settings set last_id = %d"_s, {20}, false);
    EXPECT_TRUE(cdm.itMain.InTransaction());
    cdm.itMain.Rollback();
    EXPECT_EQ(QueryValue(cdm, u"select last_id from settings"_s).toInt(), 10);

    ExecParams(cdm, u"update settings set last_id = :A"_s, {30}, true);
    // %s fills the id into the text before :V is bound; the rollback undoes only the uncommitted
    // 40.
    ExecFormatParams(cdm, u"update settings set last_id = :V where id = %s"_s, {u"1"_s}, {40}, false);
    cdm.itMain.Rollback();
    EXPECT_EQ(QueryValue(cdm, u"select last_id from settings"_s).toInt(), 30);
}

TEST_F(CommonTest, FailureReachesCallerAndLeavesTheTransactionOpen)
{
    ExecSql(cdm, u"update settings set last_id = 5"_s, true);
    // The 6 stays uncommitted, so the later rollback must return to 5.
    ExecSql(cdm, u"update settings set last_id = 6"_s, false);
    // An unquoted apostrophe breaks the statement; the commit flag does not commit.
    EXPECT_THROW(ExecFormat(cdm, u"UPDATE bookmarks SET descr='%s' WHERE ID=%d"_s, {u"it's"_s, 1}, true), DbError);
    // Inserting a second settings row with the existing id throws.
    EXPECT_THROW(ExecSql(cdm, u"insert into settings (id) values (1)"_s, true), DbError);
    // Two values for a statement with one parameter throw instead of being ignored.
    EXPECT_THROW(ExecParams(cdm, u"update settings set last_id = :A"_s, {1, 2}, true), DbError);
    // None of the failures committed or rolled back: the uncommitted 6 is still visible.
    EXPECT_TRUE(cdm.itMain.InTransaction());
    EXPECT_EQ(QueryValue(cdm, u"select last_id from settings"_s).toInt(), 6);
    cdm.itMain.Rollback();
    EXPECT_EQ(QueryValue(cdm, u"select last_id from settings"_s).toInt(), 5);
    // A text argument for %d fails during formatting, with FormatError rather than DbError.
    EXPECT_THROW(ExecFormat(cdm, u"update settings set last_id = %d"_s, {u"7"_s}, true), FormatError);
}

TEST_F(CommonTest, ExecParamsBindsByPositionWhateverTheNames)
{
    // The parameter names differ from the column names (:MSG_ID, :DT, :GROUP) and still land in
    // the right columns. A QVariant() stores null, and the apostrophe needs no quoting because it
    // is bound.
    ExecParams(cdm,
               u"INSERT INTO bookmarks (ID, MESSAGE_ID, THEME_ID, DESCR, DATE_TIME, GROUP_NAME)"
               u" VALUES (:ID, :MSG_ID, :THEME_ID, :DESCR, :DT, :GROUP)"_s,
               {-2, 15, QVariant(), u"it's «мой»"_s, Day(3, 14), u"Группа"_s}, true);
    SqlQuery& q = cdm.iqQuery;
    q.SetSQL(u"select * from bookmarks"_s);
    q.Open();
    EXPECT_EQ(q.FieldByName(u"ID"_s), QVariant(-2));
    EXPECT_EQ(q.FieldByName(u"MESSAGE_ID"_s), QVariant(15));
    EXPECT_FALSE(q.FieldByName(u"THEME_ID"_s).isValid());
    EXPECT_EQ(q.FieldByName(u"DESCR"_s), QVariant(u"it's «мой»"_s));
    EXPECT_EQ(q.FieldByName(u"DATE_TIME"_s), QVariant(Day(3, 14)));
    EXPECT_EQ(q.FieldByName(u"GROUP_NAME"_s), QVariant(u"Группа"_s));
    q.Close();

    // An empty list leaves a statement without parameters as it is.
    ExecParams(cdm, u"delete from bookmarks"_s, {}, true);
    EXPECT_EQ(Count(u"select count(*) from bookmarks"_s), 0);

    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    // %s fills the WHERE clause first; then the three named parameters are bound in order.
    ExecFormatParams(cdm, u"update messages set subj=:sbj, text=:txt, message_date=:dt where id=%s"_s, {u"1"_s},
                     {u"Новая"_s, u"Текст"_s, Day(2)}, true);
    EXPECT_EQ(QueryValue(cdm, u"select subj || '/' || cast(text as varchar(100)) from messages"_s).toString(),
              u"Новая/Текст"_s);
    EXPECT_EQ(QueryValue(cdm, u"select message_date from messages"_s).toDateTime(), Day(2));
}

TEST_F(CommonTest, RepeatedStatementStartsWithFreshParameters)
{
    const QString sql = u"update settings set last_id = coalesce(:A, -1), last_changed_msg_id = :B"_s;
    // The same text runs twice. The second call gives one value, and :B comes out null, not 2 from
    // the first call.
    ExecParams(cdm, sql, {1, 2}, false);
    ExecParams(cdm, sql, {3}, false);
    EXPECT_EQ(QueryValue(cdm, u"select last_id from settings"_s).toInt(), 3);
    EXPECT_FALSE(QueryValue(cdm, u"select last_changed_msg_id from settings"_s).isValid());
}

} // namespace
} // namespace brevanto::test
