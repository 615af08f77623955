/*
 * Tests CrashLog in forked children, so that a real crash ends only the child. Each child installs
 * the handler and crashes by signal or by an uncaught exception. The parent checks that the child
 * died of a signal, then reads the log and record files it left; log text is decoded as
 * Windows-1251. Other tests compare BuildId with what the file tool reports, and check that
 * Install and Uninstall swap the SIGSEGV handler.
 */
#include "core/app/AppInfo.h"
#include "core/app/BuildId.h"
#include "core/reports/CrashLog.h"
#include "core/text/Windows1251.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <stdexcept>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace brevanto;

namespace {

// Kept as its own frame, so the recorded call history contains frames of the test program.
[[gnu::noinline]] void CrashDeepInside()
{
    std::raise(SIGSEGV);
}

// A missing log reads as an empty string, so the later checks fail instead of the read aborting
// the test.
QString ReadLog(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? win1251::Decode(file.readAll()) : QString();
}

TEST(CrashLog, ACrashBySignalLeavesItsCallHistoryInTheLogAndStillEndsTheProcess)
{
    const struct {
        const char* name;
        int signal;
        const char* signalName;
    } cases[] = {{"bad memory access", SIGSEGV, "SIGSEGV"}, {"abort", SIGABRT, "SIGABRT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("_errors_log.txt"));
        {
            // Existing content that must survive shows the log is appended to.
            QFile earlier(log);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier report\n");
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Exit codes 3 (install failed) and 4 (the crash did not end the process) reach the
            // parent as the exit status reported by the WIFSIGNALED assertion.
            if (!CrashLog::Install(log))
                _exit(3);
            if (c.signal == SIGSEGV)
                CrashDeepInside();
            else
                std::abort();
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The handler must still let the signal end the process, so the child must be killed by
        // that same signal rather than exit normally.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const QString text = ReadLog(log);
        EXPECT_TRUE(text.startsWith(QStringLiteral("earlier report\n"))) << "appended, not rewritten";
        EXPECT_TRUE(text.contains(QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: ")));
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.signalName)));
        const qsizetype history = text.indexOf(QStringLiteral(" ИСТОРИЯ ВЫЗОВОВ ПРОЦЕДУР\n"));
        ASSERT_GE(history, 0);
        // Frames of this test program, each with its offset in the module.
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // At least three occurrences of "name(" after the history heading, that is, frames naming
        // the test executable followed by its offset.
        EXPECT_GE(text.mid(history).count(program + QStringLiteral("(")), 3) << qPrintable(text);
    }
}

// An exception that leaves a thread's function: nothing catches it, not even the test framework.
void ThrowNothingCatches()
{
    // An exception escaping a std::thread's function makes the language call std::terminate, so no
    // try block in the test framework sees it.
    std::thread([] { throw std::runtime_error("кэш картинок испорчен: C:\\cache"); }).join();
}

// A crash, by signal or by an exception nothing caught, leaves a record a developer can place:
// when, which version and build, what went wrong, where; the same record waits for the next
// start, which takes it once.
TEST(CrashLog, ACrashLeavesARecordWithTheBuildAndTheMessageForTheNextStart)
{
    const struct {
        const char* name;
        bool exception;
        QString message;
    } cases[] = {
        {"bad memory access", false, QStringLiteral("Message= the program ended on the signal SIGSEGV")},
        {"uncaught exception", true,
         QStringLiteral("Message= the uncaught exception: кэш картинок испорчен: C:\\cache")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("_errors_log.txt"));
        const QString record = dir.filePath(QStringLiteral("_crash_record.txt"));
        // The date is taken before and after the child runs, so a run that crosses midnight UTC
        // still matches one of them.
        const QString before = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!CrashLog::Install(log, record))
                _exit(3);
            if (c.exception)
                ThrowNothingCatches();
            CrashDeepInside();
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        const QString after = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);

        // TakeRecord hands back the record and consumes it, which the second call at the end
        // checks.
        const std::optional<QString> taken = CrashLog::TakeRecord(record);
        ASSERT_TRUE(taken.has_value());
        const QStringList lines = taken->split(u'\n');
        // Seven lines in order: heading, Date, Version, BuildId, ExeModule, Message, history
        // heading.
        ASSERT_GE(lines.size(), 7);
        EXPECT_EQ(lines[0], QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: "));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Date= ") + before)
                    || lines[1].startsWith(QStringLiteral("Date= ") + after))
            << qPrintable(lines[1]);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Date= \\d{4}-\\d\\d-\\d\\d / \\d\\d:\\d\\d:\\d\\d UTC$"))
                        .match(lines[1])
                        .hasMatch())
            << qPrintable(lines[1]);
        EXPECT_EQ(lines[2], QStringLiteral("Version= ") + ClientVersion());
        ASSERT_FALSE(BuildId().isEmpty());
        EXPECT_EQ(lines[3], QStringLiteral("BuildId= ") + BuildId());
        EXPECT_EQ(lines[4], QStringLiteral("ExeModule= ") + QCoreApplication::applicationFilePath());
        EXPECT_EQ(lines[5], c.message);
        EXPECT_EQ(lines[6], QStringLiteral(" ИСТОРИЯ ВЫЗОВОВ ПРОЦЕДУР"));
        EXPECT_TRUE(ReadLog(log).contains(c.message)) << "the log holds the same record";
        EXPECT_FALSE(CrashLog::TakeRecord(record).has_value()) << "offered once";
    }
}

// The build id is the one the linker wrote into the program, as the file tool reads it.
TEST(CrashLog, TheBuildIdIsTheProgramsOwn)
{
    QProcess file;
    // -L makes file follow a symbolic link to the executable itself.
    file.start(QStringLiteral("file"), {QStringLiteral("-L"), QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(file.waitForFinished());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("BuildID\\[sha1\\]=([0-9a-f]+)")).match(QString::fromLocal8Bit(file.readAll()));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(BuildId(), match.captured(1));
}

TEST(CrashLog, UninstallRestoresTheSignalsAndClosesTheLog)
{
    QTemporaryDir dir;
    struct sigaction before {};
    // A null new action only reads the current handler.
    sigaction(SIGSEGV, nullptr, &before);
    ASSERT_TRUE(CrashLog::Install(dir.filePath(QStringLiteral("log.txt"))));
    struct sigaction during {};
    sigaction(SIGSEGV, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
    CrashLog::Uninstall();
    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_FALSE(CrashLog::Installed());
    // Install fails when the log's folder does not exist, and afterwards nothing is installed.
    EXPECT_FALSE(CrashLog::Install(dir.filePath(QStringLiteral("no/such/folder/log.txt"))));
    EXPECT_FALSE(CrashLog::Installed());
}

} // namespace
