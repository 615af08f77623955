/*
 * Installs handlers for SIGTERM, SIGINT and SIGHUP that write the signal number as one byte into a
 * socket pair. A read notifier on the other end wakes the Qt event loop, which drains the bytes
 * and emits StopRequested. The destructor restores the default handlers before closing both ends.
 */
#include "gui/app/ShutdownSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace brevanto {

namespace {

// [0] is written by the handler, [1] read by the notifier. One pair per process.
std::array<int, 2> signalPipe{-1, -1};

constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGINT, SIGHUP};

extern "C" void OnStopSignal(int number)
{
    // Restored at the end, so the interrupted code never sees errno changed by the write.
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    // A full pipe already holds a pending stop; losing this byte changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    errno = savedErrno;
}

void SetHandler(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Calls interrupted by the signal restart instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

} // namespace

ShutdownSignals::ShutdownSignals(QObject* parent)
    : QObject(parent)
{
    // Nonblocking, so the handler's write never blocks and ReadSignal's loop stops once the pair
    // is drained. On failure no handler is installed and notifier_ stays null.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe.data()) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ShutdownSignals::ReadSignal);
    for (int number : kStopSignals)
        SetHandler(number, OnStopSignal);
}

ShutdownSignals::~ShutdownSignals()
{
    if (!notifier_)
        return;
    for (int number : kStopSignals)
        SetHandler(number, SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    // -1 in both slots marks the pair closed.
    signalPipe = {-1, -1};
}

void ShutdownSignals::ReadSignal()
{
    std::array<char, 16> bytes{};
    while (::read(signalPipe[1], bytes.data(), bytes.size()) > 0) {
    }
    emit StopRequested();
}

} // namespace brevanto
