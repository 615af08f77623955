/*
 * Tests the error log helpers. ErrorLogPath puts a relative file name inside the log folder, keeps
 * an absolute name as it is, and gives an empty path when there is no folder. AppendErrorLog then
 * refuses that empty path instead of writing into the current directory. The second test checks
 * that reports are added to the existing file, in Windows-1251, and that characters outside that
 * code page become text escapes.
 */
#include "core/reports/ErrorLog.h"
#include "core/text/Windows1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace brevanto;

namespace {

TEST(ErrorLog, ARelativeNameLiesInTheLogFolderNeverInTheCurrentDirectory)
{
    const struct {
        const char* name;
        QString folder;
        QString file;
        QString path;
    } cases[] = {
        {"relative", QStringLiteral("/home/m/.local/share/BrevantoClient/"), QStringLiteral("_errors_log.txt"),
         QStringLiteral("/home/m/.local/share/BrevantoClient/_errors_log.txt")},
        {"absolute", QStringLiteral("/logs"), QStringLiteral("/var/tmp/x.txt"), QStringLiteral("/var/tmp/x.txt")},
        {"no folder", QString(), QStringLiteral("_errors_log.txt"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorLogPath(c.folder, c.file), c.path);
    }
    // The empty path from the no-folder case must make the append fail. The next check confirms
    // that no file of that name appeared in the working directory.
    EXPECT_FALSE(AppendErrorLog(ErrorLogPath(QString(), QStringLiteral("_errors_log.txt")), {QStringLiteral("x")}));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("_errors_log.txt"))));
}

TEST(ErrorLog, ReportsAreAppendedInPlaceInTheLogsCodePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logs/_errors_log.txt"));
    // The logs folder does not exist yet, so this first append must also create it.
    ASSERT_TRUE(AppendErrorLog(path, {QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: "), QStringLiteral("Message= one")}));
    // A second name of the file sees later reports only when the file is written where it is.
    const QString second = dir.filePath(QStringLiteral("second-name.txt"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    ASSERT_TRUE(AppendErrorLog(path, {QStringLiteral("Message= two \U0001F600")}));
    QFile file(second);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(win1251::Decode(bytes),
              QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: \nMessage= one\nMessage= two \\u{1F600}\n"));
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xC8U) << "И in Windows-1251";
}

} // namespace
