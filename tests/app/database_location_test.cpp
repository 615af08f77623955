/*
 * A table test for ChooseDatabaseFolder. Each case gives whether a settings file exists, the
 * stored folder if any, the program's folder and the data folder, then expects the database
 * folder. A second test checks how the file name joins a folder, and the local server name with
 * its address prefix.
 */
#include "core/settings/DatabaseLocation.h"

#include <gtest/gtest.h>

using namespace brevanto;

TEST(ChooseDatabaseFolder, StartUpPathRules)
{
    const QString exe = QStringLiteral("/opt/brevanto");
    const QString data = QStringLiteral("/home/m/.local/share");
    // An empty expected folder is the cases' way of saying the current directory. A relative
    // stored folder such as "db" stays relative and only gains the trailing slash.
    const struct {
        const char* name;
        DatabaseFolderInputs inputs;
        QString expected;
    } cases[] = {
        {"no settings file: the program's folder in the data folder",
         {false, std::nullopt, exe, data},
         QStringLiteral("/home/m/.local/share/BrevantoClient/")},
        {"no settings file, no data folder: the current directory",
         {false, std::nullopt, exe, QString()},
         QString()},
        {"settings file without the key: DB beside the program",
         {true, std::nullopt, exe, data},
         QStringLiteral("/opt/brevanto/DB/")},
        {"stored folder without a separator gets one",
         {true, QStringLiteral("/srv/forum"), exe, data},
         QStringLiteral("/srv/forum/")},
        {"stored folder ending with a slash is kept",
         {true, QStringLiteral("/srv/forum/"), exe, data},
         QStringLiteral("/srv/forum/")},
        {"stored folder ending with a backslash is kept",
         {true, QStringLiteral("C:\\Forum\\"), exe, data},
         QStringLiteral("C:\\Forum\\")},
        {"stored empty folder stays empty",
         {true, QString(), exe, data},
         QString()},
        {"the settings file decides even when the data folder is known",
         {true, QStringLiteral("db"), exe, data},
         QStringLiteral("db/")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseDatabaseFolder(c.inputs), c.expected) << c.name;
}

TEST(ChooseDatabaseFolder, DatabaseNames)
{
    EXPECT_EQ(QString(QStringLiteral("/x/") + DatabaseFileName()), QStringLiteral("/x/auto.gdb"));
    EXPECT_EQ(LocalServerDatabaseName(QStringLiteral("/x/")), QStringLiteral("127.0.0.1:/x/auto.gdb"));
    // With an empty folder the name is the bare file name right after the address and colon.
    EXPECT_EQ(LocalServerDatabaseName(QString()), QStringLiteral("127.0.0.1:auto.gdb"));
}
