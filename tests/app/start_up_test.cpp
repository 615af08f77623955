/*
 * Runs the start-up steps against real database files in a temporary folder: connecting through
 * the settings file, checking the stored schema version, and refusing a database this client
 * cannot use. Tests copy a template database into the folder the settings should resolve to,
 * keeping it held through ServerHold so it is reached there. They then call ConnectDatabase,
 * CheckDatabaseVersion or OpenDatabase. Afterwards they check the data module's state, the
 * resolved settings and the boxes ScriptedUiHost recorded. Every failed start shown here records
 * exactly one box: plain for a connection failure, an error for a version problem.
 */
#include "ScriptedUiHost.h"
#include "TempDatabase.h"
#include "core/session/StartUp.h"
#include "core/settings/ClientSettings.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// The connection-failure text, expected either as a whole box or as the start of one.
const QString kNoConnection = QStringLiteral("Невозможно установить соединение с базой данных");

void CopyTemplateTo(const QString& folder)
{
    QDir().mkpath(folder);
    // Every copy is named auto.gdb, because the tests hand the start-up code only a folder.
    ASSERT_TRUE(QFile::copy(TemplateDatabase(), QDir(folder).filePath(QStringLiteral("auto.gdb"))));
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile closes and flushes when it leaves scope at the end of the helper, before the
    // caller goes on.
    file.write(bytes);
}

class StartUpTest : public ::testing::Test {
protected:
    QString ExeDir() const { return root.filePath(QStringLiteral("bin")); }
    QString AppData() const { return root.filePath(QStringLiteral("data")); }
    // An executable path without extension, so the settings file beside it is
    // "bin/BrevantoClient.ini".
    PlatformPaths Paths() const { return {QDir(ExeDir()).filePath(QStringLiteral("BrevantoClient")), AppData()}; }

    void SetUp() override
    {
        QDir().mkpath(ExeDir());
        QDir().mkpath(AppData());
    }

    // The copy in the folder; through a server, held open there so the program reaches it there.
    void PlaceCopy(const QString& folder)
    {
        CopyTemplateTo(folder);
        Hold(folder);
    }
    void Hold(const QString& folder)
    {
        // Each hold lives in the vector until the fixture is destroyed, one per placed copy.
        holds.push_back(std::make_unique<ServerHold>(QDir(folder).filePath(QStringLiteral("auto.gdb"))));
    }

    QTemporaryDir root;
    ClientSettings settings;
    ScriptedUiHost ui;
    std::vector<std::unique_ptr<ServerHold>> holds;
    // Declared last, so destroyed first: the data module closes before the holds end and before
    // the temporary folder is removed.
    TCDM cdm;
};

} // namespace

TEST_F(StartUpTest, FirstStartWithoutSettingsFileUsesTheDataFolder)
{
    PlaceCopy(QDir(AppData()).filePath(QStringLiteral("BrevantoClient")));
    // No settings file exists, so the path falls back to "<data>/BrevantoClient/", where the copy
    // was placed.
    ASSERT_TRUE(ConnectDatabase(cdm, settings, ui, Paths()));
    EXPECT_TRUE(cdm.IsOpen());
    EXPECT_EQ(settings.DBPath, AppData() + QStringLiteral("/BrevantoClient/"));
    EXPECT_TRUE(ui.Boxes().empty());
    // A fresh template copy holds no messages.
    EXPECT_EQ(QueryValue(cdm, QStringLiteral("select count(*) from messages")).toInt(), 0);
}

TEST_F(StartUpTest, SettingsFileWithoutDatabaseSectionUsesDbBesideTheProgram)
{
    // The file exists beside the program but has no [DBPath] section, so the database is expected
    // in its "DB" subfolder.
    WriteFile(QDir(ExeDir()).filePath(QStringLiteral("BrevantoClient.ini")), "[User]\r\nLogin=x\r\n");
    PlaceCopy(QDir(ExeDir()).filePath(QStringLiteral("DB")));
    ASSERT_TRUE(ConnectDatabase(cdm, settings, ui, Paths()));
    EXPECT_EQ(settings.DBPath, ExeDir() + QStringLiteral("/DB/"));
}

