/*
 * Runs the built tool's "prepare" command as a child process with a temporary home folder, then
 * checks where it makes auto.gdb, what it prints, and its exit code. A made file is opened and its
 * version in settings is compared. When the folder in the settings file is missing or unusable,
 * nothing is made and the error names the cause. A second run leaves an existing database, and its
 * data, as it was.
 */
#include "TempDatabase.h"
#include "TestPaths.h"
#include "core/settings/IniFile.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

// exitCode stays -1 when the tool does not finish normally, since RunPrepare then returns a
// default value.
struct PrepareRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// "brevanto-db prepare" as the launcher runs it, with a home folder of the test's own (no
// settings file beside the built tool, so the client's per-user folders are the home's).
PrepareRun RunPrepare(const QString& home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME is replaced and XDG_DATA_HOME removed, so per-user data resolves under
    // home/.local/share, the folder that SettingsFileIn and OwnFolderIn build.
    environment.insert(u"HOME"_s, home);
    environment.remove(u"XDG_DATA_HOME"_s);
    process.setProcessEnvironment(environment);
    process.start(DbTool(), {u"prepare"_s});
    // The tool gets up to 60 seconds; a timeout or crash yields exit code -1 and empty output.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QString SettingsFileIn(const QString& home) { return home + u"/.local/share/BrevantoClient.ini"_s; }
// The path ends in a slash, so "auto.gdb" can be appended directly.
QString OwnFolderIn(const QString& home) { return home + u"/.local/share/BrevantoClient/"_s; }

TEST(BrevantoDbPrepare, MakesTheDatabaseWhereTheClientLooksOrSaysWhyNot)
{
    struct Case {
        const char* name;
        std::optional<QString> storedFolder; // "Database" of the settings file; none: no file; "~" = home
        bool made;                           // else exit status 1 and nothing made
        QString saying;                      // in the output (made) or the error (not made); "~" = home
    };
    const Case cases[] = {
        {"a fresh home: the client's own folder", std::nullopt, true, u"~/.local/share/BrevantoClient/auto.gdb"_s},
        {"the settings name the own folder, not made yet", u"~/.local/share/BrevantoClient/"_s, true,
         u"~/.local/share/BrevantoClient/auto.gdb"_s},
        {"the settings name a folder that is not there", u"~/usb/DB/"_s, false,
         u"The database folder ~/usb/DB/ does not exist; the settings file ~/.local/share/BrevantoClient.ini"_s},
        {"a folder no database can be made in", u"/proc/"_s, false, u"/proc/"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString home = dir.path();
        // Each "~" in a case text becomes the temporary home path, in the settings value and in
        // the expected text alike.
        const auto inHome = [&](QString text) { return text.replace(u'~', home); };
        if (c.storedFolder) {
            QDir().mkpath(home + u"/.local/share"_s);
            // Writes the key Database in section DBPath, the folder the tool is to use; with no
            // storedFolder the file is not made at all.
            IniFile(SettingsFileIn(home)).WriteString(u"DBPath"_s, u"Database"_s, inHome(*c.storedFolder));
        }
        const PrepareRun run = RunPrepare(home);
        // With a stored folder the database belongs in that folder, which ends in a slash;
        // otherwise it belongs in the client's own folder.
        const QString database = c.storedFolder ? inHome(*c.storedFolder) + u"auto.gdb"_s : OwnFolderIn(home) + u"auto.gdb"_s;
        if (c.made) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(run.out, u"Made a new, empty database: %1\n"_s.arg(inHome(c.saying)));
            TCDM cdm;
            OpenDatabaseFile(cdm, database);
            EXPECT_EQ(QueryValue(cdm, u"select db_version_major * 100 + db_version_minor from settings"_s).toInt(), 231);
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_TRUE(run.err.contains(inHome(c.saying))) << run.err.toStdString();
            // On failure neither the database file nor the missing usb folder may appear, so the
            // tool creates no missing folder.
            EXPECT_FALSE(QFileInfo::exists(database));
            EXPECT_FALSE(QFileInfo::exists(home + u"/usb"_s));
        }
    }
}

TEST(BrevantoDbPrepare, LeavesAnExistingDatabaseAsItIs)
{
    QTemporaryDir dir;
    // The first run makes the database that the rest of the test reuses.
    ASSERT_EQ(RunPrepare(dir.path()).exitCode, 0);
    const QString database = OwnFolderIn(dir.path()) + u"auto.gdb"_s;
    {
        TCDM cdm;
        OpenDatabaseFile(cdm, database);
        ExecSql(cdm, u"update settings set last_id = 77"_s, true);
    }
    const PrepareRun again = RunPrepare(dir.path());
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    // An existing database makes the run print nothing on either stream and still exit 0.
    EXPECT_TRUE(again.out.isEmpty()) << again.out.toStdString();
    EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();
    TCDM cdm;
    OpenDatabaseFile(cdm, database);
    // last_id still being 77 shows the file was not made anew.
    EXPECT_EQ(QueryValue(cdm, u"select last_id from settings"_s).toInt(), 77);
}

} // namespace
} // namespace brevanto::test
