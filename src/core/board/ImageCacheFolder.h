#pragma once

#include <QString>

namespace brevanto {

// Where cached pictures live: "images/" beside the executable in a portable install (the settings
// file lies beside the executable), else "<app-data>/BrevantoClient/images/". Ends with "/".
struct ImageCacheFolderInputs final {
    bool Portable = false;
    QString ExecutableDir;
    QString AppDataFolder;
};

[[nodiscard]] QString ChooseImageCacheFolder(const ImageCacheFolderInputs& inputs);

// The folder for the settings file in use; created when missing.
[[nodiscard]] QString ImageCacheFolderFor(const QString& settingsFilePath);

} // namespace brevanto
