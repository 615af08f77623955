/*
 * Runs SqlQuery against a fresh database from StoreTest, checking how each column type comes back
 * as a QVariant, that field and parameter names match without regard to case, and that named
 * parameters bind NULL when unset. It also checks how prepared statements survive opens and
 * commits, that the main transaction starts on its own and is committed by closing, that
 * statements and procedures run, and that DbError carries the server's code and text without the
 * password.
 */
#include "StoreFixture.h"
#include "core/store/DbError.h"

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

using SqlQueryTest = StoreTest;

TEST_F(SqlQueryTest, ColumnsComeBackAsQVariantsOfTheirType)
{
    SqlQuery q(cdm.idMain);
    q.SetSQL(u"SELECT CAST(5 AS SMALLINT) s, CAST(7 AS INTEGER) i, CAST(9000000000 AS BIGINT) b,"
             u" CAST('ab' AS CHAR(5)) c, CAST('Ёж ' AS VARCHAR(10)) v, CAST(NULL AS INTEGER) n,"
             u" CAST('2024-02-03 04:05:06.789' AS TIMESTAMP) ts, CAST(1.5 AS DOUBLE PRECISION) d,"
             u" CAST(12.34 AS NUMERIC(9,2)) num, CAST('2024-02-03' AS DATE) dt, COUNT(*) cnt"
             u" FROM RDB$DATABASE"_s);
    q.Open();
    ASSERT_FALSE(q.Eof());
    // The lower-case "s" finds column S, so field lookup ignores case.
    EXPECT_EQ(q.FieldByName(u"s"_s), QVariant(5));
    EXPECT_EQ(q.FieldByName(u"I"_s), QVariant(7));
    EXPECT_EQ(q.FieldByName(u"B"_s), QVariant(qlonglong(9000000000)));
    EXPECT_EQ(q.FieldByName(u"C"_s), QVariant(u"ab"_s));
    EXPECT_EQ(q.FieldByName(u"V"_s), QVariant(u"Ёж "_s));
    // SQL NULL comes back as an invalid QVariant, not as a zero of the column type.
    EXPECT_FALSE(q.FieldByName(u"N"_s).isValid());
    EXPECT_EQ(q.FieldByName(u"TS"_s), QVariant(QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6, 789))));
    EXPECT_EQ(q.FieldByName(u"D"_s), QVariant(1.5));
    EXPECT_DOUBLE_EQ(q.FieldByName(u"NUM"_s).toDouble(), 12.34);
    EXPECT_EQ(q.FieldByName(u"DT"_s), QVariant(QDate(2024, 2, 3)));
    // COUNT(*) is compared by type only, which must be a 64-bit integer.
    EXPECT_EQ(q.FieldByName(u"CNT"_s).typeId(), QMetaType::LongLong);
    EXPECT_EQ(q.Field(1), QVariant(7));
    EXPECT_EQ(q.FieldName(3), u"C"_s);
    EXPECT_EQ(q.FieldIndex(u"missing"_s), -1);
    // FieldIndex reports an unknown name as -1, while FieldByName throws DbError for it.
    EXPECT_THROW((void)q.FieldByName(u"missing"_s), DbError);
    q.Next();
    EXPECT_TRUE(q.Eof());
    // Once Eof is reached, reading a field yields an invalid QVariant instead of throwing.
    EXPECT_FALSE(q.FieldByName(u"I"_s).isValid());
}

