#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;

namespace brevanto {

struct ClientSettings;
class UiHost;

// A transfer's progress: caption, bytes so far, expected total (0 when unknown).
using TransferProgress = std::function<void(const QString& caption, qint64 position, qint64 total)>;

// The HTTP transport to the forum server and to picture servers. Requests are synchronous: a local
// event loop runs until the reply is complete. Failures are shown through the UI host and end in an
// empty (or partial) reply; nothing is raised to the caller.
class Inet final {
public:
    Inet(const ClientSettings& settings, UiHost& ui);
    ~Inet();
    Inet(const Inet&) = delete;
    Inet& operator=(const Inet&) = delete;

    // GET of host + path (query included); user input stays queued meanwhile.
    [[nodiscard]] QByteArray InetGet(const QString& host, const QByteArray& path, const TransferProgress& progress);
    // POST of a form body to the Host setting; the event queue runs meanwhile.
    [[nodiscard]] QByteArray InetPost(const QByteArray& path, const QByteArray& body);
    // HEAD: true when the server reports an image within MaxImageSize kilobytes.
    [[nodiscard]] bool CheckImageContent(const QString& host, const QByteArray& path);
    // GET of a picture, bytes unchanged, appended to stream. False when nothing could be fetched;
    // silent keeps the message boxes away.
    [[nodiscard]] bool FetchPicture(const QString& host, const QByteArray& path, QByteArray& stream, bool silent,
                                    const TransferProgress& progress);

private:
    struct Outcome;
    using ChunkSink = std::function<void(const QByteArray& chunk)>;

    [[nodiscard]] Outcome Exchange(const QByteArray& verb, const QString& host, const QByteArray& path,
                                   const QByteArray* body, bool excludeUserInput, const ChunkSink& sink);
    void ApplyProxy();

    const ClientSettings& settings_;
    UiHost& ui_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

} // namespace brevanto
