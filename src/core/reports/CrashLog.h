#pragma once

#include <QString>

#include <optional>

namespace brevanto {

// Writes the record of a crash to the error log: by signal (a bad memory access, an abort, a bus
// or arithmetic fault, an illegal instruction) or by an exception nothing caught, whose message
// it keeps. The record names the date and time, the version, the build id and the program, then
// the call history; the same record goes to a file of its own that the next start offers to send.
// Then the signal ends the program as it would have. The handler only writes to files named
// beforehand and lists raw frames (module and offset), so that it stays safe inside a signal.
// One log per process.
class CrashLog final {
public:
    // Opens the log for appending and installs the handlers; a second call moves them to the
    // new log. recordPath: where the record of a crash is left for the next start (none when
    // empty). False when the log cannot be opened (nothing is installed then).
    static bool Install(const QString& logPath, const QString& recordPath = {});
    // Restores the handlers found at Install and closes the log.
    static void Uninstall();
    [[nodiscard]] static bool Installed();

    // The record a crash left at recordPath, taken away so that it is offered once; nullopt when
    // there is none.
    [[nodiscard]] static std::optional<QString> TakeRecord(const QString& recordPath);

    CrashLog() = delete;
};

} // namespace brevanto
