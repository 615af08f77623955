#pragma once

#include <QString>

namespace brevanto {

// The fixed default of "Net"/"Host": the forum's own server.
inline const QString kDefaultHost = QStringLiteral("forum.lunoskar.ru");

// The in-memory settings: one field per key of the settings file, named like the key.
// Filled with the defaults below at start, then by LoadSettings.
struct ClientSettings final {
    // [DBPath]
    QString DBPath;                        // "Database": folder of auto.gdb, read only at start-up
    QString DBUser = QStringLiteral("SYSDBA");       // "User": database login, read only at start-up
    QString DBPassword = QStringLiteral("plumtrees"); // "Password" (scrambled): database password

    // [User]
    QString Login;
    QString Password;

    // [Net]
    QString Host = kDefaultHost;
    QString ProxyName;
    int ProxyPort = -1;
    QString ProxyUser;
    QString ProxyPassword;
    bool UseIESettings = false;

    // [Common]
    int ThemePerPage = 20;
    int LastMsg = -1;
    bool SortByLastMsg = true;
    bool MarkReaded = false;
    bool MarkUninterestedReaded = true;
    bool StayOnSelected = false;
    bool MinToTray = false;
    bool CollapseReaded = false;
    bool CollapseThemesOnly = false;
    int FontSize = 8;
    bool ChangeFontSizeUsingMouseWheel = true;
    bool Online = false;
    bool Invisible = false;
    bool LoadImages = false;
    bool CheckImageSize = true;
    int MaxImageSize = 100;      // kilobytes
    int ImageCacheLength = 10;   // days
    bool LoadReadMsgImages = false;
    bool Hyphenation = false;
    int AutoRefreshTimeOut = 600000; // milliseconds
    bool DeleteOldThemes = false;
    int MaxThemeAge = 30;        // days

    bool operator==(const ClientSettings&) const = default;
};

} // namespace brevanto
