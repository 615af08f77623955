/*
 * Works out the folder of the local database and the two names it is opened by: the plain file
 * path and the local-server form.
 */
#include "core/settings/DatabaseLocation.h"

namespace brevanto {

QString WithTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

QString ChooseDatabaseFolder(const DatabaseFolderInputs& inputs)
{
    QString folder;
    if (inputs.SettingsFileExists) {
        // A settings file without a stored folder points to "DB" beside the program: "/opt/app"
        // gives "/opt/app/DB/".
        folder = inputs.StoredFolder ? *inputs.StoredFolder
                                     : WithTrailingSeparator(inputs.ExecutableDir) + QStringLiteral("DB/");
    } else {
        // Without a settings file, an unknown data folder leaves the result empty, since
        // WithTrailingSeparator returns empty text unchanged.
        folder = inputs.AppDataFolder;
        if (!folder.isEmpty())
            folder = WithTrailingSeparator(folder) + QStringLiteral("BrevantoClient");
    }
    return WithTrailingSeparator(folder);
}

QString DatabaseFileName() { return QStringLiteral("auto.gdb"); }

QString LocalServerDatabaseName(const QString& folder)
{
    return QStringLiteral("127.0.0.1:") + folder + DatabaseFileName();
}

} // namespace brevanto
