#include "core/session/ExitGuard.h"

#include "core/store/Connection.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace brevanto {

namespace {

// An ordinary end, the engine's shutdown included, takes well under a second.
constexpr auto kLongestEnd = std::chrono::seconds(5);
constexpr unsigned kEngineShutdownMs = 3000;

std::mutex watchedMutex;
Connection* watched = nullptr;
std::thread::id owner;

void EndWhenOverdue(int status)
{
    std::this_thread::sleep_for(kLongestEnd);
    ::_exit(status);
}

void OnProcessExit(int status, void*)
{
    try {
        std::thread(EndWhenOverdue, status).detach();
    } catch (const std::system_error&) {
        // Without the thread the end has no limit; the database is still closed below.
    }
    Connection* connection = nullptr;
    {
        const std::lock_guard lock(watchedMutex);
        // Called on another thread (a library's own), exit() may find the connection in use on
        // its thread at this moment; it is left alone, to the engine's shutdown and the limit.
        if (std::this_thread::get_id() == owner)
            std::swap(connection, watched);
    }
    // The stack above exit() never resumes, so whatever it had not committed is rolled back.
    if (connection)
        connection->Abandon();
    // Now, before the library's own handlers run from its static destructors, with part of it
    // already destroyed and without a limit.
    Connection::ShutDownEngine(kEngineShutdownMs);
}

} // namespace

ExitGuard::ExitGuard(Connection& connection)
    : connection_(connection)
{
    static std::once_flag registered;
    std::call_once(registered, [] { ::on_exit(OnProcessExit, nullptr); });
    const std::lock_guard lock(watchedMutex);
    watched = &connection;
    owner = std::this_thread::get_id();
}

ExitGuard::~ExitGuard()
{
    const std::lock_guard lock(watchedMutex);
    if (watched == &connection_)
        watched = nullptr;
}

} // namespace brevanto
