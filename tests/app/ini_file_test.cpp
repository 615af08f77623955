/*
 * Tests the settings file layer. IniFile reads and writes sections and keys of an INI file stored
 * in Windows-1251, matches names without case, and parses integers in decimal, 0x and $ forms
 * through ParseProfileInteger. Writes change only the affected line, so comments, odd lines and
 * bytes, line ends and other entries survive. Saving creates missing folders, gives a new file
 * mode 0600, keeps an existing file's mode, follows a symlink and leaves no extra file behind.
 * Failed saves and values the file cannot hold raise SettingsError, which names the file but not
 * the value.
 */
#include "core/settings/IniDocument.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsError.h"
#include "core/text/Windows1251.h"

#include "SettingsTestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace brevanto {
namespace {

using test::CrLfLines;
using test::ReadBytes;
using test::WriteBytes;

// Each test gets a fresh temporary folder. path names a file in it that does not exist until a
// test writes it.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("BrevantoClient.ini"));
};

// Bytes of a literal that may hold a zero byte.
template <std::size_t N>
QByteArray Raw(const char (&text)[N])
{
    // N - 1 drops the literal's terminating zero. Taking the size from the array keeps embedded
    // zero bytes, where a C-string constructor would stop at the first one.
    return QByteArray(text, N - 1);
}

// Each line tests one parsing rule: an entry before any section, padded names and values, hex and
// dollar forms, a negative hex, trailing junk, an empty value, a bare prefix, one past INT_MAX,
// INT_MIN, a repeated key, and a section name with blanks inside its brackets.
const QByteArray kSample = CrLfLines({
    "Orphan=before any section",
    "[Common]",
    "  ThemePerPage = 35  ",
    "LastMsg=0x1F",
    "MaxImageSize=$ff",
    "FontSize=-0x10",
    "MaxThemeAge=12abc",
    "ImageCacheLength=",
    "Hyphenation=0x",
    "AutoRefreshTimeOut=2147483648",
    "LastNegative=-2147483648",
    "Duplicate=first",
    "Duplicate=second",
    "Online=2",
    "Invisible=0x0",
    "LoadImages=yes",
    "Padded=  two words  ",
    "[ net ]",
    "HOST=forum.example",
});

// Every lookup passes the default "default". Getting it back means the entry was not found, while
// an empty string means the entry was found but empty.
TEST_F(IniFileTest, ReadsStringsWithDefaultsAndWithoutCase)
{
    WriteBytes(path, kSample);
    const IniFile ini(path);
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Net", "Host", "forum.example"},         // section and key in other case, blanks around the name
        {"common", "themeperpage", "35"},         // blanks around the value dropped
        {"Common", "Padded", "two words"},
        {"Common", "Duplicate", "first"},         // the first entry wins
        {"Common", "ImageCacheLength", ""},       // present but empty: not the default
        {"Common", "Missing", "default"},
        {"Nowhere", "Host", "default"},
        {"", "Orphan", "default"},                // entries before any section belong to none
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadString(QLatin1String(c.section), QLatin1String(c.key), QStringLiteral("default")),
                  QLatin1String(c.expected))
            << c.section << "/" << c.key;
    }
}

TEST_F(IniFileTest, ReadsIntegersAndFlags)
{
    WriteBytes(path, kSample);
    const IniFile ini(path);
    // Anything that is not wholly a valid int gives the default 7: trailing letters, an empty
    // value, a bare 0x, 2147483648 which overflows, and plain text. -0x10 gives -16, so a sign
    // also applies to a hex value.
    const struct {
        const char* key;
        int expected; // with the default 7
    } integers[] = {
        {"ThemePerPage", 35},          {"LastMsg", 31},     {"MaxImageSize", 255},
        {"FontSize", -16},             {"MaxThemeAge", 7},  {"ImageCacheLength", 7},
        {"Hyphenation", 7},            {"AutoRefreshTimeOut", 7},
        {"LastNegative", -2147483647 - 1}, {"Padded", 7},   {"Missing", 7},
    };
    for (const auto& c : integers)
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Common"), QLatin1String(c.key), 7), c.expected) << c.key;

    // Flags are read as integers. Any non-zero number is true and zero in any form is false, while
    // text such as yes falls back to the default rather than counting as true.
    const struct {
        const char* key;
        bool withDefaultFalse;
        bool withDefaultTrue;
    } flags[] = {
        {"Online", true, true},     // any non-zero integer
        {"Invisible", false, false}, // hexadecimal zero
        {"LoadImages", false, true}, // not an integer: the default
        {"Missing", false, true},
    };
    for (const auto& c : flags) {
        EXPECT_EQ(ini.ReadBool(QStringLiteral("Common"), QLatin1String(c.key), false), c.withDefaultFalse) << c.key;
        EXPECT_EQ(ini.ReadBool(QStringLiteral("Common"), QLatin1String(c.key), true), c.withDefaultTrue) << c.key;
    }
}

