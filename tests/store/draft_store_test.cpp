/*
 * Exercises DraftStore and DraftRefusal on the StoreTest fixture's messages table. It covers the
 * negative numbers given to new local drafts, the removal of a reply with every reply below it,
 * the edit of one draft, and the refusal of a post that the forum's code page or login column
 * cannot hold. Table-driven tests loop over their cases under SCOPED_TRACE, so a failure names its
 * case.
 */
#include "StoreFixture.h"

#include "core/store/DraftCheck.h"
#include "core/store/DraftStore.h"

#include <QDateTime>

using namespace brevanto;
using namespace brevanto::test;

TEST_F(StoreTest, NewLocalNumbersAreNegativeAndBelowEveryNegativeOne)
{
    // Each case lists the ids already stored and the number NextLocalId must give: one below the
    // smallest negative id, or -1 when no id is negative. For {-5, -2, 7} the smallest is -5, so
    // the result is -6; positive ids alone, however large, still give -1 and never 0.
    const struct {
        const char* name;
        std::vector<int> ids;
        int next;
    } cases[] = {
        {"empty table", {}, -1},
        {"smallest number 1", {1, 5}, -1},
        {"smallest number 2 (would give the parent 0 of a theme)", {2, 9}, -1},
        {"server numbers far above", {100000, 100001}, -1},
        {"smallest number -5", {-5, -2, 7}, -6},
        {"only -1 in use", {-1, 3}, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied and committed before each case, so the drafts the previous case
        // inserted cannot lower the next number.
        ExecSql(cdm, QStringLiteral("delete from messages"), true);
        for (const int id : c.ids)
            Insert({.id = id, .themeId = id, .date = Day(1)});
        DraftStore drafts(cdm);
        EXPECT_EQ(drafts.NextLocalId(), c.next);
        // A reply and a new theme take the same rule, one after the other.
        const qint32 reply = drafts.InsertReply(c.ids.empty() ? 0 : c.ids.front(), 0, QStringLiteral("demo"),
                                                Day(2), QStringLiteral("r"), QString());
        // The theme is inserted after the reply, so it gets the number the reply left free: with
        // next -6 the reply is -6 and the theme -7.
        const qint32 theme = drafts.InsertTheme(QStringLiteral("demo"), Day(2), QStringLiteral("t"), QString());
        EXPECT_EQ(reply, c.next);
        EXPECT_EQ(theme, c.next - 1);
        // Count returns the single value the query selects; a new theme is its own theme and has
        // parent 0.
        EXPECT_EQ(Count(QStringLiteral("select theme_id from messages where id = %1").arg(theme)), theme);
        EXPECT_EQ(Count(QStringLiteral("select parent_id from messages where id = %1").arg(theme)), 0);
        cdm.itMain.Commit();
    }
}

TEST_F(StoreTest, DeleteMessageTreeTakesEveryGenerationBelowAndNothingBeside)
{
    // The tree is theme 10 with answers -1 and -5; -2 and -4 answer -1, and -3 answers -2.
    // Deleting -1 must take -1, -2, -3 and -4, three generations, and leave 10 and its other
    // answer -5.
    Insert({.id = 10, .themeId = 10, .date = Day(1)});
    Insert({.id = -1, .parentId = 10, .themeId = 10, .date = Day(2), .isAnswer = QStringLiteral("T")});
    Insert({.id = -2, .parentId = -1, .themeId = 10, .date = Day(3), .isAnswer = QStringLiteral("T")});
    Insert({.id = -3, .parentId = -2, .themeId = 10, .date = Day(4), .isAnswer = QStringLiteral("T")});
    Insert({.id = -4, .parentId = -1, .themeId = 10, .date = Day(4), .isAnswer = QStringLiteral("T")});
    Insert({.id = -5, .parentId = 10, .themeId = 10, .date = Day(4), .isAnswer = QStringLiteral("T")});
    cdm.itMain.Commit();

    EXPECT_EQ(DraftStore(cdm).DeleteMessageTree(-1), 4);
    cdm.itMain.Commit();

    EXPECT_EQ(Count(QStringLiteral("select count(*) from messages where id in (-1, -2, -3, -4)")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from messages where id in (10, -5)")), 2);
}

TEST_F(StoreTest, UpdateChangesSubjectTextAndDateOfTheOneMessage)
{
    // -2 sits beside -1 in the same theme, to check that Update touches only the id it is given.
    Insert({.id = -1, .themeId = -1, .date = Day(1), .isAnswer = QStringLiteral("T")});
    Insert({.id = -2, .themeId = -1, .date = Day(1), .isAnswer = QStringLiteral("T")});
    DraftStore drafts(cdm);
    drafts.Update(-1, QStringLiteral("Новая тема"), QStringLiteral("<B>текст</B>"), Day(5, 9));

    const std::optional<StoredMessage> edited = drafts.Read(-1);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->Subj, QStringLiteral("Новая тема"));
    EXPECT_EQ(edited->Text, QStringLiteral("<B>текст</B>"));
    EXPECT_EQ(edited->Date, Day(5, 9));
    EXPECT_TRUE(edited->IsAnswer);
    // -2 keeps the subject the fixture's Insert stored when none was passed, and Read of an absent
    // id gives an empty optional.
    EXPECT_EQ(drafts.Read(-2)->Subj, QStringLiteral("subject"));
    EXPECT_FALSE(drafts.Read(-7));
}

TEST(DraftCheck, NamesTheCharactersTheForumCannotTakeAndWhereTheyStand)
{
    // Four UTF-8 bytes make one character that QString holds as two UTF-16 units; the expected
    // refusals count it as one character.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString kHead = QStringLiteral("Символы, которых нет в кодировке форума (замените или удалите их):\n");
    // An empty refusal means the draft passes. Otherwise the refusal is the heading followed by
    // one line per distinct character, subject before text, giving its code, its 1-based position
    // and, in the text, its line; a repeated character is listed at its first place with the
    // total.
    const struct {
        const char* name;
        QString author;
        QString subject;
        QString text;
        QString refusal;
    } cases[] = {
        {"Cyrillic, euro and quotes pass", QStringLiteral("demo"), QStringLiteral("Цена «5 €»"),
         QStringLiteral("№ 1 — ок"), QString()},
        {"sharp s in the subject", QStringLiteral("demo"), QStringLiteral("Strasse ẞ"), QStringLiteral("текст"),
         kHead + QStringLiteral("в теме: U+1E9E «ẞ», символ 9")},
        {"emoji in the text", QStringLiteral("demo"), QStringLiteral("Тема"), QStringLiteral("привет ") + emoji,
         kHead + QStringLiteral("в тексте: U+1F600 «") + emoji + QStringLiteral("», строка 1, символ 8")},
        {"both fields, each character once with its count", QStringLiteral("demo"), QStringLiteral("ẞẞ"),
         QStringLiteral("a") + emoji + QStringLiteral("ẞ"),
         kHead + QStringLiteral("в теме: U+1E9E «ẞ», символ 1 (всего 2)\nв тексте: U+1F600 «") + emoji
             + QStringLiteral("», строка 1, символ 2\nв тексте: U+1E9E «ẞ», строка 1, символ 3")},
        {"invisible and look-alike characters by number only, counted without the font tags",
         QStringLiteral("demo"), QStringLiteral("ab\u2011c"),
         QStringLiteral("первая\r\n<B>вторая</B>\r\nтр<I>ет\u200Bья</I> e\u0301"),
         kHead
             + QStringLiteral("в теме: U+2011 «\u2011», символ 3\nв тексте: U+200B, строка 3, символ 5\n"
                              "в тексте: U+0301, строка 3, символ 10")},
        {"a no-break space is in the forum's code page", QStringLiteral("demo"), QStringLiteral("a\u00A0b"),
         QStringLiteral("c\u00A0d"), QString()},
        {"login longer than its column", QString(51, QLatin1Char('x')), QStringLiteral("Тема"), QString(),
         QStringLiteral("Имя участника длиннее 50 символов: исправьте его в настройках.")},
        {"login of exactly the column", QString(50, QLatin1Char('x')), QStringLiteral("Тема"), QString(), QString()},
    };
    // In the tag case, the third text line without <I> and </I> is трет, a zero-width space, ья, a
    // space, e and a combining accent. That puts the zero-width space at character 5 and the
    // accent at character 10, and both are reported without a «» sample. The login cases show that
    // 50 characters pass and 51 characters give the settings message with no heading.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DraftRefusal(c.author, c.subject, c.text), c.refusal);
    }
}
