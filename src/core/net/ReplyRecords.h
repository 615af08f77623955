#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace brevanto {

// One downloaded message (MSG block). Cleared: numbers 0, date null, texts empty.
struct RMsgRecord final {
    qint32 Id = 0;
    qint32 ParentId = 0;  // 0 for a theme root
    qint32 ThemeId = 0;   // the root's number
    QString Author;       // as sent
    QDateTime Date;       // the server's wall-clock time, see ParseServerDate
    QString Subj;         // unescaped
    QString Text;         // unescaped message markup
};

// The next MSG block of a reply, as far as it could be read.
struct RMessageRead final {
    enum class Kind {
        Message,    // Record is complete
        Unreadable, // Record holds what was read before Error; RawBlock is the block as received
        End,        // no further block
    };
    Kind Result = Kind::End;
    RMsgRecord Record;
    QString Error;
    // The block's content as taken out, shared with the reply: most blocks are never logged.
    std::optional<QByteArray> Block;

    // "<MSG>" ... "</MSG>", or empty when no block could be taken out.
    [[nodiscard]] QByteArray RawBlock() const
    {
        return Block ? "<MSG>" + *Block + "</MSG>" : QByteArray();
    }
};

// A change of an existing message (CMSG block).
struct RChangeRecord final {
    enum class Kind {
        Deleted, // TYPE "D"
        Updated, // TYPE "U"
        Other,   // any other TYPE: only the change number counts
    };
    qint32 ChangeId = 0;
    Kind Type = Kind::Other;
    // Always present for Deleted; for Updated absent when MID was empty (nothing to fetch
    // again); never read for Other.
    std::optional<qint32> MessageId;
};

// A bookmark that is new to this client or changed on the server (BM block).
struct RBookmarkNews final {
    enum class Kind {
        New,     // CT empty or unknown: insert
        Changed, // CT "U": update, or insert when not stored
        Deleted, // CT "D"
    };
    qint32 Id = 0;
    std::optional<qint32> MessageId; // absent for a theme bookmark
    std::optional<qint32> ThemeId;   // absent for a message bookmark
    QString Date;                    // as sent; not used
    QString Descr;                   // unescaped
    QString Group;                   // unescaped; empty when not sent
    Kind Change = Kind::New;
    // Present exactly when CT was not empty: the change number to raise the stored one to.
    std::optional<qint32> ChangeId;
};

// A CMSG or BM block taken out of a reply, as far as its numbers can be read on their own: what
// a merge that skips an unreadable block logs and counts past.
struct RTakenBlock final {
    QByteArray Raw;                  // "<CMSG>" ... "</CMSG>" or "<BM>" ... "</BM>"
    qint32 Id = 0;                   // "ID" when it is an integer, else 0
    std::optional<qint32> ChangeId;  // a CMSG's "ID"; a BM's "CID" when "CT" is not empty
};

} // namespace brevanto
