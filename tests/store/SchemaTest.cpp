/*
 * Checks the database schema and the tools built on it. A new database must have its defaults. A
 * bookmark's STATUS must follow the statements that change it. IMAGES must fill in ID and LOADDATE
 * and refuse duplicate keys. The update_messages procedure must keep LAST_MESSAGE_DATE on theme
 * roots. It also tests SplitScript and ScriptStatements, which cut a schema script into statements
 * and name what each creates, and runs the database tool's create command as a separate process.
 */
#include "StoreFixture.h"
#include "TempDatabase.h"
#include "TestPaths.h"
#include "core/store/DbError.h"
#include "core/store/Schema.h"

#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

using SchemaTest = StoreTest;

TEST_F(SchemaTest, NewDatabaseHasSettingsRowAndDefaults)
{
    // A new database holds exactly one settings row, at version 2.31 with LAST_ID 0.
    EXPECT_EQ(Count(u"select count(*) from settings"_s), 1);
    EXPECT_EQ(QueryValue(cdm, u"select db_version_major from settings where id = 1"_s).toInt(), 2);
    EXPECT_EQ(QueryValue(cdm, u"select db_version_minor from settings where id = 1"_s).toInt(), 31);
    EXPECT_EQ(QueryValue(cdm, u"select last_id from settings where id = 1"_s), QVariant(0));

    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    // A message stored without INTERESTED reads back 'T', and a bookmark inserted without STATUS
    // reads back 'N'.
    EXPECT_EQ(QueryValue(cdm, u"select interested from messages where id = 1"_s).toString(), u"T"_s);
    ExecSql(cdm, u"INSERT INTO bookmarks (ID, MESSAGE_ID, DESCR) VALUES (-2, 1, '')"_s, false);
    EXPECT_EQ(QueryValue(cdm, u"select status from bookmarks"_s).toString(), u"N"_s);
}

TEST_F(SchemaTest, BookmarkStatusFollowsEveryStatementThatChangesBookmarks)
{
    struct Case {
        const char* what;
        QString status;     // before
        QString statement;  // on bookmark 5 in group 'G' with comment 'c'
        QString expected;   // STATUS after; "-" when the row is gone
    };
    // An edit that changes the group or the comment turns O into U. N, U and D keep their status,
    // and an edit to the same values keeps O. Changing only MESSAGE_ID or THEME_ID keeps O. An
    // explicit status is kept, including O after sending with a new ID. A DELETE removes the row.
    const Case cases[] = {
        {"edit", u"O"_s, u"UPDATE bookmarks SET group_name='G', descr='new' WHERE ID=5"_s, u"U"_s},
        {"edit", u"N"_s, u"UPDATE bookmarks SET group_name='G', descr='new' WHERE ID=5"_s, u"N"_s},
        {"edit", u"U"_s, u"UPDATE bookmarks SET group_name='H', descr='c' WHERE ID=5"_s, u"U"_s},
        {"edit unchanged", u"O"_s, u"UPDATE bookmarks SET group_name='G', descr='c' WHERE ID=5"_s, u"O"_s},
        {"move", u"O"_s, u"UPDATE bookmarks SET GROUP_NAME='H' WHERE ID=5"_s, u"U"_s},
        {"move", u"N"_s, u"UPDATE bookmarks SET GROUP_NAME='H' WHERE ID=5"_s, u"N"_s},
        {"rename group", u"O"_s, u"UPDATE bookmarks SET group_name='H' WHERE group_name='G'"_s, u"U"_s},
        {"rename group", u"N"_s, u"UPDATE bookmarks SET group_name='H' WHERE group_name='G'"_s, u"N"_s},
        {"rename group", u"D"_s, u"UPDATE bookmarks SET group_name='H' WHERE group_name='G'"_s, u"D"_s},
        {"delete new", u"N"_s, u"DELETE FROM bookmarks WHERE status='N' AND id=5"_s, u"-"_s},
        {"delete", u"O"_s, u"UPDATE bookmarks SET status='D' WHERE id=5"_s, u"D"_s},
        {"delete", u"U"_s, u"UPDATE bookmarks SET status='D' WHERE id=5"_s, u"D"_s},
        {"sent new", u"N"_s, u"UPDATE bookmarks SET ID=731, STATUS='O' WHERE ID=5"_s, u"O"_s},
        {"sent change", u"U"_s, u"UPDATE bookmarks SET STATUS='O' WHERE ID=5"_s, u"O"_s},
        {"server change", u"O"_s,
         u"UPDATE bookmarks SET MESSAGE_ID=null, THEME_ID=9, DESCR='c', GROUP_NAME='G' WHERE ID=5"_s, u"O"_s},
        {"server change", u"O"_s,
         u"UPDATE bookmarks SET MESSAGE_ID=null, THEME_ID=9, DESCR='server', GROUP_NAME='G' WHERE ID=5"_s, u"U"_s},
        {"server change", u"U"_s,
         u"UPDATE bookmarks SET MESSAGE_ID=null, THEME_ID=9, DESCR='server', GROUP_NAME='G' WHERE ID=5"_s, u"U"_s},
        {"server change", u"D"_s,
         u"UPDATE bookmarks SET MESSAGE_ID=null, THEME_ID=9, DESCR='server', GROUP_NAME='G' WHERE ID=5"_s, u"D"_s},
        {"server delete", u"O"_s, u"DELETE FROM bookmarks WHERE id=5"_s, u"-"_s},
    };
    // Every case starts from the single bookmark 5 with comment c in group G and the case's
    // status. Nothing is committed between cases.
    for (const Case& c : cases) {
        ExecSql(cdm, u"delete from bookmarks"_s, false);
        ExecParams(cdm, u"INSERT INTO bookmarks (ID, MESSAGE_ID, DESCR, GROUP_NAME, STATUS) VALUES (5, 1, 'c', 'G', :S)"_s,
                   {c.status}, false);
        ExecSql(cdm, c.statement, false);
        // max over an empty table gives null, which is shown as "-".
        const QVariant status = QueryValue(cdm, u"select max(status) from bookmarks"_s);
        EXPECT_EQ(status.isValid() ? status.toString() : u"-"_s, c.expected)
            << c.what << " from " << c.status.toStdString() << ": " << c.statement.toStdString();
    }
    // Rows the server sends arrive in step.
    ExecSql(cdm, u"delete from bookmarks"_s, false);
    ExecSql(cdm,
            u"INSERT INTO bookmarks (ID, MESSAGE_ID, THEME_ID, DESCR, GROUP_NAME, STATUS) VALUES (8, null, 3, 'd', '', 'O')"_s,
            false);
    // An insert that names STATUS O keeps it instead of taking the default N.
    EXPECT_EQ(QueryValue(cdm, u"select status from bookmarks"_s).toString(), u"O"_s);
}

