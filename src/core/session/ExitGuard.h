#pragma once

namespace brevanto {

class Connection;

// However the process ends, by a return from main or by exit() called from anywhere (Qt's X11
// plugin calls it when its X server goes away), its end takes a few seconds at most, and the
// database is detached and the engine stopped before the database library's own exit-time
// shutdown would run. That one runs from the library's static destructors, waits without a limit,
// and could spin for ever while it held the engine's lock, so that every other program that
// opened a database on the machine waited for it.
// Made on the thread that uses the connection, once the connection is open: the library's handlers
// are registered by then, so this one runs before them. One connection is watched at a time.
class ExitGuard final {
public:
    explicit ExitGuard(Connection& connection);
    ~ExitGuard();
    ExitGuard(const ExitGuard&) = delete;
    ExitGuard& operator=(const ExitGuard&) = delete;

private:
    Connection& connection_;
};

} // namespace brevanto
