#pragma once

namespace brevanto {

// What the last refresh moved: the messages it stored from the server, the member's messages the
// server accepted, and the bookmark changes the server took.
struct RefreshTally final {
    int MessagesDown = 0;
    int PostsUp = 0;
    int BookmarksSent = 0;
};

} // namespace brevanto
