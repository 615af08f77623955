/*
 * Tests MessageStore on the StoreTest fixture: reading a negative-numbered unsent message, moving
 * a post the server accepted onto its server number, marking read up to a number, and id lookups
 * that outlast a commit. Rows come from the fixture's Insert and are checked with Count and
 * QueryValue.
 */
#include "StoreFixture.h"
#include "core/store/MessageStore.h"

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

using MessageStoreTest = StoreTest;

TEST_F(MessageStoreTest, UnsentRowTellsANewThemeFromAnAnswerAndSkipsWhatIsNotUnsent)
{
    // 5 is a sent theme, -2 a new theme that is its own theme, -4 an answer to 5, and -6 sits in
    // theme 5 with its parent set to null by the update below.
    Insert({.id = 5, .themeId = 5, .date = Day(1)});
    Insert({.id = -2, .themeId = -2, .date = Day(2), .isAnswer = u"T"_s, .subj = u"Новая"_s});
    Insert({.id = -4, .parentId = 5, .themeId = 5, .date = Day(3), .isAnswer = u"T"_s, .text = u"ответ"_s});
    Insert({.id = -6, .themeId = 5, .date = Day(3), .isAnswer = u"T"_s});
    ExecSql(cdm, u"update messages set parent_id = null where id = -6"_s, false);
    const struct {
        const char* name;
        qint32 id;
        bool found;
        std::optional<qint32> parent;
        bool newTheme;
    } cases[] = {
        {"a new theme has parent 0", -2, true, 0, true},
        {"an answer names its parent", -4, true, 5, false},
        {"a null parent is no new theme", -6, true, std::nullopt, false},
        {"a sent message is not unsent", 5, false, std::nullopt, false},
        {"a missing row", -8, false, std::nullopt, false},
    };
    MessageStore messages(cdm);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<UnsentMessage> row = messages.Unsent(c.id);
        // Whether or not a row is found, Unsent leaves the data module's iqMessage cursor closed.
        EXPECT_FALSE(cdm.iqMessage.IsOpen());
        ASSERT_EQ(row.has_value(), c.found);
        if (!row)
            continue;
        EXPECT_EQ(row->Id, c.id);
        EXPECT_EQ(row->ParentId, c.parent);
        // NewTheme holds only for parent 0, so the null parent of -6 gives false.
        EXPECT_EQ(row->NewTheme(), c.newTheme);
    }
    const std::optional<UnsentMessage> answer = messages.Unsent(-4);
    ASSERT_TRUE(answer);
    // The author and subject are the fixture's values for fields Insert was not given.
    EXPECT_EQ(answer->Author, u"author"_s);
    EXPECT_EQ(answer->Subj, u"subject"_s);
    EXPECT_EQ(answer->Text, u"ответ"_s);
}

TEST_F(MessageStoreTest, AcceptedPostTakesTheServerNumberAndANewThemeBecomesItsOwnTheme)
{
    const QDateTime serverDate = Day(20, 9);
    const struct {
        const char* name;
        qint32 local;
        qint32 server;
        bool newTheme;
        qint32 themeAfter;
    } cases[] = {
        {"a new theme", -2, 100, true, 100},
        {"an answer keeps its theme", -4, 101, false, 5},
    };
    // Both cases run in order on the same rows. -6 answers the new theme -2, so it must follow -2
    // to 100.
    Insert({.id = 5, .themeId = 5, .date = Day(1)});
    Insert({.id = -2, .themeId = -2, .date = Day(2), .isAnswer = u"T"_s});
    Insert({.id = -4, .parentId = 5, .themeId = 5, .date = Day(3), .isAnswer = u"T"_s});
    Insert({.id = -6, .parentId = -2, .themeId = -2, .date = Day(4), .isAnswer = u"T"_s});
    MessageStore messages(cdm);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test calls the steps in this order: answers move to the server number, then a new
        // theme's rows, then the message itself is renumbered with the server date and comes out
        // with is_answer 'F'.
        messages.ReparentAnswers(c.local, c.server);
        if (c.newTheme)
            messages.MoveTheme(c.local, c.server);
        messages.RenumberPosted(c.local, c.server, serverDate, c.newTheme);
        EXPECT_EQ(Count(u"select count(*) from messages where id = %1"_s.arg(c.local)), 0);
        EXPECT_EQ(QueryValue(cdm, u"select theme_id from messages where id = %1"_s.arg(c.server)).toInt(), c.themeAfter);
        EXPECT_EQ(QueryValue(cdm, u"select is_answer from messages where id = %1"_s.arg(c.server)).toString(), u"F"_s);
        EXPECT_EQ(QueryValue(cdm, u"select message_date from messages where id = %1"_s.arg(c.server)).toDateTime(),
                  serverDate);
    }
    // The answer waiting below the new theme follows it to its server number.
    EXPECT_EQ(QueryValue(cdm, u"select parent_id || '/' || theme_id from messages where id = -6"_s).toString(),
              u"100/100"_s);
}

TEST_F(MessageStoreTest, MarkReadUpToStopsAtTheNumber)
{
    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    Insert({.id = 2, .parentId = 1, .themeId = 1, .date = Day(2)});
    Insert({.id = 3, .parentId = 1, .themeId = 1, .date = Day(3)});
    // Ids 1 and 2 become read, while 3, above the number, stays unread.
    MessageStore(cdm).MarkReadUpTo(2);
    EXPECT_EQ(Count(u"select count(*) from messages where readed = 'T' and id <= 2"_s), 2);
    EXPECT_EQ(QueryValue(cdm, u"select readed from messages where id = 3"_s).toString(), u"F"_s);
}

TEST_F(MessageStoreTest, LookupAndReplaceWorkAcrossCommits)
{
    Insert({.id = 7, .themeId = 7, .date = Day(1)});
    MessageStore messages(cdm);
    EXPECT_TRUE(messages.Holds(7));
    EXPECT_FALSE(messages.Holds(8));
    // A commit closes every cursor; the store's own lookup goes on after it.
    cdm.itMain.Commit();
    // Replace puts a whole new row, with id 8, in place of id 7, so Holds and HighestId afterwards
    // see only 8.
    messages.Replace(7, {.Id = 8, .ThemeId = 8, .Author = u"ivan"_s, .Date = Day(2), .Subj = u"Стало"_s,
                         .Text = u"новый текст"_s});
    EXPECT_FALSE(messages.Holds(7));
    EXPECT_TRUE(messages.Holds(8));
    EXPECT_EQ(messages.HighestId(), 8);
    // The blob column is cast to varchar so it can be concatenated.
    EXPECT_EQ(QueryValue(cdm, u"select subj || '/' || author || '/' || cast(text as varchar(50)) from messages"_s)
                  .toString(),
              u"Стало/ivan/новый текст"_s);
}

} // namespace
} // namespace brevanto::test
