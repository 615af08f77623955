// A reply body gives back the bytes it took, whether they went to a file or stayed in memory
// because no folder was given or the folder takes no file, and leaves no file behind.
#include "core/net/ReplyBody.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace brevanto {
namespace {

// Files of the folder this process holds open, with a name or not.
int OpenFilesIn(const QString& folder)
{
    const std::string prefix = QDir(folder).canonicalPath().toStdString() + '/';
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with(prefix))
            ++count;
    }
    return count;
}

TEST(ReplyBody, GivesBackWhatItTookWhereverItWent)
{
    QTemporaryDir folder;
    const struct {
        const char* name;
        QString spool;
        int openFiles; // while the body lives
    } cases[] = {
        {"into a file", folder.path(), 1},
        {"no folder", QString(), 0},
        {"a folder that does not exist", folder.filePath(QStringLiteral("missing/deeper")), 0},
    };
    const QByteArray first(300000, 'a');
    const QByteArray second = "<QNT>2</QNT><ERROR>12 busy</ERROR>";
    const QByteArray third(2000000, 'b');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            ReplyBody body(c.spool);
            ASSERT_TRUE(body.Append(first));
            ASSERT_TRUE(body.Append(second));
            ASSERT_TRUE(body.Append(third));
            EXPECT_EQ(body.Size(), first.size() + second.size() + third.size());
            EXPECT_EQ(OpenFilesIn(folder.path()), c.openFiles);
            EXPECT_EQ(body.Find("<ERROR>"), first.size() + 12);
            EXPECT_EQ(body.Find("<NONE>"), -1);
            EXPECT_EQ(body.Bytes(), first + second + third);
            EXPECT_EQ(body.Passage() != nullptr, c.openFiles > 0);
            EXPECT_EQ(body.TakeBytes(), first + second + third);
        }
        EXPECT_EQ(OpenFilesIn(folder.path()), 0);
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

} // namespace
} // namespace brevanto
