/*
 * Turns the current message and the unread count into enabled commands; a missing message or count
 * leaves its field nullopt, so those commands keep their state.
 */
#include "core/board/CommandState.h"

namespace brevanto {

CommandState CommandStateFor(const CommandInput& input)
{
    CommandState state;
    if (input.Message) {
        MessageCommands commands;
        commands.CopyMessageLink = true;
        commands.Reply = true;
        commands.AddTheme = true;
        // Only an unsent answer can still be edited or taken back.
        commands.Edit = input.Message->IsAnswer;
        commands.Delete = input.Message->IsAnswer;
        commands.NotInterestedChecked = !input.Message->Interested;
        state.Message = commands;
    }
    if (input.Unread)
        state.UnreadNavigation = *input.Unread > 0;
    return state;
}

PageCommands PageCommandsFor(int page)
{
    // Page 1 gives Newer false and Older true; page 2 enables both.
    return {.Newer = page > 1, .Older = true};
}

} // namespace brevanto
