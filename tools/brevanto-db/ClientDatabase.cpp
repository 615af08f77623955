/*
 * Makes sure the installed client finds a database on first start. It returns Present, untouched,
 * when the file exists. It creates a missing folder only when that folder is the client's own
 * per-user folder; a missing folder elsewhere is refused. It refuses a file in the folder's place
 * or a folder that isn't writable, then calls CreateDatabase. Each failure returns Failed with a
 * text telling the member what to do.
 */
#include "ClientDatabase.h"

#include "core/settings/DatabaseLocation.h"
#include "core/settings/SettingsFile.h"
#include "core/store/DbError.h"
#include "core/store/Schema.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace brevanto {
namespace {

PreparedDatabase Failed(const QString& text) { return {PreparedDatabase::Outcome::Failed, text}; }

bool SameFolder(const QString& a, const QString& b)
{
    // Both paths are made absolute and cleaned before a plain string compare, so "x/y/" and
    // "x/./y" count as one folder.
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

} // namespace

PreparedDatabase PrepareClientDatabase(const PlatformPaths& client)
{
    const QString folder = DatabaseFolderFor(client);
    if (folder.isEmpty())
        return Failed(u"No folder for the database: the home folder is unknown (is HOME set?)."_s);
    const QString file = folder + DatabaseFileName();
    // An existing file is reported with no text, so the prepare command prints nothing for it.
    if (QFileInfo::exists(file))
        return {PreparedDatabase::Outcome::Present, {}};

    const QString settingsFile = SettingsFilePath(client);
    const QString ownFolder = client.appDataFolder.isEmpty()
                                  ? QString()
                                  : WithTrailingSeparator(client.appDataFolder) + u"BrevantoClient/"_s;
    const QFileInfo info(folder);
    if (!info.exists()) {
        // Only the client's own folder is created. A missing folder named in the settings file is
        // reported instead.
        if (ownFolder.isEmpty() || !SameFolder(folder, ownFolder))
            return Failed(u"The database folder %1 does not exist; the settings file %2 names it (DBPath, Database): "
                          u"connect the drive it lies on or name another folder there."_s.arg(folder, settingsFile));
        if (!QDir().mkpath(folder))
            return Failed(u"Cannot make the data folder %1: check the rights on the folders above it."_s.arg(folder));
    } else if (!info.isDir()) {
        return Failed(u"%1 should be the database folder, but it is a file."_s.arg(folder));
    }
    // A fresh QFileInfo is used here because info was read before mkpath and may still describe
    // the folder as missing.
    if (!QFileInfo(folder).isWritable())
        return Failed(u"The database folder %1 is not writable, so no database can be made in it."_s.arg(folder));

    try {
        CreateDatabase(file);
    } catch (const DbError& e) {
        // The DbError's message is appended, so the member sees the underlying cause.
        return Failed(u"Cannot make the database %1: %2"_s.arg(file, e.Message()));
    }
    return {PreparedDatabase::Outcome::Created, u"Made a new, empty database: %1"_s.arg(file)};
}

} // namespace brevanto