TEST_F(SqlQueryTest, CyrillicTextSurvivesVarcharAndBlob)
{
    QString longText;
    // 3000 repetitions make a text of well over a hundred thousand characters, far longer than the
    // subject and author values.
    for (int i = 0; i < 3000; ++i)
        longText += u"Съешь же ещё этих мягких французских булок, да выпей чаю. "_s;
    const MessageRow row{.id = 1, .themeId = 1, .date = Day(1), .subj = u"Тема «ёлка» №1"_s, .text = longText,
                         .author = u"Пётр"_s};
    Insert(row);
    cdm.itMain.Commit();

    cdm.iqMessage.ParamByName(u"ID"_s).SetValue(1);
    cdm.iqMessage.Open();
    ASSERT_FALSE(cdm.iqMessage.Eof());
    EXPECT_EQ(cdm.iqMessage.FieldByName(u"SUBJ"_s).toString(), row.subj);
    EXPECT_EQ(cdm.iqMessage.FieldByName(u"AUTHOR"_s).toString(), row.author);
    EXPECT_EQ(cdm.iqMessage.FieldByName(u"TEXT"_s).toString(), longText);
    EXPECT_EQ(cdm.iqMessage.FieldByName(u"MESSAGE_DATE"_s).toDateTime(), row.date);
    cdm.iqMessage.Close();
    // The database sees single-byte characters: the length counts characters, and a Cyrillic
    // search ignores case.
    EXPECT_EQ(Count(u"select char_length(text) from messages where id=1"_s), longText.size());
    EXPECT_EQ(Count(u"select octet_length(subj) from messages where id=1"_s), row.subj.size());
    EXPECT_EQ(Count(u"select count(*) from messages where subj containing 'ЁЛКА'"_s), 1);
}

TEST_F(SqlQueryTest, NamedParametersMayRepeatAndNullIsBound)
{
    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    Insert({.id = 2, .parentId = 1, .themeId = 1, .date = Day(2)});
    SqlQuery q(cdm.idMain);
    // Each << appends one line to the statement text; :X and :x are one parameter and :Z and :z
    // another, while ':y' sits inside a literal and :w inside a comment, so ParamCount is 2.
    q.SQL() << u"select count(*) from messages"_s << u"where (id = :X or parent_id = :x) and ':y' <> ''"_s
            << u"  and (:Z is null or author = :z) -- :w"_s;
    EXPECT_EQ(q.ParamCount(), 2);
    // Setting x binds both of its occurrences; Z is never set, so it is bound as NULL and the
    // author test passes for both rows, giving a count of 2.
    q.ParamByName(u"x"_s).SetValue(1);
    q.Open();
    EXPECT_EQ(q.Field(0).toInt(), 2);
    // x keeps its value from the first open; with Z set, no row has the author "nobody", so the
    // count drops to 0.
    q.ParamByName(u"Z"_s).SetValue(u"nobody"_s);
    q.Open();
    EXPECT_EQ(q.Field(0).toInt(), 0);
    // W appears only in a comment, so it is not a parameter and the lookup throws.
    EXPECT_THROW(q.ParamByName(u"W"_s), DbError);
}

TEST_F(SqlQueryTest, PreparedStatementSurvivesOpensAndCommitsUntilTheTextChanges)
{
    SqlQuery& q = cdm.iqMessagesFromId;
    q.Prepare();
    EXPECT_TRUE(q.Prepared());
    Insert({.id = 5, .themeId = 5, .date = Day(1)});
    for (int from : {0, 4, 5}) {
        q.ParamByName(u"ID"_s).SetValue(from);
        q.Open();
        int rows = 0;
        for (; !q.Eof(); q.Next())
            ++rows;
        // Only message 5 exists, and it is found for 0 and 4 but not for 5, so the statement picks
        // ids strictly above the parameter.
        EXPECT_EQ(rows, from < 5 ? 1 : 0);
        // A commit closes the open cursor but keeps the statement prepared for the next loop.
        cdm.itMain.Commit();
        EXPECT_FALSE(q.IsOpen());
        EXPECT_TRUE(q.Prepared());
    }
    // Writing a line of the text through SQL() drops the prepared state, and the new ">=" text now
    // finds message 5.
    q.SQL()[0] = u"select id from messages where id >= :ID"_s;
    EXPECT_FALSE(q.Prepared());
    q.ParamByName(u"ID"_s).SetValue(5);
    q.Open();
    EXPECT_FALSE(q.Eof());
    // Unprepare also closes the cursor.
    q.Unprepare();
    EXPECT_FALSE(q.Prepared());
    EXPECT_FALSE(q.IsOpen());
}

