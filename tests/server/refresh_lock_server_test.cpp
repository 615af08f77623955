#include "TempDatabase.h"
#include "TestPaths.h"
#include "ToolRun.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/HeadlessSettingsWindow.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsFile.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/RefreshLock.h"
#include "core/store/SqlQuery.h"

#include "Forum.h"
#include "ForumEmulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace brevanto;
using namespace brevanto::test;
using namespace Qt::StringLiterals;

namespace {

const QDateTime kThemeDate(QDate(2026, 3, 2), QTime(10, 0));
const QDateTime kPostDate(QDate(2026, 3, 4), QTime(9, 30));
const QStringList kPendingTexts{u"Первый ответ"_s, u"Второй ответ"_s};

// A machine with brevanto-sync: a settings file and a runtime folder of its own, so that neither the
// single-instance guard nor the refresh's own files are shared with another machine.
class Machine final {
public:
    explicit Machine(const QString& forumHost)
        : settingsFile_(home_.filePath(u"BrevantoClient.ini"_s))
    {
        ClientSettings settings;
        settings.Host = forumHost;
        settings.Login = u"demo"_s;
        settings.Password = u"demo"_s;
        HeadlessSettingsWindow window;
        SaveSettings(settings, window, settingsFile_);
        IniFile(settingsFile_).WriteString(u"DBPath"_s, u"Database"_s, home_.path() + u'/');
    }

    // Refreshes the copy a server keeps, named as on another machine: "127.0.0.1/<port>:<file>".
    [[nodiscard]] std::unique_ptr<QProcess> Start(const QString& copy, const QStringList& arguments = {}) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime_.path());
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(home_.path());
        process->start(SyncTool(),
                       QStringList{u"--settings"_s, settingsFile_, u"--database"_s, DatabaseName(copy)} + arguments);
        process->waitForStarted();
        return process;
    }

private:
    QTemporaryDir home_;
    QTemporaryDir runtime_;
    QString settingsFile_;
};

// A forum with a theme and answers of fixed dates, whose posts are dated by a fixed clock: two of
// them made alike hold the same after the same posts.
void FillForum(emulator::Forum& forum)
{
    forum.SetVersion(u"2.31"_s);
    forum.SetClock([] { return kPostDate; });
    const int root = forum.AddTheme(u"ivan"_s, u"Тема"_s, u"t"_s, kThemeDate);
    for (int i = 0; i < 3; ++i)
        forum.AddReply(root, u"petr"_s, u"Re %1"_s.arg(i), u"ответ %1"_s.arg(i), kThemeDate.addSecs(60 * (i + 1)));
}

// A copy brought down from the forum, with the member's answers waiting to go up.
void PrepareCopy(const TempDatabase& copy, const emulator::Forum& forum, const Machine& machine)
{
    std::unique_ptr<QProcess> first = machine.Start(copy.Path(), {u"--first-date"_s, u"2026-03-01"_s});
    const ToolRun run = FinishToolRun(*first);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const int root = forum.Messages().front().id;
    TCDM cdm;
    copy.Open(cdm);
    int local = -2;
    for (const QString& text : kPendingTexts) {
        ExecParams(cdm,
                   u"insert into messages (id, parent_id, theme_id, author, message_date, subj, text, is_answer, "
                   "readed) values (:ID, :P, :T, 'demo', :D, 'Re', :X, 'T', 'T')"_s,
                   {local, root, root, kPostDate, text}, true);
        local -= 2;
    }
    cdm.Close();
}

// What a copy holds that a refresh writes: every message, the counters and the bookmarks.
QStringList Contents(const TempDatabase& copy)
{
    TCDM cdm;
    copy.Open(cdm);
    QStringList rows;
    for (const QString& sql :
         {u"select id, parent_id, theme_id, author, message_date, subj, text, is_answer, readed, interested, "
          "last_message_date from messages order by id"_s,
          u"select last_id, last_changed_msg_id, last_changed_bookmark_id from settings"_s,
          u"select id, group_name, descr, message_id, theme_id, status from bookmarks order by id"_s}) {
        SqlQuery query(cdm.idMain);
        query.SetSQL(sql);
        for (query.Open(); !query.Eof(); query.Next()) {
            QStringList fields;
            for (int i = 0; i < query.FieldCount(); ++i)
                fields << query.Field(i).toString();
            rows << fields.join(u" | "_s);
        }
        query.Close();
    }
    cdm.Close();
    return rows;
}

int CountPosts(const emulator::Forum& forum, const QString& text)
{
    const std::vector<emulator::ForumMessage> messages = forum.Messages();
    return int(std::count_if(messages.begin(), messages.end(),
                             [&text](const emulator::ForumMessage& m) { return m.text == text; }));
}

// Keeps the forum's first answer back until let go (or a time limit): whoever holds the copy's lock
// is then still refreshing while the other run tries.
class FirstRequestGate final {
public:
    explicit FirstRequestGate(emulator::ForumEmulator& server)
        : server_(server)
    {
        server_.SetRequestObserver([this](const emulator::RecordedRequest&) {
            std::unique_lock lock(mutex_);
            if (passed_)
                return;
            passed_ = true;
            (void)open_.wait_for(lock, std::chrono::seconds(20), [this] { return opened_; });
        });
    }
    ~FirstRequestGate()
    {
        Open();
        server_.SetRequestObserver(nullptr);
    }
    FirstRequestGate(const FirstRequestGate&) = delete;
    FirstRequestGate& operator=(const FirstRequestGate&) = delete;

    void Open()
    {
        const std::lock_guard lock(mutex_);
        opened_ = true;
        open_.notify_all();
    }

