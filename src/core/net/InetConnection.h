#pragma once

#include "core/net/InetExchange.h"
#include "core/net/InetTarget.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace brevanto {

struct ClientSettings;

// The "Net" settings one request reads, taken when the request starts.
struct InetAccess final {
    bool useSystemProxy = false; // UseIESettings
    QString proxyName;
    int proxyPort = -1;          // -1: no port set, no proxy
    InetCredentials credentials; // ProxyUser, ProxyPassword
    // How long a request may wait for its answer's next bytes; 0: the platform's default.
    int answerTimeoutMs = 0;

    [[nodiscard]] static InetAccess FromSettings(const ClientSettings& settings);
};

// Whether a request may be answered from a cache or stored in one.
enum class InetCaching { Bypass, Allowed };

// The way to one server for the length of one operation: the system's proxy configuration,
// an explicit proxy or direct access, and the server's name and port.
class InetConnection final {
public:
    // nullptr when the host or the proxy port cannot be used.
    [[nodiscard]] static std::unique_ptr<InetConnection> Open(const InetAccess& access, const QString& host);
    ~InetConnection();
    InetConnection(const InetConnection&) = delete;
    InetConnection& operator=(const InetConnection&) = delete;

    // A request for path (query included), not yet sent; nullptr when path does not start
    // with "/". A body is sent as it is; without one a POST declares an empty body.
    // One request at a time: the proxy's questions go to the request that exists.
    [[nodiscard]] std::unique_ptr<InetExchange> Request(InetVerb verb, QByteArrayView path, InetCaching caching,
                                                        std::optional<QByteArray> body = std::nullopt);

private:
    InetConnection(InetServer server, InetCredentials credentials, int answerTimeoutMs);

    std::unique_ptr<QNetworkAccessManager> manager_;
    InetServer server_;
    InetCredentials credentials_;
    int answerTimeoutMs_ = 0;
};

} // namespace brevanto
