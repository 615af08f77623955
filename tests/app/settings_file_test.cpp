/*
 * Tests SaveSettings and LoadSettings, which move a ClientSettings and the window's state to and
 * from an INI file with CRLF line ends and Windows-1251 text. The fixture gives each test its own
 * temporary folder, a file path inside it and a FakeSettingsWindow. The window records what
 * loading sets on it and supplies the geometry and flags that saving reads. The cases cover the
 * key order of a new file, a full round trip, and defaults and limits for unreadable or
 * out-of-range values. They also cover hand-written entries kept in place, keys written only under
 * a condition, and a failed write reported as a SettingsError naming the file.
 */
#include "core/settings/ClientSettings.h"
#include "core/settings/SettingsError.h"
#include "core/settings/SettingsFile.h"

#include "FakeSettingsWindow.h"
#include "SettingsTestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brevanto {
namespace {

using test::CrLfLines;
using test::FakeSettingsWindow;
using test::ReadBytes;
using test::WriteBytes;

class SettingsFileTest : public ::testing::Test {
protected:
    // Declared before path, so it is built first and path can ask it for a file name; each test
    // gets a fresh folder that is removed afterwards.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("BrevantoClient.ini"));
    FakeSettingsWindow window;

    // Writes the raw bytes, then loads them into a default ClientSettings and into window, which
    // the tests read afterwards.
    ClientSettings Load(const QByteArray& contents)
    {
        WriteBytes(path, contents);
        ClientSettings settings;
        LoadSettings(settings, window, path);
        return settings;
    }
};

TEST_F(SettingsFileTest, AFileWrittenFromScratchHasTheKeysInSaveOrder)
{
    ClientSettings settings;
    settings.DBPath = QStringLiteral("/opt/brevanto/DB/");
    settings.Login = QStringLiteral("member");
    settings.Password = QStringLiteral("abc");
    settings.Invisible = true;
    window.autoRefresh = true;
    window.bounds = QRect(10, 20, 1024, 768);
    window.messageHeight = 200;

    SaveSettings(settings, window, path);

    // Password=bcd is abc with each code raised by one; the window keys come from bounds, Top from
    // its y of 20 and Left from its x of 10.
    EXPECT_EQ(ReadBytes(path), CrLfLines({
                                   "[DBPath]",
                                   "Database=/opt/brevanto/DB/",
                                   "[User]",
                                   "Login=member",
                                   "Password=bcd",
                                   "[Common]",
                                   "ThemePerPage=20",
                                   "LastMsg=-1",
                                   "SortByLastMsg=1",
                                   "MarkReaded=0",
                                   "MarkUninterestedReaded=1",
                                   "StayOnSelected=0",
                                   "MinToTray=0",
                                   "CollapseReaded=0",
                                   "CollapseThemesOnly=0",
                                   "FontSize=8",
                                   "ChangeFontSizeUsingMouseWheel=1",
                                   "Online=0",
                                   "Invisible=1",
                                   "LoadImages=0",
                                   "CheckImageSize=1",
                                   "MaxImageSize=100",
                                   "ImageCacheLength=10",
                                   "LoadReadMsgImages=0",
                                   "Hyphenation=0",
                                   "AutoRefreshTimeOut=600000",
                                   "AutoRefresh=1",
                                   "DeleteOldThemes=0",
                                   "MaxThemeAge=30",
                                   "[Net]",
                                   "Host=forum.lunoskar.ru",
                                   "ProxyName=",
                                   "ProxyPort=-1",
                                   "ProxyUser=",
                                   "ProxyPassword=",
                                   "UseIESettings=0",
                                   "[Window]",
                                   "Top=20",
                                   "Left=10",
                                   "Width=1024",
                                   "Height=768",
                                   "MessageHeight=200",
                                   "[Bookmarks]",
                                   "Column1=200",
                                   "Column2=120",
                                   "Column3=90",
                                   "Column4=90",
                                   "Column5=150",
                               }));
    // A new settings file is created readable and writable by its owner only.
    EXPECT_EQ(test::FileMode(path), 0600u);
}

TEST_F(SettingsFileTest, WhatIsSavedLoadsBack)
{
    ClientSettings saved;
    saved.Login = QStringLiteral("Вася Пупкин");
    saved.Password = QStringLiteral("пароль я ё");
    saved.Host = QStringLiteral("127.0.0.1:8080");
    saved.ProxyName = QStringLiteral("proxy.local");
    saved.ProxyPort = 3128;
    saved.ProxyUser = QStringLiteral("прокси");
    // 0x1f scrambles to a blank and 0x08 to a tab, so the stored value starts with a blank and
    // ends with a tab; the round trip shows that loading does not trim them.
    saved.ProxyPassword = QStringLiteral("\x1f" "edge blanks\x08");
    saved.UseIESettings = true;
    saved.ThemePerPage = 50;
    saved.LastMsg = 123456;
    saved.SortByLastMsg = false;
    saved.MarkReaded = true;
    saved.MarkUninterestedReaded = false;
    saved.StayOnSelected = true;
    saved.MinToTray = true;
    saved.CollapseReaded = true;
    saved.CollapseThemesOnly = true;
    saved.FontSize = 12;
    saved.ChangeFontSizeUsingMouseWheel = false;
    saved.Online = true;
    saved.Invisible = true;
    saved.LoadImages = true;
    saved.CheckImageSize = false;
    saved.MaxImageSize = 250;
    saved.ImageCacheLength = 3;
    saved.LoadReadMsgImages = true;
    saved.Hyphenation = true;
    saved.AutoRefreshTimeOut = 60000;
    saved.DeleteOldThemes = true;
    saved.MaxThemeAge = 90;
    window.autoRefresh = true;
    window.bounds = QRect(5, 6, 900, 640);
    window.messageHeight = 222;
    window.columnWidths = {11, 22, 33, 44, 55};
    SaveSettings(saved, window, path);

    // A fresh window, so every window value checked below comes from the file and not from the
    // window that saved it.
    FakeSettingsWindow fresh;
    ClientSettings loaded;
    LoadSettings(loaded, fresh, path);

    EXPECT_TRUE(loaded == saved);
    // Compared again one by one so that a failure prints the two passwords.
    EXPECT_EQ(loaded.Password, saved.Password);
    EXPECT_EQ(loaded.ProxyPassword, saved.ProxyPassword);
    EXPECT_TRUE(fresh.autoRefresh);
    EXPECT_TRUE(fresh.onlineLabelVisible);
    EXPECT_TRUE(fresh.invisibleLabelVisible);
    EXPECT_EQ(fresh.bounds, window.bounds);
    EXPECT_EQ(fresh.messageHeight, 222);
    EXPECT_EQ(fresh.columnWidths, window.columnWidths);
    EXPECT_EQ(fresh.fontSize, 12);
    // No HandleErrors key was saved, so loading leaves the error handler off; the next test turns
    // it on with HandleErrors=1.
    EXPECT_EQ(fresh.errorHandlerActive, false);

    // Text is Windows-1251 on disk; "я" is the last code, scrambled to code 1.
    const QByteArray bytes = ReadBytes(path);
    // The CRLF on both sides makes each check match a whole line, not the start of a longer value.
    EXPECT_TRUE(bytes.contains("\r\nLogin=\xc2\xe0\xf1\xff \xcf\xf3\xef\xea\xe8\xed\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nPassword=\xf0\xe1\xf1\xef\xec\xfd!\x01!\xb9\r\n"));
}

TEST_F(SettingsFileTest, LoadingAppliesTheFileAndTheDefaults)
{
    window.bounds = QRect(100, 50, 1000, 700);
    const ClientSettings settings = Load(CrLfLines({
        "[Net]",
        "ProxyName=proxy",
        "[Common]",
        "ThemePerPage=lots",
        "MaxImageSize=$200",
        "ImageCacheLength=0x0A",
        "MarkReaded=2",
        "SortByLastMsg=no",
        "AutoRefreshTimeOut=60000",
        "AutoRefresh=1",
        "HandleErrors=1",
        "Online=1",
        "FontSize=11",
        "[User]",
        "Password=",
        "[Window]",
        "Width=640",
        "Top=-3",
        "MessageHeight=x",
        "[Bookmarks]",
        "Column1=150",
        "Column2=-5",
        "Column3=0",
        "Column4=abc",
    }));

    EXPECT_EQ(settings.ProxyName, QStringLiteral("proxy"));
    EXPECT_EQ(settings.ProxyPort, -1);
    EXPECT_EQ(settings.Host, kDefaultHost);
    // Text that is no number keeps the default 20.
    EXPECT_EQ(settings.ThemePerPage, 20);
    // $200 is read as hexadecimal 200, which is 512, not the default 100.
    EXPECT_EQ(settings.MaxImageSize, 512);
    // 0x0A gives 10, which is also the default, so this line alone does not show whether the
    // prefix is read.
    EXPECT_EQ(settings.ImageCacheLength, 10);
    // A value of 2 counts as on.
    EXPECT_TRUE(settings.MarkReaded);
    // no is unreadable and leaves the default, which is on.
    EXPECT_TRUE(settings.SortByLastMsg);
    EXPECT_EQ(settings.AutoRefreshTimeOut, 60000);
    EXPECT_EQ(settings.Password, QString());
    EXPECT_TRUE(window.autoRefresh);
    // Set by HandleErrors, a key that a file written from scratch by SaveSettings does not
    // contain.
    EXPECT_EQ(window.errorHandlerActive, true);
    EXPECT_TRUE(window.onlineLabelVisible);
    EXPECT_FALSE(window.invisibleLabelVisible);
    EXPECT_EQ(window.fontSize, 11);
    // Missing geometry keeps the window's own; the minimum size limits the rest.
    EXPECT_EQ(window.bounds, QRect(100, -3, 800, 700));
    EXPECT_EQ(window.messageHeight, 180);
    // Only positive widths replace the designed ones.
    EXPECT_EQ(window.columnWidths, QList<int>({150, 120, 90, 90, 150}));
}

TEST_F(SettingsFileTest, LoadingAMissingFileGivesTheDefaultsNotTheCurrentValues)
{
    // Non-default values in both objects, so any that survive the load show up below.
    ClientSettings settings;
    settings.ThemePerPage = 77;
    settings.Login = QStringLiteral("stale");
    settings.Invisible = true;
    window.invisibleLabelVisible = true;
    window.autoRefresh = true;
    window.bounds = QRect(1, 2, 300, 200);

    LoadSettings(settings, window, dir.filePath(QStringLiteral("absent.ini")));

    EXPECT_TRUE(settings == ClientSettings());
    EXPECT_FALSE(window.invisibleLabelVisible);
    EXPECT_FALSE(window.autoRefresh);
    EXPECT_EQ(window.errorHandlerActive, false);
    // The position 1, 2 is kept while 300 by 200 grows to 800 by 580.
    EXPECT_EQ(window.bounds, QRect(1, 2, 800, 580));
    EXPECT_EQ(window.fontSize, 8);
    // Loading a missing file does not create it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("absent.ini"))));
}

TEST_F(SettingsFileTest, InvisibleIsStoredOnlyWhileOn)
{
    // An Invisible entry already in the file, 1 or 0, is dropped when the setting is off and
    // becomes Invisible=1 when it is on.
    const struct {
        QByteArray before;
        bool invisible;
        bool keyExpected;
    } cases[] = {
        {QByteArray(), false, false},
        {QByteArray(), true, true},
        {CrLfLines({"[Common]", "Invisible=1"}), false, false},
        {CrLfLines({"[Common]", "Invisible=0"}), false, false},
        {CrLfLines({"[Common]", "Invisible=0"}), true, true},
    };
    for (const auto& c : cases) {
        // Each case starts from its own file, or from none, so no case sees the one before.
        QFile::remove(path);
        if (!c.before.isEmpty())
            WriteBytes(path, c.before);
        ClientSettings settings;
        settings.Invisible = c.invisible;
        SaveSettings(settings, window, path);
        const QByteArray bytes = ReadBytes(path);
        // The line feed before the key makes sure it starts a line.
        EXPECT_EQ(bytes.contains("\nInvisible=1\r\n"), c.keyExpected) << c.before.constData() << c.invisible;
        EXPECT_FALSE(bytes.contains("Invisible=0")) << c.before.constData() << c.invisible;
    }
}

TEST_F(SettingsFileTest, SavingKeepsExistingEntriesInPlace)
{
    // A comment, a key the save list does not hold, a blank line and a foreign section, all of
    // which must survive the save.
    WriteBytes(path, CrLfLines({
                         "; written by hand",
                         "[Common]",
                         "FontSize=12",
                         "Custom=kept",
                         "",
                         "[Zeta]",
                         "foo=bar",
                     }));
    ClientSettings settings;
    settings.FontSize = 14;
    SaveSettings(settings, window, path);

    // Split on line feeds only, so each line keeps its carriage return.
    const QList<QByteArray> lines = ReadBytes(path).split('\n');
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines[0], "; written by hand\r");
    EXPECT_EQ(lines[1], "[Common]\r");
    EXPECT_EQ(lines[2], "FontSize=14\r");
    EXPECT_EQ(lines[3], "Custom=kept\r");
    EXPECT_EQ(lines[4], "ThemePerPage=20\r"); // new keys follow the section's own entries
    // The first blank line, the one between Common and Zeta: the new Common keys fill in before
    // it, up to the last one, MaxThemeAge.
    const qsizetype blank = lines.indexOf("\r");
    EXPECT_EQ(lines[blank - 1], "MaxThemeAge=30\r");
    EXPECT_EQ(lines[blank + 1], "[Zeta]\r");
    EXPECT_EQ(lines[blank + 2], "foo=bar\r");
    EXPECT_EQ(lines[blank + 3], "[DBPath]\r");    // new sections follow at the end
    // FontSize is updated where it stood, not added a second time.
    EXPECT_EQ(lines.count("FontSize=14\r"), 1);
}

