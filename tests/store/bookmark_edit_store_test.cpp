/*
 * Tests BookmarkEditStore (choosing new local ids, adding, updating, moving and renaming groups,
 * reading, spotting unsent messages) and BookmarkListing (the ordered list and the target of a
 * bookmark) against a fresh database. Row writes raw bookmark rows with a chosen status, so each
 * case can set up O, U, N and D rows directly; D rows are left out of reading, editing, renaming
 * and listing.
 */
#include "StoreFixture.h"
#include "core/store/BookmarkEditStore.h"
#include "core/store/BookmarkListing.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

class BookmarkEditStoreTest : public StoreTest {
protected:
    // Writes a bookmark with descr 'c'; an absent message or theme is bound as NULL through an
    // invalid QVariant, while the group defaults to an empty text, not NULL.
    void Row(int id, const char* status, const QString& group = {}, std::optional<int> message = 1,
             std::optional<int> theme = std::nullopt)
    {
        ExecParams(cdm,
                   u"insert into bookmarks (id, message_id, theme_id, descr, group_name, status) "
                   "values (:ID, :MID, :TID, 'c', :GRP, :ST)"_s,
                   {id, message ? QVariant(*message) : QVariant(), theme ? QVariant(*theme) : QVariant(), group,
                    QString::fromLatin1(status)},
                   false);
    }
    // The column name and id are formatted into the SQL text, so only names and numbers chosen by
    // the tests belong here.
    QVariant Column(const QString& column, int id)
    {
        return QueryValue(cdm, u"select %1 from bookmarks where id = %2"_s.arg(column).arg(id));
    }

    BookmarkEditStore store{cdm};
};

