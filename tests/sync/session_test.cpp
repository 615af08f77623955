/*
 * Tests Session as the owner of one client's database, settings, activity and sync, with sessions
 * built inside each test over a fresh TempDatabase and a started forum emulator. Open gives a
 * started session logged in to the emulator, and SeenUpTo sets LAST_ID so that a refresh downloads
 * only what was added after it. Further cases check where getnext logs are written and which
 * folder is chosen for them, what the settings dialog's values do through the session, and that an
 * older database gains the sync tables when it is opened.
 */
#include "SyncFixture.h"

#include "core/session/ClientFolders.h"
#include "core/settings/HeadlessSettingsWindow.h"
#include "core/settings/SettingsForm.h"
#include "core/store/Common.h"
#include "core/store/SyncTables.h"
#include "core/sync/GetNextLog.h"
#include "core/sync/HeadlessBoard.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

using namespace brevanto;
using namespace brevanto::test;

namespace {

const QByteArray kMessages = "/cgi-bin/board/client/get_messages.pl";

// Moves the process into another folder for its lifetime, so that a file written "here" is seen.
class CurrentDirectory final {
public:
    // The previous directory is read before the change so that the destructor can restore it;
    // copying is deleted so that only one object restores it.
    explicit CurrentDirectory(const QString& folder)
        : previous_(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~CurrentDirectory() { QDir::setCurrent(previous_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    QString previous_;
};

// Reads message ids in ascending order through the module's main handle, closing the query before
// returning, so that lists can be compared directly with ordered expectations.
QList<int> StoredIds(TCDM& cdm)
{
    QList<int> ids;
    SqlQuery query(cdm.idMain);
    query.SetSQL(QStringLiteral("select id from messages order by id"));
    query.Open();
    for (; !query.Eof(); query.Next())
        ids.append(query.Field(0).toInt());
    query.Close();
    return ids;
}

// Sessions built in the test itself, over one fresh database and the forum emulator; the settings
// file, the pictures and the logs each have a folder of their own.
class SessionTest : public ::testing::Test {
protected:
    // forum_ refers into server_, which is declared first and so is built before it. The emulator
    // starts before any session connects, and the images and logs folders are created here so that
    // tests can look for files in them.
    SessionTest()
        : forum_(server_.GetForum())
    {
        server_.Start();
        forum_.SetVersion(QStringLiteral("2.31"));
        QDir().mkpath(Images());
        QDir().mkpath(Logs());
    }
    ~SessionTest() override { server_.Stop(); }

    [[nodiscard]] QString Images() const { return home_.filePath(QStringLiteral("images")); }
    [[nodiscard]] QString Logs() const { return home_.filePath(QStringLiteral("logs")); }
    [[nodiscard]] SessionFolders Folders(const QString& database) const
    {
        // Only the database folder varies between tests; the settings file, images and logs always
        // sit under home_.
        return {home_.filePath(QStringLiteral("BrevantoClient.ini")), database, Images(), Logs()};
    }

    // A started session over the test's database, logged in as the emulator's member.
    std::unique_ptr<Session> Open(ScriptedUiHost& ui, SyncBoard& board)
    {
        // Host and credentials are set on the session's own settings before Start. A failed start
        // is recorded as a test failure, but the session is still returned, so the caller's later
        // checks report what is wrong.
        auto session = std::make_unique<Session>(Folders(db_.Folder()), ui, board);
        ClientSettings& settings = session->Settings();
        settings.Host = server_.Host();
        settings.Login = QStringLiteral("demo");
        settings.Password = QStringLiteral("demo");
        if (!session->Start())
            ADD_FAILURE() << "the session did not open its database";
        return session;
    }

    // The forum's messages so far are the local copy's: LAST_ID is the highest.
    static void SeenUpTo(Session& session, int lastId)
    {
        // Only the settings row with id 1 is updated.
        ExecSql(session.Data(), QStringLiteral("update settings set last_id = %1 where id = 1").arg(lastId), true);
    }

    emulator::ForumEmulator server_;
    emulator::Forum& forum_;
    TempDatabase db_;
    // Through the server, the sessions cannot take the file in-process and reach it there.
    ServerHold hold_{db_.Path()};
    QTemporaryDir home_;
};

} // namespace

TEST_F(SessionTest, StartOpensTheDatabaseOfItsFolderOrTellsWhyNot)
{
    QTemporaryDir empty;
    const struct {
        const char* name;
        QString folder;
        bool opens;
    } cases[] = {
        {"the folder of auto.gdb", db_.Folder(), true},
        {"the same folder ending with a separator", db_.Folder() + u'/', true},
        {"a folder without a database", empty.path(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUiHost ui;
        HeadlessBoard board;
        Session session(Folders(c.folder), ui, board);
        EXPECT_FALSE(session.Data().IsOpen()) << "nothing opens before the start";

        EXPECT_EQ(session.Start(), c.opens);

        EXPECT_EQ(session.Data().IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_TRUE(ui.Boxes().empty());
            // DBPath ends with exactly one separator, whichever of the two forms was given.
            EXPECT_EQ(session.Settings().DBPath, db_.Folder() + u'/');
            EXPECT_EQ(QueryValue(session.Data(), QStringLiteral("select count(*) from settings")).toInt(), 1);
        } else {
            // A folder without a database shows only the connection message, and Data stays
            // closed.
            EXPECT_EQ(ui.Texts(), std::vector<QString>{QStringLiteral("Невозможно установить соединение с базой данных")});
        }
    }
}

// The refresh runs on the session's own settings, activity and database, and reaches the board
// bound to the relay the session was made with.
TEST_F(SessionTest, TheSyncWorksOnTheSessionsPartsAndReachesTheBoundBoard)
{
    const int seen = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Старая"), QStringLiteral("s"));
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    ScriptedUiHost ui;
    SyncBoardRelay relay;
    std::unique_ptr<Session> session = Open(ui, relay);
    RecordingBoard board(session->Data());
    // With LAST_ID at the first theme, only the second theme is new for the refresh.
    SeenUpTo(*session, seen);

    session->Activity().Set(Activity::SearchResults);
    // While the activity is SearchResults, RefreshMessages returns false before any request is
    // sent.
    EXPECT_FALSE(session->Sync().RefreshMessages());
    EXPECT_TRUE(server_.Requests().empty()) << "the session's activity holds the refresh back";

    session->Activity().Set(Activity::Idle);
    EXPECT_TRUE(session->Sync().RefreshMessages());
    EXPECT_TRUE(board.Builds.empty()) << "nothing reaches an unbound board";
    EXPECT_EQ(StoredIds(session->Data()), QList<int>{root});

    const int answer = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x"));
    // The board is bound only for this refresh; unbinding it right after keeps later refreshes
    // from reaching a board that the test still inspects.
    relay.Bind(&board);
    EXPECT_TRUE(session->Sync().RefreshMessages());
    relay.Bind(nullptr);
    EXPECT_EQ(board.Builds, std::vector<int>{0});
    // The session's copy holds exactly the theme and the answer, so an unread count of 2 means
    // both are unread there.
    EXPECT_EQ(board.Unread, 2) << "the board reads the session's database";
    EXPECT_EQ(StoredIds(session->Data()), (QList<int>{root, answer}));
    EXPECT_TRUE(ui.Boxes().empty());
}

// Open, close, open: the second session finds what the first committed and goes on from there.
TEST_F(SessionTest, ASecondSessionInTheSameProcessGoesOnWhereTheFirstStopped)
{
    const int seen = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Старая"), QStringLiteral("s"));
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    ScriptedUiHost ui;
    HeadlessBoard board;
    {
        // The first session is destroyed at the end of the block, releasing the database before
        // the second session opens it.
        std::unique_ptr<Session> first = Open(ui, board);
        SeenUpTo(*first, seen);
        EXPECT_TRUE(first->Sync().RefreshMessages());
        EXPECT_EQ(StoredIds(first->Data()), QList<int>{root});
    }

    const int answer = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x"));
    std::unique_ptr<Session> second = Open(ui, board);
    // The second session starts from the committed rows, before any refresh of its own.
    EXPECT_EQ(StoredIds(second->Data()), QList<int>{root});
    EXPECT_TRUE(second->Sync().RefreshMessages());
    EXPECT_EQ(StoredIds(second->Data()), (QList<int>{root, answer}));
    EXPECT_TRUE(ui.Boxes().empty());
    // Destroying the second session frees the database for the plain data module below.
    second.reset();

    // The database is free again: a plain data module opens it and sees the same.
    TCDM cdm;
    db_.Open(cdm);
    EXPECT_EQ(StoredIds(cdm), (QList<int>{root, answer}));
}

TEST_F(SessionTest, GetNextLogLandsInTheLogsFolderAndNeverInTheCurrentDirectory)
{
    const struct {
        const char* name;
        std::function<void(emulator::ForumEmulator&)> arrange;
        QString logged;
    } cases[] = {
        {"an unreadable block",
         [](emulator::ForumEmulator& server) {
             server.InjectFault(kMessages, {emulator::FaultKind::Malformed, 0, 0, {}, {}, 1});
         },
         QStringLiteral("is not a valid")},
        {"a reply cut inside a block",
         [](emulator::ForumEmulator& server) {
             // The body stops inside the PID tag of message 77, so the parser meets the end of
             // input inside a block.
             server.SetRawReply(kMessages, {200, "text/plain", "<QNT>1</QNT>\r\n<MARK>0</MARK>\r\n<MSG><ID>77</ID><PID>0",
                                            {}});
         },
         QStringLiteral("The reply ends inside a message block")},
    };

    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    QTemporaryDir elsewhere;
    // The current directory is moved to an empty folder for the whole test, so a log written
    // relative to it would appear in the listing checked below.
    const CurrentDirectory inElsewhere(elsewhere.path());
    ScriptedUiHost ui;
    HeadlessBoard board;
    std::unique_ptr<Session> session = Open(ui, board);
    // LAST_ID at the root makes each case's refresh fetch only the reply it adds.
    SeenUpTo(*session, root);
    const QString log = GetNextLogPath(Logs());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x"));
        // Removing the log first means the file read below holds only what this refresh wrote.
        QFile::remove(log);
        c.arrange(server_);

        (void)session->Sync().RefreshMessages();
        // Faults and raw replies are cleared after each refresh, so the next case starts from a
        // normally answering server.
        server_.ClearFaults();
        server_.ClearRawReplies();

        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log.toStdString();
        EXPECT_TRUE(QString::fromLatin1(file.readAll()).contains(c.logged));
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{});
    }
}

// A portable install logs in its settings folder and ignores the data folder; an installed one
// logs in a BrevantoClient subfolder of the data folder and ignores the settings folder. Each
// result ends with exactly one separator, whether or not the input had one.
TEST(LogFolder, PortableInstallsLogBesideTheSettingsFileOthersInTheDataFolder)
{
    const struct {
        const char* name;
        LogFolderInputs inputs;
        QString folder;
    } cases[] = {
        {"portable", {true, QStringLiteral("/opt/brevanto"), QStringLiteral("/home/m/.local/share")},
         QStringLiteral("/opt/brevanto/")},
        {"portable, folder with a separator", {true, QStringLiteral("/opt/brevanto/"), QStringLiteral("/data")},
         QStringLiteral("/opt/brevanto/")},
        {"installed", {false, QStringLiteral("/home/m/.local/share"), QStringLiteral("/home/m/.local/share")},
         QStringLiteral("/home/m/.local/share/BrevantoClient/")},
        {"installed, data folder with a separator", {false, QStringLiteral("/etc"), QStringLiteral("/data/")},
         QStringLiteral("/data/BrevantoClient/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseLogFolder(c.inputs), c.folder);
    }
}

// With an empty folder, AppendGetNextLog writes no file anywhere; with a folder, it creates
// getnext.log there and nothing in the current directory.
TEST(GetNextLogFolder, TheLogGoesToItsFolderAndWithoutOneNowhere)
{
    QTemporaryDir elsewhere;
    const CurrentDirectory inElsewhere(elsewhere.path());
    QTemporaryDir logs;
    const struct {
        const char* name;
        QString folder;
        QStringList inElsewhere;
        QStringList inLogs;
    } cases[] = {
        {"no folder", QString(), {}, {}},
        {"the logs folder", logs.path(), {}, {QStringLiteral("getnext.log")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppendGetNextLog(c.folder, QStringLiteral("error"), 5, QStringLiteral("<MSG>"));
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), c.inElsewhere);
        EXPECT_EQ(QDir(logs.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), c.inLogs);
    }
}

// A database made before the tables of missed messages and unanswered posts gets them when a
// session opens it, keeps its schema version, and syncs with them at once.
TEST_F(SessionTest, ADatabaseWithoutTheSyncTablesGetsThemWhenOpened)
{
    {
        TCDM cdm;
        db_.Open(cdm);
        // The tables are dropped through a plain data module, which is closed before the session
        // opens the same file.
        ExecSql(cdm, QStringLiteral("drop table missed_messages"), true);
        ExecSql(cdm, QStringLiteral("drop table unanswered_posts"), true);
        ASSERT_FALSE(HasTable(cdm, "MISSED_MESSAGES"));
        cdm.Close();
    }
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    const int bad = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Ответ"), QStringLiteral("x"));
    // The damaged reply is what the refresh is expected to record in missed_messages.
    forum_.SetDamaged(bad, true);
    ScriptedUiHost ui;
    HeadlessBoard board;
    const std::unique_ptr<Session> session = Open(ui, board);
    TCDM& cdm = session->Data();
    EXPECT_TRUE(HasTable(cdm, "MISSED_MESSAGES"));
    EXPECT_TRUE(HasTable(cdm, "UNANSWERED_POSTS"));
    // Adding the tables leaves the schema version at 2.31.
    EXPECT_EQ(QueryValue(cdm, QStringLiteral("select db_version_major || '.' || db_version_minor from settings"))
                  .toString(),
              QStringLiteral("2.31"));

    // The theme's root is inserted locally and LAST_ID is set to it, so the refresh downloads only
    // the damaged reply and must use the recreated table to record it.
    ExecParams(cdm,
               QStringLiteral("insert into messages (id, parent_id, theme_id, author, subj, is_answer, readed) "
                              "values (:ID, 0, :T, 'ivan', 'Тема', 'F', 'F')"),
               {root, root}, true);
    SeenUpTo(*session, root);
    EXPECT_TRUE(session->Sync().RefreshMessages());
    EXPECT_EQ(QueryValue(cdm, QStringLiteral("select count(*) from missed_messages where id = %1").arg(bad)).toInt(), 1);
    EXPECT_TRUE(ui.Boxes().empty());
}

// The settings dialog's values go through the session: unchanged values leave the file as it is,
// changed ones are saved and read back, and a new database folder asks for a restart. Closing
// closes the database and then writes the settings.
TEST_F(SessionTest, TheSettingsDialogsValuesAndTheCloseGoThroughTheSession)
{
    ScriptedUiHost ui;
    HeadlessBoard board;
    HeadlessSettingsWindow window;
    std::unique_ptr<Session> session = Open(ui, board);
    const QString file = session->Folders().SettingsFile;
    // Close closes the database and then writes the settings file; the session is reopened to
    // apply the dialog's values to a fresh session over the same file.
    session->Close(window);
    EXPECT_FALSE(session->Data().IsOpen());
    ASSERT_TRUE(QFile::exists(file));
    session = Open(ui, board);

    const auto fileBytes = [&file] {
        QFile settingsFile(file);
        return settingsFile.open(QIODevice::ReadOnly) ? settingsFile.readAll() : QByteArray();
    };
    // The bytes are taken after the reopen, so an unchanged apply must leave them as they are.
    const QByteArray before = fileBytes();
    const auto restartAsked = [&ui] {
        for (const QString& text : ui.Texts()) {
            if (text.contains(QStringLiteral("перезапустите приложение")))
                return true;
        }
        return false;
    };

    // A form built from the current settings reports no change and leaves the file untouched.
    const Session::SettingsApplied same = session->ApplySettings(FormFrom(session->Settings()), window);
    EXPECT_FALSE(same.Changed);
    EXPECT_EQ(fileBytes(), before);

    SettingsForm form = FormFrom(session->Settings());
    form.Login = QStringLiteral("ivan");
    // A new login is saved and read back into Settings without asking for a restart.
    const Session::SettingsApplied login = session->ApplySettings(form, window);
    EXPECT_TRUE(login.Changed);
    EXPECT_FALSE(login.RestartNeeded);
    EXPECT_FALSE(restartAsked());
    EXPECT_EQ(session->Settings().Login, QStringLiteral("ivan"));
    EXPECT_TRUE(fileBytes().contains("ivan"));

    QTemporaryDir elsewhere;
    form.DBPath = elsewhere.path() + u'/';
    // The database folder is the only change here that asks for a restart.
    const Session::SettingsApplied folder = session->ApplySettings(form, window);
    EXPECT_TRUE(folder.Changed);
    EXPECT_TRUE(folder.RestartNeeded);
    EXPECT_TRUE(restartAsked());
    EXPECT_TRUE(session->Data().IsOpen()) << "the open copy stays until the restart";
}
