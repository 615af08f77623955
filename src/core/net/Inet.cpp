#include "net/Inet.h"

#include "app/ClientSettings.h"
#include "app/UiHost.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace brevanto {
namespace {

constexpr qsizetype kChunk = 1024;
constexpr int kTimeoutMs = 15000;
const QByteArray kAgent = "BrevantoClient";

QString ConnectFailure() { return QStringLiteral("Невозможно соединиться с сервером!"); }

// The number between "<LEN>" and "</LEN>" within the first chunk; 0 when there is none.
qint64 DeclaredLength(const QByteArray& firstChunk)
{
    const qsizetype open = firstChunk.indexOf("<LEN>");
    if (open < 0)
        return 0;
    const QByteArray window = firstChunk.mid(open + 5, 100);
    const qsizetype close = window.indexOf("</LEN>");
    if (close < 0)
        return 0;
    bool ok = false;
    const qint64 length = window.left(close).toLongLong(&ok);
    return ok ? length : 0;
}

QByteArray CutAtZero(const QByteArray& chunk)
{
    const qsizetype zero = chunk.indexOf('\0');
    return zero < 0 ? chunk : chunk.left(zero);
}

} // namespace

struct Inet::Outcome {
    bool Connected = false;  // a reply came back (any status)
    bool ReadFailed = false; // the connection broke while the reply was read
    int Status = 0;
    QByteArray ContentType;
    qint64 ContentLength = -1;
};

Inet::Inet(const ClientSettings& settings, UiHost& ui)
    : settings_(settings)
    , ui_(ui)
    , manager_(std::make_unique<QNetworkAccessManager>())
{
}

Inet::~Inet() = default;

void Inet::ApplyProxy()
{
    if (settings_.UseIESettings) {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        manager_->setProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        return;
    }
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    if (!settings_.ProxyName.isEmpty() && settings_.ProxyPort != -1)
        manager_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, settings_.ProxyName,
                                         static_cast<quint16>(settings_.ProxyPort)));
    else
        manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

Inet::Outcome Inet::Exchange(const QByteArray& verb, const QString& host, const QByteArray& path,
                             const QByteArray* body, bool excludeUserInput, const ChunkSink& sink)
{
    ApplyProxy();
    Outcome outcome;
    const QUrl url = QUrl::fromEncoded("http://" + host.toLatin1() + path, QUrl::TolerantMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, kAgent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTimeoutMs);
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));

    bool credentialsGiven = false;
    const QMetaObject::Connection proxyAuth = QObject::connect(
        manager_.get(), &QNetworkAccessManager::proxyAuthenticationRequired, manager_.get(),
        [&](const QNetworkProxy&, QAuthenticator* authenticator) {
            // Given once: answering again with the same credentials would be asked for ever.
            if (credentialsGiven || settings_.ProxyUser.trimmed().isEmpty())
                return;
            credentialsGiven = true;
            authenticator->setUser(settings_.ProxyUser);
            authenticator->setPassword(settings_.ProxyPassword);
        });

    QNetworkReply* reply = body ? manager_->sendCustomRequest(request, verb, *body)
                                : manager_->sendCustomRequest(request, verb);
    QEventLoop loop;
    QByteArray pending;
    auto drain = [&](bool all) {
        pending += reply->readAll();
        while (pending.size() >= kChunk || (all && !pending.isEmpty())) {
            const QByteArray chunk = pending.left(kChunk);
            pending.remove(0, chunk.size());
            sink(chunk);
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] { drain(false); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(excludeUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    drain(true);
    QObject::disconnect(proxyAuth);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    outcome.Status = status.isValid() ? status.toInt() : 0;
    outcome.Connected = status.isValid();
    outcome.ReadFailed = outcome.Connected && reply->error() != QNetworkReply::NoError
        && reply->error() < QNetworkReply::ContentAccessDenied;
    outcome.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    outcome.ContentLength = length.isValid() ? length.toLongLong() : -1;
    if (outcome.Status == 407 || outcome.Status == 401)
        outcome.Connected = false;
    delete reply;
    return outcome;
}

QByteArray Inet::InetGet(const QString& host, const QByteArray& path, const TransferProgress& progress)
{
    QByteArray result;
    qint64 received = 0;
    qint64 expected = 0;
    const Outcome outcome = Exchange("GET", host, path, nullptr, true, [&](const QByteArray& chunk) {
        result += CutAtZero(chunk);
        if (received == 0)
            expected = DeclaredLength(result);
        received += chunk.size();
        if (progress && expected != 0)
            progress(QStringLiteral("Получено байт: "), received, expected);
    });
    if (!outcome.Connected) {
        ui_.ShowError(ConnectFailure());
        return {};
    }
    if (outcome.ReadFailed)
        ui_.ShowError(QStringLiteral("Ошибка передачи данных"));
    return result;
}

QByteArray Inet::InetPost(const QByteArray& path, const QByteArray& body)
{
    QByteArray result;
    // The form travels with a terminating zero byte; a body of blanks only is not sent at all.
    const QByteArray wire = body.trimmed().isEmpty() ? QByteArray() : body + '\0';
    const Outcome outcome = Exchange("POST", settings_.Host, path, &wire, false, [&](const QByteArray& chunk) {
        result += CutAtZero(chunk);
        ui_.ProcessEvents(false);
    });
    if (!outcome.Connected) {
        ui_.ShowError(ConnectFailure());
        return {};
    }
    return result;
}

bool Inet::CheckImageContent(const QString& host, const QByteArray& path)
{
    const Outcome outcome = Exchange("HEAD", host, path, nullptr, false, [](const QByteArray&) {});
    if (!outcome.Connected)
        return false;
    if (!outcome.ContentType.left(6).toUpper().startsWith("IMAGE/"))
        return false;
    if (outcome.ContentLength < 0)
        return false;
    return settings_.MaxImageSize <= 0 || qint64(settings_.MaxImageSize) * 1024 >= outcome.ContentLength;
}

bool Inet::FetchPicture(const QString& host, const QByteArray& path, QByteArray& stream, bool silent,
                        const TransferProgress& progress)
{
    const QString caption = QStringLiteral("Загрузка ")
        + QString::fromLatin1(path.mid(path.lastIndexOf('/') + 1)) + u' ';
    qint64 received = 0;
    const Outcome outcome = Exchange("GET", host, path, nullptr, false, [&](const QByteArray& chunk) {
        stream += chunk;
        received += chunk.size();
        if (progress)
            progress(caption, received, 0);
        ui_.ProcessEvents(false);
    });
    if (!outcome.Connected) {
        if (!silent)
            ui_.ShowError(ConnectFailure());
        return false;
    }
    if (outcome.ReadFailed && !silent)
        ui_.ShowError(QStringLiteral("Ошибка передачи данных"));
    if (progress)
        progress(QString(), 0, 0);
    return true;
}

} // namespace brevanto
