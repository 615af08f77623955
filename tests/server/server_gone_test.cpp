/*
 * Checks that the sync tool, when its database server dies in the middle of a long refresh, exits
 * with an error and leaves a committed state, and that the next run then completes. OwnServer runs
 * a private server through the shell script named by BREVANTO_FIREBIRD_SERVER_SCRIPT, inside a
 * temporary folder, and can kill it with SIGKILL by the pid it leaves there. ServerGoneTest starts
 * a forum emulator and writes a settings file that points the tool at that emulator and at the
 * test's database. It starts the tool with FIREBIRD set to the private server's client
 * configuration. The test fills the forum, kills the server mid-run, restarts it, runs the tool
 * again and compares the stored rows with the forum's.
 */
#include "TempDatabase.h"
#include "TestPaths.h"
#include "ToolRun.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/HeadlessSettingsWindow.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsFile.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/store/SqlQuery.h"

#include "Forum.h"
#include "ForumEmulator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <stdexcept>
#include <vector>
#include <memory>

using namespace brevanto;
using namespace brevanto::test;
using namespace Qt::StringLiterals;

namespace {

// A private server of this test's own (scripts/firebird-server), so that it can be killed without
// taking the other tests' server with it.
class OwnServer final {
public:
    // Starting in the constructor means that an object holding an OwnServer fails to construct,
    // with an exception, when the script prints no port.
    OwnServer() { Start(); }
    // Stops through the same script; whatever the stop prints or fails to do is not checked.
    ~OwnServer() { Script(u"stop"_s); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    void Start()
    {
        // The script's trimmed standard output must be nothing but the port number; any other
        // output, including an empty one, counts as a failed start and is put into the exception
        // text.
        const QString out = Script(u"start"_s);
        bool number = false;
        port_ = out.trimmed().toInt(&number);
        if (!number)
            throw std::runtime_error("the private server did not start: " + out.toStdString());
    }

    // Goes away at once, as a server whose machine fails: no attachment is told.
    void Kill() const
    {
        // The pid comes from the file the script leaves in the server folder.
        QFile pidFile(QDir(Folder()).filePath(u"pid"_s));
        if (!pidFile.open(QIODevice::ReadOnly))
            throw std::runtime_error("the private server left no pid");
        bool number = false;
        const int pid = QString::fromLatin1(pidFile.readAll()).trimmed().toInt(&number);
        // A pid of 0 or 1 is refused, because kill with 0 would signal this test's own process
        // group and 1 is init.
        if (!number || pid <= 1)
            throw std::runtime_error("the private server's pid file holds no process");
        ::kill(pid, SIGKILL);
    }

    [[nodiscard]] QString Name(const QString& path) const { return u"127.0.0.1/%1:%2"_s.arg(port_).arg(path); }
    // The client configuration a program is started with to reach this server as "127.0.0.1:".
    [[nodiscard]] QString ClientConfig() const { return QDir(Folder()).filePath(u"client"_s); }

private:
    // The server's files live in a subfolder of dir_. Members are destroyed after the destructor
    // body, so the stop script still finds this folder.
    [[nodiscard]] QString Folder() const { return QDir(dir_.path()).filePath(u"server"_s); }

    QString Script(const QString& command) const
    {
        // The script comes from the environment, so without the variable nothing is started and
        // construction throws.
        const QString script = qEnvironmentVariable("BREVANTO_FIREBIRD_SERVER_SCRIPT");
        if (script.isEmpty())
            throw std::runtime_error("BREVANTO_FIREBIRD_SERVER_SCRIPT names no script");
        QProcess process;
        process.start(u"bash"_s, {script, command, Folder()});
        // Waits at most 60 seconds. After a timeout only what the script printed so far is
        // returned, and Start rejects it unless it is a number.
        process.waitForFinished(60000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    QTemporaryDir dir_;
    // Stays 0 until Start has parsed a port.
    int port_ = 0;
};

// brevanto-sync on a copy that the test's own server holds open: its in-process open fails, and
// its fallback ("127.0.0.1:" + the file) reaches that server through the client configuration.
class ServerGoneTest : public ::testing::Test {
protected:
    // Declaration order is construction order: forumServer_ exists before forum_ is bound to its
    // forum, and server_ is already started before db_ and the folders are made.
    ServerGoneTest()
        : forum_(forumServer_.GetForum())
    {
        forumServer_.Start();
        forum_.SetVersion(u"2.31"_s);
        ClientSettings settings;
        settings.Host = forumServer_.Host();
        settings.Login = u"demo"_s;
        settings.Password = u"demo"_s;
        settingsFile_ = home_.filePath(u"BrevantoClient.ini"_s);
        HeadlessSettingsWindow window;
        SaveSettings(settings, window, settingsFile_);
        // Written after SaveSettings and with a trailing slash, so the tool looks for its database
        // in the test's temporary database folder.
        IniFile(settingsFile_).WriteString(u"DBPath"_s, u"Database"_s, db_.Folder() + u'/');
    }

    // Attached through the server as the settings' default login, the one the tool gives.
    void Attach(TCDM& cdm) const
    {
        const ClientSettings defaults;
        // Opens the database by its remote name through the private server, not in-process, so
        // this attachment dies with the server when Kill runs.
        cdm.Open(server_.Name(db_.Path()), defaults.DBUser, defaults.DBPassword);
    }

    // The caller owns the returned process. XDG_RUNTIME_DIR points at a folder private to the
    // test, and FIREBIRD at the private server's client configuration. The working directory is
    // the folder holding the settings file.
    QProcess* StartTool()
    {
        auto* process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime_.path());
        environment.insert(u"FIREBIRD"_s, server_.ClientConfig());
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(home_.path());
        process->start(SyncTool(), {u"--settings"_s, settingsFile_});
        process->waitForStarted();
        return process;
    }

    // Every stored message's number and text, and LAST_ID.
    std::pair<std::map<int, QString>, int> Stored() const
    {
        // Each call makes a new attachment through the server, which must therefore be running.
        TCDM cdm;
        Attach(cdm);
        std::map<int, QString> messages;
        SqlQuery query(cdm.idMain);
        query.SetSQL(u"select id, text from messages"_s);
        for (query.Open(); !query.Eof(); query.Next())
            messages[query.Field(0).toInt()] = query.Field(1).toString();
        query.Close();
        query.SetSQL(u"select last_id from settings"_s);
        query.Open();
        // Only the first settings row is read.
        const int lastId = query.Field(0).toInt();
        query.Close();
        return {std::move(messages), lastId};
    }

    emulator::ForumEmulator forumServer_;
    emulator::Forum& forum_;
    OwnServer server_;
    TempDatabase db_;
    QTemporaryDir home_;
    QTemporaryDir runtime_;
    QString settingsFile_;
};

TEST_F(ServerGoneTest, AServerThatGoesAwayMidRefreshLeavesACommittedStateAndTheNextStartCompletes)
{
    // One theme with 6000 replies of 400 characters each makes the refresh long enough for the
    // kill to land while it is still running.
    const int root = forum_.AddTheme(u"ivan"_s, u"Тема"_s, u"t"_s);
    const QString text = QString(400, u'ж');
    for (int i = 0; i < 6000; ++i)
        forum_.AddReply(root, u"petr"_s, u"Ответ %1"_s.arg(i), text);
    // highest is the id of the forum's last message, which is the LAST_ID a completed refresh must
    // reach.
    const int highest = forum_.Messages().back().id;
    // holder stays attached through the server during the run. It stores the theme root and sets
    // LAST_ID to that root, so the tool fetches every reply after it.
    auto holder = std::make_unique<TCDM>();
    Attach(*holder);
    // Both :ID and :T take root, because ExecParams binds values by position.
    ExecParams(*holder,
               u"insert into messages (id, parent_id, theme_id, author, message_date, subj, is_answer, readed) "
               "values (:ID, 0, :T, 'ivan', current_timestamp, 'Тема', 'F', 'F')"_s,
               {root, root}, false);
    // Only this statement commits, and the uncommitted insert above is committed with it.
    ExecSql(*holder, u"update settings set last_id = %1"_s.arg(root), true);

    std::unique_ptr<QProcess> tool(StartTool());
    QByteArray out;
    // Polls every 100 ms until the marker text shows up in the tool's output or the tool stops on
    // its own; the kill follows at once.
    while (!out.contains("Обработано") && tool->state() == QProcess::Running) {
        tool->waitForReadyRead(100);
        out += tool->readAllStandardOutput();
    }
    server_.Kill();
    const ToolRun gone = FinishToolRun(*tool);
    // After the loss the test expects exit code 1, the report text, a non-empty error stream, and
    // no database password in either stream.
    EXPECT_EQ(gone.exitCode, 1) << (out + gone.out.toLocal8Bit()).toStdString() << gone.err.toStdString();
    EXPECT_TRUE(gone.out.contains(u"refresh not completed"_s)) << gone.out.toStdString();
    EXPECT_FALSE(gone.err.trimmed().isEmpty()) << "the lost connection is reported";
    EXPECT_FALSE((gone.out + gone.err).contains(ClientSettings().DBPassword));
    // The attachment to the dead server is dropped before the restart.
    holder.reset();

    // The restart uses the same server folder, so Stored reads exactly what the killed run left.
    server_.Start();
    const auto [afterKill, lastIdAfterKill] = Stored();
    // A LAST_ID strictly between root and highest shows that the kill fell inside the refresh,
    // after at least one commit.
    EXPECT_GT(lastIdAfterKill, root) << "the kill fell before the first batch was committed";
    EXPECT_LT(lastIdAfterKill, highest) << "the kill fell after the merge";

    // holder is attached again so that the second run must also go through the server.
    holder = std::make_unique<TCDM>();
    Attach(*holder);
    std::unique_ptr<QProcess> again(StartTool());
    const ToolRun next = FinishToolRun(*again);
    EXPECT_EQ(next.exitCode, 0) << next.out.toStdString() << next.err.toStdString();
    holder.reset();

    // std::map gives ids in ascending order, so equality with forumIds means every forum message
    // is stored and no extra one is.
    const auto [complete, lastId] = Stored();
    EXPECT_EQ(lastId, highest);
    std::vector<int> forumIds;
    for (const auto& m : forum_.Messages())
        forumIds.push_back(m.id);
    std::vector<int> localIds;
    for (const auto& [id, stored] : complete)
        localIds.push_back(id);
    EXPECT_EQ(localIds, forumIds);
    // What the lost run left is a committed state: whole messages as the completed run has them,
    // and every one up to its LAST_ID.
    std::vector<int> halfWritten;
    // Every message the killed run stored must match the completed run's text; an id that is
    // missing or different is collected.
    for (const auto& [id, stored] : afterKill) {
        if (!complete.count(id) || stored != complete.at(id))
            halfWritten.push_back(id);
    }
    EXPECT_EQ(halfWritten, std::vector<int>());
    std::vector<int> missingBelowLastId;
    // No forum id at or below the LAST_ID left by the kill may be absent, so LAST_ID never ran
    // ahead of the stored rows.
    for (int id : forumIds) {
        if (id <= lastIdAfterKill && !afterKill.count(id))
            missingBelowLastId.push_back(id);
    }
    EXPECT_EQ(missingBelowLastId, std::vector<int>());
}

} // namespace
