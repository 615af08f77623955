#pragma once

#include <QByteArray>
#include <QTcpServer>

namespace brevanto::test {

// A loopback server that answers every request with the same bytes, for answers the forum
// emulator does not produce (headers left out). Runs on the test's own event loop.
class RawResponder final {
public:
    explicit RawResponder(QByteArray response);

    [[nodiscard]] quint16 Port() const { return server_.serverPort(); }
    [[nodiscard]] int Requests() const { return requests_; }

private:
    QTcpServer server_;
    QByteArray response_;
    int requests_ = 0;
};

} // namespace brevanto::test
