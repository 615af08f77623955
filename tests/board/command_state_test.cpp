/*
 * Checks CommandStateFor against a table of cases. Each case pairs an optional current message and
 * an optional unread count with the message commands and the unread-navigation flag the resulting
 * CommandState must hold. The two inputs are judged independently: an absent message gives no
 * message commands, and an absent count gives no navigation state.
 */
#include "core/board/CommandState.h"

#include <gtest/gtest.h>

using namespace brevanto;

namespace {

// Builds message 7 of theme 1. Only the answer and interest flags vary between cases, so they
// alone can explain a difference in commands.
MessageRef Message(bool isAnswer, bool interested)
{
    MessageRef message;
    message.Id = 7;
    message.ThemeId = 1;
    message.IsAnswer = isAnswer;
    message.Interested = interested;
    return message;
}

} // namespace

// In the table, CopyMessageLink, Reply and AddTheme are on for every message. Edit and Delete
// follow IsAnswer, and NotInterestedChecked is set when Interested is false. Unread navigation is
// true for counts 1, 3 and 5 and false for 0.
TEST(CommandState, FollowsTheCurrentMessageAndTheUnreadCount)
{
    const struct {
        const char* name;
        std::optional<MessageRef> message;
        std::optional<qint64> unread;
        std::optional<MessageCommands> commands;
        std::optional<bool> unreadNavigation;
    } cases[] = {
        {"nothing known yet", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"no message keeps the message commands", std::nullopt, 3, std::nullopt, true},
        {"nothing unread", std::nullopt, 0, std::nullopt, false},
        {"a sent message", Message(false, true), 1,
         MessageCommands{.CopyMessageLink = true, .Reply = true, .AddTheme = true, .Edit = false, .Delete = false,
                         .NotInterestedChecked = false},
         true},
        {"an unsent answer can be edited and deleted", Message(true, true), 0,
         MessageCommands{.CopyMessageLink = true, .Reply = true, .AddTheme = true, .Edit = true, .Delete = true,
                         .NotInterestedChecked = false},
         false},
        {"a branch of no interest is checked", Message(false, false), std::nullopt,
         MessageCommands{.CopyMessageLink = true, .Reply = true, .AddTheme = true, .Edit = false, .Delete = false,
                         .NotInterestedChecked = true},
         std::nullopt},
        {"an unsent answer of no interest", Message(true, false), 5,
         MessageCommands{.CopyMessageLink = true, .Reply = true, .AddTheme = true, .Edit = true, .Delete = true,
                         .NotInterestedChecked = true},
         true},
    };
    for (const auto& c : cases) {
        // All cases share one test, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        const CommandState state = CommandStateFor(CommandInput{c.message, c.unread});
        EXPECT_EQ(state.Message, c.commands);
        EXPECT_EQ(state.UnreadNavigation, c.unreadNavigation);
    }
}
