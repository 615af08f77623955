#include "core/sync/SyncEngine.h"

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
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/sync/GetNextLog.h"
#include "core/sync/ImageLinks.h"
#include "core/sync/SyncBoard.h"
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

SyncEngine::SyncEngine(ClientSettings& settings, TCDM& cdm, UiHost& ui, ActivityState& activity, UnitInet& inet,
                       ImageCache& images, SyncBoard& board, QString logFolder, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , cdm_(cdm)
    , ui_(ui)
    , activity_(activity)
    , inet_(inet)
    , images_(images)
    , board_(board)
    , logFolder_(std::move(logFolder))
    , status_(new SyncStatus(this))
{
}

SyncEngine::~SyncEngine() = default;

QByteArray SyncEngine::DownloadRequest(const QByteArray& selector, int& bookmarkChangeId)
{
    DownloadIdentity identity;
    identity.Login = settings_.Login;
    identity.Password = settings_.Password;
    if (!settings_.Login.isEmpty()) {
        identity.LastChangedMsgId =
            QueryValue(cdm_, QStringLiteral("select coalesce(last_changed_msg_id, 0) as id from settings where id = 1"))
                .toInt();
        if (!settings_.Password.isEmpty()) {
            identity.MaxBookmarkId =
                QueryValue(cdm_, QStringLiteral("SELECT coalesce(max(id), 0) as id FROM bookmarks")).toInt();
            identity.LastChangedBookmarkId =
                QueryValue(cdm_, QStringLiteral("SELECT coalesce(last_changed_bookmark_id, 0) FROM settings WHERE ID=1"))
                    .toInt();
            bookmarkChangeId = identity.LastChangedBookmarkId;
        }
    }
    return MessagesRequest(selector, identity, ClientVersion(), RequestStamp());
}

bool SyncEngine::ReceiveMessages(const QByteArray& selector)
{
    if (selector.isEmpty())
        return false;
    int bookmarkChangeId = 0;
    const QByteArray request = DownloadRequest(selector, bookmarkChangeId);
    status_->SetProgressPosition(0);

    QByteArray reply;
    try {
        reply = inet_.InetGet(settings_.Host, request, status_->ProgressCallback());
    } catch (const std::exception& error) {
        ui_.ShowMessage(QStringLiteral("Не удалось соединиться с сервером.\n\r") + ErrorText(error));
        return false;
    }

    if (const std::optional<QString> refusal = ReadReplyError(reply)) {
        if (!refusal->isEmpty())
            ui_.ShowError(QStringLiteral("Ошибка приема сообщений: ") + *refusal);
        reply.clear();
    }

    if (!reply.isEmpty()) {
        try {
            MergeReply(reply, bookmarkChangeId);
        } catch (const std::exception& error) {
            ui_.ShowMessage(QStringLiteral("Обновление базы сообщений не завершилось. Попробуйте еще раз.\n\n")
                            + ErrorText(error));
        }
    }
    return true;
}

void SyncEngine::FirstDownload()
{
    const std::optional<QDate> from = ui_.AskDate(QStringLiteral("Первый запуск"),
                                                QStringLiteral("Выберите дату, начиная с которой загружать сообщения"),
                                                QDate::currentDate());
    if (!from)
        return;
    const QByteArray reply = inet_.InetGet(settings_.Host, LastChangeRequest(), {});
    if (const std::optional<qint32> lastChange = ReadLastChange(reply))
        ExecParams(cdm_, QStringLiteral("UPDATE SETTINGS SET LAST_CHANGED_MSG_ID=:ID"), {*lastChange}, false);
    ReceiveMessages(MessagesSelectorFromDate(*from));
}

RMessageRead SyncEngine::ReadNextMessage(ReplyReader& reader, int mark)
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

void SyncEngine::PrefetchImages(const QString& text)
{
    for (const ImageLink& link : LinkedImages(text)) {
        QByteArray scratch;
        (void)images_.DownloadImage(link.Host, link.Path, scratch, true, status_->ProgressCallback());
    }
}

void SyncEngine::RefetchMessage(qint32 messageId)
{
    const QByteArray reply = inet_.InetGet(
        settings_.Host, RefetchMessageRequest(messageId, settings_.Login, settings_.Password), status_->ProgressCallback());
    ReplyReader reader(reply);
    const RMessageRead read = ReadNextMessage(reader, 0);
    if (read.Result != RMessageRead::Kind::Message)
        return;
    const RMsgRecord& record = read.Record;
    try {
        ExecParams(cdm_,
                   QStringLiteral("update messages set ID = :ID, PARENT_ID = :PARENT_ID, THEME_ID = :THEME_ID, "
                                  "AUTHOR = :AUTHOR, MESSAGE_DATE = :dt, subj = :sbj, text = :txt where id = :MID"),
                   {record.Id, record.ParentId, record.ThemeId, record.Author, record.Date, record.Subj, record.Text,
                    messageId},
                   false);
    } catch (const DbError&) {
        // The local message stays as it was.
    }
}

} // namespace brevanto
