/*
 * Works out the client's settings file, database, picture cache and log folders from the platform
 * paths. Whether the install is portable, tested by the settings file lying in the program's
 * folder, decides where the logs go.
 */
#include "core/session/ClientFolders.h"

#include "core/board/ImageCacheFolder.h"
#include "core/settings/DatabaseLocation.h"
#include "core/settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace brevanto {

QString ChooseLogFolder(const LogFolderInputs& inputs)
{
    if (inputs.Portable)
        return WithTrailingSeparator(inputs.SettingsFolder);
    // For example, an app-data folder "/home/u/.local/share" gives
    // "/home/u/.local/share/BrevantoClient/".
    return WithTrailingSeparator(inputs.AppDataFolder) + QStringLiteral("BrevantoClient/");
}

SessionFolders ClientFolders(const PlatformPaths& paths)
{
    SessionFolders folders;
    folders.SettingsFile = SettingsFilePath(paths);
    folders.Database = DatabaseFolderFor(paths);
    folders.Images = ImageCacheFolderFor(folders.SettingsFile);

    // Portable by the same test as the picture cache, so that both lie on the same side.
    const QDir settingsFolder = QFileInfo(folders.SettingsFile).absoluteDir();
    LogFolderInputs logs;
    // Portable only when the settings file's folder is the program's own folder.
    logs.Portable = settingsFolder == QDir(QCoreApplication::applicationDirPath());
    logs.SettingsFolder = settingsFolder.path();
    logs.AppDataFolder = paths.appDataFolder;
    folders.Logs = ChooseLogFolder(logs);
    // Missing parent folders are made as well.
    QDir().mkpath(folders.Logs);
    return folders;
}

} // namespace brevanto
