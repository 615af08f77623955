/*
 * Runs an HTTP forum emulator on a loopback port. Every GET or POST reaches Handle, which records
 * the request, notifies the observer and takes at most one matching injected fault. It then builds
 * a Reply from a raw reply set for that exact path, from the Forum scripts, or from a 404 page.
 * Faults can drop the connection, replace the reply, stall it, or mangle, pad or cut the body.
 * Send streams the result through a content provider that can stop short of the declared length or
 * dribble it out slowly. Handlers run on the server's worker threads, so recorded requests, the
 * observer, raw replies and faults share one mutex with the test-side setters.
 */
#include "ForumEmulatorImpl.h"

#include "FaultShaping.h"
#include "LoopbackServer.h"
#include "RequestRecord.h"
#include "WireFormat.h"

#include <chrono>
#include <stdexcept>

namespace brevanto::emulator {

namespace {

using namespace std::chrono_literals;

// Bytes per write under a Slow fault whose size is zero or negative.
constexpr qint64 DefaultSlowPiece = 256;

// httplib takes std::string, so Qt bytes are converted at each hand-over.
std::string Std(const QByteArray& bytes) { return bytes.toStdString(); }

// The page carries only the status code, as both title and heading; for example, 404 gives a 404
// title and a 404 h1. Codes 401 and 407 also get the Basic challenge header that these HTTP
// statuses call for.
Reply RefusalReply(int code)
{
    Reply reply;
    reply.status = code;
    reply.contentType = "text/html; charset=windows-1251";
    reply.body = "<html><head><title>" + QByteArray::number(code) + "</title></head><body><h1>"
        + QByteArray::number(code) + "</h1></body></html>\r\n";
    if (code == 401)
        reply.headers.emplace_back("WWW-Authenticate", "Basic realm=\"forum\"");
    if (code == 407)
        reply.headers.emplace_back("Proxy-Authenticate", "Basic realm=\"proxy\"");
    return reply;
}

// Only the body is set, as the text in Windows1251 inside an ERROR element; the status and content
// type keep Reply's defaults.
Reply ErrorElementReply(const QString& text)
{
    Reply reply;
    reply.body = "<ERROR>" + Windows1251(text) + "</ERROR>";
    return reply;
}

// contentLength becomes declaredLength, so Send can announce a length that differs from the body
// actually held.
Reply FromRaw(const RawReply& raw)
{
    Reply reply;
    reply.status = raw.status;
    reply.contentType = raw.contentType;
    reply.body = raw.body;
    reply.declaredLength = raw.contentLength;
    return reply;
}

// An empty optional matches no kind, so every fault check below is false when no fault was taken.
bool Is(const std::optional<Fault>& fault, FaultKind kind) { return fault && fault->kind == kind; }

} // namespace

ForumEmulatorImpl::ForumEmulatorImpl() = default;

// Stopping here joins the listening thread, since destroying a still-joinable std::thread calls
// std::terminate.
ForumEmulatorImpl::~ForumEmulatorImpl() { Stop(); }

// A second call returns the port already bound and binds nothing, whatever port it is given.
quint16 ForumEmulatorImpl::Start(quint16 port)
{
    if (server_)
        return port_;
    auto server = std::make_unique<LoopbackServer>();
    // The handler captures this, so the server must be stopped before this object goes away; the
    // destructor's Stop does that.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response);
    };
    // The catch-all patterns send every path to Handle, so unknown paths still reach the 404
    // fallback in Answer.
    server->Get(".*", handler);
    server->Post(".*", handler);
    // Port 0 lets the system pick one: bind_to_any_port returns that port, or a value of zero or
    // less on failure, while bind_to_port only reports success.
    int bound = port;
    if (port == 0)
        bound = server->bind_to_any_port("127.0.0.1");
    else if (!server->bind_to_port("127.0.0.1", port))
        bound = -1;
    if (bound <= 0)
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    // server_ is kept only after a successful bind, so a throw leaves it null and Start can be
    // tried again.
    server_ = std::move(server);
    port_ = static_cast<quint16>(bound);
    // listen_after_bind blocks on the new thread until stop is called.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // Polls for up to 10 s until the accept loop runs; past the deadline it returns the port
    // anyway.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return port_;
}

