/*
 * Carries requests to the server over InetConnection and reports every failure through the UI host
 * instead of raising. Each request first passes the connection guard. A GET then checks the
 * system's off-line state, opens a connection with the settings' access and the answer time-out,
 * and streams chunks into a ReplyBody. A POST collects its reply in memory and runs the event
 * queue between chunks. CheckImageContent sends a HEAD on the caller's connection and judges a
 * picture by its Content-Type and Content-Length.
 */
#include "core/net/UnitInet.h"

#include "core/net/InetConnection.h"
#include "core/net/InetReachability.h"
#include "core/net/ReplyBody.h"
#include "core/settings/ClientSettings.h"
#include "core/ui/UiHost.h"

#include <QScopeGuard>
#include <QThread>

namespace brevanto {

namespace {

constexpr qint64 kChunkSize = 1024;
// LEN's value and closing tag must fit within this many bytes after the opening tag.
constexpr qsizetype kLengthWindow = 100;

QString CannotConnectText() { return QStringLiteral("Невозможно соединиться с сервером!"); }
QString NoInternetText() { return QStringLiteral("Не найдено подключение к Интернет!"); }
QString TransferFailedText() { return QStringLiteral("Ошибка передачи данных"); }
QString SpoolFailedText() { return QStringLiteral("Не удалось записать ответ сервера на диск: "); }
QString NoContentTypeText() { return QStringLiteral("Ошибка связи с сервером."); }
QString NoContentTypeText(const QString& systemText)
{
    return QStringLiteral("Ошибка связи с сервером: '") + systemText + u'\'';
}
QString ProgressCaption() { return QStringLiteral("Получено байт: "); }

// The chunk up to its first zero byte.
QByteArrayView BeforeZero(const QByteArray& chunk)
{
    // A zero byte ends the text of this chunk only: the next chunk is taken whole again up to its
    // own zero byte.
    const qsizetype zero = chunk.indexOf('\0');
    return zero < 0 ? QByteArrayView(chunk) : QByteArrayView(chunk).first(zero);
}

// The length the server announces in "<LEN>n</LEN>": the closing tag must follow within
// 100 characters. 0 when there is no such tag or n is not a number.
qint64 AnnouncedLength(QByteArrayView reply)
{
    static const QByteArray open = QByteArrayLiteral("<LEN>");
    static const QByteArray close = QByteArrayLiteral("</LEN>");
    const qsizetype start = reply.indexOf(open);
    if (start < 0)
        return 0;
    // For "<LEN>2048</LEN>" the window starts "2048</LEN>", the close is at 4 and the value is
    // 2048; a value that is not a number or does not fit an int gives 0.
    const QByteArray window = reply.toByteArray().mid(start + open.size(), kLengthWindow);
    const qsizetype end = window.indexOf(close);
    if (end < 0)
        return 0;
    bool ok = false;
    const int value = window.left(end).toInt(&ok);
    return ok ? value : 0;
}

// A body of nothing but blanks is not sent at all; any other goes with one zero byte after it.
std::optional<QByteArray> PostBody(QByteArrayView body)
{
    // A body of only spaces and line ends gives nullopt, so the request carries no body at all.
    if (body.trimmed().isEmpty())
        return std::nullopt;
    QByteArray bytes = body.toByteArray();
    bytes += '\0';
    return bytes;
}

std::optional<qint64> ParseLength(const QByteArray& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // A header that is not a number or is negative counts as no length, which rejects the image.
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

UnitInet::UnitInet(const ClientSettings& settings, UiHost& ui, ConnectAttempt attempt, OfflineQuery offline)
    : settings_(settings)
    , ui_(ui)
    , attempt_(attempt ? std::move(attempt) : ConnectAttempt([] { return true; }))
    , offline_(offline ? std::move(offline) : OfflineQuery(SystemReportsOffline))
{
}

UnitInet::~UnitInet() = default;

bool UnitInet::PassConnectionGuard()
{
    // Once an attempt has succeeded, the callback is not called again; a failed one leaves
    // connectAttempted_ false, so the next request tries again.
    if (!connectAttempted_ && !attempt_()) {
        ui_.ShowMessage(CannotConnectText());
        return false;
    }
    connectAttempted_ = true;
    return true;
}

std::unique_ptr<InetConnection> UnitInet::OpenConnection(const QString& host) const
{
    InetAccess access = InetAccess::FromSettings(settings_);
    // The time-out is read at every open, so SetAnswerTimeout affects only connections opened
    // after it.
    access.answerTimeoutMs = answerTimeoutMs_;
    return InetConnection::Open(access, host);
}

QByteArray UnitInet::InetGet(const QString& host, QByteArrayView path, const TransferProgress& progress)
{
    ReplyBody reply;
    InetGet(host, path, reply, progress);
    return reply.TakeBytes();
}

InetArrival UnitInet::InetGet(const QString& host, QByteArrayView path, ReplyBody& reply,
                              const TransferProgress& progress)
{
    InetArrival arrival;
    if (!PassConnectionGuard())
        return arrival;
    // Nothing can bring the system on-line from here: a system without a network is told so.
    if (offline_()) {
        ui_.ShowError(NoInternetText());
        return arrival;
    }
    const std::unique_ptr<InetConnection> connection = OpenConnection(host);
    std::unique_ptr<InetExchange> exchange
        = connection ? connection->Request(InetVerb::Get, path, InetCaching::Bypass) : nullptr;
    if (!exchange || !exchange->Send(InetInput::Excluded)) {
        ui_.ShowError(CannotConnectText());
        return arrival;
    }
    arrival.Status = exchange->Status();
    QByteArray chunk;
    for (;;) {
        const InetExchange::Read read = exchange->ReadChunk(chunk, kChunkSize, InetInput::Excluded);
        if (read == InetExchange::Read::End) {
            arrival.Ended = true;
            break;
        }
        if (read == InetExchange::Read::Failed) {
            // Qt's own error texts name the URL, query and password included: never shown.
            ui_.ShowError(TransferFailedText());
            break;
        }
        // Received counts the whole chunk, zero bytes and what follows them included, while only
        // the bytes before the first zero reach the body.
        const QByteArrayView bytes = BeforeZero(chunk);
        if (!reply.Append(bytes)) {
            // The file's own error text names the file and the reason, never the request.
            ui_.ShowError(SpoolFailedText() + reply.ErrorText());
            break;
        }
        // LEN is looked for only while nothing has been counted yet, so a tag beyond that chunk is
        // not seen and no progress is reported.
        if (arrival.Received == 0)
            arrival.Announced = AnnouncedLength(bytes);
        if (progress && arrival.Announced != 0)
            progress(ProgressCaption(), arrival.Received + chunk.size(), arrival.Announced);
        arrival.Received += chunk.size();
        QThread::yieldCurrentThread();
    }
    return arrival;
}

QByteArray UnitInet::InetPost(QByteArrayView path, QByteArrayView body, InetDelivery* delivery)
{
    InetDelivery outcome = InetDelivery::NotSent;
    // The guard writes outcome on every return, so an early exit reports NotSent unless outcome
    // was changed before it.
    const auto tell = qScopeGuard([&] {
        if (delivery)
            *delivery = outcome;
    });
    if (!PassConnectionGuard())
        return {};
    const std::unique_ptr<InetConnection> connection = OpenConnection(settings_.Host);
    std::unique_ptr<InetExchange> exchange
        = connection ? connection->Request(InetVerb::Post, path, InetCaching::Allowed, PostBody(body)) : nullptr;
    if (!exchange || !exchange->Send(InetInput::Excluded)) {
        // A failed send that may have reached the server counts as AnswerLost, since the server
        // may have done its work.
        if (exchange && exchange->MayHaveArrived())
            outcome = InetDelivery::AnswerLost;
        ui_.ShowError(CannotConnectText());
        return {};
    }
    QByteArray reply;
    QByteArray chunk;
    InetExchange::Read read = InetExchange::Read::Data;
    while ((read = exchange->ReadChunk(chunk, kChunkSize, InetInput::Allowed)) == InetExchange::Read::Data) {
        reply += BeforeZero(chunk);
        ui_.ProcessEvents(false);
    }
    // A read that fails partway returns the bytes gathered so far with AnswerLost, and no message
    // is shown.
    outcome = read == InetExchange::Read::End ? InetDelivery::Answered : InetDelivery::AnswerLost;
    return reply;
}

bool UnitInet::CheckImageContent(InetConnection& connection, QByteArrayView path)
{
    if (!PassConnectionGuard())
        return false;
    const std::unique_ptr<InetExchange> exchange = connection.Request(InetVerb::Head, path, InetCaching::Allowed);
    if (!exchange || !exchange->Send(InetInput::Excluded))
        return false;
    const std::optional<QByteArray> type = exchange->Header(QByteArrayLiteral("Content-Type"));
    if (!type) {
        const QString systemText = exchange->FinishedErrorText();
        ui_.ShowError(systemText.isEmpty() ? NoContentTypeText() : NoContentTypeText(systemText));
        return false;
    }
    // The prefix is compared without regard to case: "image/png" and "Image/PNG" both pass.
    if (type->left(6).toUpper() != QByteArrayLiteral("IMAGE/"))
        return false;
    const std::optional<QByteArray> lengthText = exchange->Header(QByteArrayLiteral("Content-Length"));
    const std::optional<qint64> length = lengthText ? ParseLength(*lengthText) : std::nullopt;
    if (!length)
        return false;
    // MaxImageSize is in kilobytes and is widened before multiplying: 200 allows up to 204800
    // bytes.
    return settings_.MaxImageSize <= 0 || qint64{settings_.MaxImageSize} * 1024 >= *length;
}

} // namespace brevanto