TEST_F(SchemaTest, ImagesGetIdAndLoadDateAndRejectDuplicateKeys)
{
    // One second on either side allows for the clock resolution between the test and the database.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ExecSql(cdm, u"INSERT INTO IMAGES (HOST, URL, FILENAME) VALUES ('A.RU', '/X.JPG', 'x.jpg')"_s, false);
    ExecSql(cdm, u"INSERT INTO IMAGES (HOST, URL, FILENAME) VALUES ('A.RU', '/Y.JPG', 'y.jpg')"_s, false);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    EXPECT_EQ(Count(u"select count(distinct id) from images where id is not null"_s), 2);
    const QDateTime loaded = QueryValue(cdm, u"select min(loaddate) from images"_s).toDateTime();
    EXPECT_GE(loaded, before);
    EXPECT_LE(loaded, after);
    try {
        // This insert repeats the first row's HOST and URL with a different FILENAME, and it is
        // still refused as a duplicate.
        ExecSql(cdm, u"INSERT INTO IMAGES (HOST, URL, FILENAME) VALUES ('A.RU', '/X.JPG', 'x[1].jpg')"_s, false);
        FAIL() << "duplicate image key accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.Code(), DbError::DuplicateValue);
    }
    // The refused insert left the two earlier rows as they were.
    EXPECT_EQ(Count(u"select count(*) from images"_s), 2);
    EXPECT_EQ(Count(u"select count(*) from images where upper(filename)='Y.JPG'"_s), 1);
}

struct LastDateCase {
    const char* what;
    QStringList statements;          // run after the standard themes are in place
    // Roots that are not listed are not checked.
    QList<std::pair<int, int>> last; // theme root id, expected day of LAST_MESSAGE_DATE (0: null)
};

