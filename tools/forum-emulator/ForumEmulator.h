#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brevanto::emulator {

// One request as the emulator received it, bytes exactly as sent.
struct RecordedRequest final {
    QByteArray method;  // "GET", "POST", "HEAD"
    QByteArray path;    // "/cgi-bin/board/client/get_messages.pl"
    QByteArray query;   // everything after "?", undecoded; empty when there was none
    QByteArray body;    // the exact body bytes (POST)
    bool hadQuestionMark = false; // the target ended its path with "?" (even with an empty query)
    QByteArray target;  // the request target exactly as it stood in the request line
    std::vector<std::pair<QByteArray, QByteArray>> headers; // sorted by name, values as sent

    // The first header of that name (case-insensitive); empty when absent.
    [[nodiscard]] QByteArray Header(const QByteArray& name) const;
};

// A reply a test scripts for one path, bypassing the forum logic.
struct RawReply final {
    int status = 200;
    QByteArray contentType = "text/plain; charset=windows-1251";
    QByteArray body;
    // Declared Content-Length when it should differ from the body (for HEAD and truncation tests).
    std::optional<qint64> contentLength;
};

// Faults injected into the next matching replies.
enum class FaultKind {
    ErrorReply,      // "<ERROR>" + text + "</ERROR>" instead of the reply (HTTP 200)
    Refusal,         // HTTP status `code` with a short HTML body (401/407 carry an auth challenge)
    Truncate,        // the full length declared, the connection closed after `size` bytes of body
    CutAsWhole,      // only the first `size` bytes of body, sent as all there is (a leading LEN still
                     // names the whole): a proxy that passed on part of a reply
    Malformed,       // every number field gets a letter, every DATE is impossible, the last closing tag is cut
    ZeroByte,        // a zero byte inserted at offset `size` (0: the middle of the reply)
    DropConnection,  // the connection is closed before any byte of reply
    Slow,            // the body sent in pieces of `size` bytes (0: 256) with `delay` before each further piece
    Huge,            // the reply padded with blank lines to `size` bytes (a leading LEN is recomputed)
    AcceptThenDrop,  // the script does its work (a post is stored), then the connection is closed unanswered
    AcceptThenStall, // the script does its work, the answer waits until the client hangs up (at most
                     // `delay`, 0: 10 s) and only then goes out: an answer that comes too late
};

struct Fault final {
    FaultKind kind = FaultKind::ErrorReply;
    int code = 500;
    qint64 size = 0;
    std::chrono::milliseconds delay{0};
    QString text;            // error text for ErrorReply
    int times = 1;           // how many replies it affects; -1 (any negative): until cleared
};

class Forum;
class ForumEmulatorImpl;

// The forum server's scripts on loopback. Thread-safe: the server runs on its own thread.
class ForumEmulator final {
public:
    ForumEmulator();
    ~ForumEmulator();
    ForumEmulator(const ForumEmulator&) = delete;
    ForumEmulator& operator=(const ForumEmulator&) = delete;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port.
    quint16 Start(quint16 port = 0);
    void Stop();
    [[nodiscard]] quint16 Port() const;
    // "127.0.0.1:PORT": the value of the client's Host setting.
    [[nodiscard]] QString Host() const;

    // The member the forum accepts (default "demo" / "demo").
    void SetCredentials(const QString& login, const QString& password);

    // Every request received since the last clear, in order.
    [[nodiscard]] std::vector<RecordedRequest> Requests() const;
    void ClearRequests();

    // Called on the server's thread with every request as it arrives, before it is answered.
    void SetRequestObserver(std::function<void(const RecordedRequest&)> observer);

    // Serve `reply` for `path` (exact path, without the query) instead of the forum logic.
    void SetRawReply(const QByteArray& path, const RawReply& reply);
    void ClearRawReplies();

    // Inject a fault into the next replies for `path` (empty: any path). Faults apply in the
    // order injected: a reply gets the first one still pending for its path.
    void InjectFault(const QByteArray& path, const Fault& fault);
    void ClearFaults();

    // The forum's state behind the scripts (include "Forum.h"): messages, change records,
    // bookmarks, read mark, members present, birthdays, version, news, pictures.
    [[nodiscard]] Forum& GetForum();

    [[nodiscard]] ForumEmulatorImpl& Impl();

private:
    std::unique_ptr<ForumEmulatorImpl> impl_;
};

} // namespace brevanto::emulator
