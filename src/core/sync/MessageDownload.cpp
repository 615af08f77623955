#include "core/sync/MessageDownload.h"

#include "core/app/Activity.h"
#include "core/app/AppInfo.h"
#include "core/app/ClientSettings.h"
#include "core/app/UiHost.h"
#include "core/board/ImageCache.h"
#include "core/net/UnitInet.h"
#include "core/net/ReplyReader.h"
#include "core/net/RequestStamp.h"
#include "core/net/Requests.h"
#include "core/net/ServerAnswers.h"
#include "core/net/ServerText.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/sync/DownloadedRow.h"
#include "core/sync/GetNextLog.h"
#include "core/sync/ImageLinks.h"
#include "core/sync/SyncContext.h"
#include "core/app/ErrorText.h"
#include "core/sync/SyncStatus.h"

#include <QDate>

#include <utility>

namespace brevanto {
namespace {

// The columns AUTHOR and SUBJ hold 50 and 250 characters: a longer value could never be stored,
// and its insert would fail again at every refresh.
QString OverLongField(const RMsgRecord& record)
{
    if (record.Author.size() > 50)
        return QStringLiteral("AUTH is longer than 50 characters");
    if (record.Subj.size() > 250)
        return QStringLiteral("SUBJ is longer than 250 characters");
    return {};
}

} // namespace

MessageDownload::MessageDownload(const SyncContext& context, BookmarkSync& bookmarks, ReadMarks& readMarks)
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
    , storedBookmarks_(context.Cdm)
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

    QByteArray reply;
    try {
        reply = inet_.InetGet(settings_.Host, request, status_.ProgressCallback());
    } catch (const std::exception& error) {
        ui_.ShowMessage(QStringLiteral("Не удалось соединиться с сервером.\n\r") + ErrorText(error));
        return {};
    }

    if (const std::optional<QString> refusal = ReadReplyError(reply)) {
        if (!refusal->isEmpty())
            ui_.ShowError(QStringLiteral("Ошибка приема сообщений: ") + *refusal);
        reply.clear();
    }

    DownloadResult result;
    result.Ran = true;
    if (!reply.isEmpty()) {
        try {
            MergeReply(reply, bookmarkChangeId);
            result.Completed = true;
        } catch (const std::exception& error) {
            ui_.ShowMessage(QStringLiteral("Обновление базы сообщений не завершилось. Попробуйте еще раз.\n\n")
                            + ErrorText(error));
        }
    }
    return result;
}

void MessageDownload::FirstDownload()
{
    const std::optional<QDate> from = ui_.AskDate(QStringLiteral("Первый запуск"),
                                                QStringLiteral("Выберите дату, начиная с которой загружать сообщения"),
                                                QDate::currentDate());
    if (!from)
        return;
    const QByteArray reply = inet_.InetGet(settings_.Host, LastChangeRequest(), {});
    if (const std::optional<qint32> lastChange = ReadLastChange(reply))
        settingsRow_.SetLastChangedMsgId(*lastChange);
    ReceiveMessages(MessagesSelectorFromDate(*from));
}

RMessageRead MessageDownload::ReadNextMessage(ReplyReader& reader, int mark)
{
    RMessageRead read = reader.NextMessage();
    if (read.Result == RMessageRead::Kind::Message) {
        const QString overLong = OverLongField(read.Record);
        if (!overLong.isEmpty()) {
            read.Result = RMessageRead::Kind::Unreadable;
            read.Error = overLong;
        }
    }
    if (read.Result == RMessageRead::Kind::Message && settings_.LoadImages
        && (settings_.LoadReadMsgImages || read.Record.Id > mark)) {
        try {
            PrefetchImages(read.Record.Text);
        } catch (const std::exception& error) {
            read.Result = RMessageRead::Kind::Unreadable;
            read.Error = ErrorText(error);
        }
    }
    if (read.Result == RMessageRead::Kind::Unreadable)
        AppendGetNextLog(logFolder_, read.Error, read.Record.Id, DecodeServerText(read.RawBlock));
    return read;
}

void MessageDownload::PrefetchImages(const QString& text)
{
    for (const ImageLink& link : LinkedImages(text)) {
        QByteArray scratch;
        (void)images_.DownloadImage(link.Host, link.Path, scratch, true, status_.ProgressCallback());
    }
}

void MessageDownload::RefetchMessage(qint32 messageId)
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
