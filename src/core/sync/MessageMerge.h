#pragma once

#include "core/net/ReplyRecords.h"
#include "core/store/MessageStore.h"
#include "core/store/MissedMessages.h"
#include "core/store/SettingsRow.h"

#include <QByteArray>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>

namespace brevanto {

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

// What a merge read: whether the reply ended where a block ends, the highest message number in it,
// and how many of its messages it stored for good.
struct MergeOutcome final {
    bool Whole = true;
    qint32 HighestRead = 0;
    int Stored = 0;
};

// Merges one messages reply into the store: change records, messages, the members on the board,
// birthdays and the bookmark news. Answers whose theme roots are missing are collected, with the
// themes, for the refresh to fetch.
class MessageMerge final {
public:
    MessageMerge(const SyncContext& context, BookmarkSync& bookmarks, ReadMarks& readMarks);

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

    // The next message block of a reply, fitted to the columns, its pictures pre-loaded as the
    // settings say; an unreadable one is logged to getnext.log.
    [[nodiscard]] RMessageRead ReadNextMessage(ReplyReader& reader, int mark);

    // Themes whose roots the merges of this refresh found missing, in the order met, and the
    // answers that wait for each.
    [[nodiscard]] const QList<qint32>& MissingThemes() const { return missingThemes_; }
    [[nodiscard]] QList<qint32> AnswersWaitingFor(qint32 themeId) const { return answersWaiting_.values(themeId); }
    void NoteMissingTheme(qint32 themeId, qint32 answerId);
    void ClearMissingThemes();

private:
    // What the message phase of a merge leaves for the rest of it.
    struct MessagePhase final {
        bool Ok = true;              // every insert and LAST_ID update succeeded
        bool LastIdMayRise = true;   // false when numbers below the highest stored may still be missing
        bool EndsInsideBlock = false;
        qint32 LastReadId = 0;
        qint32 HighestRead = 0;
        int Stored = 0;              // new rows
        int StoredCommitted = 0;     // new rows up to the last commit point: what a rollback leaves
    };

    // Fits AUTH and SUBJ to their columns, logging what was cut.
    void FitToColumns(RMessageRead& read);
    void RefetchMessage(qint32 messageId);
    void PrefetchImages(const QString& text);
    void ApplyChangeRecords(ReplyReader& reader, UnitOfWork& merge);
    // lastIdMayRise: whether this kind of download may raise LAST_ID at all.
    [[nodiscard]] MessagePhase MergeMessages(ReplyReader& reader, const QSet<qint32>& knownIds, int qnt, int mark,
                                             UnitOfWork& merge, bool lastIdMayRise, bool arrivedWhole);
    void MergeBookmarks(ReplyReader& reader, int& bookmarkChangeId);
    // Logs the CMSG or BM block the reader could not read and gives what could be read of it.
    [[nodiscard]] RTakenBlock LogTakenBlock(const ReplyReader& reader, const ProtocolError& error);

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
    MissedMessages missed_;
    QString logFolder_;

    QList<qint32> missingThemes_;
    QMultiHash<qint32, qint32> answersWaiting_; // theme -> its answers missed for want of the root
};

} // namespace brevanto
