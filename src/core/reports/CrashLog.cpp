#include "core/reports/CrashLog.h"

#include "core/text/Windows1251.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace brevanto {
namespace {

constexpr std::array kSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxFrames = 128;

int logFd = -1;
// The log's headings in the log's code page, made before any signal can come.
std::array<char, 128> crashHeading{};
std::array<char, 64> historyHeading{};

std::array<struct sigaction, kSignals.size()> previous{};
// A stack of its own, so that a stack overflow can still be written down.
std::array<char, 64 * 1024> alternateStack{};

template <std::size_t N>
void Keep(std::array<char, N>& target, const QString& text)
{
    const QByteArray bytes = win1251::EncodeForLog(text);
    const std::size_t size = std::min(static_cast<std::size_t>(bytes.size()), N - 1);
    std::memcpy(target.data(), bytes.constData(), size);
    target[size] = '\0';
}

void WriteText(const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(logFd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    default:
        return "signal";
    }
}

void OnCrash(int signal)
{
    if (logFd >= 0) {
        WriteText("\n");
        WriteText(crashHeading.data());
        WriteText(SignalName(signal));
        WriteText("\n");
        WriteText(historyHeading.data());
        std::array<void*, kMaxFrames> frames{};
        const int count = backtrace(frames.data(), kMaxFrames);
        backtrace_symbols_fd(frames.data(), count, logFd);
        WriteText("*******************************************************************\n");
        fsync(logFd);
    }
    // The handler was installed to run once: the signal now ends the program as usual.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

bool CrashLog::Install(const QString& logPath)
{
    const QByteArray path = QFile::encodeName(logPath);
    const int fd = open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (Installed())
        Uninstall();
    logFd = fd;
    Keep(crashHeading, QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: \nMessage= the program ended on the signal "));
    Keep(historyHeading, QStringLiteral(" ИСТОРИЯ ВЫЗОВОВ ПРОЦЕДУР\n"));

    // backtrace loads its unwinder at the first call; that must not happen inside the handler.
    std::array<void*, 2> warmUp{};
    backtrace(warmUp.data(), static_cast<int>(warmUp.size()));

    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &previous[i]);
    return true;
}

void CrashLog::Uninstall()
{
    if (!Installed())
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &previous[i], nullptr);
    close(logFd);
    logFd = -1;
}

bool CrashLog::Installed()
{
    return logFd >= 0;
}

} // namespace brevanto
