#pragma once

#include "core/net/ReplyRecords.h"
#include "core/store/BookmarkStore.h"
#include "core/store/MessageStore.h"
#include "core/store/MissedMessages.h"
#include "core/store/SettingsRow.h"

#include <QByteArray>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>

namespace brevanto {

// What one download did. Ran: the request went out (the transport shows its own failures to the
// member). Completed: the whole reply came and was merged to its end. HighestRead: the highest
// number of a message the reply held.
struct DownloadResult final {
    bool Ran = false;
    bool Completed = false;
    qint32 HighestRead = 0;
};

// What a merge read: whether the reply ended where a block ends, and the highest message number in it.
struct MergeOutcome final {
    bool Whole = true;
    qint32 HighestRead = 0;
};

struct ClientSettings;
struct SyncContext;
class ActivityState;
class BookmarkSync;
class ImageCache;
class ProtocolError;
class ReadMarks;
class ReplyBody;
class ReplyReader;
class SyncStatus;
class TCDM;
class UiHost;
class UnitInet;
class UnitOfWork;

// Downloads messages and merges the reply into the store: change records, messages, the members
// on the board, birthdays and the bookmark news. Themes whose roots are missing are collected for
// the refresh to fetch.
class MessageDownload final {
public:
    MessageDownload(const SyncContext& context, BookmarkSync& bookmarks, ReadMarks& readMarks);

    DownloadResult ReceiveMessages(const QByteArray& selector);
    // Asks for the date and downloads from it; nothing ran when the member cancelled.
    DownloadResult FirstDownload();
    // Whether the merge may raise LAST_ID to the highest stored number: a theme download may not,
    // since newer messages of other themes may still be missing below its numbers.
    enum class LastIdRule { Raise, Keep };
    // arrivedWhole: false when the transfer is known to have been cut, so that LAST_ID rises
    // only as far as the reply's order shows every number below it came.
    MergeOutcome MergeReply(const QByteArray& reply, int& bookmarkChangeId, LastIdRule rule = LastIdRule::Raise,
                            bool arrivedWhole = true);
    // The same merge reading the body once from its start; a body in a file is never held whole.
    MergeOutcome MergeReply(ReplyBody& reply, int& bookmarkChangeId, LastIdRule rule = LastIdRule::Raise,
                            bool arrivedWhole = true);
    // Once every message up to upTo is stored, the theme downloads of a refresh included, LAST_ID
    // rises to the highest stored number up to it; it never goes down.
    void RaiseLastId(qint32 upTo);
    // The numbers of messages earlier downloads could not store.
    [[nodiscard]] QList<qint32> MissedIds() { return missed_.Ids(); }
    // Asks the server again, one by one, for those of ids still missed; each attempt goes to
    // getnext.log. A message that arrives is merged, one the server no longer has is forgotten, an
    // answer whose theme is missing adds the theme to MissingThemes. Stops at the first request
    // that gets no reply at all.
    void RefetchMissedMessages(const QList<qint32>& ids);
    // Themes whose roots the merges of this refresh found missing, in the order met.
    [[nodiscard]] const QList<qint32>& MissingThemes() const { return missingThemes_; }
    void ClearMissingThemes();
    // Downloads a missing theme whole. When that download comes through to its end without the
    // root, the server no longer has it: the theme's answers still missed are logged and given
    // up rather than asked for at every refresh. A root that was itself unreadable keeps them.
    void ReceiveMissingTheme(qint32 themeId);

private:
    [[nodiscard]] RMessageRead ReadNextMessage(ReplyReader& reader, int mark);
    // Fits AUTH and SUBJ to their columns, logging what was cut.
    void FitToColumns(RMessageRead& read);
    void LogAttempt(qint32 id, const QString& outcome, const QByteArray& raw);
    void RefetchMessage(qint32 messageId);
    void PrefetchImages(const QString& text);
    void ApplyChangeRecords(ReplyReader& reader, UnitOfWork& merge);
    // What the message phase of a merge leaves for the rest of it.
    struct MessagePhase final {
        bool Ok = true;              // every insert and LAST_ID update succeeded
        bool LastIdMayRise = true;   // false when numbers below the highest stored may still be missing
        bool EndsInsideBlock = false;
        qint32 LastReadId = 0;
        qint32 HighestRead = 0;
    };
    // lastIdMayRise: whether this kind of download may raise LAST_ID at all.
    [[nodiscard]] MessagePhase MergeMessages(ReplyReader& reader, const QSet<qint32>& knownIds, int qnt, int mark,
                                             UnitOfWork& merge, bool lastIdMayRise, bool arrivedWhole);
    void NoteMissingTheme(qint32 themeId, qint32 answerId);
    void MergeBookmarks(ReplyReader& reader, int& bookmarkChangeId);
    // Logs the CMSG or BM block the reader could not read and gives what could be read of it.
    [[nodiscard]] RTakenBlock LogTakenBlock(const ReplyReader& reader, const ProtocolError& error);
    [[nodiscard]] QByteArray DownloadRequest(const QByteArray& selector, int& bookmarkChangeId);

    ClientSettings& settings_;
    TCDM& cdm_;
    UiHost& ui_;
    ActivityState& activity_;
    UnitInet& inet_;
    ImageCache& images_;
    SyncStatus& status_;
    BookmarkSync& bookmarks_;
    ReadMarks& readMarks_;
    SettingsRow settingsRow_;
    MessageStore messages_;
    BookmarkStore storedBookmarks_;
    MissedMessages missed_;
    QString logFolder_;

    QList<qint32> missingThemes_;
    QMultiHash<qint32, qint32> answersWaiting_; // theme -> its answers missed for want of the root
};

} // namespace brevanto
