#include "core/sync/MessageDownload.h"

#include "core/app/AppInfo.h"
#include "core/net/MessagesReplyCheck.h"
#include "core/net/ReplyBody.h"
#include "core/net/ReplyReader.h"
#include "core/net/RequestStamp.h"
#include "core/net/Requests.h"
#include "core/net/ServerAnswers.h"
#include "core/net/ServerText.h"
#include "core/net/UnitInet.h"
#include "core/reports/ErrorText.h"
#include "core/settings/ClientSettings.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/store/UnitOfWork.h"
#include "core/sync/DownloadedRow.h"
#include "core/sync/GetNextLog.h"
#include "core/sync/MessageMerge.h"
#include "core/sync/SyncContext.h"
#include "core/sync/SyncStatus.h"
#include "core/ui/UiHost.h"

#include <QDate>

namespace brevanto {
namespace {

// The refusal a messages reply carries (see ReadReplyError), found without holding a large body whole.
std::optional<QString> ReadRefusal(ReplyBody& reply)
{
    const qsizetype open = reply.Find("<ERROR>");
    if (open < 0)
        return std::nullopt;
    const QByteArray& bytes = reply.Bytes();
    return ReadReplyError(QByteArray::fromRawData(bytes.constData() + open, bytes.size() - open));
}

} // namespace

MessageDownload::MessageDownload(const SyncContext& context, MessageMerge& merge)
    : settings_(context.Settings)
    , cdm_(context.Cdm)
    , ui_(context.Ui)
    , inet_(context.Inet)
    , status_(context.Status)
    , merge_(merge)
    , settingsRow_(context.Cdm)
    , messages_(context.Cdm)
    , storedBookmarks_(context.Cdm)
    , missed_(context.Cdm)
    , logFolder_(context.LogFolder)
{
}

QByteArray MessageDownload::DownloadRequest(const QByteArray& selector, int& bookmarkChangeId)
{
    DownloadIdentity identity;
    identity.Login = settings_.Login;
    identity.Password = settings_.Password;
    if (!settings_.Login.isEmpty()) {
        identity.LastChangedMsgId = settingsRow_.LastChangedMsgId();
        if (!settings_.Password.isEmpty()) {
            identity.MaxBookmarkId = storedBookmarks_.HighestId();
            identity.LastChangedBookmarkId = settingsRow_.LastChangedBookmarkId();
            bookmarkChangeId = identity.LastChangedBookmarkId;
        }
    }
    return MessagesRequest(selector, identity, ClientVersion(), RequestStamp());
}

DownloadResult MessageDownload::ReceiveMessages(const QByteArray& selector)
{
    if (selector.isEmpty())
        return {};
    int bookmarkChangeId = 0;
    const QByteArray request = DownloadRequest(selector, bookmarkChangeId);
    status_.SetProgressPosition(0);

    // A large reply goes to a file beside the database while it arrives; one that a killed
    // process left there goes first.
    ReplyBody::RemoveStaleFiles(settings_.DBPath);
    ReplyBody reply(settings_.DBPath);
    InetArrival arrival;
    try {
        arrival = inet_.InetGet(settings_.Host, request, reply, status_.ProgressCallback());
    } catch (const std::exception& error) {
        ui_.ShowMessage(QStringLiteral("Не удалось соединиться с сервером.\n\r") + ErrorText(error));
        return {};
    }

    DownloadResult result;
    result.Ran = true;
    if (const std::optional<QString> refusal = ReadRefusal(reply)) {
        if (!refusal->isEmpty())
            ui_.ShowError(QStringLiteral("Ошибка приема сообщений: ") + *refusal);
        return result;
    }

    MessagesReplyCheck check = CheckMessagesReply(arrival, reply);
    if (check.Result != MessagesReplyCheck::Verdict::Foreign) {
        try {
            const MergeOutcome merged = merge_.MergeReply(
                reply, bookmarkChangeId,
                selector.startsWith("THEME_ID=") ? MessageMerge::LastIdRule::Keep : MessageMerge::LastIdRule::Raise,
                check.Result == MessagesReplyCheck::Verdict::Whole);
            result.HighestRead = merged.HighestRead;
            result.Stored = merged.Stored;
            storedMessages_ += merged.Stored;
            if (!merged.Whole && check.Result == MessagesReplyCheck::Verdict::Whole)
                check = {MessagesReplyCheck::Verdict::Cut, ReplyEndsInsideABlockReason()};
            result.Completed = check.Result == MessagesReplyCheck::Verdict::Whole;
        } catch (const std::exception& error) {
            ui_.ShowMessage(QStringLiteral("Обновление базы сообщений не завершилось. Попробуйте еще раз.\n\n")
                            + ErrorText(error));
            return result;
        }
    }
    if (!check.Reason.isEmpty())
        ui_.ShowMessage(IncompleteDownloadText(check.Reason));
    return result;
}

DownloadResult MessageDownload::FirstDownload()
{
    const std::optional<QDate> from = ui_.AskDate(QStringLiteral("Первый запуск"),
                                                QStringLiteral("Выберите дату, начиная с которой загружать сообщения"),
                                                QDate::currentDate());
    if (!from)
        return {};
    const QByteArray reply = inet_.InetGet(settings_.Host, LastChangeRequest(), {});
    if (const std::optional<qint32> lastChange = ReadLastChange(reply))
        settingsRow_.SetLastChangedMsgId(*lastChange);
    return ReceiveMessages(MessagesSelectorFromDate(*from));
}

void MessageDownload::RaiseLastId(qint32 upTo)
{
    if (upTo <= 0)
        return;
    UnitOfWork unit(cdm_.itMain);
    const qint32 stored = messages_.HighestIdUpTo(upTo);
    if (stored > settingsRow_.LastId())
        settingsRow_.SetLastId(stored);
    unit.Commit();
}

void MessageDownload::LogAttempt(qint32 id, const QString& outcome, const QByteArray& raw)
{
    AppendGetNextLog(logFolder_, QStringLiteral("Asked again for a message that could not be stored: ") + outcome, id,
                     DecodeServerText(raw));
}

const QList<qint32>& MessageDownload::MissingThemes() const
{
    return merge_.MissingThemes();
}

void MessageDownload::ClearMissingThemes()
{
    merge_.ClearMissingThemes();
}

void MessageDownload::ReceiveMissingTheme(qint32 themeId)
{
    const DownloadResult download = ReceiveMessages(MessagesSelectorForTheme(themeId));
    if (!download.Completed || messages_.Holds(themeId))
        return;
    const QList<qint32> stillMissed = missed_.Ids();
    if (stillMissed.contains(themeId))
        return;
    UnitOfWork unit(cdm_.itMain);
    const QList<qint32> answers = merge_.AnswersWaitingFor(themeId);
    for (const qint32 id : answers) {
        if (!stillMissed.contains(id) || messages_.Holds(id))
            continue;
        LogAttempt(id, QStringLiteral("its theme is not on the server: given up"), {});
        missed_.Forget(id);
    }
    unit.Commit();
}

void MessageDownload::RefetchMissedMessages(const QList<qint32>& ids)
{
    const QList<qint32> stillMissed = missed_.Ids();
    for (const qint32 id : ids) {
        if (!stillMissed.contains(id))
            continue;
        const QByteArray reply = inet_.InetGet(
            settings_.Host, RefetchMessageRequest(id, settings_.Login, settings_.Password), status_.ProgressCallback());
        if (reply.isEmpty()) {
            LogAttempt(id, QStringLiteral("no reply"), reply);
            return;
        }
        UnitOfWork unit(cdm_.itMain);
        if (ReadReplyError(reply)) {
            LogAttempt(id, QStringLiteral("the server no longer has it"), reply);
            missed_.Forget(id);
            unit.Commit();
            continue;
        }
        ReplyReader reader(reply);
        const RMessageRead read = merge_.ReadNextMessage(reader, 0);
        if (read.Result != RMessageRead::Kind::Message || read.Record.Id != id) {
            LogAttempt(id, read.Result == RMessageRead::Kind::Unreadable ? read.Error : QStringLiteral("no message"),
                       reply);
            continue;
        }
        const RMsgRecord& record = read.Record;
        if (messages_.Holds(record.Id)) {
            LogAttempt(id, QStringLiteral("stored already"), read.RawBlock());
            missed_.Forget(id);
        } else if (record.Id != record.ThemeId && !messages_.Holds(record.ThemeId)) {
            // Its theme's download stores it, and forgets the number then.
            LogAttempt(id, QStringLiteral("its theme is fetched"), read.RawBlock());
            merge_.NoteMissingTheme(record.ThemeId, record.Id);
        } else {
            try {
                messages_.Insert(DownloadedRow(record));
                ++storedMessages_;
                missed_.Forget(id);
                LogAttempt(id, QStringLiteral("stored"), read.RawBlock());
            } catch (const DbError& error) {
                LogAttempt(id, QStringLiteral("cannot be stored: ") + error.Message(), read.RawBlock());
            }
        }
        unit.Commit();
    }
}

} // namespace brevanto