TEST_F(BookmarkEditStoreTest, NewNumbersAreNegativeBelowEveryNumberAndNeverZero)
{
    // The cases fit this rule: the smallest stored id minus two when that is negative, else -2;
    // for {-5, 9}, -5 - 2 = -7, while for {2, 9}, 2 - 2 = 0 is not negative, so -2 is used.
    const struct {
        const char* name;
        std::vector<int> stored;
        qint32 expected;
    } cases[] = {
        {"empty table", {}, -2},
        {"one new bookmark", {-2}, -4},
        {"server numbers only, all above 2", {5, 7}, -2},
        {"a server number 2, which the smallest-minus-two rule would turn into 0", {2, 9}, -2},
        {"a server number 1", {1}, -2},
        {"new and server numbers", {-5, 9}, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the table first, so ids from the previous case do not change the
        // result.
        ExecSql(cdm, u"delete from bookmarks"_s, false);
        for (const int id : c.stored)
            Row(id, "O");
        EXPECT_EQ(store.NextLocalId(), c.expected);
    }
}

TEST_F(BookmarkEditStoreTest, BookmarksAddedOneAfterAnotherTakeMinusTwoThenMinusFourInStatusN)
{
    // Add takes its id from the same rule, so an empty table gives -2 and then -4; each new row
    // gets status N, and whichever of message and theme is not given stays NULL.
    const qint32 first = store.Add({.MessageId = 12, .Comment = u"первая"_s, .Made = Day(3)});
    const qint32 second = store.Add({.ThemeId = 10, .Comment = u"вторая"_s, .Group = u"Г"_s, .Made = Day(4)});
    EXPECT_EQ(first, -2);
    EXPECT_EQ(second, -4);
    EXPECT_EQ(Column(u"status"_s, first).toString(), u"N"_s);
    EXPECT_EQ(Column(u"status"_s, second).toString(), u"N"_s);
    EXPECT_EQ(Column(u"message_id"_s, first).toInt(), 12);
    EXPECT_TRUE(Column(u"theme_id"_s, first).isNull());
    EXPECT_TRUE(Column(u"message_id"_s, second).isNull());
    EXPECT_EQ(Column(u"theme_id"_s, second).toInt(), 10);
    EXPECT_EQ(Column(u"date_time"_s, second).toDateTime(), Day(4));
}

TEST_F(BookmarkEditStoreTest, TypedTextsAreStoredExactlyAsTypedThroughEveryCommand)
{
    // Apostrophes, a doubled quote, a semicolon and "--" must reach the table unchanged, which
    // holds only if the texts are bound rather than pasted into the SQL.
    const QString quoted = u"О'Брайен '' ; drop table bookmarks; --"_s;
    const QString group = u"Д'Артаньян"_s;
    const qint32 added = store.Add({.MessageId = 1, .Comment = quoted, .Group = group, .Made = Day(1)});
    const qint32 empty = store.Add({.ThemeId = 2, .Comment = QString(), .Group = QString(), .Made = Day(1)});
    const qint32 edited = store.Add({.MessageId = 3, .Comment = u"x"_s, .Made = Day(1)});
    // Update returns true for an existing row; the pair is the group first, then the comment, as
    // the expected values below show.
    ASSERT_TRUE(store.Update(edited, {group + u"2"_s, quoted + u"2"_s}));
    const qint32 moved = store.Add({.MessageId = 4, .Comment = u"y"_s, .Made = Day(1)});
    // A group named by a single quote, then renamed to two quotes, checks MoveToGroup and
    // RenameGroup with the same kind of text.
    store.MoveToGroup({moved}, u"'"_s);
    store.RenameGroup(u"'"_s, u"''"_s);

    const struct {
        const char* name;
        qint32 id;
        QString group;
        QString comment;
    } cases[] = {
        {"added", added, group, quoted},
        {"empty comment and group", empty, u""_s, u""_s},
        {"edited", edited, group + u"2"_s, quoted + u"2"_s},
        {"moved and renamed", moved, u"''"_s, u"y"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BookmarkTexts> texts = store.Read(c.id);
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->Group, c.group);
        EXPECT_EQ(texts->Comment, c.comment);
        // Stored as an empty text, never as NULL.
        EXPECT_FALSE(Column(u"descr"_s, c.id).isNull());
        EXPECT_FALSE(Column(u"group_name"_s, c.id).isNull());
    }
    // Exactly the four added rows exist, so none of the commands wrote extra rows.
    EXPECT_EQ(Count(u"select count(*) from bookmarks"_s), 4);
}

TEST_F(BookmarkEditStoreTest, RenamingTakesANullGroupWithTheEmptyOneAndLeavesDeletedRowsAlone)
{
    Row(1, "O", {});
    // Row 1 gets a NULL group, which Row itself never writes.
    ExecSql(cdm, u"update bookmarks set group_name = null where id = 1"_s, false);
    Row(2, "N", u""_s);
    Row(3, "D", u""_s);
    Row(4, "O", u"Другая"_s);
    // Renaming the empty group also takes rows whose group is NULL, but skips the deleted row 3.
    store.RenameGroup(u""_s, u"Разное"_s);
    EXPECT_EQ(Column(u"group_name"_s, 1).toString(), u"Разное"_s);
    EXPECT_EQ(Column(u"group_name"_s, 2).toString(), u"Разное"_s);
    EXPECT_EQ(Column(u"group_name"_s, 3).toString(), u""_s);
    EXPECT_EQ(Column(u"group_name"_s, 4).toString(), u"Другая"_s);
    // The deleted row's empty group is not listed, and the names come back sorted.
    EXPECT_EQ(store.GroupNames(), (QStringList{u"Другая"_s, u"Разное"_s}));
}

TEST_F(BookmarkEditStoreTest, DeletedOrMissingBookmarksCannotBeReadOrEdited)
{
    Row(1, "D", u"G"_s);
    // A deleted row reads as absent, just like an id that was never stored.
    EXPECT_FALSE(store.Read(1));
    EXPECT_FALSE(store.Read(99));
    // A failed Update must change nothing: the group of row 1 stays G and no row is added.
    EXPECT_FALSE(store.Update(1, {u"new"_s, u"new"_s}));
    EXPECT_FALSE(store.Update(99, {u"new"_s, u"new"_s}));
    EXPECT_EQ(Column(u"group_name"_s, 1).toString(), u"G"_s);
    EXPECT_EQ(Count(u"select count(*) from bookmarks"_s), 1);
}

TEST_F(BookmarkEditStoreTest, UnsentMessagesAreTheStoredOnesMarkedAsAnswer)
{
    Insert({.id = 10, .themeId = 10, .date = Day(1)});
    Insert({.id = 7, .themeId = 7, .date = Day(1), .isAnswer = u"T"_s});
    // Only the message stored with isAnswer "T" counts as unsent; a plain message and an id with
    // no row both give false.
    EXPECT_FALSE(store.IsUnsentMessage(10));
    EXPECT_TRUE(store.IsUnsentMessage(7));
    EXPECT_FALSE(store.IsUnsentMessage(404));
    // The store closes the shared iqQuery after answering.
    EXPECT_FALSE(cdm.iqQuery.IsOpen());
}

using BookmarkListingTest = BookmarkEditStoreTest;

TEST_F(BookmarkListingTest, GroupsComeInNameOrderEmptyFirstAndMessagesBeforeThemes)
{
    Insert({.id = 5, .themeId = 5, .date = Day(5), .subj = u"Тема пять"_s, .author = u"ivan"_s});
    Insert({.id = 9, .parentId = 5, .themeId = 5, .date = Day(9), .subj = u"Девять"_s, .author = u"petr"_s});
    Insert({.id = 3, .themeId = 3, .date = Day(3), .subj = u"Три"_s, .author = u"anna"_s});
    // Theme bookmark 20 points at theme 5, whose root message 5 supplies its subject, author and
    // date.
    Row(20, "O", u"B"_s, std::nullopt, 5);
    Row(21, "U", u"B"_s, 9);
    Row(22, "N", u"B"_s, 3);
    // Message 404 has no row in messages, so its bookmark is listed with empty details.
    Row(23, "O", u"A"_s, 404);
    // Row 24 has a NULL group and row 25 an empty one, yet both are listed under the empty group.
    Row(24, "O", {}, 9);
    ExecSql(cdm, u"update bookmarks set group_name = null where id = 24"_s, false);
    Row(25, "O", u""_s, std::nullopt, 5);
    Row(26, "O", u""_s, 3);
    Row(27, "D", u"A"_s, 3);

    // The expected order puts the empty group first, then A and B; inside a group, message
    // bookmarks come before theme ones; rows of every status but D are listed, so 27 is missing.
    const QList<ListedBookmark> rows = BookmarkListing(cdm).All();
    EXPECT_FALSE(cdm.iqQuery.IsOpen());
    QStringList order;
    for (const ListedBookmark& row : rows)
        order << u"%1:%2"_s.arg(row.Group).arg(row.Id);
    // Rows 5, 6 and 3 of this order are B:21, B:20 and A:23, the rows the cases below check.
    EXPECT_EQ(order, (QStringList{u":26"_s, u":24"_s, u":25"_s, u"A:23"_s, u"B:22"_s, u"B:21"_s, u"B:20"_s}));

    const struct {
        const char* name;
        qsizetype row;
        bool theme;
        QString subject;
        QString author;
        QDateTime date;
    } cases[] = {
        {"message", 5, false, u"Девять"_s, u"petr"_s, Day(9)},
        {"theme", 6, true, u"Тема пять"_s, u"ivan"_s, Day(5)},
        {"message not in the copy", 3, false, u""_s, u""_s, QDateTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ListedBookmark& row = rows.at(c.row);
        EXPECT_EQ(row.IsTheme(), c.theme);
        EXPECT_EQ(row.Subject, c.subject);
        EXPECT_EQ(row.Author, c.author);
        EXPECT_EQ(row.Date, c.date);
    }
}

TEST_F(BookmarkListingTest, TargetsNameTheMessageOrTheThemeOfABookmarkNotDeleted)
{
    Row(1, "O", {}, 12);
    // Row 2 has only a theme, so its target is that theme's id, 30.
    Row(2, "N", {}, std::nullopt, 30);
    Row(3, "D", {}, 12);
    BookmarkListing listing(cdm);
    const struct {
        const char* name;
        qint32 id;
        std::optional<BookmarkTarget::Kind> kind;
        qint32 target;
    } cases[] = {
        {"message", 1, BookmarkTarget::Kind::Message, 12},
        {"theme", 2, BookmarkTarget::Kind::Theme, 30},
        {"deleted", 3, std::nullopt, 0},
        {"missing", 4, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BookmarkTarget> target = listing.Target(c.id);
        // Deleted and missing bookmarks both give no target at all.
        ASSERT_EQ(target.has_value(), c.kind.has_value());
        if (target) {
            EXPECT_EQ(target->Is, *c.kind);
            EXPECT_EQ(target->Id, c.target);
        }
    }
}

} // namespace
} // namespace brevanto::test
