/*
 * Moves the client's settings between an INI file and the program. LoadSettings fills a
 * ClientSettings record from the file and pushes window state through the SettingsWindow
 * interface, and SaveSettings writes both back. ReadDatabaseSettings, split into DatabaseFolderFor
 * and ReadDatabaseLogin, reads the DBPath section that LoadSettings leaves alone. Passwords pass
 * through ScrambleText on the way out and UnscrambleText on the way in. Two intervals are held to
 * their ranges when read, and WriteHeldInteger keeps a stored out-of-range value while the record
 * carries only its held form. Some state lives only on the window: the auto-refresh box, the error
 * handler, the bounds and the column widths.
 */
#include "core/settings/SettingsFile.h"

#include "core/settings/ClientSettings.h"
#include "core/settings/DatabaseLocation.h"
#include "core/settings/IniFile.h"
#include "core/settings/Scramble.h"
#include "core/settings/SettingRanges.h"
#include "core/settings/SettingsWindow.h"

#include <QFileInfo>

#include <algorithm>

namespace brevanto {

namespace {

// Section names. DBPath is written by SaveSettings and read only by DatabaseFolderFor and
// ReadDatabaseLogin; LoadSettings never reads it.
const QString kDBPath = QStringLiteral("DBPath");
const QString kUser = QStringLiteral("User");
const QString kNet = QStringLiteral("Net");
const QString kCommon = QStringLiteral("Common");
const QString kWindow = QStringLiteral("Window");
const QString kBookmarks = QStringLiteral("Bookmarks");

// Keys count from 1: column 0 is stored under Column1 and column 2 under Column3.
QString ColumnKey(int column)
{
    return QStringLiteral("Column") + QString::number(column + 1);
}

// Scrambled values keep their blanks: a blank there is a character of the password.
QString ReadScrambled(const IniFile& ini, const QString& section, const QString& key, const QString& defaultValue)
{
    // The default goes in scrambled, so a missing key passes through UnscrambleText the same way a
    // stored value does and yields UnscrambleText(ScrambleText(defaultValue)).
    return UnscrambleText(ini.ReadString(section, key, ScrambleText(defaultValue), IniDocument::Blanks::Keep));
}

// A value held to its range when read is written back only when the member changed it: the
// out-of-range value the file holds stays there as it was.
void WriteHeldInteger(IniFile& ini, const QString& key, int value, int (*held)(int))
{
    // A missing key reads back as value itself, so it is written. Example: the file holds S, which
    // held() turned into V at load. If the record still has V, then S != V and held(S) == V, so
    // nothing is written. Once the member picks another value, held(S) no longer matches and the
    // new value is written.
    const int stored = ini.ReadInteger(kCommon, key, value);
    if (stored != value && held(stored) == value)
        return;
    ini.WriteInteger(kCommon, key, value);
}

} // namespace

// Reads the keys of Net, Common, User, Window and Bookmarks. Each key falls back on the same field
// of a default-constructed record, so a missing key gives the default rather than what settings
// held before.
void LoadSettings(ClientSettings& settings, SettingsWindow& window, const QString& file)
{
    const ClientSettings defaults;
    const IniFile ini(file);
    auto& s = settings;

    s.Host = ini.ReadString(kNet, QStringLiteral("Host"), defaults.Host);
    s.ProxyName = ini.ReadString(kNet, QStringLiteral("ProxyName"), defaults.ProxyName);
    s.ProxyPort = ini.ReadInteger(kNet, QStringLiteral("ProxyPort"), defaults.ProxyPort);
    s.ProxyUser = ini.ReadString(kNet, QStringLiteral("ProxyUser"), defaults.ProxyUser);
    s.ProxyPassword = ReadScrambled(ini, kNet, QStringLiteral("ProxyPassword"), defaults.ProxyPassword);
    s.UseIESettings = ini.ReadBool(kNet, QStringLiteral("UseIESettings"), defaults.UseIESettings);

    s.ThemePerPage = ini.ReadInteger(kCommon, QStringLiteral("ThemePerPage"), defaults.ThemePerPage);
    s.LastMsg = ini.ReadInteger(kCommon, QStringLiteral("LastMsg"), defaults.LastMsg);
    s.SortByLastMsg = ini.ReadBool(kCommon, QStringLiteral("SortByLastMsg"), defaults.SortByLastMsg);
    s.MarkReaded = ini.ReadBool(kCommon, QStringLiteral("MarkReaded"), defaults.MarkReaded);
    s.MarkUninterestedReaded =
        ini.ReadBool(kCommon, QStringLiteral("MarkUninterestedReaded"), defaults.MarkUninterestedReaded);
    s.StayOnSelected = ini.ReadBool(kCommon, QStringLiteral("StayOnSelected"), defaults.StayOnSelected);
    s.MinToTray = ini.ReadBool(kCommon, QStringLiteral("MinToTray"), defaults.MinToTray);
    s.CollapseReaded = ini.ReadBool(kCommon, QStringLiteral("CollapseReaded"), defaults.CollapseReaded);
    s.CollapseThemesOnly = ini.ReadBool(kCommon, QStringLiteral("CollapseThemesOnly"), defaults.CollapseThemesOnly);
    s.FontSize = ini.ReadInteger(kCommon, QStringLiteral("FontSize"), defaults.FontSize);
    s.ChangeFontSizeUsingMouseWheel = ini.ReadBool(kCommon, QStringLiteral("ChangeFontSizeUsingMouseWheel"),
                                                   defaults.ChangeFontSizeUsingMouseWheel);
    s.Hyphenation = ini.ReadBool(kCommon, QStringLiteral("Hyphenation"), defaults.Hyphenation);
    // This interval and MaxThemeAge pass through their Sound functions on read, and SaveSettings
    // depends on that through WriteHeldInteger.
    s.AutoRefreshTimeOut = SoundAutoRefreshTimeOut(
        ini.ReadInteger(kCommon, QStringLiteral("AutoRefreshTimeOut"), defaults.AutoRefreshTimeOut));
    // AutoRefresh is kept on the window's check box, not in the record, and a missing key unticks
    // it. SaveSettings reads it back from the same box.
    window.SetAutoRefreshChecked(ini.ReadBool(kCommon, QStringLiteral("AutoRefresh"), false));
    s.DeleteOldThemes = ini.ReadBool(kCommon, QStringLiteral("DeleteOldThemes"), defaults.DeleteOldThemes);
    s.MaxThemeAge = SoundMaxThemeAge(ini.ReadInteger(kCommon, QStringLiteral("MaxThemeAge"), defaults.MaxThemeAge));
    s.Online = ini.ReadBool(kCommon, QStringLiteral("Online"), defaults.Online);
    // The label follows the flag just read; Invisible below does the same.
    window.SetOnlineLabelVisible(s.Online);
    s.Invisible = ini.ReadBool(kCommon, QStringLiteral("Invisible"), defaults.Invisible);
    window.SetInvisibleLabelVisible(s.Invisible);
    s.LoadImages = ini.ReadBool(kCommon, QStringLiteral("LoadImages"), defaults.LoadImages);
    s.CheckImageSize = ini.ReadBool(kCommon, QStringLiteral("CheckImageSize"), defaults.CheckImageSize);
    s.MaxImageSize = ini.ReadInteger(kCommon, QStringLiteral("MaxImageSize"), defaults.MaxImageSize);
    s.ImageCacheLength = ini.ReadInteger(kCommon, QStringLiteral("ImageCacheLength"), defaults.ImageCacheLength);
    s.LoadReadMsgImages = ini.ReadBool(kCommon, QStringLiteral("LoadReadMsgImages"), defaults.LoadReadMsgImages);

    s.Login = ini.ReadString(kUser, QStringLiteral("Login"), defaults.Login);
    s.Password = ReadScrambled(ini, kUser, QStringLiteral("Password"), defaults.Password);

    // Read with a default of false and applied to the window only; SaveSettings does not write
    // this key.
    window.SetErrorHandlerActive(ini.ReadBool(kCommon, QStringLiteral("HandleErrors"), false));

    // The window's current bounds are the defaults, so a missing key keeps that part of the
    // present geometry.
    const QRect present = window.Bounds();
    const int width = ini.ReadInteger(kWindow, QStringLiteral("Width"), present.width());
    const int height = ini.ReadInteger(kWindow, QStringLiteral("Height"), present.height());
    const int top = ini.ReadInteger(kWindow, QStringLiteral("Top"), present.top());
    const int left = ini.ReadInteger(kWindow, QStringLiteral("Left"), present.left());
    // Width and height are floored at 800 by 580, so a stored 640 by 480 becomes 800 by 580. The
    // position is not checked, and all four values go in through one SetBounds.
    window.SetBounds(QRect(left, top, std::max(width, kMainWindowMinWidth), std::max(height, kMainWindowMinHeight)));
    window.SetMessagePaneHeight(
        ini.ReadInteger(kWindow, QStringLiteral("MessageHeight"), window.MessagePaneHeight()));

    for (int column = 0; column < window.BookmarkColumnCount(); ++column) {
        // A missing key reads as -1 and, like a zero or negative width, leaves the column as the
        // window has it.
        const int width = ini.ReadInteger(kBookmarks, ColumnKey(column), -1);
        if (width > 0)
            window.SetBookmarkColumnWidth(column, width);
    }

    // Applied last, with the value as read; the range clamp lives in FormFrom and Apply, not here.
    window.ApplyFontSize(s.FontSize);
}

// Unlike LoadSettings, this writes Database in the DBPath section from the record. DBUser and
// DBPassword are never written here.
void SaveSettings(const ClientSettings& settings, const SettingsWindow& window, const QString& file)
{
    IniFile ini(file);
    const auto& s = settings;

    ini.WriteString(kDBPath, QStringLiteral("Database"), s.DBPath);

    ini.WriteString(kUser, QStringLiteral("Login"), s.Login);
    // Both passwords are stored scrambled, the form that ReadScrambled undoes.
    ini.WriteString(kUser, QStringLiteral("Password"), ScrambleText(s.Password));

    ini.WriteInteger(kCommon, QStringLiteral("ThemePerPage"), s.ThemePerPage);

    ini.WriteString(kNet, QStringLiteral("Host"), s.Host);
    ini.WriteString(kNet, QStringLiteral("ProxyName"), s.ProxyName);
    ini.WriteInteger(kNet, QStringLiteral("ProxyPort"), s.ProxyPort);
    ini.WriteString(kNet, QStringLiteral("ProxyUser"), s.ProxyUser);
    ini.WriteString(kNet, QStringLiteral("ProxyPassword"), ScrambleText(s.ProxyPassword));
    ini.WriteBool(kNet, QStringLiteral("UseIESettings"), s.UseIESettings);

    ini.WriteInteger(kCommon, QStringLiteral("LastMsg"), s.LastMsg);

    // Geometry is written only while the window is shown. While the window sits in the tray, these
    // keys are left as the file has them.
    if (window.IsShown()) {
        const QRect bounds = window.Bounds();
        ini.WriteInteger(kWindow, QStringLiteral("Top"), bounds.top());
        ini.WriteInteger(kWindow, QStringLiteral("Left"), bounds.left());
        ini.WriteInteger(kWindow, QStringLiteral("Width"), bounds.width());
        ini.WriteInteger(kWindow, QStringLiteral("Height"), bounds.height());
        ini.WriteInteger(kWindow, QStringLiteral("MessageHeight"), window.MessagePaneHeight());
    }

    ini.WriteBool(kCommon, QStringLiteral("SortByLastMsg"), s.SortByLastMsg);
    ini.WriteBool(kCommon, QStringLiteral("MarkReaded"), s.MarkReaded);
    ini.WriteBool(kCommon, QStringLiteral("MarkUninterestedReaded"), s.MarkUninterestedReaded);
    ini.WriteBool(kCommon, QStringLiteral("StayOnSelected"), s.StayOnSelected);
    ini.WriteBool(kCommon, QStringLiteral("MinToTray"), s.MinToTray);
    ini.WriteBool(kCommon, QStringLiteral("CollapseReaded"), s.CollapseReaded);
    ini.WriteBool(kCommon, QStringLiteral("CollapseThemesOnly"), s.CollapseThemesOnly);
    ini.WriteInteger(kCommon, QStringLiteral("FontSize"), s.FontSize);
    ini.WriteBool(kCommon, QStringLiteral("ChangeFontSizeUsingMouseWheel"), s.ChangeFontSizeUsingMouseWheel);
    ini.WriteBool(kCommon, QStringLiteral("Online"), s.Online);

    // Never "Invisible=0": the key is there only while invisible mode is on.
    ini.DeleteKey(kCommon, QStringLiteral("Invisible"));
    if (s.Invisible)
        ini.WriteString(kCommon, QStringLiteral("Invisible"), QStringLiteral("1"));

    ini.WriteBool(kCommon, QStringLiteral("LoadImages"), s.LoadImages);
    ini.WriteBool(kCommon, QStringLiteral("CheckImageSize"), s.CheckImageSize);
    ini.WriteInteger(kCommon, QStringLiteral("MaxImageSize"), s.MaxImageSize);
    ini.WriteInteger(kCommon, QStringLiteral("ImageCacheLength"), s.ImageCacheLength);
    ini.WriteBool(kCommon, QStringLiteral("LoadReadMsgImages"), s.LoadReadMsgImages);
    ini.WriteBool(kCommon, QStringLiteral("Hyphenation"), s.Hyphenation);
    // The two held intervals; see WriteHeldInteger.
    WriteHeldInteger(ini, QStringLiteral("AutoRefreshTimeOut"), s.AutoRefreshTimeOut, SoundAutoRefreshTimeOut);
    // Read from the check box, the counterpart of SetAutoRefreshChecked in LoadSettings.
    ini.WriteBool(kCommon, QStringLiteral("AutoRefresh"), window.AutoRefreshChecked());
    ini.WriteBool(kCommon, QStringLiteral("DeleteOldThemes"), s.DeleteOldThemes);
    WriteHeldInteger(ini, QStringLiteral("MaxThemeAge"), s.MaxThemeAge, SoundMaxThemeAge);

    // Every column is written, whatever its width; on the way back LoadSettings ignores widths of
    // 0 or less.
    for (int column = 0; column < window.BookmarkColumnCount(); ++column)
        ini.WriteInteger(kBookmarks, ColumnKey(column), window.BookmarkColumnWidth(column));
}

// The login is read before the folder, and each of the two looks up the settings file through
// SettingsFilePath on its own.
void ReadDatabaseSettings(ClientSettings& settings, const PlatformPaths& paths)
{
    ReadDatabaseLogin(settings, SettingsFilePath(paths));
    settings.DBPath = DatabaseFolderFor(paths);
}

// Collects what ChooseDatabaseFolder needs and leaves the choice to it. The stored folder is read
// only when the settings file exists. Its default is the executable's folder, passed through
// WithTrailingSeparator, followed by DB/.
QString DatabaseFolderFor(const PlatformPaths& paths)
{
    const QString file = SettingsFilePath(paths);
    DatabaseFolderInputs inputs;
    inputs.SettingsFileExists = QFileInfo::exists(file);
    inputs.ExecutableDir = QFileInfo(paths.executable).absolutePath();
    inputs.AppDataFolder = paths.appDataFolder;
    if (inputs.SettingsFileExists) {
        const IniFile ini(file);
        inputs.StoredFolder = ini.ReadString(kDBPath, QStringLiteral("Database"),
                                             WithTrailingSeparator(inputs.ExecutableDir) + QStringLiteral("DB/"));
    }
    return ChooseDatabaseFolder(inputs);
}

void ReadDatabaseLogin(ClientSettings& settings, const QString& file)
{
    // Both fields are reset to the defaults first, so a missing file gives the defaults and not
    // what settings held before.
    const ClientSettings defaults;
    settings.DBUser = defaults.DBUser;
    settings.DBPassword = defaults.DBPassword;
    if (!QFileInfo::exists(file))
        return;
    const IniFile ini(file);
    settings.DBUser = ini.ReadString(kDBPath, QStringLiteral("User"), defaults.DBUser);
    settings.DBPassword = ReadScrambled(ini, kDBPath, QStringLiteral("Password"), defaults.DBPassword);
}

} // namespace brevanto
