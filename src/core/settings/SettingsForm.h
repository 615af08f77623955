#pragma once

#include <QString>
#include <QStringList>

namespace brevanto {

struct ClientSettings;

// The ranges of the dialog's spin fields; a stored value outside is shown clamped and stored so.
inline constexpr int kThemePerPageMin = 10;
inline constexpr int kThemePerPageMax = 1000;
inline constexpr int kFontSizeMin = 6;
inline constexpr int kFontSizeMax = 20;
inline constexpr int kMaxThemeAgeMin = 1;
inline constexpr int kMaxThemeAgeMax = 365;
// Whole minutes of the automatic refresh; the top keeps minutes × 60000 within 32 bits.
inline constexpr int kRefreshMinutesMax = 35791;
inline constexpr int kMillisecondsPerMinute = 60000;

// What the settings dialog shows and the member edits, one field per control. The four typed
// number fields are kept as text: the member may type anything, and Problems() judges it.
struct SettingsForm final {
    // "Общие"
    QString DBPath;
    bool SortByLastMsg = false;
    bool MarkReaded = false;
    bool MarkUninterestedReaded = false;
    bool StayOnSelected = false;
    bool CollapseReaded = false;
    bool CollapseThemesOnly = false;
    bool Hyphenation = false;
    bool Online = false;
    QString AutoRefreshMinutes;
    bool DeleteOldThemes = false;
    int MaxThemeAge = kMaxThemeAgeMin;

    // "Сетевые настройки"
    QString Host;
    QString Login;
    QString Password;
    bool UseIESettings = false;
    QString ProxyName;
    QString ProxyPort; // empty: no port
    QString ProxyUser;
    QString ProxyPassword;

    // "Внешний вид"
    int ThemePerPage = kThemePerPageMin;
    int FontSize = kFontSizeMin;
    bool ChangeFontSizeUsingMouseWheel = false;
    bool MinToTray = false;

    // "Картинки"
    bool LoadImages = false;
    bool LoadReadMsgImages = false;
    bool CheckImageSize = false;
    QString MaxImageSize;     // kilobytes, 0: no limit
    QString ImageCacheLength; // days, 0: kept for ever

    bool operator==(const SettingsForm&) const = default;
};

// Which of the dependent controls are enabled for the boxes as they are ticked now.
struct SettingsEnabling final {
    bool CollapseThemesOnly = false; // follows "Сворачивать прочтенные темы"
    bool MaxThemeAge = false;        // follows "Удалять ветки старше "
    bool ProxyGroup = false;         // the inverse of "Использовать настройки прокси из IE"
    bool PictureGroup = false;       // follows "Просматривать картинки в тексте сообщения"
    bool MaxImageSize = false;       // the field and its two labels: both picture boxes

    bool operator==(const SettingsEnabling&) const = default;
};

[[nodiscard]] SettingsForm FormFrom(const ClientSettings& settings);
[[nodiscard]] SettingsEnabling EnablingFor(const SettingsForm& form);
// One line per field that cannot be stored, naming the field; empty: Apply may run.
[[nodiscard]] QStringList Problems(const SettingsForm& form);
// Writes a form without problems into the record.
void Apply(const SettingsForm& form, ClientSettings& settings);
// Whether a new database folder needs a restart: names differing only in letter case are two
// folders on this system.
[[nodiscard]] bool DatabaseFolderChanged(const QString& before, const QString& after);

} // namespace brevanto
