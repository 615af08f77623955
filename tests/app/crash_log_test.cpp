#include "core/reports/CrashLog.h"
#include "core/text/Windows1251.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace brevanto;

namespace {

[[gnu::noinline]] void CrashDeepInside()
{
    std::raise(SIGSEGV);
}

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
            QFile earlier(log);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier report\n");
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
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
        EXPECT_GE(text.mid(history).count(program + QStringLiteral("(")), 3) << qPrintable(text);
    }
}

TEST(CrashLog, UninstallRestoresTheSignalsAndClosesTheLog)
{
    QTemporaryDir dir;
    struct sigaction before {};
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
    EXPECT_FALSE(CrashLog::Install(dir.filePath(QStringLiteral("no/such/folder/log.txt"))));
    EXPECT_FALSE(CrashLog::Installed());
}

} // namespace
