#pragma once

#include <QString>

namespace brevanto {

// Writes the call history of a crash by signal (a bad memory access, an abort, a bus or
// arithmetic fault, an illegal instruction) to the error log, then lets the signal end the
// program as it would have. The handler only writes to the log opened beforehand and lists raw
// frames (module and offset), so that it stays safe inside a signal. One log per process.
class CrashLog final {
public:
    // Opens the log for appending and installs the handlers; a second call moves them to the
    // new log. False when the log cannot be opened (nothing is installed then).
    static bool Install(const QString& logPath);
    // Restores the handlers found at Install and closes the log.
    static void Uninstall();
    [[nodiscard]] static bool Installed();

    CrashLog() = delete;
};

} // namespace brevanto
