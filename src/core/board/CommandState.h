#pragma once

#include "core/board/MessageRef.h"

#include <optional>

namespace brevanto {

// What the commands' enabling depends on.
struct CommandInput final {
    std::optional<MessageRef> Message;  // the current message; nullopt when none is current
    std::optional<qint64> Unread;       // the kept unread count; nullopt before the first count
};

// The commands that act on the current message.
struct MessageCommands final {
    bool CopyMessageLink = false;
    bool Reply = false;
    bool AddTheme = false;
    bool Edit = false;
    bool Delete = false;
    bool NotInterestedChecked = false;

    friend bool operator==(const MessageCommands&, const MessageCommands&) = default;
};

// Which commands are enabled (before a command's own availability is applied).
struct CommandState final {
    // Nullopt: no message is current and the message commands keep what they were.
    std::optional<MessageCommands> Message;
    // Next and previous unread; nullopt: the count is not known yet and they keep their state.
    std::optional<bool> UnreadNavigation;

    friend bool operator==(const CommandState&, const CommandState&) = default;
};

[[nodiscard]] CommandState CommandStateFor(const CommandInput& input);

// The commands that move between pages: to the newer page (the next) and to the older one (the
// previous).
struct PageCommands final {
    bool Newer = false;
    bool Older = true;

    friend bool operator==(const PageCommands&, const PageCommands&) = default;
};

// A page of the forum's themes: page 1 is the newest, and there is always an older one.
[[nodiscard]] PageCommands PageCommandsFor(int page);

} // namespace brevanto
