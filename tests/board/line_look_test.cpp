/*
 * Checks how a message's line is coloured and styled in the tree. Each table case builds a record
 * and runs LineLookFor against one shared context, in which message 5 is the newest and {7} is the
 * set of search hits. The result is compared with the expected look. The file also checks the
 * unread-status text and the tray tooltip text.
 */
#include "core/board/LineStyle.h"
#include "core/board/UnreadStatus.h"

#include <gtest/gtest.h>

using namespace brevanto;

TEST(LineLook, ColourAndStyleRules)
{
    // A fixed clock keeps the age rules repeatable; old is three days back, well outside the bold
    // window.
    const QDateTime now(QDate(2024, 3, 10), QTime(12, 0));
    const QDateTime old = now.addDays(-3);
    const QSet<int> found{7};
    // The cases follow a priority order: a moderator author beats the newest message, which beats
    // unsent, which beats read or unread. The moderator name matches in any letter case but only
    // as the whole name. The bold flag is set at 23 hours old but not at 25.
    const struct {
        const char* name;
        RTreeNodeRecord record;
        bool search;
        LineLook expected;
    } cases[] = {
        {"unread", {.Id = 1, .MessageDate = old, .Author = QStringLiteral("a")}, false, {0, 0, 255}},
        {"read", {.Id = 1, .Readed = true, .MessageDate = old}, false, {136, 136, 136}},
        {"unsent", {.Id = 1, .IsAnswer = true, .Readed = true, .MessageDate = old}, false, {128, 128, 0}},
        {"newest even when read", {.Id = 5, .Readed = true, .MessageDate = old}, false, {0, 128, 128}},
        {"newest before unsent", {.Id = 5, .IsAnswer = true, .MessageDate = old}, false, {0, 128, 128}},
        {"moderator over everything",
         {.Id = 5, .IsAnswer = true, .Readed = true, .MessageDate = old, .Author = QStringLiteral("MoDeRaToR")},
         false,
         {255, 0, 0}},
        {"moderator only by exact name", {.Id = 1, .MessageDate = old, .Author = QStringLiteral("moderator2")}, false,
         {0, 0, 255}},
        {"23 hours old is bold", {.Id = 1, .MessageDate = now.addSecs(-23 * 3600)}, false,
         {0, 0, 255, true}},
        {"25 hours old is not", {.Id = 1, .MessageDate = now.addSecs(-25 * 3600)}, false, {0, 0, 255, false}},
        {"not interesting is struck out", {.Id = 1, .Readed = true, .Interested = false, .MessageDate = old}, false,
         {136, 136, 136, false, false, false, true}},
        {"search hit", {.Id = 7, .Readed = true, .MessageDate = old}, true, {136, 136, 136, false, true, true}},
        {"search hit outside the search view", {.Id = 7, .Readed = true, .MessageDate = old}, false,
         {136, 136, 136}},
        {"not a hit", {.Id = 8, .Readed = true, .MessageDate = old}, true, {136, 136, 136}},
    };
    for (const auto& c : cases) {
        LineLookContext context;
        context.LastMsg = 5;
        // A search hit changes the look only in the search view: Id 7 with search false keeps the
        // plain read look.
        context.SearchResults = c.search;
        context.FoundMessageIds = &found;
        context.Now = now;
        EXPECT_EQ(LineLookFor(c.record, context), c.expected) << c.name;
    }
}

TEST(UnreadStatus, Texts)
{
    // With no unsent messages only the unread count shows; otherwise both counts are joined by a
    // slash.
    EXPECT_EQ(UnreadStatusText({5, 0}), QStringLiteral("Непрочитанных: 5"));
    EXPECT_EQ(UnreadStatusText({0, 2}), QStringLiteral("Непрочитанных: 0/Неотправленых: 2"));
    EXPECT_EQ(TrayTipText(12), QStringLiteral("Brevanto Client (непрочитанных 12)"));
}
