#include "core/sync/MessageMerge.h"

#include "core/board/ImageCache.h"
#include "core/net/ProtocolError.h"
#include "core/net/ReplyBody.h"
#include "core/net/ReplyReader.h"
#include "core/net/Requests.h"
#include "core/net/ServerText.h"
#include "core/net/UnitInet.h"
#include "core/reports/ErrorText.h"
#include "core/settings/ClientSettings.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/store/UnitOfWork.h"
#include "core/sync/BookmarkSync.h"
#include "core/sync/DownloadedRow.h"
#include "core/sync/GetNextLog.h"
#include "core/sync/ImageLinks.h"
#include "core/sync/ReadMarks.h"
#include "core/sync/SyncContext.h"
#include "core/sync/SyncStatus.h"
#include "core/ui/UiHost.h"
#include "core/work/Activity.h"

#include <algorithm>
#include <utility>

namespace brevanto {
namespace {

// The columns AUTHOR and SUBJ hold 50 and 250 characters: a longer value could never be stored,
// and its insert would fail again at every refresh.
constexpr qsizetype kAuthorColumn = 50;
constexpr qsizetype kSubjColumn = 250;

constexpr int kBatchSize = 100;
// How much of a block that never ends goes to the log.
constexpr qsizetype kLoggedTail = 4096;

// A change record or a piece of bookmark news cut off at the reply's end stays in it unread.
bool HoldsUnendedBlock(const QByteArray& rest)
{
    return rest.contains("<CMSG>") || rest.contains("<BM>");
}

QString NameList(QString names)
{
    return names.replace(u',', QStringLiteral(", "));
}

// GROUP_NAME and DESCR hold 100 and 250 characters: a longer value could never be stored.
QString OverLongBookmark(const RBookmarkNews& news)
{
    if (news.Descr.size() > 250)
        return QStringLiteral("DESCR is longer than 250 characters");
    if (news.Group.size() > 100)
        return QStringLiteral("GROUP is longer than 100 characters");
    return {};
}

} // namespace

MessageMerge::MessageMerge(const SyncContext& context, BookmarkSync& bookmarks, ReadMarks& readMarks)
    : settings_(context.Settings)
    , cdm_(context.Cdm)
    , ui_(context.Ui)
    , activity_(context.State)
    , inet_(context.Inet)
    , images_(context.Images)
    , status_(context.Status)
    , bookmarks_(bookmarks)
    , readMarks_(readMarks)
    , settingsRow_(context.Cdm)
    , messages_(context.Cdm)
    , missed_(context.Cdm)
    , logFolder_(context.LogFolder)
{
}

RTakenBlock MessageMerge::LogTakenBlock(const ReplyReader& reader, const ProtocolError& error)
{
    RTakenBlock taken = reader.LastBlock();
    AppendGetNextLog(logFolder_, error.Message(), taken.Id, DecodeServerText(taken.Raw));
    return taken;
}

// Looks theme roots up once each: a root found or stored during this merge stays stored until its
// end, since change records, the only deletions, come before the messages.
class ThemeRoots final {
public:
    explicit ThemeRoots(MessageStore& messages)
        : messages_(messages)
    {
    }

    [[nodiscard]] bool Stored(qint32 themeId)
    {
        if (known_.contains(themeId))
            return true;
        const bool found = messages_.Holds(themeId);
        if (found)
            known_.insert(themeId);
        return found;
    }