TEST_F(StartUpTest, StoredFolderWithoutSeparatorGetsOne)
{
    const QString folder = root.filePath(QStringLiteral("elsewhere"));
    PlaceCopy(folder);
    WriteFile(QDir(ExeDir()).filePath(QStringLiteral("BrevantoClient.ini")),
              "[DBPath]\r\nDatabase=" + folder.toLocal8Bit() + "\r\n");
    ASSERT_TRUE(ConnectDatabase(cdm, settings, ui, Paths()));
    EXPECT_EQ(settings.DBPath, folder + u'/');
}

TEST_F(StartUpTest, MissingDatabaseIsReportedOnce)
{
    // No copy was placed anywhere, so connecting fails and the module stays closed.
    ASSERT_FALSE(ConnectDatabase(cdm, settings, ui, Paths()));
    EXPECT_FALSE(cdm.IsOpen());
    ASSERT_EQ(ui.Texts(), std::vector<QString>{kNoConnection});
    // A connection failure is shown as a plain box, not an error box.
    EXPECT_EQ(ui.Boxes().front().kind, UiHost::BoxKind::Plain);
}

TEST_F(StartUpTest, DatabaseLoginComesFromTheSettingsFile)
{
    PlaceCopy(QDir(AppData()).filePath(QStringLiteral("BrevantoClient")));
    // Embedded access checks no password, so the file opens whatever the stored one is; a server
    // refuses this one, which shows that it is the one given.
    WriteFile(QDir(ExeDir()).filePath(QStringLiteral("BrevantoClient.ini")),
              "[DBPath]\r\nDatabase=" + AppData().toLocal8Bit() + "/BrevantoClient/\r\nPassword=tfdsfu\r\n");
    EXPECT_EQ(ConnectDatabase(cdm, settings, ui, Paths()), !ThroughServer());
    // The stored Password is read back transformed, whether or not the connection succeeded.
    EXPECT_EQ(settings.DBPassword, QStringLiteral("secret"));
}

class DatabaseVersionTest : public ::testing::Test {
protected:
    // Each test gets a fresh database that is already open.
    void SetUp() override { db.Open(cdm); }

    TempDatabase db;
    TCDM cdm;
    ScriptedUiHost ui;
};

TEST_F(DatabaseVersionTest, NewDatabasePasses)
{
    // A fresh database carries a version this client accepts.
    EXPECT_TRUE(CheckDatabaseVersion(cdm, ui));
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(DatabaseVersionTest, StoredVersionsTable)
{
    const QString update = QStringLiteral("Необходимо обновить структуру базы данных!");
    const QString mismatch = QStringLiteral("Версия базы данных не соответствует версии клиента");
    // Minors are compared with equal digit counts, so "2"."5" reads as 50 and is above the
    // accepted range, while "2"."30" and "2"."31" pass. A null part asks for an update, just as a
    // lower version does.
    const struct {
        const char* major;
        const char* minor;
        QString expected;
    } cases[] = {
        {"2", "2", update}, {"2", "31", {}}, {"2", "5", mismatch}, {"2", "30", {}},
        {"null", "31", update}, {"2", "null", update}, {"1", "99", update}, {"3", "0", mismatch},
    };
    for (const auto& c : cases) {
        ui.ClearBoxes();
        // The values go in as raw SQL text, so "null" stores a database null.
        ExecSql(cdm,
                QStringLiteral("update settings set db_version_major = %1, db_version_minor = %2 where id = 1")
                    .arg(QLatin1String(c.major), QLatin1String(c.minor)),
                true);
        // The check passes exactly when no message is expected.
        EXPECT_EQ(CheckDatabaseVersion(cdm, ui), c.expected.isEmpty()) << c.major << "." << c.minor;
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(ui.Boxes().empty());
        } else {
            ASSERT_EQ(ui.Texts(), std::vector<QString>{c.expected}) << c.major << "." << c.minor;
            EXPECT_EQ(ui.Boxes().front().kind, UiHost::BoxKind::Error);
        }
    }
}