void ForumEmulatorImpl::Stop()
{
    if (!server_)
        return;
    // Waits until the loop has started, so that stop acts on a running loop and the join below can
    // return.
    while (thread_.joinable() && !server_->is_running())
        std::this_thread::sleep_for(1ms);
    server_->stop();
    if (thread_.joinable())
        thread_.join();
    // Resetting allows a later Start, and Port then reports 0.
    server_.reset();
    port_ = 0;
}

quint16 ForumEmulatorImpl::Port() const { return port_; }

void ForumEmulatorImpl::SetCredentials(const QString& login, const QString& password)
{
    forum_.SetCredentials(login, password);
}

std::vector<RecordedRequest> ForumEmulatorImpl::Requests() const
{
    // Returns a copy taken under the lock, so callers can read it while handlers keep appending.
    std::lock_guard lock(mutex_);
    return requests_;
}

void ForumEmulatorImpl::ClearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void ForumEmulatorImpl::SetRequestObserver(std::function<void(const RecordedRequest&)> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void ForumEmulatorImpl::SetRawReply(const QByteArray& path, const RawReply& reply)
{
    std::lock_guard lock(mutex_);
    rawReplies_.insert(path, reply);
}

void ForumEmulatorImpl::ClearRawReplies()
{
    std::lock_guard lock(mutex_);
    rawReplies_.clear();
}

void ForumEmulatorImpl::InjectFault(const QByteArray& path, const Fault& fault)
{
    // A fault with zero times is ignored; a negative count is never decremented by TakeFault, so
    // it lasts until ClearFaults.
    if (fault.times == 0)
        return;
    std::lock_guard lock(mutex_);
    faults_.emplace_back(path, fault);
}

void ForumEmulatorImpl::ClearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Picks the first fault in injection order whose path is empty (matching every request) or equals
// this path. The copy is taken before the decrement: a fault with times 2 is returned twice and
// erased on the second take.
std::optional<Fault> ForumEmulatorImpl::TakeFault(const QByteArray& path)
{
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!it->first.isEmpty() && it->first != path)
            continue;
        Fault fault = it->second;
        if (it->second.times > 0 && --it->second.times == 0)
            faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

// A raw reply for the exact path wins over the scripts. The lock is released before forum_.Answer,
// which takes the forum's own lock.
Reply ForumEmulatorImpl::Answer(const RecordedRequest& request)
{
    {
        std::lock_guard lock(mutex_);
        const auto raw = rawReplies_.constFind(request.path);
        if (raw != rawReplies_.constEnd())
            return FromRaw(*raw);
    }
    std::optional<Reply> reply = forum_.Answer(request);
    return reply ? *reply : RefusalReply(404);
}

void ForumEmulatorImpl::Handle(const httplib::Request& request, httplib::Response& response)
{
    // The request is recorded before any fault is applied, so dropped and refused requests still
    // appear in Requests.
    const RecordedRequest record = RecordRequest(request);
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(record);
        // The observer runs under mutex_, so an observer that calls back into a locking method of
        // this class would deadlock on the non-recursive std::mutex.
        if (observer_)
            observer_(record);
    }
    const std::optional<Fault> fault = TakeFault(record.path);
    // No answer is computed, so the forum state stays untouched.
    if (Is(fault, FaultKind::DropConnection)) {
        LoopbackServer::DropCurrentConnection();
        return;
    }
    // Answer runs so that a post is stored, but its reply is never sent.
    if (Is(fault, FaultKind::AcceptThenDrop)) {
        (void)Answer(record);
        LoopbackServer::DropCurrentConnection();
        return;
    }
    // Refusal and ErrorReply skip the forum entirely, so nothing posted is stored.
    Reply reply = Is(fault, FaultKind::Refusal)      ? RefusalReply(fault->code)
        : Is(fault, FaultKind::ErrorReply)           ? ErrorElementReply(fault->text)
                                                     : Answer(record);
    // Holds the reply until the client hangs up, or for the fault's delay (10 s when the delay is
    // zero), and then sends it normally.
    if (Is(fault, FaultKind::AcceptThenStall))
        (void)server_->WaitForHangUp(fault->delay > 0ms ? fault->delay : std::chrono::milliseconds(10s));
    if (Is(fault, FaultKind::Malformed))
        reply.body = Malformed(reply.body);
    // For a reply that gets a length element afterwards, the padding target is the fault size less
    // 13 and less the digit count of that size; size 100000 gives frame 19 and pads to 99981.
    if (Is(fault, FaultKind::Huge)) {
        if (reply.startsWithLength) {
            const qint64 frame = 13 + QByteArray::number(fault->size).size();
            reply.body = PaddedTo(reply.body, fault->size - frame);
        } else {
            reply.body = PaddedTo(reply.body, fault->size);
        }
    }
    // The length element is added after malformation and padding, and before zero-byte insertion
    // and cutting, which therefore act on the wrapped body.
    if (reply.startsWithLength)
        reply.body = WithLengthElement(reply.body);
    if (Is(fault, FaultKind::ZeroByte))
        reply.body = WithZeroByte(reply.body, fault->size);
    // QByteArray::truncate leaves the body as it is when the size is at or beyond its end.
    if (Is(fault, FaultKind::CutAsWhole))
        reply.body.truncate(fault->size);
    Send(reply, fault, response);
}

