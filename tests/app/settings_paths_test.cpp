/*
 * Checks how the client finds its settings file and reads the database folder and login from it,
 * using a temporary program folder and data folder. The fixture builds a PlatformPaths from an
 * extensionless executable path in the program folder plus the data folder. Each test edits its
 * copy of those paths or writes files into the folders. It then calls SettingsFilePath,
 * SpecialFolderPath or ReadDatabaseSettings and compares the strings they give back.
 */
#include "core/settings/ClientSettings.h"
#include "core/settings/Scramble.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsPaths.h"

#include "SettingsTestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace brevanto {
namespace {

using test::CrLfLines;
using test::WriteBytes;

class SettingsPathsTest : public ::testing::Test {
protected:
    // Declared first because members are initialised in declaration order, and the folder strings
    // below are built from its path.
    QTemporaryDir root;
    QString programFolder = root.filePath(QStringLiteral("program"));
    QString dataFolder = root.filePath(QStringLiteral("data"));
    // The executable has no extension, so the settings name comes out as that name with ".ini"
    // appended.
    PlatformPaths paths{programFolder + QStringLiteral("/BrevantoClient"), dataFolder};

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(programFolder));
        ASSERT_TRUE(QDir().mkpath(dataFolder));
    }
};

TEST_F(SettingsPathsTest, SettingsFileIsBesideTheProgramOnlyWhenItExistsThere)
{
    // With no file beside the program, the data folder is chosen even though no file exists there
    // either.
    EXPECT_EQ(SettingsFilePath(paths), dataFolder + QStringLiteral("/BrevantoClient.ini"));

    // A portable install: the file beside the program wins even over one in the data folder.
    WriteBytes(dataFolder + QStringLiteral("/BrevantoClient.ini"), "[User]\r\n");
    WriteBytes(programFolder + QStringLiteral("/BrevantoClient.ini"), "[User]\r\n");
    EXPECT_EQ(SettingsFilePath(paths), programFolder + QStringLiteral("/BrevantoClient.ini"));
}

TEST_F(SettingsPathsTest, TheLastExtensionOfTheProgramIsReplaced)
{
    paths.executable = programFolder + QStringLiteral("/brevanto.client.bin");
    // Only ".bin" is swapped, so "brevanto.client.bin" gives "brevanto.client.ini" with the inner
    // dot kept, still in the data folder.
    EXPECT_EQ(SettingsFilePath(paths), dataFolder + QStringLiteral("/brevanto.client.ini"));
}

TEST_F(SettingsPathsTest, WithoutADataFolderTheFileGoesBesideTheProgram)
{
    paths.appDataFolder.clear();
    // An empty data folder sends the file beside the program, whether or not a file exists there.
    EXPECT_EQ(SettingsFilePath(paths), programFolder + QStringLiteral("/BrevantoClient.ini"));
}

TEST_F(SettingsPathsTest, AppDataFolderComesFromTheDataLocationWithoutBeingCreated)
{
    // The variable belongs to the whole process, so it is saved here and restored below rather
    // than leaking into later tests.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const QString data = root.filePath(QStringLiteral("xdg/share"));
    // Set with a trailing slash while the expected folder has none, so the result drops it:
    // "…/xdg/share/" gives "…/xdg/share".
    qputenv("XDG_DATA_HOME", (data + QStringLiteral("/")).toLocal8Bit());
    const QString folder = SpecialFolderPath(kAppDataFolder);
    // The other folder id asked for here yields an empty string.
    const QString other = SpecialFolderPath(5);
    qputenv("XDG_DATA_HOME", saved);
    // Putting back a null array would leave the variable set but empty, so a variable that was
    // absent is removed again.
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");

    EXPECT_EQ(folder, data);
    // The folder is only reported, never made on disk.
    EXPECT_FALSE(QFileInfo::exists(data));
    EXPECT_EQ(other, QString());
}

TEST_F(SettingsPathsTest, DatabaseSettingsFollowTheSettingsFile)
{
    const QString besideProgram = programFolder + QStringLiteral("/BrevantoClient.ini");
    // The expected folders show the rules. No file gives "<data>/BrevantoClient/", and no file
    // with no data folder gives an empty path. A file without [DBPath] gives "<program>/DB/". A
    // stored folder gets "/" appended unless it already ends in a separator, with a backslash
    // counting as one. An empty stored folder stays empty.
    const struct {
        const char* name;
        std::optional<QByteArray> fileBesideProgram;
        bool withDataFolder;
        QString folder;
        QString user;
        QString password;
    } cases[] = {
        {"no settings file", std::nullopt, true, dataFolder + QStringLiteral("/BrevantoClient/"),
         QStringLiteral("SYSDBA"), QStringLiteral("plumtrees")},
        {"no settings file and no data folder", std::nullopt, false, QString(), QStringLiteral("SYSDBA"),
         QStringLiteral("plumtrees")},
        {"no DBPath section", CrLfLines({"[User]", "Login=me"}), true, programFolder + QStringLiteral("/DB/"),
         QStringLiteral("SYSDBA"), QStringLiteral("plumtrees")},
        {"folder without separator", CrLfLines({"[DBPath]", "Database=/srv/forum"}), true,
         QStringLiteral("/srv/forum/"), QStringLiteral("SYSDBA"), QStringLiteral("plumtrees")},
        {"folder ending in a backslash", CrLfLines({"[DBPath]", "Database=D:\\forum\\"}), true,
         QStringLiteral("D:\\forum\\"), QStringLiteral("SYSDBA"), QStringLiteral("plumtrees")},
        {"empty folder", CrLfLines({"[DBPath]", "Database="}), true, QString(), QStringLiteral("SYSDBA"),
         QStringLiteral("plumtrees")},
        {"own login", CrLfLines({"[DBPath]", "Database=/srv/forum/", "User=reader", "Password=tfdsfu"}), true,
         QStringLiteral("/srv/forum/"), QStringLiteral("reader"), QStringLiteral("secret")},
    };
    for (const auto& c : cases) {
        // Removed before each case so bytes written by the previous case cannot reach the next;
        // the cases without bytes rely on the file being absent.
        QFile::remove(besideProgram);
        if (c.fileBesideProgram)
            WriteBytes(besideProgram, *c.fileBesideProgram);
        // A copy, so clearing the data folder affects only this case.
        PlatformPaths those = paths;
        if (!c.withDataFolder)
            those.appDataFolder.clear();
        ClientSettings settings;
        // A non-default user is set first, so the default user expected afterwards shows that the
        // call overwrites fields the file does not give.
        settings.DBUser = QStringLiteral("stale");
        ReadDatabaseSettings(settings, those);
        EXPECT_EQ(settings.DBPath, c.folder) << c.name;
        EXPECT_EQ(settings.DBUser, c.user) << c.name;
        // In the "own login" case the stored Password text differs from the expected value, so the
        // password is transformed on reading, not copied as written.
        EXPECT_EQ(settings.DBPassword, c.password) << c.name;
    }
}

} // namespace
} // namespace brevanto
