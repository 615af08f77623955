/*
 * Runs the brevanto-sync tool as a separate process against the forum emulator and a temporary
 * database, checking its exit codes, its output and error streams, and what it leaves in the
 * database and on the forum. The fixture writes a settings file naming the emulator, the demo
 * credentials and the database folder. Start launches the tool with that file and a private
 * runtime folder, and WithDatabase opens the database in this process only between runs.
 * ReadSummary parses the summary line that each run's output ends with, and several cases kill the
 * tool mid-run and check that a later run converges without posting anything twice.
 */
#include "TestPaths.h"
#include "ToolRun.h"
#include "core/app/SingleInstanceGuard.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/HeadlessSettingsWindow.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsWindow.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/MessageSearch.h"
#include "core/store/SearchIndex.h"

#include "DemoForum.h"
#include "Forum.h"
#include "ForumEmulator.h"
#include "TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// The figures of the summary line "refresh completed in 1.2 s: N messages down, P posts up, B bookmarks sent".
struct Summary {
    bool completed = false;
    // -1 marks a figure that was not read; ReadSummary fills all four fields whenever it returns a
    // value.
    int down = -1;
    int up = -1;
    int bookmarks = -1;
};

// Only the last non-empty line is matched, and it must fit the pattern from start to end.
// "completed in" sets completed and "not completed, after" clears it; the singular or plural forms
// are both accepted. For "refresh completed in 1.2 s: 3 messages down, 1 post up, 0 bookmarks
// sent" this gives {true, 3, 1, 0}.
std::optional<Summary> ReadSummary(const QString& out)
{
    static const QRegularExpression line(QStringLiteral(
        "^refresh (completed in|not completed, after) [0-9]+\\.[0-9] s: ([0-9]+) messages? down, ([0-9]+) posts? up, "
        "([0-9]+) bookmarks? sent$"));
    // Skipping empty parts keeps a trailing newline from making the last line empty.
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch match = line.match(lines.last());
    if (!match.hasMatch())
        return std::nullopt;
    return Summary{match.captured(1) == u"completed in", match.captured(2).toInt(), match.captured(3).toInt(),
                   match.captured(4).toInt()};
}

} // namespace

// brevanto-sync as a scheduler runs it: its own process, the settings file naming the database
// and the forum, the single-instance lock in a runtime folder of the test's own.
class SyncToolTest : public ::testing::Test {
protected:
    SyncToolTest()
        : forum_(server_.GetForum())
    {
        server_.Start();
        forum_.SetVersion(QStringLiteral("2.31"));
        ClientSettings settings;
        settings.Host = server_.Host();
        settings.Login = QStringLiteral("demo");
        settings.Password = QStringLiteral("demo");
        settingsFile_ = home_.filePath(QStringLiteral("BrevantoClient.ini"));
        HeadlessSettingsWindow window;
        // SaveSettings writes the host and credentials, and the database folder is then written
        // into the same file with a trailing separator.
        SaveSettings(settings, window, settingsFile_);
        IniFile ini(settingsFile_);
        ini.WriteString(QStringLiteral("DBPath"), QStringLiteral("Database"), db_.Folder() + u'/');
    }

    QProcess* Start(const QStringList& arguments)
    {
        // The caller owns the returned process.
        auto* process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A private XDG_RUNTIME_DIR puts the tool's single-instance lock in runtime_, so runs of
        // different tests never collide, and a guard made on runtime_ in a test does collide with
        // the tool.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(home_.path());
        process->start(brevanto::test::SyncTool(),
                       QStringList{QStringLiteral("--settings"), settingsFile_} + arguments);
        process->waitForStarted();
        return process;
    }

    ToolRun RunTool(const QStringList& arguments = {})
    {
        // The process is destroyed after FinishToolRun has collected its exit code and output.
        std::unique_ptr<QProcess> process(Start(arguments));
        return FinishToolRun(*process);
    }

