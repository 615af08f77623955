/*
 * Finds the picture cache folder and creates it. ImageCacheFolderFor gathers the executable's
 * folder, whether the settings file lies in it and the platform's generic data location;
 * ChooseImageCacheFolder turns these into the path.
 */
#include "core/board/ImageCacheFolder.h"

#include "core/settings/DatabaseLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brevanto {

QString ChooseImageCacheFolder(const ImageCacheFolderInputs& inputs)
{
    if (inputs.Portable)
        return WithTrailingSeparator(inputs.ExecutableDir) + QStringLiteral("images/");
    return WithTrailingSeparator(inputs.AppDataFolder) + QStringLiteral("BrevantoClient/images/");
}

QString ImageCacheFolderFor(const QString& settingsFilePath)
{
    const QString executableDir = QCoreApplication::applicationDirPath();
    ImageCacheFolderInputs inputs;
    inputs.ExecutableDir = executableDir;
    // An empty settings path is never portable, so it always leads to the data folder.
    inputs.Portable = !settingsFilePath.isEmpty()
        && QFileInfo(settingsFilePath).absoluteDir() == QDir(executableDir);
    inputs.AppDataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = ChooseImageCacheFolder(inputs);
    QDir().mkpath(folder);
    return folder;
}

} // namespace brevanto