TEST_F(SchemaTest, UpdateMessagesKeepsLastMessageDatesOfRoots)
{
    // Theme 1: root day 1, answers days 2, 5 (id 3) and 4. Theme 10: root day 3, answer day 6.
    const LastDateCase cases[] = {
        {"initial", {}, {{1, 5}, {10, 6}}},
        {"new answer", {u"insert into messages (id, parent_id, theme_id, message_date) values (20, 2, 1, '2024-03-08 12:00')"_s},
         {{1, 8}, {10, 6}}},
        {"older answer", {u"insert into messages (id, parent_id, theme_id, message_date) values (20, 2, 1, '2024-03-02 12:00')"_s},
         {{1, 5}}},
        {"latest deleted", {u"delete from messages where id = 3"_s}, {{1, 4}, {10, 6}}},
        {"all answers deleted", {u"delete from messages where theme_id = 10 and id <> 10"_s}, {{10, 3}}},
        {"date moved back", {u"update messages set message_date = '2024-03-01 18:00' where id = 3"_s}, {{1, 4}}},
        {"date moved on", {u"update messages set message_date = '2024-03-09 12:00' where id = 4"_s}, {{1, 9}}},
        {"answer moved to another theme", {u"update messages set theme_id = 10, parent_id = 10 where id = 3"_s},
         {{1, 4}, {10, 6}}},
        {"theme renumbered after posting",
         {u"update messages set theme_id = 900 where theme_id = 10"_s,
          u"update messages set id = 900, theme_id = 900, message_date = '2024-03-07 12:00', is_answer='F' where id=10"_s},
         {{900, 7}}},
        {"answer renumbered after posting",
         {u"update messages set id = 901, message_date = '2024-03-10 12:00', is_answer='F' where id=11"_s},
         {{10, 10}}},
        {"answers before their root",
         {u"insert into messages (id, parent_id, theme_id, message_date) values (31, 30, 30, '2024-03-12 12:00')"_s,
          u"execute procedure update_messages"_s,
          u"insert into messages (id, parent_id, theme_id, message_date) values (30, 0, 30, '2024-03-11 12:00')"_s},
         {{30, 12}}},
        {"answer without date", {u"insert into messages (id, parent_id, theme_id) values (21, 1, 1)"_s}, {{1, 5}}},
        {"root only", {u"insert into messages (id, parent_id, theme_id, message_date) values (40, 0, 40, '2024-03-13 12:00')"_s},
         {{40, 13}}},
        {"readed and interested leave dates alone",
         {u"update messages set readed = 'T', interested = 'F'"_s}, {{1, 5}, {10, 6}}},
    };
    // Each case rebuilds the same two themes in an empty table and runs the procedure once so that
    // the dates are current. Then it runs its statements and the procedure again and checks the
    // listed roots.
    for (const LastDateCase& c : cases) {
        ExecSql(cdm, u"delete from messages"_s, false);
        Insert({.id = 1, .themeId = 1, .date = Day(1)});
        Insert({.id = 2, .parentId = 1, .themeId = 1, .date = Day(2)});
        Insert({.id = 3, .parentId = 1, .themeId = 1, .date = Day(5)});
        Insert({.id = 4, .parentId = 2, .themeId = 1, .date = Day(4)});
        Insert({.id = 10, .themeId = 10, .date = Day(3)});
        Insert({.id = 11, .parentId = 10, .themeId = 10, .date = Day(6)});
        cdm.ispUpdateMessages.ExecProc();
        for (const QString& statement : c.statements)
            ExecSql(cdm, statement, false);
        // For example, after theme 10 is renumbered to 900 with a root at day 7 and answer 11 at
        // day 6, the expected day is 7, so the root's own date counts. A theme whose answers are
        // all deleted falls back to its root's day 3, and an answer without a date leaves theme 1
        // at day 5.
        ExecSql(cdm, u"execute procedure update_messages"_s, false);
        for (const auto& [root, day] : c.last) {
            const QVariant last =
                QueryValue(cdm, u"select last_message_date from messages where id = %1"_s.arg(root));
            // An invalid value and day 0 both become a null QDateTime, so 0 in the table checks
            // for null.
            EXPECT_EQ(last.isValid() ? last.toDateTime() : QDateTime(), day ? Day(day) : QDateTime())
                << c.what << ", theme " << root;
        }
        // Only roots, whose id equals theme_id, may hold a last date.
        EXPECT_EQ(Count(u"select count(*) from messages where id <> theme_id and last_message_date is not null"_s), 0)
            << c.what;
    }
}

TEST_F(SchemaTest, UpdateMessagesWorkIsUndoneWithARollback)
{
    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    cdm.ispUpdateMessages.ExecProc();
    cdm.itMain.Commit();
    Insert({.id = 2, .parentId = 1, .themeId = 1, .date = Day(2)});
    // Answer 2 is rolled back after the root's commit; the procedure run after answer 3 must still
    // give day 3.
    cdm.itMain.Rollback();
    Insert({.id = 3, .parentId = 1, .themeId = 1, .date = Day(3)});
    cdm.ispUpdateMessages.ExecProc();
    EXPECT_EQ(QueryValue(cdm, u"select last_message_date from messages where id = 1"_s).toDateTime(), Day(3));
}