    // Works on the database in this process; closed before the tool runs again.
    template <typename F>
    void WithDatabase(F&& work)
    {
        TCDM cdm;
        db_.Open(cdm);
        work(cdm);
        // Closing frees the database before the tool opens it again.
        cdm.Close();
    }

    emulator::ForumEmulator server_;
    emulator::Forum& forum_;
    TempDatabase db_;
    // Through the server, the tool cannot take the file in-process and reaches it there.
    ServerHold hold_{db_.Path()};
    QTemporaryDir home_;
    // Only the single-instance lock lives here.
    QTemporaryDir runtime_;
    QString settingsFile_;
};

TEST_F(SyncToolTest, ExitStatusAndOutputTellWhetherTheRefreshCompleted)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x"));

    // On the first run, with no --first-date, the tool exits 1 and its error names the option.
    ToolRun run = RunTool();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--first-date"))) << run.err.toStdString();

    run = RunTool({QStringLiteral("--first-date"), QDate::currentDate().addDays(-1).toString(Qt::ISODate)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // From yesterday, both the theme and the reply come down, and the progress reports 2 of 2.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Обработано 2 из 2"))) << run.out.toStdString();
    const std::optional<Summary> summary = ReadSummary(run.out);
    ASSERT_TRUE(summary) << run.out.toStdString();
    EXPECT_TRUE(summary->completed);
    WithDatabase([](TCDM& cdm) { EXPECT_EQ(QueryValue(cdm, QStringLiteral("select count(*) from messages")).toInt(), 2); });

    // A refused post is reported and kept.
    WithDatabase([&](TCDM& cdm) {
        // Id -2 with is_answer 'T' is a local post waiting to go up; after the refused run,
        // exactly one such row is still there.
        ExecParams(cdm,
                   QStringLiteral("insert into messages (id, parent_id, theme_id, author, message_date, subj, text, "
                                  "is_answer, readed) values (-2, :P, :T, 'demo', current_timestamp, 'Re', 'y', 'T', 'T')"),
                   {root, root}, true);
    });
    forum_.RefusePosts(7, QStringLiteral("Тема закрыта"));
    run = RunTool();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Тема закрыта"))) << run.err.toStdString();
    WithDatabase([](TCDM& cdm) {
        EXPECT_EQ(QueryValue(cdm, QStringLiteral("select count(*) from messages where is_answer = 'T'")).toInt(), 1);
    });

    run = RunTool();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

    {
        // While this guard holds the lock in the same runtime folder, the tool stops with exit
        // code 3 and the already-running message.
        SingleInstanceGuard other(runtime_.path());
        ASSERT_TRUE(other.Acquire());
        run = RunTool();
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_TRUE(run.err.contains(SingleInstanceGuard::AlreadyRunningMessage())) << run.err.toStdString();
    }

    server_.Stop();
    // With the server stopped, the run exits 1 with the connection message.
    run = RunTool();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Невозможно соединиться с сервером!"))) << run.err.toStdString();

    // A --first-date that is not an ISO date is rejected with exit code 2.
    run = RunTool({QStringLiteral("--first-date"), QStringLiteral("yesterday")});
    EXPECT_EQ(run.exitCode, 2);
}

// A first download from today whose answers belong to older themes: the theme downloads store
// them, LAST_ID follows, and the next run goes on from the highest number without a date.
TEST_F(SyncToolTest, AFirstDownloadWhoseAnswersNeedOlderThemesGoesOnFromTheHighestStored)
{
    const QDateTime lastWeek = QDateTime::currentDateTime().addDays(-7);
    const int first = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Старая"), QStringLiteral("a"), lastWeek);
    const int second = forum_.AddTheme(QStringLiteral("oleg"), QStringLiteral("Другая"), QStringLiteral("b"), lastWeek);
    forum_.AddReply(first, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("c"));
    const int highest = forum_.AddReply(second, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("d"));

    // Only today's answers fall after the first date, but their themes are a week old, so all four
    // messages, themes included, must end up stored and LAST_ID must be the highest answer.
    ToolRun run = RunTool({QStringLiteral("--first-date"), QDate::currentDate().toString(Qt::ISODate)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    WithDatabase([&](TCDM& cdm) {
        EXPECT_EQ(QueryValue(cdm, QStringLiteral("select count(*) from messages")).toInt(), 4);
        EXPECT_EQ(QueryValue(cdm, QStringLiteral("select last_id from settings")).toInt(), highest);
    });

    // Requests are cleared so that only the second run's requests are inspected.
    server_.ClearRequests();
    run = RunTool();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QList<QByteArray> selectors;
    for (const auto& request : server_.Requests()) {
        if (request.path.endsWith("get_messages.pl"))
            selectors << request.query.left(request.query.indexOf('&'));
    }
    // The second run asks exactly once, starting from the highest stored id, with no date.
    EXPECT_EQ(selectors, QList<QByteArray>{"ID=" + QByteArray::number(highest)});
}

TEST_F(SyncToolTest, KilledInTheMiddleOfALargeMergeItConvergesAndPostsNothingTwice)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    const QString text = QString(400, u'ж');
    // Twenty thousand replies of 400 characters make the merge long enough for a kill to land
    // inside it.
    for (int i = 0; i < 20000; ++i)
        forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Ответ %1").arg(i), text);
    const size_t onServer = forum_.Messages().size();
    WithDatabase([&](TCDM& cdm) {
        ExecParams(cdm,
                   QStringLiteral("insert into messages (id, parent_id, theme_id, author, message_date, subj, "
                                  "is_answer, readed) values (:ID, 0, :T, 'ivan', current_timestamp, 'Тема', 'F', 'F')"),
                   {root, root}, false);
        // unsent inserts a local post with a negative id, is_answer 'T' and a date minutesAgo
        // minutes back; -4 has -2 as its parent, an answer to another unsent post.
        const auto unsent = [&](int id, int parent, int minutesAgo) {
            ExecParams(cdm,
                       QStringLiteral("insert into messages (id, parent_id, theme_id, author, message_date, subj, text, "
                                      "is_answer, readed) values (:ID, :P, :T, 'demo', :D, 'Мой', 'мой текст', 'T', 'T')"),
                       {id, parent, root, QDateTime::currentDateTime().addSecs(-60 * minutesAgo)}, false);
        };
        unsent(-2, root, 3);
        unsent(-4, -2, 2);
        unsent(-6, root, 1);
        // LAST_ID at the root: each run downloads the replies after it.
        ExecSql(cdm, QStringLiteral("update settings set last_id = %1").arg(root), true);
    });

    // A fixed seed makes the kill moments repeat from one run to the next.
    QRandomGenerator random(20261213);
    QList<int> lastIdAfterKill;
    for (int round = 0; round < 4; ++round) {
        std::unique_ptr<QProcess> process(Start({}));
        // Into the merge (its progress is printed), then a random moment of it.
        QByteArray out;
        // Output is read until the progress word appears or the process exits; the kill then comes
        // between 0 and 1499 ms later.
        while (!out.contains("Обработано") && process->state() == QProcess::Running) {
            process->waitForReadyRead(100);
            out += process->readAllStandardOutput();
        }
        QThread::msleep(random.bounded(1500));
        process->kill();
        process->waitForFinished(10000);
        WithDatabase([&](TCDM& cdm) {
            // LAST_ID after each kill shows how far the committed batches got.
            lastIdAfterKill.append(QueryValue(cdm, QStringLiteral("select last_id from settings")).toInt());
        });
    }
    // At least one kill fell inside the merge: some batches were committed, not all.
    const int highest = forum_.Messages().back().id;
    // An id strictly between the root and the forum's highest shows a kill after some batches were
    // committed and before the last one.
    EXPECT_TRUE(std::any_of(lastIdAfterKill.cbegin(), lastIdAfterKill.cend(),
                            [&](int id) { return id > root && id < highest; }))
        << "no kill fell inside the merge";

    const ToolRun last = RunTool();
    EXPECT_EQ(last.exitCode, 0) << last.err.toStdString();

    // The forum grows by exactly three, one for each unsent post, across all four killed rounds
    // and the final run.
    EXPECT_EQ(forum_.Messages().size(), onServer + 3) << "every unsent message posted exactly once";
    EXPECT_TRUE(forum_.ShapeProblems().isEmpty()) << forum_.ShapeProblems().join(u'\n').toStdString();
    QList<int> serverIds;
    for (const auto& m : forum_.Messages())
        serverIds.append(m.id);
    WithDatabase([&](TCDM& cdm) {
        QList<int> localIds;
        SqlQuery query(cdm.idMain);
        query.SetSQL(QStringLiteral("select id from messages order by id"));
        query.Open();
        for (; !query.Eof(); query.Next())
            localIds.append(query.Field(0).toInt());
        query.Close();
        // Local ids match the forum's in order, no local post is left waiting, and LAST_ID is the
        // forum's highest id.
        EXPECT_EQ(localIds, serverIds);
        EXPECT_EQ(QueryValue(cdm, QStringLiteral("select count(*) from messages where is_answer = 'T'")).toInt(), 0);
        EXPECT_EQ(QueryValue(cdm, QStringLiteral("select last_id from settings")).toInt(), serverIds.back());
    });
}

// The forum stores a post and the tool is killed while it waits for the answer: the next run finds
// the forum's copy in its download instead of posting the message a second time.
TEST_F(SyncToolTest, KilledWhileAPostsAnswerIsAwaitedItPostsNothingTwice)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    WithDatabase([&](TCDM& cdm) {
        ExecParams(cdm,
                   QStringLiteral("insert into messages (id, parent_id, theme_id, author, message_date, subj, "
                                  "is_answer, readed) values (:ID, 0, :T, 'ivan', current_timestamp, 'Тема', 'F', 'F')"),
                   {root, root}, false);
        ExecParams(cdm,
                   QStringLiteral("insert into messages (id, parent_id, theme_id, author, message_date, subj, text, "
                                  "is_answer, readed) values (-2, :P, :T, 'demo', current_timestamp, 'Мой', 'мой текст', "
                                  "'T', 'T')"),
                   {root, root}, false);
        ExecSql(cdm, QStringLiteral("update settings set last_id = %1").arg(root), true);
    });
    // With AcceptThenStall on the post script, the forum stores the message, but its answer is
    // held back past the moment of the kill.
    server_.InjectFault("/cgi-bin/board/client/post_message.pl",
                        {emulator::FaultKind::AcceptThenStall, 0, 0, std::chrono::seconds(60), {}, 1});

    std::unique_ptr<QProcess> process(Start({}));
    // The forum has the message; its answer is held back until the tool is gone.
    while (forum_.Messages().size() < 2 && process->state() == QProcess::Running)
        process->waitForReadyRead(50);
    ASSERT_EQ(forum_.Messages().size(), 2u);
    process->kill();
    process->waitForFinished(10000);

    // Two runs: the first must find the forum's copy in its download instead of posting again, and
    // the second checks that nothing is left over to post.
    const ToolRun next = RunTool();
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    const ToolRun after = RunTool();
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();

    ASSERT_EQ(forum_.Messages().size(), 2u) << "the message was posted once";
    const int posted = forum_.Messages().back().id;
    EXPECT_TRUE(forum_.ShapeProblems().isEmpty()) << forum_.ShapeProblems().join(u'\n').toStdString();
    WithDatabase([&](TCDM& cdm) {
        EXPECT_EQ(QueryValue(cdm, QStringLiteral("select count(*) from messages")).toInt(), 2);
        // The stored copy reads "FT": is_answer 'F', so it is no longer a pending local post, and
        // readed 'T', so it stays marked as read.
        EXPECT_EQ(QueryValue(cdm, QStringLiteral("select is_answer || readed from messages where id = %1").arg(posted))
                      .toString(),
                  QStringLiteral("FT"));
        EXPECT_EQ(QueryValue(cdm, QStringLiteral("select count(*) from unanswered_posts")).toInt(), 0);
    });
}

// A first download of a large forum as a systemd timer's run writes it to the journal: the start,
// a line at every tenth of the merge and of the theme downloads, and the summary; nothing twice,
// however many themes had to be fetched apart.
TEST_F(SyncToolTest, AFirstDownloadOfALargeForumIsAFewDozenLinesEndingInItsSummary)
{
    emulator::DemoOptions demo;
    demo.themes = 8000;
    demo.host = server_.Host();
    demo.login = QStringLiteral("demo");
    FillDemoForum(forum_, demo);

    // From a month back: the answers to older themes bring more than a hundred theme downloads.
    const ToolRun run = RunTool({QStringLiteral("--first-date"), QDate::currentDate().addMonths(-1).toString(Qt::ISODate)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.Lines();
    const std::string shown = lines.join(u'\n').toStdString();
    // At most 36 lines with no duplicates: progress comes at tenths of each phase, not once per
    // theme.
    EXPECT_LE(lines.size(), 36) << shown;
    EXPECT_EQ(QSet<QString>(lines.cbegin(), lines.cend()).size(), lines.size()) << shown;
    // The first line names the database file and the host.
    EXPECT_EQ(lines.first().toStdString(),
              QStringLiteral("refreshing %1/auto.gdb from %2").arg(db_.Folder(), server_.Host()).toStdString());
    EXPECT_TRUE(run.out.contains(QStringLiteral("Загружено тем"))) << shown;
    // Without --verbose, the members-present line is not printed.
    EXPECT_FALSE(run.out.contains(QStringLiteral("В форуме присутствуют"))) << shown;
    EXPECT_TRUE(run.err.isEmpty()) << shown;

    const std::optional<Summary> summary = ReadSummary(run.out);
    ASSERT_TRUE(summary) << shown;
    EXPECT_TRUE(summary->completed);
    WithDatabase([&](TCDM& cdm) {
        // down equals the number of stored messages, so each message was counted once.
        EXPECT_EQ(summary->down, QueryValue(cdm, QStringLiteral("select count(*) from messages")).toInt());
    });
    EXPECT_GT(summary->down, 8000);
    EXPECT_EQ(summary->up, 0);
    EXPECT_EQ(summary->bookmarks, 0);
}

// The summary counts what each run moved; --verbose adds who is on the forum and whose birthday
// it is, once for the run; --quiet leaves the errors alone.
TEST_F(SyncToolTest, TheSummaryCountsWhatMovedVerboseAddsTheForumsNewsOnceAndQuietOnlyErrors)
{
    emulator::DemoOptions demo;
    demo.themes = 300;
    demo.host = server_.Host();
    FillDemoForum(forum_, demo);
    forum_.SetMembersPresent({QStringLiteral("Петрович"), QStringLiteral("Маша_К")});
    forum_.SetBirthdays({QStringLiteral("Колян")});

    ToolRun run = RunTool({QStringLiteral("--verbose"), QStringLiteral("--first-date"),
                           QDate::currentDate().addMonths(-1).toString(Qt::ISODate)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Загружено тем"))) << run.out.toStdString();
    // The forum counts the member among those present.
    EXPECT_EQ(run.out.count(QStringLiteral("В форуме присутствуют: Петрович, Маша_К, demo\n")), 1) << run.out.toStdString();
    EXPECT_EQ(run.out.count(QStringLiteral("Сегодня день рождения у Колян\n")), 1) << run.out.toStdString();

    // Two answers wait on the forum; an answer and a bookmark wait here.
    const int root = forum_.Messages().back().themeId;
    forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("первый"));
    forum_.AddReply(root, QStringLiteral("oleg"), QStringLiteral("Re"), QStringLiteral("второй"));
    WithDatabase([&](TCDM& cdm) {
        ExecParams(cdm,
                   QStringLiteral("insert into messages (id, parent_id, theme_id, author, message_date, subj, text, "
                                  "is_answer, readed) values (-2, :P, :T, 'demo', current_timestamp, 'Re', 'мой', 'T', 'T')"),
                   {root, root}, false);
        // Bookmark -2 with status 'N' is a new local bookmark waiting to be sent.
        ExecParams(cdm,
                   QStringLiteral("insert into bookmarks (id, theme_id, descr, group_name, status) "
                                  "values (-2, :T, 'новая', 'Избранное', 'N')"),
                   {root}, true);
    });
    run = RunTool();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    std::optional<Summary> summary = ReadSummary(run.out);
    ASSERT_TRUE(summary) << run.out.toStdString();
    EXPECT_TRUE(summary->completed);
    // Two answers come down, one post goes up and one bookmark is sent; without --verbose, the
    // birthday line is not repeated.
    EXPECT_EQ(summary->down, 2);
    EXPECT_EQ(summary->up, 1);
    EXPECT_EQ(summary->bookmarks, 1);
    EXPECT_FALSE(run.out.contains(QStringLiteral("Колян"))) << run.out.toStdString();

    forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("третий"));
    run = RunTool({QStringLiteral("--quiet")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // --quiet prints nothing on either stream when the run succeeds.
    EXPECT_EQ(run.out + run.err, QString());

    server_.Stop();
    run = RunTool({QStringLiteral("--quiet")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QString());
    // Under --quiet, a failure still reaches stderr, with the connection message first and no line
    // twice.
    const QStringList errors = run.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.first().contains(QStringLiteral("Невозможно соединиться с сервером!"))) << run.err.toStdString();
    EXPECT_EQ(QSet<QString>(errors.cbegin(), errors.cend()).size(), errors.size()) << run.err.toStdString();

    run = RunTool({QStringLiteral("--quiet"), QStringLiteral("--verbose")});
    // --quiet and --verbose together are rejected with exit code 2.
    EXPECT_EQ(run.exitCode, 2);
}

// Every run leaves the search index holding what the copy holds: built after the first download,
// caught up after the next one, its log trimmed, so that the first search answers at once.
TEST_F(SyncToolTest, EveryRunLeavesTheSearchIndexCaughtUp)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("зимние шины"));
    forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("летние шины"));
    ToolRun run = RunTool({QStringLiteral("--first-date"), QDate::currentDate().addDays(-1).toString(Qt::ISODate)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The first run builds the index, reports 100%, and leaves search.idx in the database folder.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Построение поискового индекса: 100%\n"))) << run.out.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(db_.Folder()).filePath(QStringLiteral("search.idx"))));

    forum_.AddReply(root, QStringLiteral("oleg"), QStringLiteral("Re"), QStringLiteral("шины б/у"));
    run = RunTool();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Построение"))) << "a catch-up of one reply says nothing";
    WithDatabase([this](TCDM& cdm) {
        EXPECT_EQ(QueryValue(cdm, QStringLiteral("select count(*) from MESSAGES_SEARCH_LOG")).toInt(), 0);
        SearchIndex index(cdm, db_.Folder());
        SearchCondition condition;
        condition.Words = {QStringLiteral("шины")};
        bool built = false;
        // The callback is called only while the index is being built; built staying false shows
        // that the file left by the tool answered directly.
        const std::vector<FoundMessage> found = index.Find(condition, [&built](qint64, qint64) { built = true; });
        EXPECT_FALSE(built);
        std::vector<int> ids;
        for (const FoundMessage& hit : found)
            ids.push_back(hit.Id);
        std::vector<int> expected;
        for (const FoundMessage& hit : FindMessages(cdm, condition))
            expected.push_back(hit.Id);
        EXPECT_EQ(ids.size(), 3U);
        // The index gives the same ids, in the same order, as FindMessages over the tables; the
        // theme and both replies contain the word.
        EXPECT_EQ(ids, expected);
    });
}
