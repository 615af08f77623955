#pragma once

#include <QByteArray>

#include <chrono>
#include <vector>

namespace brevanto::emulator::test {

// One exchange over a plain TCP socket: the exact request bytes go out, everything the
// server sends until it closes the connection comes back.
struct RawExchange final {
    QByteArray received;
    std::vector<QByteArray> pieces; // the bytes of each successful read, in order
    bool connected = false;
};

[[nodiscard]] RawExchange Exchange(quint16 port, const QByteArray& request,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A parsed HTTP/1.1 reply.
struct HttpReply final {
    int status = 0;
    QByteArray head; // status line and headers
    QByteArray body;
    [[nodiscard]] QByteArray Header(const QByteArray& name) const;
};

[[nodiscard]] HttpReply ParseReply(const QByteArray& received);

// GET with "Connection: close"; `target` is sent unchanged.
[[nodiscard]] HttpReply Get(quint16 port, const QByteArray& target);
[[nodiscard]] HttpReply Head(quint16 port, const QByteArray& target);
// POST of exactly `body` with its Content-Length and no Content-Type.
[[nodiscard]] HttpReply Post(quint16 port, const QByteArray& target, const QByteArray& body);

} // namespace brevanto::emulator::test