TEST_F(SettingsFileTest, WindowGeometryIsWrittenOnlyWhileTheWindowIsShown)
{
    const QByteArray stored = CrLfLines({"[Window]", "Top=1", "Left=2", "Width=1000", "Height=700", "MessageHeight=99"});
    WriteBytes(path, stored);
    window.bounds = QRect(40, 30, 1200, 900);
    window.messageHeight = 300;

    // While hidden, the stored Window section must come through byte for byte even though bounds
    // differ.
    window.shown = false;
    SaveSettings(ClientSettings(), window, path);
    EXPECT_TRUE(ReadBytes(path).startsWith(stored));

    window.shown = true;
    SaveSettings(ClientSettings(), window, path);
    // Once shown, the section is rewritten from bounds: Top from y 30, Left from x 40.
    EXPECT_TRUE(ReadBytes(path).startsWith(
        CrLfLines({"[Window]", "Top=30", "Left=40", "Width=1200", "Height=900", "MessageHeight=300"})));
}

// A hand-edited age or interval outside its range is held to it in memory; the file keeps what
// the member wrote unless the member sets another value.
TEST_F(SettingsFileTest, AgeAndIntervalOutOfRangeAreHeldToItWhileTheFileKeepsThem)
{
    const struct {
        const char* name;
        const char* line;
        // A pointer to the member under test, so one table serves both fields.
        int ClientSettings::*field;
        int loaded;
    } cases[] = {
        {"age zero", "MaxThemeAge=0", &ClientSettings::MaxThemeAge, 1},
        {"age negative", "MaxThemeAge=-5", &ClientSettings::MaxThemeAge, 1},
        {"age beyond a year", "MaxThemeAge=400", &ClientSettings::MaxThemeAge, 365},
        {"age in range", "MaxThemeAge=365", &ClientSettings::MaxThemeAge, 365},
        {"interval zero", "AutoRefreshTimeOut=0", &ClientSettings::AutoRefreshTimeOut, 60000},
        {"interval negative", "AutoRefreshTimeOut=-1", &ClientSettings::AutoRefreshTimeOut, 60000},
        {"interval of a millisecond", "AutoRefreshTimeOut=1", &ClientSettings::AutoRefreshTimeOut, 60000},
        {"interval of a minute", "AutoRefreshTimeOut=60000", &ClientSettings::AutoRefreshTimeOut, 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientSettings settings = Load(CrLfLines({"[Common]", c.line}));
        // Ages are held to 1 through 365; an interval below a minute, zero or negative, becomes
        // 60000.
        EXPECT_EQ(settings.*c.field, c.loaded);

        SaveSettings(settings, window, path);
        // The unchanged value is saved as the file had it, in range or not.
        EXPECT_TRUE(ReadBytes(path).contains(QByteArray(c.line) + "\r\n")) << ReadBytes(path).toStdString();

        // A value the member chose is written as any other.
        settings.*c.field = c.loaded + 1;
        SaveSettings(settings, window, path);
        // The key is the part of the line before the equals sign.
        const QByteArray key = QByteArray(c.line).split('=').front();
        EXPECT_TRUE(ReadBytes(path).contains(key + '=' + QByteArray::number(c.loaded + 1) + "\r\n"));
    }
}

TEST_F(SettingsFileTest, AFailedWriteStopsTheSaveAndNamesTheFile)
{
    // A tab in a password scrambles to a line feed, which the file cannot hold: the save
    // stops at the password, after the keys before it.
    ClientSettings settings;
    settings.DBPath = QStringLiteral("/db/");
    settings.Login = QStringLiteral("me");
    settings.Password = QStringLiteral("tab\there");
    try {
        // Expected to throw SettingsError once the scrambled password cannot be written.
        SaveSettings(settings, window, path);
        ADD_FAILURE() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_TRUE(error.Message().contains(path));
        // The message names the file but must not carry the password's text.
        EXPECT_FALSE(error.Message().contains(QStringLiteral("tab")));
    }
    // The keys written before the password stay in the file; nothing after them is added.
    EXPECT_EQ(ReadBytes(path), CrLfLines({"[DBPath]", "Database=/db/", "[User]", "Login=me"}));

    // A folder that cannot be: nothing is written.
    WriteBytes(dir.filePath(QStringLiteral("plain")), "a file");
    const QString unreachable = dir.filePath(QStringLiteral("plain/BrevantoClient.ini"));
    try {
        SaveSettings(ClientSettings(), window, unreachable);
        ADD_FAILURE() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_TRUE(error.Message().contains(unreachable));
    }
    // The file in the way is left as it was.
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("plain"))), "a file");
}

} // namespace
} // namespace brevanto
