#pragma once

#include "core/net/ReplyRecords.h"
#include "core/net/TagCursor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace brevanto {

class CursorPassage;

// Reads a messages reply in one pass, each call taking its elements out exactly as
// ExtractTag would on the reply as it stands after the calls before it. The merge calls:
// ReadQuantity, ReadMark, NextChange until none, NextMessage until End, ReadUsers,
// ReadBirthdays, NextBookmark until none; any other order also reads as ExtractTag would.
// A passage, when given, is told what the reader has passed (see TagCursor).
class ReplyReader final {
public:
    explicit ReplyReader(QByteArray reply, CursorPassage* passage = nullptr);

    // QNT and MARK; 0 when absent or not an integer.
    [[nodiscard]] qint32 ReadQuantity();
    [[nodiscard]] qint32 ReadMark();

    // The next CMSG block; nullopt at the first missing or empty one. Raises ProtocolError
    // for a block whose change number, or whose message number where it is needed, is not an integer.
    [[nodiscard]] std::optional<RChangeRecord> NextChange();

    // The next MSG block. Nothing happens and End comes when the reply holds no "<MSG>" or no
    // "</MSG>". An unreadable block is taken out and reported, and the next call reads on after
    // it; when the block could not even be taken out (no "</MSG>" after its "<MSG>"), End
    // follows, since reading again would meet the same text.
    [[nodiscard]] RMessageRead NextMessage();

    // USERS and BDAYS as sent: names separated by commas.
    [[nodiscard]] QString ReadUsers();
    [[nodiscard]] QString ReadBirthdays();

    // The next BM block; nullopt at the first missing or empty one. Raises ProtocolError for a
    // block with a number that is not an integer (an empty ID or, with CT given, CID included).
    [[nodiscard]] std::optional<RBookmarkNews> NextBookmark();

    // The block the last NextChange or NextBookmark took out, so that one that raised can be
    // logged and skipped: the reader has moved past it already.
    [[nodiscard]] RTakenBlock LastBlock() const;

    // What is left of the reply.
    [[nodiscard]] QByteArray RemainingText() const;

private:
    TagCursor cursor_;
    bool messagesEnded_ = false;
    QByteArrayView lastTag_; // a literal
    QByteArray lastBlock_;
};

} // namespace brevanto
