#pragma once

#include <QString>

namespace brevanto {

struct InetArrival;
class ReplyBody;

// Whether a messages reply is the whole reply the server's script wrote. Only a whole one may
// count as a download that came through: one that is not must never settle what waits for a
// download (a post whose answer was lost would go a second time).
struct MessagesReplyCheck final {
    enum class Verdict {
        Whole,
        Cut,     // part of a messages reply: what came whole may be kept
        Foreign, // no messages reply at all (an error page, a proxy's page, nothing)
    };
    Verdict Result = Verdict::Whole;
    // Why it is not whole, for the member; empty when the transport has said so already.
    QString Reason;
};

// What the arrival and the body show before the body is read; a reply cut inside a block shows
// only when it is read.
[[nodiscard]] MessagesReplyCheck CheckMessagesReply(const InetArrival& arrival, ReplyBody& body);

// The member's text for a download that did not complete, with its reason.
[[nodiscard]] QString IncompleteDownloadText(const QString& reason);

// The reason given for a reply whose last block never ends.
[[nodiscard]] QString ReplyEndsInsideABlockReason();

} // namespace brevanto
