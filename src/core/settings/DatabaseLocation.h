#pragma once

#include <QString>
#include <optional>

namespace brevanto {

// What decides where the local database lives.
struct DatabaseFolderInputs final {
    bool SettingsFileExists = false;
    std::optional<QString> StoredFolder; // "DBPath"/"Database" when the file holds it
    QString ExecutableDir;               // folder of the running program
    QString AppDataFolder;               // the per-user application-data folder; empty when unknown
};

// The folder of "auto.gdb": empty or ending with a separator.
[[nodiscard]] QString ChooseDatabaseFolder(const DatabaseFolderInputs& inputs);

// Appends "/" unless the text is empty or already ends with "/" or "\".
[[nodiscard]] QString WithTrailingSeparator(const QString& folder);

[[nodiscard]] QString DatabaseFileName();
// The server form of the same file, tried when the plain path does not open.
[[nodiscard]] QString LocalServerDatabaseName(const QString& folder);

} // namespace brevanto