void ForumEmulatorImpl::Send(const Reply& reply, const std::optional<Fault>& fault,
                             httplib::Response& response)
{
    // The declared length comes from a raw reply when one set it, and otherwise from the body
    // size. When it is zero or less, an empty body is sent.
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        response.set_header(Std(name), Std(value));
    const qint64 declared = reply.declaredLength.value_or(reply.body.size());
    if (declared <= 0) {
        response.set_content(std::string(), Std(reply.contentType));
        return;
    }
    // Bytes actually served; for example, body 1000 and declared 1500 sends 1000 bytes, then the
    // provider fails and the connection closes short.
    qint64 available = std::min<qint64>(reply.body.size(), declared);
    if (Is(fault, FaultKind::Truncate))
        available = std::min(available, fault->size);
    const bool slow = Is(fault, FaultKind::Slow);
    const qint64 piece = slow && fault->size > 0 ? fault->size : DefaultSlowPiece;
    const auto delay = slow ? fault->delay : 0ms;
    // The provider runs on a server worker while the server still exists, so a raw pointer is
    // enough to check for shutdown.
    LoopbackServer* server = server_.get();
    response.set_content_provider(
        static_cast<size_t>(declared), Std(reply.contentType),
        [body = reply.body, available, slow, piece, delay, server](
            size_t offset, size_t length, httplib::DataSink& sink) {
            const auto at = static_cast<qint64>(offset);
            if (at >= available)
                return false; // less than declared: the connection is closed mid-reply
            // The first piece goes out at once; each later one waits the fault's delay, waking at
            // least every 10 ms so a shutdown can cut the wait short.
            if (slow && at > 0) {
                const auto until = std::chrono::steady_clock::now() + delay;
                while (std::chrono::steady_clock::now() < until && !server->ShuttingDown())
                    std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(delay, 10ms));
            }
            // Under Slow, each call writes at most one piece; otherwise it writes as much as
            // httplib asks for, never past available.
            const qint64 count = std::min<qint64>(available - at,
                                                  slow ? piece : static_cast<qint64>(length));
            return sink.write(body.constData() + at, static_cast<size_t>(count));
        });
}

} // namespace brevanto::emulator
