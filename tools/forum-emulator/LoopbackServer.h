#pragma once

#include <httplib.h>

#include <chrono>

namespace brevanto::emulator {

// httplib's server with a connection loop of its own, so that a handler can drop the
// connection it is serving without a byte of reply, and so that Stop() never waits
// for idle keep-alive connections.
class LoopbackServer final : public httplib::Server {
public:
    LoopbackServer();

    // Called from a handler: the reply of the current request is never sent and the
    // connection is closed.
    static void DropCurrentConnection();

    [[nodiscard]] bool ShuttingDown() const;

    // Called from a handler: waits until the client closes the current connection, at most
    // `most`. True when it did.
    [[nodiscard]] bool WaitForHangUp(std::chrono::milliseconds most) const;

private:
    bool process_and_close_socket(socket_t sock) override;
    [[nodiscard]] bool WaitForNextRequest(socket_t sock) const;
};

} // namespace brevanto::emulator
