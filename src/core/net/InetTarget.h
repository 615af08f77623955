#pragma once

#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <optional>

namespace brevanto {

// A server as the settings name it: a host name with an optional ":port" (default 80).
struct InetServer final {
    QString name;
    quint16 port = 80;
};

// Reads "name", "name:port", "[v6]" or "[v6]:port"; nullopt for anything else.
[[nodiscard]] std::optional<InetServer> ParseInetServer(const QString& host);

// The URL of a request for path (with its query) on server. The path is taken as the bytes
// the server is to receive: bytes a URL cannot hold as they are go percent-encoded, percent
// escapes already in it stay. nullopt when the path does not start with "/".
[[nodiscard]] std::optional<QUrl> InetRequestUrl(const InetServer& server, QByteArrayView path);

} // namespace brevanto
