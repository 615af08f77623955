/*
 * Serves one fixed reply per request on a loopback port the system picks. Each accepted socket
 * waits until a full header block has arrived, counts the request, writes the stored bytes and
 * closes. Everything runs on the caller's event loop, so replies are sent only while the test
 * processes events.
 */
#include "inet_RawResponder.h"

#include <QTcpSocket>

namespace brevanto::test {

RawResponder::RawResponder(QByteArray response)
    : response_(std::move(response))
{
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Sockets are deleted once they disconnect, because the server would otherwise keep
            // them until it is destroyed.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // peek leaves the bytes buffered, so a header block split across several reads
                // accumulates until the blank line arrives.
                if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
                    return;
                socket->readAll();
                ++requests_;
                socket->write(response_);
                socket->disconnectFromHost();
            });
        }
    });
}

} // namespace brevanto::test
