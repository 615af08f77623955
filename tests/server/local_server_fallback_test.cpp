/*
 * Checks that a database copy the local server already has open is opened through that server over
 * TCP with the login from the client settings, and with no message to the user. It also checks
 * that a refused login shows one fixed message. The fixture creates a temporary database and keeps
 * it held by the server for each test. The tests then call OpenDatabase or ConnectDatabase and
 * inspect the resulting attachment.
 */
#include "ScriptedUiHost.h"
#include "TempDatabase.h"
#include "core/session/StartUp.h"
#include "core/settings/ClientSettings.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace brevanto;
using namespace brevanto::test;
using namespace Qt::StringLiterals;

namespace {

// The only message text expected when the server refuses the login.
const QString kNoConnection = u"Невозможно установить соединение с базой данных"_s;

// Reads the protocol of this connection's own attachment, trimmed since the value may come back
// padded.
QString Protocol(TCDM& cdm)
{
    return QueryValue(cdm, u"select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection"_s)
        .toString()
        .trimmed();
}

// A copy the in-process engine cannot take because the server on this machine has it open: the
// program reaches it through that server ("127.0.0.1:" + the file, the port from the client's
// Firebird configuration) with the settings' login, and says nothing.
class LocalServerFallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ThroughServer()) << "runs against the tests' private server only";
        held_ = std::make_unique<ServerHold>(db_.Path());
    }

    [[nodiscard]] QString Folder() const { return db_.Folder() + u'/'; }

    // held_ is declared after db_, so it is destroyed first and lets go of the file before the
    // temporary database is removed.
    TempDatabase db_;
    std::unique_ptr<ServerHold> held_;
    ClientSettings settings_;
    ScriptedUiHost ui_;
    TCDM cdm_;
};

TEST_F(LocalServerFallbackTest, ACopyTheServerHoldsOpensThroughItWithoutAWord)
{
    // Confirms the precondition: the in-process engine cannot open the held file, so any
    // successful open below went through the server.
    TCDM inProcess;
    EXPECT_THROW(inProcess.Open(db_.Path(), settings_.DBUser, settings_.DBPassword), DbError)
        << "the in-process engine took a file the server has open";

    ASSERT_TRUE(OpenDatabase(cdm_, Folder(), settings_, ui_));
    EXPECT_TRUE(ui_.Boxes().empty());
    EXPECT_EQ(Protocol(cdm_), u"TCPv4"_s);
    // The same copy, in the member's character set, and the queries prepared on it.
    ExecSql(cdm_, u"update settings set last_id = 4242"_s, true);
    // A second connection opened on the file path sees the committed update and the Cyrillic group
    // name unchanged, so both connections reach one database with matching character sets.
    TCDM other;
    OpenDatabaseFile(other, db_.Path());
    EXPECT_EQ(QueryValue(other, u"select last_id from settings"_s).toInt(), 4242);
    ExecSql(cdm_, u"insert into bookmarks (id, group_name, descr) values (77, 'Избранное', 'Тема')"_s, true);
    EXPECT_EQ(QueryValue(other, u"select group_name from bookmarks where id = 77"_s).toString(), u"Избранное"_s);
}

TEST_F(LocalServerFallbackTest, TheLoginComesFromTheSettingsAndARefusalIsOneMessage)
{
    // User names match regardless of case and the server reports them in capitals, while a wrong
    // password or an unknown user makes OpenDatabase return false with the connection left closed.
    const struct {
        const char* name;
        QString user;
        QString password;
        bool opens;
    } cases[] = {
        {"the default login", settings_.DBUser, settings_.DBPassword, true},
        {"the user in small letters", u"sysdba"_s, settings_.DBPassword, true},
        {"a wrong password", settings_.DBUser, u"not-the-password"_s, false},
        {"an unknown user", u"NOBODY"_s, settings_.DBPassword, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.ClearBoxes();
        ClientSettings settings;
        settings.DBUser = c.user;
        settings.DBPassword = c.password;
        EXPECT_EQ(OpenDatabase(cdm_, Folder(), settings, ui_), c.opens);
        EXPECT_EQ(cdm_.IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_TRUE(ui_.Boxes().empty());
            EXPECT_EQ(QueryValue(cdm_, u"select trim(current_user) from rdb$database"_s).toString(), c.user.toUpper());
        } else {
            EXPECT_EQ(ui_.Texts(), std::vector<QString>{kNoConnection});
        }
        // Closed after each case so the next one starts with no attachment.
        cdm_.Close();
    }
}

TEST_F(LocalServerFallbackTest, ConnectDatabaseFindsTheFolderInTheSettingsFileAndReachesTheServer)
{
    QTemporaryDir home;
    const QString exeDir = home.filePath(u"bin"_s);
    QDir().mkpath(exeDir);
    QFile ini(QDir(exeDir).filePath(u"BrevantoClient.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The settings file beside the program names the database folder under [DBPath];
    // ConnectDatabase must find it from the program path and store it in the settings with a
    // trailing slash.
    ini.write("[DBPath]\r\nDatabase=" + db_.Folder().toLocal8Bit() + "\r\n");
    ini.close();

    ASSERT_TRUE(ConnectDatabase(cdm_, settings_, ui_, {QDir(exeDir).filePath(u"BrevantoClient"_s), home.path()}));
    EXPECT_EQ(settings_.DBPath, Folder());
    EXPECT_TRUE(ui_.Boxes().empty());
    EXPECT_EQ(Protocol(cdm_), u"TCPv4"_s);
}

} // namespace
