#pragma once

#include "core/net/InetUrlText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brevanto {

struct ClientSettings;
class InetConnection;
class ReplyBody;
class UiHost;

// What became of a post: answered (the reply may still be a refusal), never sent (no
// connection), or sent without an answer that arrived whole (a time-out, a dropped connection),
// in which case the server may have done its work.
enum class InetDelivery { Answered, NotSent, AnswerLost };

// How the reply of a GET arrived: the HTTP status, when an answer came; whether the transfer
// went on to its end; the bytes on the wire (zero bytes included) and the length the reply's
// own LEN announces (0 without one).
struct InetArrival final {
    std::optional<int> Status;
    bool Ended = false;
    qint64 Received = 0;
    qint64 Announced = 0;
};

// Progress of a download: a caption, the bytes received so far and the expected total.
using TransferProgress = std::function<void(const QString& caption, qint64 received, qint64 expected)>;

// The HTTP transport. Requests never raise: every failure is shown through the UI host and
// the caller gets an empty (or partial) reply. Paths, bodies and replies are the
// Windows-1251 bytes exchanged with the server.
class UnitInet final {
public:
    // The first connection attempt; true when the network can be reached.
    using ConnectAttempt = std::function<bool()>;
    // The off-line check of a download; true when the system reports that it has no network.
    using OfflineQuery = std::function<bool()>;

    // The settings are read at every call. attempt defaults to success: there is nothing to dial
    // here, and a system without a network is told by offline, which defaults to asking the system.
    UnitInet(const ClientSettings& settings, UiHost& ui, ConnectAttempt attempt = {}, OfflineQuery offline = {});
    ~UnitInet();
    UnitInet(const UnitInet&) = delete;
    UnitInet& operator=(const UnitInet&) = delete;

    // GET of path (query included, starting with "/") from host ("name" or "name:port"),
    // bypassing every cache; clicks and keys wait until it is done.
    [[nodiscard]] QByteArray InetGet(const QString& host, QByteArrayView path, const TransferProgress& progress = {});
    // The same GET, the reply going into body as it arrives, so that a large one goes on to the
    // body's file instead of memory. A body that cannot be written ends the transfer as a broken
    // one does: what came before stays.
    InetArrival InetGet(const QString& host, QByteArrayView path, ReplyBody& body,
                        const TransferProgress& progress = {});

    // POST of body to path on the Host setting: the body and one zero byte, or no body when
    // it is empty or blank. The event queue runs, user input included, while the reply is read.
    // delivery, when given, tells whether the answer came.
    [[nodiscard]] QByteArray InetPost(QByteArrayView path, QByteArrayView body, InetDelivery* delivery = nullptr);

    // How long a request waits for its answer's next bytes before it gives up; 0 (the default)
    // leaves the platform's own time-out.
    void SetAnswerTimeout(int milliseconds) { answerTimeoutMs_ = milliseconds; }

    // HEAD of path on connection: true when the server reports an image of at most
    // MaxImageSize kilobytes (any size when MaxImageSize is 0 or less).
    [[nodiscard]] bool CheckImageContent(InetConnection& connection, QByteArrayView path);

    // The connection guard every request passes first; shows its message when it fails.
    [[nodiscard]] bool PassConnectionGuard();
    [[nodiscard]] bool ConnectAttempted() const { return connectAttempted_; }

    // A connection to host with the access the settings give (for the picture download);
    // nullptr when it cannot be opened. Shows nothing.
    [[nodiscard]] std::unique_ptr<InetConnection> OpenConnection(const QString& host) const;

private:
    const ClientSettings& settings_;
    UiHost& ui_;
    ConnectAttempt attempt_;
    OfflineQuery offline_;
    bool connectAttempted_ = false;
    int answerTimeoutMs_ = 0;
};

} // namespace brevanto
