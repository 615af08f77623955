#pragma once

#include "core/settings/SettingsPaths.h"

#include <QString>

namespace brevanto {

struct ClientSettings;
class SettingsWindow;

// Reads the settings file into the record and applies it to the window. A missing file,
// section or key gives the defaults; the section "DBPath" is left to ReadDatabaseSettings.
void LoadSettings(ClientSettings& settings, SettingsWindow& window, const QString& file = SettingsFilePath());

// Writes the record and the window's state to the file, one key after another. A write that
// fails raises SettingsError; the keys after it are not written.
void SaveSettings(const ClientSettings& settings, const SettingsWindow& window,
                  const QString& file = SettingsFilePath());

// Sets DBPath, DBUser and DBPassword for opening the database, once at start-up. With a
// settings file: its "DBPath" section, the folder defaulting to "DB" beside the executable;
// without one: the folder "BrevantoClient" in the application-data folder. A folder that is
// not empty ends with a separator.
void ReadDatabaseSettings(ClientSettings& settings, const PlatformPaths& paths = PlatformPaths::Current());

// The two halves of ReadDatabaseSettings: the folder of "auto.gdb" by the rules above, and the
// database login (DBUser, DBPassword) from the file's "DBPath" section, the defaults without it.
[[nodiscard]] QString DatabaseFolderFor(const PlatformPaths& paths);
void ReadDatabaseLogin(ClientSettings& settings, const QString& file);

} // namespace brevanto