    void Add(qint32 themeId) { known_.insert(themeId); }

private:
    MessageStore& messages_;
    QSet<qint32> known_;
};

MergeOutcome MessageMerge::MergeReply(const QByteArray& reply, int& bookmarkChangeId, LastIdRule rule,
                                         bool arrivedWhole)
{
    ReplyBody body = ReplyBody::FromBytes(reply);
    return MergeReply(body, bookmarkChangeId, rule, arrivedWhole);
}

MergeOutcome MessageMerge::MergeReply(ReplyBody& reply, int& bookmarkChangeId, LastIdRule rule, bool arrivedWhole)
{
    ReplyReader reader(reply.Bytes(), reply.Passage());

    const int qnt = reader.ReadQuantity();
    status_.SetProgress(0, qnt);
    status_.SetPanelText(SyncStatus::kMergePanel, QStringLiteral("Получено сообщений ") + QString::number(qnt));

    const int last = settingsRow_.LastId();
    const QSet<qint32> knownIds = last != 0 ? messages_.IdsAbove(last) : QSet<qint32>();

    const int mark = reader.ReadMark();

    // What earlier steps left uncommitted is theirs: the merge's rollback must not take it.
    if (cdm_.itMain.InTransaction())
        cdm_.itMain.Commit();
    // A failed insert or LAST_ID update (ok false) rolls the merge back to its last commit point.
    // Any other error leaves the merge's work pending; the next merge commits it above first.
    UnitOfWork merge(cdm_.itMain, UnitOfWork::Unfinished::LeavePending);

    ApplyChangeRecords(reader, merge);

    MessagePhase phase = MergeMessages(reader, knownIds, qnt, mark, merge, rule == LastIdRule::Raise, arrivedWhole);

    const QString users = NameList(reader.ReadUsers());
    if (!users.isEmpty())
        status_.SetOnBoard(users);
    QString days = NameList(reader.ReadBirthdays());
    if (!days.isEmpty())
        days.prepend(QStringLiteral("Сегодня день рождения у "));
    status_.SetBirthDays(days);

    const int maxId = messages_.HighestId();
    if (maxId != 0 && phase.LastIdMayRise) {
        settings_.LastMsg = maxId;
        try {
            settingsRow_.SetLastId(maxId);
        } catch (const DbError&) {
            phase.Ok = false;
        }
    }

    if (mark != 0)
        messages_.MarkReadUpTo(mark);

    if (phase.Ok)
        merge.Commit();
    else
        merge.Rollback();

    MergeBookmarks(reader, bookmarkChangeId);

    messages_.UpdateThemeDates();

    if (phase.LastReadId != 0)
        settings_.LastMsg = phase.LastReadId;

    if (settings_.MarkReaded && activity_.Current() != Activity::AutoRefresh)
        readMarks_.SendReadMark();

    ui_.ProcessEvents(false);
    return {!phase.EndsInsideBlock && !HoldsUnendedBlock(reader.RemainingText()), phase.HighestRead,
            phase.Ok ? phase.Stored : phase.StoredCommitted};
}

void MessageMerge::ApplyChangeRecords(ReplyReader& reader, UnitOfWork& merge)
{
    while (true) {
        std::optional<RChangeRecord> change;
        try {
            change = reader.NextChange();
        } catch (const ProtocolError& error) {
            // One record that cannot be read must not stop every later refresh: it is logged,
            // and its change number, when readable, is counted past.
            const RTakenBlock taken = LogTakenBlock(reader, error);
            if (taken.ChangeId) {
                settingsRow_.RaiseLastChangedMsgId(*taken.ChangeId);
                merge.CommitPoint();
            }
            continue;
        }
        if (!change)
            break;
        if (change->Type == RChangeRecord::Kind::Deleted)
            messages_.Delete(*change->MessageId);
        else if (change->Type == RChangeRecord::Kind::Updated && change->MessageId)
            RefetchMessage(*change->MessageId);
        settingsRow_.RaiseLastChangedMsgId(change->ChangeId);
        // Each change record is committed with its change number.
        merge.CommitPoint();
    }
}

MessageMerge::MessagePhase MessageMerge::MergeMessages(ReplyReader& reader, const QSet<qint32>& knownIds,
                                                            int qnt, int mark, UnitOfWork& merge, bool lastIdMayRise,
                                                            bool arrivedWhole)
{
    MessagePhase phase;
    ThemeRoots roots(messages_);
    const QList<qint32> missedList = missed_.Ids();
    const QSet<qint32> missed(missedList.cbegin(), missedList.cend());
    // LAST_ID goes with a batch only while the reply comes in ascending numbers and nothing waits
    // for a root: otherwise a number below it could still be missing when the merge breaks off.
    bool ascending = true;
    qint32 previousId = 0;
    QList<RMsgRecord> waitingForRoot;
    int count = 0;
    int blocks = 0;
    int stored = 0;

    const auto store = [&](const RMsgRecord& record) {
        try {
            messages_.Insert(DownloadedRow(record));
            ++stored;
            if (record.Id == record.ThemeId)
                roots.Add(record.Id);
            if (missed.contains(record.Id))
                missed_.Forget(record.Id);
        } catch (const DbError&) {
            phase.Ok = false;
        }
        ++count;

        if (phase.Ok && count % kBatchSize == 0) {
            if (lastIdMayRise && ascending && waitingForRoot.isEmpty()) {
                try {
                    settingsRow_.SetLastId(record.Id);
                } catch (const DbError&) {
                    phase.Ok = false;
                }
            }
            if (phase.Ok) {
                merge.CommitPoint();
                phase.StoredCommitted = stored;
            }
        }

        status_.ShowMergeProgress(count, qnt);
        ui_.ProcessEvents(false);
    };

    while (true) {
        const RMessageRead read = ReadNextMessage(reader, mark);
        if (read.Result == RMessageRead::Kind::End)
            break;
        ++blocks;
        if (read.Result == RMessageRead::Kind::Unreadable) {
            // Skipped now, asked for again by its number at the next refreshes.
            if (read.Record.Id > 0)
                missed_.Remember(read.Record.Id);
            continue;
        }
        const RMsgRecord& record = read.Record;
        phase.LastReadId = record.Id;
        phase.HighestRead = std::max(phase.HighestRead, record.Id);
        if (record.Id <= previousId)
            ascending = false;
        previousId = record.Id;
        if (knownIds.contains(record.Id)) {
            if (missed.contains(record.Id))
                missed_.Forget(record.Id);
            continue;
        }
        // An answer may come before its root in the same reply: it waits for the reply's end.
        if (record.Id != record.ThemeId && !roots.Stored(record.ThemeId)) {
            waitingForRoot.append(record);
            continue;
        }
        store(record);
    }
    const QList<RMsgRecord> answers = std::exchange(waitingForRoot, {});
    for (const RMsgRecord& record : answers) {
        if (roots.Stored(record.ThemeId)) {
            store(record);
            continue;
        }
        // Its theme's download stores it; should that fail, LAST_ID may still pass it, so it is
        // asked for again by its number at the next refreshes.
        NoteMissingTheme(record.ThemeId, record.Id);
        missed_.Remember(record.Id);
    }
    // A reply cut inside a block (a broken transfer, a zero byte) leaves a block that never ends:
    // it is logged like an unreadable one, so that the loss is seen.
    const QByteArray rest = reader.RemainingText();
    const qsizetype open = rest.indexOf("<MSG>");
    if (open >= 0)
        AppendGetNextLog(logFolder_, QStringLiteral("The reply ends inside a message block"), 0,
                         DecodeServerText(rest.mid(open, kLoggedTail)));
    phase.EndsInsideBlock = open >= 0;
    phase.Stored = stored;
    phase.LastIdMayRise = lastIdMayRise && (ascending || (arrivedWhole && open < 0 && blocks >= qnt));
    return phase;
}

void MessageMerge::MergeBookmarks(ReplyReader& reader, int& bookmarkChangeId)
{
    // An error raised by one piece of news leaves the earlier ones pending, as in the merge above.
    UnitOfWork news(cdm_.itMain, UnitOfWork::Unfinished::LeavePending);
    bool ok = false;
    while (true) {
        std::optional<RBookmarkNews> bookmark;
        try {
            bookmark = reader.NextBookmark();
        } catch (const ProtocolError& error) {
            bookmarks_.CountChange(LogTakenBlock(reader, error).ChangeId, bookmarkChangeId);
            ok = true;
            continue;
        }
        if (!bookmark)
            break;
        if (const QString overLong = OverLongBookmark(*bookmark); !overLong.isEmpty()) {
            const RTakenBlock taken = reader.LastBlock();
            AppendGetNextLog(logFolder_, overLong, taken.Id, DecodeServerText(taken.Raw));
            bookmarks_.CountChange(bookmark->ChangeId, bookmarkChangeId);
            ok = true;
            continue;
        }
        ok = bookmarks_.MergeBookmark(*bookmark, bookmarkChangeId);
        if (!ok)
            break;
    }
    // A reply without bookmark news rolls back nothing: the merge above has just ended its unit.
    if (ok)
        news.Commit();
    else
        news.Rollback();
}

RMessageRead MessageMerge::ReadNextMessage(ReplyReader& reader, int mark)
{
    RMessageRead read = reader.NextMessage();
    if (read.Result == RMessageRead::Kind::Message)
        FitToColumns(read);
    if (read.Result == RMessageRead::Kind::Message && settings_.LoadImages
        && (settings_.LoadReadMsgImages || read.Record.Id > mark)) {
        try {
            PrefetchImages(read.Record.Text);
        } catch (const std::exception& error) {
            // The message is stored all the same, without its picture in the cache.
            AppendGetNextLog(logFolder_, QStringLiteral("A picture could not be pre-loaded: ") + ErrorText(error),
                             read.Record.Id, DecodeServerText(read.RawBlock()));
        }
    }
    if (read.Result == RMessageRead::Kind::Unreadable)
        AppendGetNextLog(logFolder_, read.Error, read.Record.Id, DecodeServerText(read.RawBlock()));
    return read;
}

void MessageMerge::FitToColumns(RMessageRead& read)
{
    const auto fit = [&](QString& value, qsizetype column, const char* field) {
        if (value.size() <= column)
            return;
        AppendGetNextLog(logFolder_,
                         QStringLiteral("%1 is longer than %2 characters: stored cut to them")
                             .arg(QString::fromLatin1(field))
                             .arg(column),
                         read.Record.Id, DecodeServerText(read.RawBlock()));
        value.truncate(column);
    };
    fit(read.Record.Author, kAuthorColumn, "AUTH");
    fit(read.Record.Subj, kSubjColumn, "SUBJ");
}

void MessageMerge::NoteMissingTheme(qint32 themeId, qint32 answerId)
{
    if (!missingThemes_.contains(themeId))
        missingThemes_.append(themeId);
    answersWaiting_.insert(themeId, answerId);
}

void MessageMerge::ClearMissingThemes()
{
    missingThemes_.clear();
    answersWaiting_.clear();
}

void MessageMerge::PrefetchImages(const QString& text)
{
    for (const ImageLink& link : LinkedImages(text)) {
        QByteArray scratch;
        (void)images_.DownloadImage(link.Host, link.Path, scratch, true, status_.ProgressCallback());
    }
}

void MessageMerge::RefetchMessage(qint32 messageId)
{
    const QByteArray reply = inet_.InetGet(
        settings_.Host, RefetchMessageRequest(messageId, settings_.Login, settings_.Password), status_.ProgressCallback());
    ReplyReader reader(reply);
    const RMessageRead read = ReadNextMessage(reader, 0);
    if (read.Result != RMessageRead::Kind::Message)
        return;
    try {
        messages_.Replace(messageId, DownloadedRow(read.Record));
    } catch (const DbError&) {
        // The local message stays as it was.
    }
}

} // namespace brevanto
