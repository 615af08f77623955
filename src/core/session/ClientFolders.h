#pragma once

#include "core/settings/SessionFolders.h"
#include "core/settings/SettingsPaths.h"

namespace brevanto {

// Where the logs go: beside the settings file in a portable install (the file lies beside the
// program), else "<app-data>/BrevantoClient/". Ends with "/".
struct LogFolderInputs final {
    bool Portable = false;
    QString SettingsFolder;
    QString AppDataFolder;
};

[[nodiscard]] QString ChooseLogFolder(const LogFolderInputs& inputs);

// The folders of the installed client: its settings file, the database folder that file names,
// the picture cache and the logs. The picture and log folders are made when missing.
[[nodiscard]] SessionFolders ClientFolders(const PlatformPaths& paths = PlatformPaths::Current());

} // namespace brevanto