    // Whether the first answer is held back now (or was).
    [[nodiscard]] bool Holding()
    {
        const std::lock_guard lock(mutex_);
        return passed_;
    }

private:
    emulator::ForumEmulator& server_;
    std::mutex mutex_;
    std::condition_variable open_;
    bool passed_ = false;
    bool opened_ = false;
};

} // namespace

// Two machines start brevanto-sync on one copy that a server keeps at the same moment: exactly one
// refreshes, the other ends with status 3 and says why; each waiting answer reaches the forum once,
// and the copy ends as a copy refreshed once, alone, from a forum made alike.
TEST(RefreshLockThroughServer, TwoMachinesRefreshingOneCopyAtOnceRefreshItOnce)
{
    emulator::ForumEmulator contested;
    contested.Start();
    FillForum(contested.GetForum());
    const Machine first(contested.Host());
    const Machine second(contested.Host());
    const TempDatabase copy;
    PrepareCopy(copy, contested.GetForum(), first);

    emulator::ForumEmulator alone;
    alone.Start();
    FillForum(alone.GetForum());
    const Machine reference(alone.Host());
    const TempDatabase referenceCopy;
    PrepareCopy(referenceCopy, alone.GetForum(), reference);
    {
        std::unique_ptr<QProcess> run = reference.Start(referenceCopy.Path());
        const ToolRun done = FinishToolRun(*run);
        ASSERT_EQ(done.exitCode, 0) << done.out.toStdString() << done.err.toStdString();
    }

    std::vector<ToolRun> runs;
    {
        FirstRequestGate gate(contested);
        std::vector<std::unique_ptr<QProcess>> processes;
        processes.push_back(first.Start(copy.Path()));
        processes.push_back(second.Start(copy.Path()));
        // The gate opens once either run has ended: with the lock, that is the refused one.
        QElapsedTimer waited;
        waited.start();
        while (std::all_of(processes.begin(), processes.end(),
                           [](const auto& p) { return p->state() != QProcess::NotRunning; })
               && waited.elapsed() < 60000) {
            for (const auto& process : processes)
                process->waitForFinished(50);
        }
        gate.Open();
        for (const auto& process : processes)
            runs.push_back(FinishToolRun(*process));
    }

    std::vector<int> statuses;
    for (const ToolRun& run : runs)
        statuses.push_back(run.exitCode);
    std::sort(statuses.begin(), statuses.end());
    ASSERT_EQ(statuses, (std::vector<int>{0, 3})) << runs[0].out.toStdString() << runs[0].err.toStdString()
                                                   << runs[1].out.toStdString() << runs[1].err.toStdString();
    const ToolRun& refused = runs[0].exitCode == 3 ? runs[0] : runs[1];
    EXPECT_TRUE(refused.err.contains(RefreshLock::BusyMessage())) << refused.err.toStdString();
    EXPECT_FALSE(refused.out.contains(u"refresh completed"_s)) << refused.out.toStdString();

    for (const QString& text : kPendingTexts) {
        EXPECT_EQ(CountPosts(contested.GetForum(), text), 1) << text.toStdString();
        EXPECT_EQ(CountPosts(alone.GetForum(), text), 1) << text.toStdString();
    }
    EXPECT_EQ(Contents(copy), Contents(referenceCopy));
}

// A refresh whose program dies while it holds the copy's lock frees it with its attachment: the
// server ends the attachment's transaction, and the next run refreshes.
TEST(RefreshLockThroughServer, AProgramThatDiesWhileRefreshingFreesTheCopy)
{
    emulator::ForumEmulator forum;
    forum.Start();
    FillForum(forum.GetForum());
    const Machine machine(forum.Host());
    const TempDatabase copy;
    PrepareCopy(copy, forum.GetForum(), machine);
    TCDM cdm;
    copy.Open(cdm);
    // Nothing waits to go up: a post cut off by the kill is another test's matter.
    ExecSql(cdm, u"delete from messages where id < 0"_s, true);
    forum.GetForum().AddReply(forum.GetForum().Messages().front().id, u"petr"_s, u"Re"_s, u"новый"_s,
                              kThemeDate.addSecs(3600));
    ASSERT_LT(QueryValue(cdm, u"select last_id from settings"_s).toInt(), forum.GetForum().Messages().back().id);

    RefreshLock probe;
    {
        FirstRequestGate gate(forum);
        std::unique_ptr<QProcess> run = machine.Start(copy.Path());
        QElapsedTimer waited;
        waited.start();
        while (!gate.Holding() && run->state() != QProcess::NotRunning && waited.elapsed() < 30000)
            run->waitForFinished(20);
        ASSERT_TRUE(gate.Holding()) << "the run never reached the forum";
        EXPECT_FALSE(probe.TryTake(cdm.idMain)) << "the run holds the lock while it waits for the forum";
        run->kill();
        run->waitForFinished();
        gate.Open();
    }
    QElapsedTimer waited;
    waited.start();
    bool taken = probe.TryTake(cdm.idMain);
    while (!taken && waited.elapsed() < 10000) {
        QThread::msleep(50);
        taken = probe.TryTake(cdm.idMain);
    }
    EXPECT_TRUE(taken) << "the dead program's lock stayed";
    probe.Release();

    std::unique_ptr<QProcess> next = machine.Start(copy.Path());
    const ToolRun done = FinishToolRun(*next);
    EXPECT_EQ(done.exitCode, 0) << done.out.toStdString() << done.err.toStdString();
    EXPECT_EQ(QueryValue(cdm, u"select last_id from settings"_s).toInt(), forum.GetForum().Messages().back().id);
    cdm.Close();
}
