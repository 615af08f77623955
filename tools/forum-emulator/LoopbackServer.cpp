/*
 * Runs httplib's server with its own per-connection loop over a blocking socket stream. Handlers
 * can drop the connection they serve, wait for its client to hang up, and notice shutdown. Each
 * accepted socket is handled on a pool worker, which sets the thread-local currentStream.
 * DropCurrentConnection and WaitForHangUp, called from a handler on that thread, therefore act on
 * that handler's own connection. Waits between keep-alive requests poll in short steps and end
 * once the listening socket has been made invalid.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace brevanto::emulator {

namespace {

// Step length for polls that must also check for shutdown.
constexpr int PollStepMs = 20;
// A read or write that waits this long fails with -1.
constexpr int IoTimeoutMs = 10000;
// Each open connection holds one worker, so at most 16 are served at once.
constexpr size_t Workers = 16;

// Returns true when poll reports any event, hang-up included; on EINTR it retries with the full
// timeout, and a timeout or other error gives false.
bool WaitFor(socket_t sock, short events, int timeoutMs)
{
    pollfd pfd{sock, events, 0};
    for (;;) {
        const int rc = ::poll(&pfd, 1, timeoutMs);
        if (rc < 0 && errno == EINTR)
            continue;
        return rc > 0;
    }
}

// For families other than IPv4 and IPv6, ip becomes empty and port is left unchanged.
void AddressOf(const sockaddr_storage& addr, std::string& ip, int& port)
{
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (addr.ss_family == AF_INET) {
        sockaddr_in in{};
        std::memcpy(&in, &addr, sizeof in);
        ::inet_ntop(AF_INET, &in.sin_addr, text.data(), text.size());
        port = ntohs(in.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        sockaddr_in6 in6{};
        std::memcpy(&in6, &addr, sizeof in6);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text.data(), text.size());
        port = ntohs(in6.sin6_port);
    }
    ip = text.data();
}

// A plain blocking socket with a read buffer (httplib reads request lines byte by byte).
class SocketStream final : public httplib::Stream {
public:
    // The stream does not own the socket: process_and_close_socket closes it.
    explicit SocketStream(socket_t sock) : sock_(sock) {}

    bool is_readable() const override
    {
        // Buffered bytes count as readable without polling, since the socket may hold nothing
        // more.
        return bufferPos_ < bufferEnd_ || WaitFor(sock_, POLLIN, IoTimeoutMs);
    }
    // A dropped stream reports itself unwritable, so httplib stops writing.
    bool is_writable() const override { return !dropped_ && WaitFor(sock_, POLLOUT, IoTimeoutMs); }

    ssize_t read(char* ptr, size_t size) override
    {
        // The buffer is refilled with a single recv only when empty: 0 means the peer closed, -1 a
        // timeout or error.
        if (bufferPos_ == bufferEnd_) {
            if (!WaitFor(sock_, POLLIN, IoTimeoutMs))
                return -1;
            ssize_t n;
            do {
                n = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
                return n;
            bufferPos_ = 0;
            bufferEnd_ = static_cast<size_t>(n);
        }
        const size_t count = std::min(size, bufferEnd_ - bufferPos_);
        std::memcpy(ptr, buffer_.data() + bufferPos_, count);
        bufferPos_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        // After Drop, every write fails, so the rest of the response is abandoned.
        if (dropped_ || !WaitFor(sock_, POLLOUT, IoTimeoutMs))
            return -1;
        ssize_t n;
        do {
            // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            AddressOf(addr, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            AddressOf(addr, ip, port);
    }
    socket_t socket() const override { return sock_; }

    // This only marks the stream; the socket closes when the connection loop ends, after the
    // handler returns.
    void Drop() { dropped_ = true; }
    [[nodiscard]] bool Dropped() const { return dropped_; }
    [[nodiscard]] bool HasBufferedInput() const { return bufferPos_ < bufferEnd_; }

private:
    socket_t sock_;
    std::array<char, 4096> buffer_{};
    size_t bufferPos_ = 0;
    size_t bufferEnd_ = 0;
    bool dropped_ = false;
};

// A worker serves one connection at a time, so a per-thread pointer names the handler's own
// connection.
thread_local SocketStream* currentStream = nullptr;

} // namespace

LoopbackServer::LoopbackServer()
{
    // Idle keep-alive connections each hold a worker; tests open many clients.
    new_task_queue = [] { return new httplib::ThreadPool(Workers); };
}

// Outside a connection thread this does nothing.
void LoopbackServer::DropCurrentConnection()
{
    if (currentStream)
        currentStream->Drop();
}

bool LoopbackServer::ShuttingDown() const { return svr_sock_ == INVALID_SOCKET; }

// Peeks one byte without consuming it, in 20 ms polls. An orderly close (0) or a hard error means
// the client hung up. Bytes of a further request mean it is still there, so waiting continues. The
// deadline or shutdown gives false.
bool LoopbackServer::WaitForHangUp(std::chrono::milliseconds most) const
{
    if (!currentStream)
        return false;
    const socket_t sock = currentStream->socket();
    const auto deadline = std::chrono::steady_clock::now() + most;
    while (!ShuttingDown() && std::chrono::steady_clock::now() < deadline) {
        if (!WaitFor(sock, POLLIN, PollStepMs))
            continue;
        char byte = 0;
        const ssize_t n = ::recv(sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return true;
        // Bytes of a further request: nothing to do with this one's answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(PollStepMs));
    }
    return false;
}

bool LoopbackServer::WaitForNextRequest(socket_t sock) const
{
    using namespace std::chrono;
    // Waits in 20 ms slices so that shutdown ends an idle keep-alive connection quickly.
    const auto deadline = steady_clock::now() + seconds(keep_alive_timeout_sec_);
    while (!ShuttingDown() && steady_clock::now() < deadline) {
        if (WaitFor(sock, POLLIN, PollStepMs))
            return true;
    }
    return false;
}

bool LoopbackServer::process_and_close_socket(socket_t sock)
{
    SocketStream stream(sock);
    currentStream = &stream;
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        // Input already buffered means a pipelined request has been read from the socket, which a
        // poll would not show.
        if (!stream.HasBufferedInput() && !WaitForNextRequest(sock))
            break;
        bool closed = false;
        // The last allowed request, or one arriving during shutdown, asks httplib to close the
        // connection afterwards.
        ok = process_request(stream, left == 1 || ShuttingDown(), closed, nullptr);
        if (!ok || closed || stream.Dropped())
            break;
    }
    // Cleared before closing, so no later connection on this worker sees a pointer to this dead
    // stream.
    currentStream = nullptr;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace brevanto::emulator
