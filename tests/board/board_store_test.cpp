/*
 * Checks BoardStore's counts and marks over a temporary forum built with BoardDb. It covers unread
 * and unsent totals, interest marks on branches, read marks on one message or a whole theme, text
 * lookup, and themes active since a given day.
 */
#include "BoardFixture.h"

#include <gtest/gtest.h>

using namespace brevanto;
using namespace brevanto::test;

TEST(BoardStore, ReadAndInterestMarksChangeTheCounts)
{
    BoardDb db;
    // At the start 2, 3, 4, 5 and 10 are unread, making 5; 6 is the only message flagged as an
    // answer and gives the single unsent one.
    db.Add({
        {.id = 1},
        {.id = 2, .parent = 1, .theme = 1, .readed = "F"},
        {.id = 3, .parent = 2, .theme = 1, .readed = "F"},
        {.id = 4, .parent = 3, .theme = 1, .readed = "F"},
        {.id = 5, .parent = 1, .theme = 1, .readed = "F", .text = "[b]markup[/b]"},
        {.id = 6, .parent = 1, .theme = 1, .isAnswer = "T"},
        {.id = 10, .readed = "F"},
    });
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 5);
    EXPECT_EQ(db.store.CountUnreadUnsent().Unsent, 1);

    // A branch of no interest leaves its unread messages out, itself included.
    db.store.SetInterested(2, false);
    // Marking 2 drops 2, 3 and 4, leaving 5 and 10.
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 2);
    db.store.SetInterested(3, false);
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 2) << "a second mark below the first changes nothing";
    db.store.SetInterested(2, true);
    // With 3 still marked, only 2 comes back, making 3.
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 3);
    db.store.SetInterested(3, true);
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 5);

    db.store.MarkRead(5);
    EXPECT_EQ(db.Readed(5), QStringLiteral("T"));
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 4);
    db.store.MarkThemeRead(1);
    // Only theme 1 is read, leaving 10 as the single unread; read marks leave the unsent count
    // alone.
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 1);
    EXPECT_EQ(db.Readed(10), QStringLiteral("F"));
    EXPECT_EQ(db.store.CountUnreadUnsent().Unsent, 1);

    EXPECT_EQ(db.store.MessageText(5), QStringLiteral("[b]markup[/b]"));
    EXPECT_FALSE(db.store.MessageText(999).has_value());
}

TEST(BoardStore, ThemesCountedFromAChosenDay)
{
    BoardDb db;
    db.Add({
        {.id = 1, .minutesAgo = 60 * 24 * 5},
        {.id = 2, .parent = 1, .theme = 1, .minutesAgo = 60},
        {.id = 3, .minutesAgo = 60 * 24 * 3},
        {.id = 4, .minutesAgo = 60 * 24 * 10},
    });
    const QDate today = QDate::currentDate();
    EXPECT_EQ(db.store.CountThemesSince(today.addDays(1)), 0);
    // Theme 1's root is five days old but its reply is an hour old, so from four days back it
    // counts along with theme 3. Theme 4, ten days old, counts only from thirty days back.
    EXPECT_EQ(db.store.CountThemesSince(today.addDays(-4)), 2);
    EXPECT_EQ(db.store.CountThemesSince(today.addDays(-30)), 3);
}

// A mark at the top of a branch far deeper than any recursion the database allows still reaches
// every reply below it, both ways, and a root arriving above such a branch does too.
TEST(BoardStore, MarksReachTheBottomOfBranchesThousandsDeep)
{
    constexpr int kDepth = 5000;
    BoardDb db;
    // Only the last message, id 5000, is unread.
    db.AddChain(1, kDepth, kDepth);
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 1);
    db.store.SetInterested(1, false);
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 0);
    db.store.SetInterested(1, true);
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 1);

    db.store.SetInterested(1, false);
    // The chain's top is now message 2, whose parent row is gone.
    ExecSql(db.cdm, QStringLiteral("delete from messages where id = 1"), true);
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 1) << "the branch lost its marked root";
    // Adding id 1 again places it above message 2, whose parent it is.
    db.Add({{.id = 1, .interested = "F"}});
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 0) << "a marked root arrived above it";
}
