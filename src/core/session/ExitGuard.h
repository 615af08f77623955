#pragma once

namespace brevanto {

class Connection;

// However the process ends, by a return from main or by exit() called from anywhere (Qt's X11
// plugin calls it when its X server goes away), the database is detached before Firebird's own
// exit handler shuts the engine down, and the end takes a few seconds at most. With an attachment
// still open that handler can spin for ever while it holds the engine's lock, and then every other
// program that opens a database on the machine waits for it.
// Made on the thread that uses the connection, once the connection is open: the engine's handler
// is registered by then, so this one runs before it. One connection is watched at a time.
class ExitGuard final {
public:
    explicit ExitGuard(Connection& connection);
    ~ExitGuard();
    ExitGuard(const ExitGuard&) = delete;
    ExitGuard& operator=(const ExitGuard&) = delete;
};

} // namespace brevanto