TEST(SchemaScript, SplitsAtTerminatorsAndSetTerm)
{
    // A semicolon inside quotes or a comment does not split. SET TERM switches the terminator to ^
    // and back and is not a statement itself. A comment ahead of a statement stays with it. A
    // final empty statement followed only by a comment is dropped.
    const QStringList statements = SplitScript(
        u"/* head */ CREATE TABLE A (X INTEGER); -- note; here\n"
        u"INSERT INTO A VALUES (';');\nSET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\n"
        u"  ;  /* tail */"_s);
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[0], u"/* head */ CREATE TABLE A (X INTEGER)"_s);
    EXPECT_EQ(statements[1], u"-- note; here\nINSERT INTO A VALUES (';')"_s);
    EXPECT_EQ(statements[2], u"CREATE PROCEDURE P AS BEGIN EXIT; END"_s);
}

TEST(SchemaScript, NamesTheObjectEachStatementMakesAndRefusesOtherDefinitions)
{
    // Kind and Name come from each CREATE. Names are upper-cased (t_x gives T_X), SEQUENCE is
    // reported as GENERATOR, and a global temporary table as TABLE. INSERT and EXECUTE PROCEDURE
    // create nothing, so their Kind is empty.
    const std::vector<SchemaStatement> statements = ScriptStatements(
        u"/* a table */ CREATE TABLE T (X INTEGER);\nINSERT INTO T VALUES (1);\n"
        u"create descending index t_x on T (X);\nCREATE UNIQUE INDEX T_U ON T (X);\nCREATE SEQUENCE S;\n"
        u"CREATE GENERATOR G;\nCREATE GLOBAL TEMPORARY TABLE Q (X INTEGER) ON COMMIT DELETE ROWS;\n"
        u"SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\n"
        u"-- on T\nCREATE TRIGGER T_AI FOR T ACTIVE AFTER INSERT AS BEGIN EXIT; END^\nEXECUTE PROCEDURE P^\n"_s);
    QStringList made;
    for (const SchemaStatement& s : statements)
        made << (s.Kind.isEmpty() ? u"data"_s : s.Kind + u' ' + s.Name);
    EXPECT_EQ(made, (QStringList{u"TABLE T"_s, u"data"_s, u"INDEX T_X"_s, u"INDEX T_U"_s, u"GENERATOR S"_s,
                                 u"GENERATOR G"_s, u"TABLE Q"_s, u"PROCEDURE P"_s, u"TRIGGER T_AI"_s, u"data"_s}));
    // Views, ALTER and domains throw DbError, even with a comment in front.
    for (const QString& other : {u"CREATE VIEW V AS SELECT 1 FROM RDB$DATABASE"_s, u"ALTER TABLE T ADD Y INTEGER"_s,
                                 u"/* x */ create domain D integer"_s})
        EXPECT_THROW((void)ScriptStatements(other), DbError) << other.toStdString();
}

TEST(BrevantoDbTool, CreatesADatabaseAndRefusesToOverwrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"auto.gdb"_s);
    const QString tool = brevanto::test::DbTool();
    // create makes a database whose version reads 2 * 100 + 31 = 231.
    EXPECT_EQ(QProcess::execute(tool, {u"create"_s, path}), 0);
    {
        TCDM cdm;
        OpenDatabaseFile(cdm, path);
        EXPECT_EQ(QueryValue(cdm, u"select db_version_major * 100 + db_version_minor from settings"_s).toInt(), 231);
        ExecSql(cdm, u"update settings set last_id = 77"_s, true);
    }
    QProcess again;
    again.start(tool, {u"create"_s, path});
    ASSERT_TRUE(again.waitForFinished());
    // A second create on the same path fails, reports "exists already" on standard error and
    // leaves the committed LAST_ID of 77 in place.
    EXPECT_NE(again.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(again.readAllStandardError()).contains(u"exists already"_s));
    TCDM cdm;
    OpenDatabaseFile(cdm, path);
    EXPECT_EQ(QueryValue(cdm, u"select last_id from settings"_s).toInt(), 77);
    // --help succeeds, and an unknown command fails.
    EXPECT_EQ(QProcess::execute(tool, {u"--help"_s}), 0);
    EXPECT_NE(QProcess::execute(tool, {u"make"_s, path}), 0);
}

} // namespace
} // namespace brevanto::test