TEST(ProfileInteger, AcceptsDecimalAndBothHexPrefixesOnly)
{
    // 0x80000000 is refused while -$80000000 is accepted. So the range is checked on the signed
    // value: a magnitude of 2^31 is allowed only with a minus sign. A sign after the prefix, an
    // inner space, a decimal point and digits of other scripts all make the text invalid.
    const struct {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        {"0", 0},           {"+12", 12},       {"-1", -1},          {"0x7FFFFFFF", 2147483647},
        {"$7fffffff", 2147483647}, {"-$80000000", -2147483647 - 1}, {"0X1a", 26},
        {"0x80000000", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"$", std::nullopt},
        {"1 2", std::nullopt}, {"1.5", std::nullopt}, {"0x-1", std::nullopt}, {"$g", std::nullopt},
        {"٣", std::nullopt}, // a digit of another script
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseProfileInteger(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(IniFileTest, CutsValuesAfter2047Characters)
{
    // All 3000 characters reach the file, as the byte count shows, but reading returns only the
    // first 2047. The limit is applied when reading, not when writing.
    IniFile(path).WriteString(QStringLiteral("User"), QStringLiteral("Login"), QString(3000, u'x'));
    EXPECT_EQ(ReadBytes(path).size(), qsizetype(QByteArray("[User]\r\nLogin=\r\n").size() + 3000));
    EXPECT_EQ(IniFile(path).ReadString(QStringLiteral("User"), QStringLiteral("Login"), {}), QString(2047, u'x'));
}

TEST_F(IniFileTest, CyrillicIsWindows1251OnDisk)
{
    const QString login = QStringLiteral("Вася Ёжиков");
    IniFile(path).WriteString(QStringLiteral("Пользователь"), QStringLiteral("Имя"), login);
    // The expected bytes are the single-byte Windows-1251 codes of the section, key and value,
    // with CRLF line ends.
    EXPECT_EQ(ReadBytes(path), QByteArray("[\xcf\xee\xeb\xfc\xe7\xee\xe2\xe0\xf2\xe5\xeb\xfc]\r\n"
                                          "\xc8\xec\xff=\xc2\xe0\xf1\xff \xa8\xe6\xe8\xea\xee\xe2\r\n"));
    // Cyrillic names are matched without case too.
    EXPECT_EQ(IniFile(path).ReadString(QStringLiteral("ПОЛЬЗОВАТЕЛЬ"), QStringLiteral("имя"), {}), login);
}

// Names are compared byte by byte through a folding table; it must agree with comparing the
// decoded names without case for every pair of characters, in section and key names alike.
TEST(IniDocumentNames, EveryPairOfCharactersMatchesAsTheDecodedNamesCompare)
{
    QString decoded[256];
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        decoded[b] = win1251::Decode(QByteArrayView(&byte, 1));
    }
    int mismatches = 0;
    for (int a = 1; a < 256; ++a) {
        // These bytes end a name, are trimmed, or are part of the syntax, so they cannot stand
        // alone in a name. Byte 0 is skipped by starting at 1.
        if (a == '\n' || a == '\r' || a == ']' || a == '=' || a == ' ' || a == '\t' || a == '\v' || a == '\f')
            continue;
        const QByteArray name(1, static_cast<char>(a));
        // The same byte names both a section and a key, so one parse checks the folding in both
        // places.
        const IniDocument document = IniDocument::Parse("[s" + name + "]\nk" + name + "=v\n");
        for (int b = 1; b < 256; ++b) {
            const QByteArray other(1, static_cast<char>(b));
            const bool same = decoded[a].compare(decoded[b], Qt::CaseInsensitive) == 0;
            const bool sectionFound = document.Value("s" + other, "k" + name, IniDocument::Blanks::Keep).has_value();
            const bool keyFound = document.Value("s" + name, "k" + other, IniDocument::Blanks::Keep).has_value();
            if (sectionFound != same || keyFound != same) {
                ++mismatches;
                ADD_FAILURE() << "bytes " << a << " and " << b << ": decoded compare says " << same;
            }
            // The loop stops after eleven failures, which keeps the output short when the table is
            // wrong.
            if (mismatches > 10)
                return;
        }
    }
}

TEST_F(IniFileTest, WritesKeepEverythingElseInPlace)
{
    const struct {
        const char* name;
        QByteArray before;
        std::function<void(IniFile&)> change;
        QByteArray after;
    } cases[] = {
        {"existing key changes in place, comments and blank lines stay",
         CrLfLines({"; my settings", "[Common]", "ThemePerPage=20", "; keep", "LastMsg=5", "", "[Net]", "Host=a"}),
         [](IniFile& ini) { ini.WriteInteger(QStringLiteral("common"), QStringLiteral("THEMEPERPAGE"), 40); },
         CrLfLines({"; my settings", "[Common]", "ThemePerPage=40", "; keep", "LastMsg=5", "", "[Net]", "Host=a"})},
        {"new key goes to the end of its section, before the blank line",
         CrLfLines({"[Common]", "ThemePerPage=20", "", "[Net]", "Host=a"}),
         [](IniFile& ini) { ini.WriteBool(QStringLiteral("Common"), QStringLiteral("Online"), true); },
         CrLfLines({"[Common]", "ThemePerPage=20", "Online=1", "", "[Net]", "Host=a"})},
        {"new section goes to the end of the file",
         CrLfLines({"[Common]", "ThemePerPage=20"}),
         [](IniFile& ini) { ini.WriteString(QStringLiteral("User"), QStringLiteral("Login"), QStringLiteral("me")); },
         CrLfLines({"[Common]", "ThemePerPage=20", "[User]", "Login=me"})},
        {"a last line without its line end gets one",
         "[Net]\r\nHost=a",
         [](IniFile& ini) { ini.WriteString(QStringLiteral("Net"), QStringLiteral("ProxyName"), QStringLiteral("p")); },
         CrLfLines({"[Net]", "Host=a", "ProxyName=p"})},
        {"a file with LF line ends keeps them",
         "[Net]\nHost=a\n",
         [](IniFile& ini) { ini.WriteString(QStringLiteral("User"), QStringLiteral("Login"), QStringLiteral("me")); },
         "[Net]\nHost=a\n[User]\nLogin=me\n"},
        {"blanks before the '=' stay, the value is replaced",
         CrLfLines({"[Net]", "Host = old.example ", "Extra=1"}),
         [](IniFile& ini) { ini.WriteString(QStringLiteral("Net"), QStringLiteral("host"), QStringLiteral("new")); },
         CrLfLines({"[Net]", "Host =new", "Extra=1"})},
        {"deleting removes that line only",
         CrLfLines({"[Common]", "Online=1", "Invisible=1", "LoadImages=0", "[Net]", "Invisible=1"}),
         [](IniFile& ini) { ini.DeleteKey(QStringLiteral("Common"), QStringLiteral("Invisible")); },
         CrLfLines({"[Common]", "Online=1", "LoadImages=0", "[Net]", "Invisible=1"})},
        {"deleting what is absent changes nothing",
         CrLfLines({"[Common]", "Online=1"}),
         [](IniFile& ini) { ini.DeleteKey(QStringLiteral("Common"), QStringLiteral("Invisible")); },
         CrLfLines({"[Common]", "Online=1"})},
        {"odd lines and bytes survive",
         Raw("junk without equals\r\n[Common\r\nA=\x98\x00z\r\n\r\n"),
         [](IniFile& ini) { ini.WriteString(QStringLiteral("Common"), QStringLiteral("B"), QStringLiteral("2")); },
         Raw("junk without equals\r\n[Common\r\nA=\x98\x00z\r\nB=2\r\n\r\n")},
    };
    // Each case writes its starting bytes, makes one change through a fresh IniFile and compares
    // the whole file byte for byte, so any change outside the edited line fails. In the odd-bytes
    // case B lands after A, so the unclosed [Common still opens section Common.
    for (const auto& c : cases) {
        WriteBytes(path, c.before);
        IniFile ini(path);
        c.change(ini);
        EXPECT_EQ(ReadBytes(path), c.after) << c.name;
    }
}

TEST_F(IniFileTest, NewFileIsPrivateAndAnExistingFileKeepsItsMode)
{
    // A file created by a write gets 0600. After it is set to 0644, a later rewrite keeps 0644 and
    // still writes the new value.
    IniFile(path).WriteInteger(QStringLiteral("Common"), QStringLiteral("LastMsg"), 1);
    EXPECT_EQ(test::FileMode(path), 0600u);

    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    IniFile(path).WriteInteger(QStringLiteral("Common"), QStringLiteral("LastMsg"), 2);
    EXPECT_EQ(test::FileMode(path), 0644u);
    EXPECT_EQ(ReadBytes(path), CrLfLines({"[Common]", "LastMsg=2"}));
}

// A file the member made read-only is not replaced, also when the program runs as root, which
// the system would let write: the save fails naming the file, and the file stays as it was.
TEST_F(IniFileTest, AReadOnlyFileStaysAsItWas)
{
    const struct {
        const char* name;
        QFile::Permissions permissions;
        unsigned mode;
    } cases[] = {
        {"read-only for all", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, 0444u},
        {"read-only for the owner alone", QFile::ReadOwner, 0400u},
        {"readable and executable", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup, 0550u},
        {"no permissions at all", QFile::Permissions(), 0000u},
    };
    const QByteArray before = CrLfLines({"[Common]", "LastMsg=1"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Owner write is restored before the starting bytes are rewritten, since the previous case
        // left the file without it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        WriteBytes(path, before);
        ASSERT_TRUE(QFile::setPermissions(path, c.permissions));
        ASSERT_EQ(test::FileMode(path), c.mode);

        try {
            IniFile(path).WriteInteger(QStringLiteral("Common"), QStringLiteral("LastMsg"), 2);
            ADD_FAILURE() << "no error";
        } catch (const SettingsError& error) {
            EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
        }

        EXPECT_EQ(test::FileMode(path), c.mode);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(ReadBytes(path), before);
        // Only the original file may remain: the failed save must leave no temporary or backup
        // file. System and Hidden also list special and dot files.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                  QStringList({QStringLiteral("BrevantoClient.ini")}));
    }
}

TEST_F(IniFileTest, WritesLeaveNoTemporaryFilesAndFollowALink)
{
    const QString real = dir.filePath(QStringLiteral("real.ini"));
    WriteBytes(real, CrLfLines({"[Net]", "Host=a"}));
    // path is a symlink to real.ini. After two writes it must still be a link, with the content in
    // its target, so saving follows the link and does not replace it with a regular file.
    ASSERT_TRUE(QFile::link(real, path));

    IniFile ini(path);
    ini.WriteString(QStringLiteral("Net"), QStringLiteral("Host"), QStringLiteral("b"));
    ini.WriteString(QStringLiteral("Net"), QStringLiteral("ProxyName"), QStringLiteral("c"));

    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(ReadBytes(real), CrLfLines({"[Net]", "Host=b", "ProxyName=c"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
              QStringList({QStringLiteral("BrevantoClient.ini"), QStringLiteral("real.ini")}));
}

TEST_F(IniFileTest, CreatesAMissingDataFolder)
{
    const QString nested = dir.filePath(QStringLiteral("share/deeper/BrevantoClient.ini"));
    // Neither share nor deeper exists, so the write must create both folders.
    IniFile(nested).WriteString(QStringLiteral("User"), QStringLiteral("Login"), QStringLiteral("me"));
    EXPECT_EQ(ReadBytes(nested), CrLfLines({"[User]", "Login=me"}));
}

TEST_F(IniFileTest, AFailedWriteNamesTheFile)
{
    // Permission bits do not stop root, so the failures are made by the file system's shape.
    WriteBytes(dir.filePath(QStringLiteral("plain")), "not a folder");
    // A path whose parent is a regular file cannot be created, and a folder already standing at
    // path cannot be written as a file.
    const QString underAFile = dir.filePath(QStringLiteral("plain/BrevantoClient.ini"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("BrevantoClient.ini")));

    for (const QString& target : {underAFile, path}) {
        IniFile ini(target);
        try {
            ini.WriteInteger(QStringLiteral("Common"), QStringLiteral("LastMsg"), 1);
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const SettingsError& error) {
            EXPECT_TRUE(error.Message().contains(target)) << error.Message().toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo(path).isDir());
    // Files leaves out folders, so this shows that plain is the only regular file: neither failure
    // left a partial or temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("plain")}));
}

TEST_F(IniFileTest, RefusesValuesTheFileCannotHoldWithoutShowingThem)
{
    WriteBytes(path, CrLfLines({"[User]", "Login=me"}));
    // Line feeds and carriage returns would split the entry, a zero byte would cut it short, and
    // the Han characters have no Windows-1251 code, so each value is refused.
    const QString values[] = {QStringLiteral("two\nlines"), QStringLiteral("cr\rhere"),
                              QStringLiteral("nul") + QChar(0) + QStringLiteral("x"), QStringLiteral("漢字")};
    for (const QString& value : values) {
        EXPECT_FALSE(IsStorableValue(value));
        IniFile ini(path);
        try {
            ini.WriteString(QStringLiteral("User"), QStringLiteral("Login"), value);
            ADD_FAILURE() << "no error for a value of " << value.size() << " characters";
        } catch (const SettingsError& error) {
            EXPECT_TRUE(error.Message().contains(path));
            EXPECT_FALSE(error.Message().contains(value));
        }
    }
    // After four refused writes the file still holds its first bytes, so the refusal happens
    // before anything is written.
    EXPECT_EQ(ReadBytes(path), CrLfLines({"[User]", "Login=me"}));
    // Edge blanks, a tab and the euro sign are all accepted. Blanks at the ends are not a reason
    // to refuse, and the euro sign has a Windows-1251 code.
    EXPECT_TRUE(IsStorableValue(QStringLiteral(" Вася\t€ ")));
}

} // namespace
} // namespace brevanto
