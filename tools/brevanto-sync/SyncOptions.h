#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace brevanto {

// The command line of brevanto-sync.
struct SyncOptions final {
    QString SettingsFile;            // empty: the client's own settings file
    QString Database;                // empty: auto.gdb in the database folder of the settings
    std::optional<QDate> FirstDate;  // the day a first download starts from
    bool Help = false;
    bool Version = false;
    bool Quiet = false;              // errors only
    bool Verbose = false;            // the members present and the birthdays too
};

// nullopt with a complaint in error when the arguments cannot be read.
[[nodiscard]] std::optional<SyncOptions> ParseSyncOptions(const QStringList& arguments, QString& error);

[[nodiscard]] QString SyncUsage();

} // namespace brevanto
