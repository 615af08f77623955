#include "core/sync/SyncEngine.h"

#include "core/app/Activity.h"
#include "core/app/ClientSettings.h"
#include "core/app/UiHost.h"
#include "core/net/ReplyReader.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/net/ServerText.h"
#include "core/sync/GetNextLog.h"
#include "core/sync/SyncStatus.h"

namespace brevanto {
namespace {

constexpr int kBatchSize = 100;
// How much of a block that never ends goes to the log.
constexpr qsizetype kLoggedTail = 4096;

QSet<qint32> MessagesAbove(TCDM& cdm, int last)
{
    QSet<qint32> ids;
    SqlQuery& query = cdm.iqMessagesFromId;
    query.ParamByName(QStringLiteral("ID")).SetValue(last);
    query.Open();
    try {
        for (; !query.Eof(); query.Next())
            ids.insert(query.Field(0).toInt());
    } catch (...) {
        query.Close();
        throw;
    }
    query.Close();
    return ids;
}

void InsertMessage(TCDM& cdm, const RMsgRecord& record)
{
    SqlQuery& insert = cdm.iqInsertMessage;
    insert.ParamByName(QStringLiteral("ID")).SetValue(record.Id);
    insert.ParamByName(QStringLiteral("PARENT_ID")).SetValue(record.ParentId);
    insert.ParamByName(QStringLiteral("THEME_ID")).SetValue(record.ThemeId);
    insert.ParamByName(QStringLiteral("AUTHOR")).SetValue(record.Author);
    insert.ParamByName(QStringLiteral("DATE")).SetValue(record.Date);
    insert.ParamByName(QStringLiteral("SUBJ")).SetValue(record.Subj);
    insert.ParamByName(QStringLiteral("TEXT")).SetValue(record.Text);
    insert.ParamByName(QStringLiteral("IS_ANSWER")).SetValue(QStringLiteral("F"));
    insert.ParamByName(QStringLiteral("READED")).SetValue(QStringLiteral("F"));
    insert.ExecSQL();
}

QString NameList(QString names)
{
    return names.replace(u',', QStringLiteral(", "));
}

} // namespace

// Looks theme roots up once each: a root found or stored during this merge stays stored until its
// end, since change records, the only deletions, come before the messages.
class ThemeRoots final {
public:
    explicit ThemeRoots(TCDM& cdm)
        : lookup_(cdm.idMain)
    {
        lookup_.SetSQL(QStringLiteral("select coalesce(id, 0) as id from messages where id = :ID"));
    }

    [[nodiscard]] bool Stored(qint32 themeId)
    {
        if (known_.contains(themeId))
            return true;
        lookup_.ParamByName(QStringLiteral("ID")).SetValue(themeId);
        lookup_.Open();
        const bool found = !lookup_.Eof() && lookup_.Field(0).toInt() != 0;
        lookup_.Close();
        if (found)
            known_.insert(themeId);
        return found;
    }

