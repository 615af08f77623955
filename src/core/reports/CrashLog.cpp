#include "core/reports/CrashLog.h"

#include "core/app/AppInfo.h"
#include "core/app/BuildId.h"
#include "core/text/Windows1251.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace brevanto {
namespace {

constexpr std::array kSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxFrames = 128;
constexpr const char* kRule = "*******************************************************************\n";

int logFd = -1;
// The record's file for the next start, its name in the file system's encoding.
std::array<char, 4096> recordPath{};
// The record's fixed texts in the log's code page, made before any signal can come.
std::array<char, 64> crashHeading{};
std::array<char, 4096> aboutProgram{};
std::array<char, 64> signalMessage{};
std::array<char, 64> historyHeading{};
// The message of the exception that nothing caught, when that is how the program ends.
std::array<char, 2048> uncaught{};

std::array<struct sigaction, kSignals.size()> previous{};
std::terminate_handler previousTerminate = nullptr;
// A stack of its own, so that a stack overflow can still be written down.
std::array<char, 64 * 1024> alternateStack{};

template <std::size_t N>
void Keep(std::array<char, N>& target, const QByteArray& bytes)
{
    const std::size_t size = std::min(static_cast<std::size_t>(bytes.size()), N - 1);
    std::memcpy(target.data(), bytes.constData(), size);
    target[size] = '\0';
}

template <std::size_t N>
void Keep(std::array<char, N>& target, const QString& text)
{
    Keep(target, win1251::EncodeForLog(text));
}

void WriteText(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

void WriteNumber(int fd, long value, int digits)
{
    std::array<char, 24> text{};
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    WriteText(fd, text.data());
}

// The date and time in UTC, worked out by arithmetic alone: the time zone's functions take locks.
void WriteDate(int fd)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long seconds = now.tv_sec % 86400;
    // Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm).
    const long z = now.tv_sec / 86400 + 719468;
    const long era = z / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    WriteNumber(fd, year, 4);
    WriteText(fd, "-");
    WriteNumber(fd, month, 2);
    WriteText(fd, "-");
    WriteNumber(fd, day, 2);
    WriteText(fd, " / ");
    WriteNumber(fd, seconds / 3600, 2);
    WriteText(fd, ":");
    WriteNumber(fd, seconds / 60 % 60, 2);
    WriteText(fd, ":");
    WriteNumber(fd, seconds % 60, 2);
    WriteText(fd, " UTC\n");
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

void WriteRecord(int fd, int signal, void* const* frames, int count)
{
    WriteText(fd, "\n");
    WriteText(fd, crashHeading.data());
    WriteDate(fd);
    WriteText(fd, aboutProgram.data());
    if (uncaught[0] != '\0') {
        WriteText(fd, uncaught.data());
    } else {
        WriteText(fd, signalMessage.data());
        WriteText(fd, SignalName(signal));
    }
    WriteText(fd, "\n");
    WriteText(fd, historyHeading.data());
    backtrace_symbols_fd(frames, count, fd);
    WriteText(fd, kRule);
    fsync(fd);
}

void OnCrash(int signal)
{
    std::array<void*, kMaxFrames> frames{};
    const int count = backtrace(frames.data(), kMaxFrames);
    if (logFd >= 0)
        WriteRecord(logFd, signal, frames.data(), count);
    if (recordPath[0] != '\0') {
        const int recordFd = open(recordPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (recordFd >= 0) {
            WriteRecord(recordFd, signal, frames.data(), count);
            close(recordFd);
        }
    }
    // The handler was installed to run once: the signal now ends the program as usual.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// An exception nothing caught: its message goes into the record that the abort writes.
[[noreturn]] void OnTerminate()
{
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            Keep(uncaught, QStringLiteral("Message= the uncaught exception: ") + QString::fromUtf8(error.what()));
        } catch (...) {
            Keep(uncaught, QStringLiteral("Message= an uncaught exception of an unknown type"));
        }
    }
    std::abort();
}

} // namespace

bool CrashLog::Install(const QString& logPath, const QString& recordFile)
{
    const QByteArray path = QFile::encodeName(logPath);
    const int fd = open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (Installed())
        Uninstall();
    logFd = fd;
    Keep(recordPath, QFile::encodeName(recordFile));
    Keep(crashHeading, QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: \nDate= "));
    const QString buildId = BuildId();
    Keep(aboutProgram, QStringLiteral("Version= ") + ClientVersion() + QStringLiteral("\nBuildId= ")
                           + (buildId.isEmpty() ? QStringLiteral("none") : buildId) + QStringLiteral("\nExeModule= ")
                           + QCoreApplication::applicationFilePath() + u'\n');
    Keep(signalMessage, QStringLiteral("Message= the program ended on the signal "));
    Keep(historyHeading, QStringLiteral(" ИСТОРИЯ ВЫЗОВОВ ПРОЦЕДУР\n"));
    uncaught[0] = '\0';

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
    previousTerminate = std::set_terminate(OnTerminate);
    return true;
}

void CrashLog::Uninstall()
{
    if (!Installed())
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &previous[i], nullptr);
    std::set_terminate(previousTerminate);
    close(logFd);
    logFd = -1;
    recordPath[0] = '\0';
}

bool CrashLog::Installed()
{
    return logFd >= 0;
}

std::optional<QString> CrashLog::TakeRecord(const QString& recordFile)
{
    QFile file(recordFile);
    if (recordFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString record = win1251::Decode(file.readAll());
    file.close();
    file.remove();
    // The record opens with the blank line that parts it from the one before it in the log.
    const qsizetype start = record.indexOf(QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: "));
    if (start < 0)
        return std::nullopt;
    return record.mid(start);
}

} // namespace brevanto
