/*
 * Declares the emulator that tests drive. They start and stop it on a loopback port, set
 * credentials, read recorded requests, and set raw replies and faults per path. They can also
 * reach the scripted Forum directly. Incoming requests follow Handle, TakeFault, Answer, then
 * Send. The fields under mutex_ are shared between tests and handler threads; forum_ has its own
 * lock, and the server, thread and port are set by Start and Stop.
 */
#pragma once

#include "Forum.h"
#include "ForumEmulator.h"
#include "Reply.h"

#include <QHash>

#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
// Forward declarations keep the httplib header out of this one.
struct Request;
struct Response;
} // namespace httplib

namespace brevanto::emulator {

class LoopbackServer;

class ForumEmulatorImpl final {
public:
    ForumEmulatorImpl();
    // Defined in the source file, where LoopbackServer is complete, as the unique_ptr below
    // requires.
    ~ForumEmulatorImpl();
    ForumEmulatorImpl(const ForumEmulatorImpl&) = delete;
    ForumEmulatorImpl& operator=(const ForumEmulatorImpl&) = delete;

    quint16 Start(quint16 port);
    void Stop();
    [[nodiscard]] quint16 Port() const;

    void SetCredentials(const QString& login, const QString& password);

    [[nodiscard]] std::vector<RecordedRequest> Requests() const;
    void ClearRequests();
    void SetRequestObserver(std::function<void(const RecordedRequest&)> observer);

    void SetRawReply(const QByteArray& path, const RawReply& reply);
    void ClearRawReplies();

    void InjectFault(const QByteArray& path, const Fault& fault);
    void ClearFaults();

    // Hands out the scripted forum itself, still owned here, for tests to fill or inspect.
    [[nodiscard]] Forum& GetForum() { return forum_; }

private:
    void Handle(const httplib::Request& request, httplib::Response& response);
    [[nodiscard]] std::optional<Fault> TakeFault(const QByteArray& path);
    [[nodiscard]] Reply Answer(const RecordedRequest& request);
    void Send(const Reply& reply, const std::optional<Fault>& fault, httplib::Response& response);

    // mutable so that the const Requests can lock it.
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::function<void(const RecordedRequest&)> observer_;
    // Keyed by exact request path.
    QHash<QByteArray, RawReply> rawReplies_;
    // A vector keeps injection order, which TakeFault follows; an empty path matches every
    // request.
    std::vector<std::pair<QByteArray, Fault>> faults_;
    Forum forum_;

    std::unique_ptr<LoopbackServer> server_;
    std::thread thread_;
    quint16 port_ = 0;
};

} // namespace brevanto::emulator
