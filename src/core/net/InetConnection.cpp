#include "core/net/InetConnection.h"

#include "core/settings/ClientSettings.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>

namespace brevanto {

namespace {

const QByteArray kUserAgent = QByteArrayLiteral("BrevantoClient");

// The system's proxy configuration for each request (on Linux, the proxy environment).
class SystemProxyFactory final : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return systemProxyForQuery(query);
    }
};

} // namespace

InetAccess InetAccess::FromSettings(const ClientSettings& settings)
{
    InetAccess access;
    access.useSystemProxy = settings.UseIESettings;
    access.proxyName = settings.ProxyName;
    access.proxyPort = settings.ProxyPort;
    access.credentials = {settings.ProxyUser, settings.ProxyPassword};
    return access;
}

std::unique_ptr<InetConnection> InetConnection::Open(const InetAccess& access, const QString& host)
{
    std::optional<InetServer> server = ParseInetServer(host);
    if (!server)
        return nullptr;
    std::unique_ptr<InetConnection> connection(new InetConnection(std::move(*server), access.credentials, access.answerTimeoutMs));
    if (access.useSystemProxy) {
        connection->manager_->setProxyFactory(new SystemProxyFactory);
    } else if (!access.proxyName.isEmpty() && access.proxyPort != -1) {
        if (access.proxyPort < 1 || access.proxyPort > 65535)
            return nullptr;
        connection->manager_->setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, access.proxyName, static_cast<quint16>(access.proxyPort)));
    } else {
        connection->manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }
    return connection;
}

InetConnection::InetConnection(InetServer server, InetCredentials credentials, int answerTimeoutMs)
    : manager_(std::make_unique<QNetworkAccessManager>())
    , server_(std::move(server))
    , credentials_(std::move(credentials))
    , answerTimeoutMs_(answerTimeoutMs)
{
}

InetConnection::~InetConnection() = default;

std::unique_ptr<InetExchange> InetConnection::Request(InetVerb verb, QByteArrayView path, InetCaching caching,
                                                      std::optional<QByteArray> body)
{
    const std::optional<QUrl> url = InetRequestUrl(server_, path);
    if (!url)
        return nullptr;
    QNetworkRequest request(*url);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    // Qt has no transfer time-out unless asked; its default keeps a stalled server from
    // holding the program for ever.
    if (answerTimeoutMs_ > 0)
        request.setTransferTimeout(answerTimeoutMs_);
    else
        request.setTransferTimeout();
    if (caching == InetCaching::Bypass) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    return std::make_unique<InetExchange>(*manager_, request, verb, std::move(body), credentials_);
}

} // namespace brevanto
