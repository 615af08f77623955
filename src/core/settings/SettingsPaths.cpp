/*
 * Locates the per-user data folder and the settings file. Current fills PlatformPaths from the
 * running process, and SettingsFilePath picks the file beside the executable or in that folder.
 */
#include "core/settings/SettingsPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brevanto {

QString SpecialFolderPath(int folder)
{
    if (folder != kAppDataFolder)
        return {};
    QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Trailing slashes are dropped, but a path of "/" is kept whole.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

PlatformPaths PlatformPaths::Current()
{
    return PlatformPaths{QCoreApplication::applicationFilePath(), SpecialFolderPath(kAppDataFolder)};
}

QString SettingsFilePath(const PlatformPaths& paths)
{
    const QFileInfo executable(paths.executable);
    const QString name = executable.completeBaseName() + QStringLiteral(".ini");
    const QString besideExecutable = QDir(executable.absolutePath()).filePath(name);
    if (QFileInfo::exists(besideExecutable) || paths.appDataFolder.isEmpty())
        return besideExecutable;
    return paths.appDataFolder + QLatin1Char('/') + name;
}

} // namespace brevanto