    void Add(qint32 themeId) { known_.insert(themeId); }

private:
    SqlQuery lookup_;
    QSet<qint32> known_;
};

void SyncEngine::MergeReply(const QByteArray& reply, int& bookmarkChangeId)
{
    ReplyReader reader(reply);

    const int qnt = reader.ReadQuantity();
    status_->SetProgress(0, qnt);
    status_->SetPanelText(SyncStatus::kMergePanel, QStringLiteral("Получено сообщений ") + QString::number(qnt));

    const int last =
        QueryValue(cdm_, QStringLiteral("select coalesce(last_id, 0) as id from settings where id = 1")).toInt();
    const QSet<qint32> knownIds = last != 0 ? MessagesAbove(cdm_, last) : QSet<qint32>();

    const int mark = reader.ReadMark();

    if (cdm_.itMain.InTransaction())
        cdm_.itMain.Commit();
    bool ok = true;

    ApplyChangeRecords(reader);

    qint32 lastReadId = 0;
    MergeMessages(reader, knownIds, qnt, mark, lastReadId, ok);

    const QString users = NameList(reader.ReadUsers());
    if (!users.isEmpty())
        status_->SetOnBoard(users);
    QString days = NameList(reader.ReadBirthdays());
    if (!days.isEmpty())
        days.prepend(QStringLiteral("Сегодня день рождения у "));
    status_->SetBirthDays(days);

    const int maxId = QueryValue(cdm_, QStringLiteral("SELECT coalesce(max(id), 0) FROM messages")).toInt();
    if (maxId != 0) {
        settings_.LastMsg = maxId;
        try {
            ExecSql(cdm_, QStringLiteral("update settings set last_id = %1 where id = 1").arg(maxId), false);
        } catch (const DbError&) {
            ok = false;
        }
    }

    if (mark != 0)
        ExecSql(cdm_, QStringLiteral("UPDATE messages SET readed='T' WHERE id <= %1 and readed ='F'").arg(mark), false);

    if (cdm_.itMain.InTransaction()) {
        if (ok)
            cdm_.itMain.Commit();
        else
            cdm_.itMain.Rollback();
    }

    MergeBookmarks(reader, bookmarkChangeId);

    ExecSql(cdm_, QStringLiteral("execute procedure update_messages"), false);

    if (lastReadId != 0)
        settings_.LastMsg = lastReadId;

    if (settings_.MarkReaded && activity_.Current() != Activity::AutoRefresh)
        SendReadMark();

    ui_.ProcessEvents(false);
}

void SyncEngine::ApplyChangeRecords(ReplyReader& reader)
{
    while (const std::optional<RChangeRecord> change = reader.NextChange()) {
        if (change->Type == RChangeRecord::Kind::Deleted)
            ExecSql(cdm_, QStringLiteral("DELETE FROM MESSAGES WHERE ID=%1").arg(*change->MessageId), false);
        else if (change->Type == RChangeRecord::Kind::Updated && change->MessageId)
            RefetchMessage(*change->MessageId);
        // The stored change number only grows; a null one counts as none.
        ExecSql(cdm_,
                QStringLiteral("UPDATE settings SET last_changed_msg_id=%1 "
                               "WHERE id = 1 AND (last_changed_msg_id IS NULL OR last_changed_msg_id < %1)")
                    .arg(change->ChangeId),
                true);
    }
}

void SyncEngine::MergeMessages(ReplyReader& reader, const QSet<qint32>& knownIds, int qnt, int mark,
                               qint32& lastReadId, bool& ok)
{
    ThemeRoots roots(cdm_);
    int count = 0;
    while (true) {
        const RMessageRead read = ReadNextMessage(reader, mark);
        if (read.Result == RMessageRead::Kind::End)
            break;
        if (read.Result == RMessageRead::Kind::Unreadable)
            continue;
        const RMsgRecord& record = read.Record;
        lastReadId = record.Id;
        if (knownIds.contains(record.Id))
            continue;
        if (record.Id != record.ThemeId && !roots.Stored(record.ThemeId)) {
            if (!missingThemes_.contains(record.ThemeId))
                missingThemes_.append(record.ThemeId);
            continue;
        }

        try {
            InsertMessage(cdm_, record);
            if (record.Id == record.ThemeId)
                roots.Add(record.Id);
        } catch (const DbError&) {
            ok = false;
        }
        ++count;

        if (ok && count % kBatchSize == 0) {
            try {
                ExecSql(cdm_, QStringLiteral("update settings set last_id = %1 where id = 1").arg(record.Id), false);
            } catch (const DbError&) {
                ok = false;
            }
            if (ok)
                cdm_.itMain.Commit();
        }

        status_->SetPanelText(SyncStatus::kMergePanel, QStringLiteral("Обработано ") + QString::number(count)
                                                             + QStringLiteral(" из ") + QString::number(qnt));
        status_->SetProgressPosition(count);
        ui_.ProcessEvents(false);
    }
    // A reply cut inside a block (a broken transfer, a zero byte) leaves a block that never ends:
    // it is logged like an unreadable one, so that the loss is seen.
    const QByteArray rest = reader.RemainingText();
    const qsizetype open = rest.indexOf("<MSG>");
    if (open >= 0)
        AppendGetNextLog(logFolder_, QStringLiteral("The reply ends inside a message block"), 0,
                         DecodeServerText(rest.mid(open, kLoggedTail)));
}

void SyncEngine::MergeBookmarks(ReplyReader& reader, int& bookmarkChangeId)
{
    bool ok = false;
    while (const std::optional<RBookmarkNews> news = reader.NextBookmark()) {
        ok = MergeBookmark(*news, bookmarkChangeId);
        if (!ok)
            break;
    }
    if (cdm_.itMain.InTransaction()) {
        if (ok)
            cdm_.itMain.Commit();
        else
            cdm_.itMain.Rollback();
    }
}

} // namespace brevanto
