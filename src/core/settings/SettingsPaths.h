#pragma once

#include <QString>

namespace brevanto {

// The shell's number for the per-user application-data folder.
inline constexpr int kAppDataFolder = 26;

// The special folder with that number, without a trailing separator and not created;
// empty when the system cannot give it. Only the application-data folder is known here.
[[nodiscard]] QString SpecialFolderPath(int folder);

// Where the program runs from and where per-user data lives; tests pass their own.
struct PlatformPaths final {
    QString executable;    // full path of the running program
    QString appDataFolder; // SpecialFolderPath(kAppDataFolder)

    [[nodiscard]] static PlatformPaths Current();
};

// The settings file: the executable's name with ".ini", beside the executable when such a
// file exists there (a portable install), otherwise in the application-data folder. When
// that folder is unknown, beside the executable, so that the next start finds it again.
[[nodiscard]] QString SettingsFilePath(const PlatformPaths& paths = PlatformPaths::Current());

} // namespace brevanto
