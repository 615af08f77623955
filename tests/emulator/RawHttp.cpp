/*
 * Test helpers that speak HTTP/1.1 to a server on the loopback address over a bare TCP socket, so
 * the request goes out byte for byte as written. Exchange connects, writes the whole request and
 * then collects reads until the peer closes, a read fails or a wait passes its timeout. ParseReply
 * splits the collected bytes into head, body and status code. Get, Head and Post build a request
 * with "Connection: close" so the server ends the reply by closing, pass it to Exchange and parse
 * what comes back.
 */
#include "RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QList>

#include <array>

namespace brevanto::emulator::test {

// When the socket cannot be made or the connect fails, the result is still the default one, with
// connected false and nothing received, so a test can tell a refused connection from an empty
// reply.
RawExchange Exchange(quint16 port, const QByteArray& request, std::chrono::milliseconds timeout)
{
    RawExchange result;
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0)
        return result;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(sock);
        return result;
    }
    result.connected = true;
    // Loops because send may write only part of the buffer. A failed or zero send stops sending
    // but still goes on to read whatever the server has answered.
    qsizetype sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE and ending the
        // test process; the send returns an error instead.
        const ssize_t n = ::send(sock, request.constData() + sent,
                                 static_cast<size_t>(request.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    std::array<char, 65536> buffer{};
    for (;;) {
        pollfd pfd{sock, POLLIN, 0};
        // The timeout covers each wait for data, not the whole exchange: with the 10 s default, a
        // server that sends a byte every few seconds keeps the loop running. A timeout or a poll
        // error ends reading with what has arrived so far.
        if (::poll(&pfd, 1, static_cast<int>(timeout.count())) <= 0)
            break;
        const ssize_t n = ::recv(sock, buffer.data(), buffer.size(), 0);
        // A zero from recv is the peer's orderly close, which is the normal end of a reply sent
        // with "Connection: close".
        if (n <= 0)
            break;
        // Each read is also kept on its own, so a test can see how the reply was split across
        // reads.
        result.pieces.emplace_back(buffer.data(), n);
        result.received.append(buffer.data(), n);
    }
    ::close(sock);
    return result;
}

// Takes the first head line whose name before the colon matches case-insensitively and returns its
// value trimmed, which also strips the '\r' left by splitting on '\n'. The status line has no
// colon and never matches, and an absent header gives an empty array.
QByteArray HttpReply::Header(const QByteArray& name) const
{
    const QList<QByteArray> lines = head.split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

HttpReply ParseReply(const QByteArray& received)
{
    HttpReply reply;
    // Without a blank line the whole input becomes the head and the body stays empty; the 4 skips
    // the CRLFCRLF separator.
    const qsizetype end = received.indexOf("\r\n\r\n");
    reply.head = end < 0 ? received : received.left(end);
    reply.body = end < 0 ? QByteArray() : received.mid(end + 4);
    // The status is the second space-separated word of the first line: "HTTP/1.1 404 Not Found"
    // gives 404. A one-word line leaves 0, and a word that is not a number also gives 0.
    const QList<QByteArray> statusLine = reply.head.left(reply.head.indexOf('\r')).split(' ');
    if (statusLine.size() >= 2)
        reply.status = statusLine.at(1).toInt();
    return reply;
}

HttpReply Get(quint16 port, const QByteArray& target)
{
    return ParseReply(
        Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            .received);
}

HttpReply Head(quint16 port, const QByteArray& target)
{
    return ParseReply(
        Exchange(port, "HEAD " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            .received);
}

// Content-Length is the body's size in bytes, so zero bytes inside the body are counted and sent.
HttpReply Post(quint16 port, const QByteArray& target, const QByteArray& body)
{
    return ParseReply(Exchange(port, "POST " + target
                                         + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                           "Content-Length: "
                                         + QByteArray::number(body.size()) + "\r\n\r\n" + body)
                          .received);
}

} // namespace brevanto::emulator::test