TEST_F(SqlQueryTest, TransactionStartsImplicitlyAndClosingCommits)
{
    EXPECT_FALSE(cdm.itMain.InTransaction());
    // The first statement on the main transaction starts it; nothing was started by opening the
    // database.
    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    EXPECT_TRUE(cdm.itMain.InTransaction());
    // Rollback drops the uncommitted insert, so the table is empty again.
    cdm.itMain.Rollback();
    EXPECT_FALSE(cdm.itMain.InTransaction());
    EXPECT_EQ(Count(u"select count(*) from messages"_s), 0);

    Insert({.id = 2, .themeId = 2, .date = Day(1)});
    cdm.PrepareQueries();
    cdm.Close();
    EXPECT_FALSE(cdm.IsOpen());
    EXPECT_FALSE(cdm.iqThemes.Prepared());
    db.Open(cdm);
    EXPECT_EQ(Count(u"select count(*) from messages"_s), 1);
}

TEST_F(SqlQueryTest, ExecutesStatementsAndProcedures)
{
    SqlQuery q(cdm.idMain);
    // ExecSQL runs a statement that returns no rows; the bound qlonglong lands in last_id.
    q.SetSQL(u"update settings set last_id = :V where id = 1"_s);
    q.ParamByName(u"V"_s).SetValue(qlonglong(77));
    q.ExecSQL();
    EXPECT_EQ(Count(u"select last_id from settings"_s), 77);
    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    Insert({.id = 2, .parentId = 1, .themeId = 1, .date = Day(3)});
    // After the procedure, message 1 carries Day(3), the date of its reply, message 2.
    cdm.ispUpdateMessages.ExecProc();
    EXPECT_EQ(QueryValue(cdm, u"select last_message_date from messages where id = 1"_s).toDateTime(), Day(3));
}

TEST_F(SqlQueryTest, ErrorsCarryFirebirdCodeAndText)
{
    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    try {
        // Inserting id 1 again breaks the primary key, and DbError maps that server code to
        // UniqueKeyViolation, with the constraint name in the message.
        Insert({.id = 1, .themeId = 1, .date = Day(1)});
        FAIL() << "duplicate primary key accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.Code(), DbError::UniqueKeyViolation);
        EXPECT_TRUE(e.Message().contains(u"PK_MESSAGES"_s)) << e.Message().toStdString();
    }
    try {
        // The final argument false keeps the statement in the running transaction, as in the
        // fixture's other calls.
        ExecSql(cdm, u"select nonsense from nowhere"_s, false);
        FAIL() << "bad statement accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.Code(), 335544569); // dynamic SQL error
        EXPECT_TRUE(e.Message().contains(u"NOWHERE"_s)) << e.Message().toStdString();
    }
    // The wrong password contains Cyrillic text so that any copy of it in the error, through
    // Message or what(), can be found.
    const QString secret = u"Secret-Пароль-42"_s;
    // A server refuses a wrong password before it looks for the file.
    for (const QString& password : {DatabasePassword(), secret}) {
        Connection other;
        try {
            other.Open(DatabaseName(db.Folder() + u"/missing.gdb"_s), u"SYSDBA"_s, password);
            FAIL() << "missing database opened";
        } catch (const DbError& e) {
            EXPECT_NE(e.Code(), 0);
            // Only when the server looked for the file can the message name missing.gdb: with the
            // right password, or when no server is in use.
            if (password == DatabasePassword() || !ThroughServer()) {
                EXPECT_TRUE(e.Message().contains(u"missing.gdb"_s)) << e.Message().toStdString();
            }
            EXPECT_FALSE(e.Message().contains(secret));
            EXPECT_FALSE(QString::fromStdString(e.what()).contains(secret));
        }
    }
}

} // namespace
} // namespace brevanto::test