TEST_F(DatabaseVersionTest, MissingSettingsRow)
{
    // Without the row the version cannot be read at all.
    ExecSql(cdm, QStringLiteral("delete from settings"), true);
    EXPECT_FALSE(CheckDatabaseVersion(cdm, ui));
    EXPECT_EQ(ui.Texts(), std::vector<QString>{QStringLiteral("Невозможно определить версию базы данных.")});
    // The shared query is left closed for the next user.
    EXPECT_FALSE(cdm.iqQuery.IsOpen());
}

// A database whose shared queries cannot be prepared is reported and closed, never an error that
// ends the process: its stored version names the reason where it can.
TEST_F(StartUpTest, ADatabaseThisClientCannotUseIsReportedAndClosed)
{
    // The board's triggers and their rebuild read the column: they go first.
    const QString dropColumn = QStringLiteral("drop trigger BOARD_ROOTS_AIUD;drop trigger BOARD_UNREAD_AIUD;"
                                              "drop procedure BOARD_REBUILD;"
                                              "drop index MESSAGES_IS_ANSWER;alter table messages drop is_answer");
    const struct {
        const char* name;
        QString damage; // statements, separated by ";", run on a fresh database
        QByteArray foreignBytes; // instead of a database, when not empty
        QString expected;
        UiHost::BoxKind kind;
    } cases[] = {
        {"an older schema", dropColumn + QStringLiteral(";update settings set db_version_major = 2, db_version_minor = 2"), {},
         QStringLiteral("Необходимо обновить структуру базы данных!"), UiHost::BoxKind::Error},
        {"a newer schema", dropColumn + QStringLiteral(";update settings set db_version_major = 3, db_version_minor = 0"), {},
         QStringLiteral("Версия базы данных не соответствует версии клиента"), UiHost::BoxKind::Error},
        {"no version at all", dropColumn + QStringLiteral(";delete from settings"), {},
         QStringLiteral("Невозможно определить версию базы данных."), UiHost::BoxKind::Error},
        {"damaged metadata of the current version", dropColumn, {}, kNoConnection + QStringLiteral("\n\n"),
         UiHost::BoxKind::Plain},
        {"a foreign file", {}, QByteArray(8192, 'x'), kNoConnection, UiHost::BoxKind::Plain},
    };
    // Numbers the folders so each case gets a fresh one: db1, db2 and so on.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = root.filePath(QStringLiteral("db%1").arg(++n));
        if (c.foreignBytes.isEmpty()) {
            CopyTemplateTo(folder);
            // A separate data module applies the damage straight to the file and closes before any
            // hold exists.
            TCDM damaging;
            OpenDatabaseFile(damaging, QDir(folder).filePath(QStringLiteral("auto.gdb")));
            for (const QString& statement : c.damage.split(u';'))
                ExecSql(damaging, statement, true);
            damaging.Close();
            // Held only after the damaging connection has closed, so the program reaches the
            // damaged copy the same way it reaches a good one.
            Hold(folder);
        } else {
            QDir().mkpath(folder);
            // The foreign file is not held: it is just bytes under the database's file name.
            WriteFile(QDir(folder).filePath(QStringLiteral("auto.gdb")), c.foreignBytes);
        }
        ui.ClearBoxes();

        // Given the folder with its trailing separator, the form the resolved settings have.
        EXPECT_FALSE(OpenDatabase(cdm, folder + u'/', settings, ui));

        EXPECT_FALSE(cdm.IsOpen());
        ASSERT_EQ(ui.Boxes().size(), 1u);
        // Only the start is compared, since the damaged-metadata box carries more text after its
        // two line breaks.
        EXPECT_TRUE(ui.Boxes().front().text.startsWith(c.expected)) << ui.Boxes().front().text.toStdString();
        EXPECT_EQ(ui.Boxes().front().kind, c.kind);
    }
}
