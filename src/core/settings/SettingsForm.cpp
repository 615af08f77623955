/*
 * Converts between ClientSettings and SettingsForm, the dialog's editable copy. FormFrom clamps
 * the spin values and turns the four typed numbers into text, and EnablingFor derives which
 * dependent controls are enabled. Problems checks the typed numbers and texts, and Apply writes a
 * form back. Apply runs FormFrom on the record again and keeps each stored number whose text the
 * member left as shown, so values FormFrom altered for display survive an untouched dialog. The
 * expected order is FormFrom, editing, an empty Problems list, then Apply.
 */
#include "core/settings/SettingsForm.h"

#include "core/settings/ClientSettings.h"
#include "core/settings/IniFile.h"
#include "core/settings/Scramble.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace brevanto {

namespace {

// Ranges of the typed fields: a proxy port, and the days of the image cache.
constexpr int kPortMin = 1;
constexpr int kPortMax = 65535;
constexpr int kCacheDaysMax = 36500;
constexpr int kIntMax = std::numeric_limits<int>::max();

// A typed number: decimal digits only, blanks around them allowed, within [low, high].
std::optional<int> StrictNumber(const QString& text, int low, int high)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar ch : digits) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 + (ch.unicode() - u'0');
    }
    if (value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

// An empty field stands for emptyValue; anything else must be a number of the range.
std::optional<int> FieldNumber(const QString& text, int emptyValue, int low, int high)
{
    // The empty value skips the range test: a blank ProxyPort gives -1, which lies outside
    // 1..65535 yet is accepted.
    if (text.trimmed().isEmpty())
        return emptyValue;
    return StrictNumber(text, low, high);
}

QString NumberText(int value)
{
    return QString::number(value);
}

void CheckNumber(QStringList& problems, const QString& text, int emptyValue, int low, int high,
                 const QString& field)
{
    if (!FieldNumber(text, emptyValue, low, high)) {
        problems << QStringLiteral("Поле \"%1\": нужно целое число от %2 до %3.")
                        .arg(field, NumberText(low), NumberText(high));
    }
}

void CheckText(QStringList& problems, const QString& storedForm, const QString& field)
{
    // IsStorableValue judges the text in the form it will be stored in, which is why the passwords
    // come in scrambled.
    if (!IsStorableValue(storedForm)) {
        problems << QStringLiteral("Поле \"%1\": знаки вне кодировки Windows-1251 не сохраняются.").arg(field);
    }
}

} // namespace

SettingsForm FormFrom(const ClientSettings& settings)
{
    const auto& s = settings;
    SettingsForm form;
    form.DBPath = s.DBPath;
    form.SortByLastMsg = s.SortByLastMsg;
    form.MarkReaded = s.MarkReaded;
    form.MarkUninterestedReaded = s.MarkUninterestedReaded;
    form.StayOnSelected = s.StayOnSelected;
    form.CollapseReaded = s.CollapseReaded;
    form.CollapseThemesOnly = s.CollapseThemesOnly;
    form.Hyphenation = s.Hyphenation;
    form.Online = s.Online;
    // A negative interval never refreshes, as 0 does.
    form.AutoRefreshMinutes = NumberText(std::max(0, s.AutoRefreshTimeOut / kMillisecondsPerMinute));
    form.DeleteOldThemes = s.DeleteOldThemes;
    // Spin values are clamped for display and clamped again in Apply, so an out-of-range stored
    // value is replaced once Apply runs.
    form.MaxThemeAge = std::clamp(s.MaxThemeAge, kMaxThemeAgeMin, kMaxThemeAgeMax);

    form.Host = s.Host;
    form.Login = s.Login;
    form.Password = s.Password;
    form.UseIESettings = s.UseIESettings;
    form.ProxyName = s.ProxyName;
    // A port no proxy can have (-1 among them) is no port: the field stays empty.
    if (s.ProxyPort >= kPortMin && s.ProxyPort <= kPortMax)
        form.ProxyPort = NumberText(s.ProxyPort);
    form.ProxyUser = s.ProxyUser;
    form.ProxyPassword = s.ProxyPassword;

    form.ThemePerPage = std::clamp(s.ThemePerPage, kThemePerPageMin, kThemePerPageMax);
    form.FontSize = std::clamp(s.FontSize, kFontSizeMin, kFontSizeMax);
    form.ChangeFontSizeUsingMouseWheel = s.ChangeFontSizeUsingMouseWheel;
    form.MinToTray = s.MinToTray;

    form.LoadImages = s.LoadImages;
    form.LoadReadMsgImages = s.LoadReadMsgImages;
    form.CheckImageSize = s.CheckImageSize;
    // Below 0 the picture code treats both like 0: no limit, and nothing expires.
    form.MaxImageSize = NumberText(std::max(0, s.MaxImageSize));
    // Cache days are clamped to 0..36500 for display only; Apply keeps the stored value while this
    // text is unchanged.
    form.ImageCacheLength = NumberText(std::clamp(s.ImageCacheLength, 0, kCacheDaysMax));
    return form;
}

// MaxImageSize needs both picture boxes, so LoadImages on with CheckImageSize off disables it.
SettingsEnabling EnablingFor(const SettingsForm& form)
{
    SettingsEnabling enabling;
    enabling.CollapseThemesOnly = form.CollapseReaded;
    enabling.MaxThemeAge = form.DeleteOldThemes;
    enabling.ProxyGroup = !form.UseIESettings;
    enabling.PictureGroup = form.LoadImages;
    enabling.MaxImageSize = form.LoadImages && form.CheckImageSize;
    return enabling;
}

// One check per typed number and per text, in dialog order. The spin fields are not checked
// because Apply clamps them.
QStringList Problems(const SettingsForm& form)
{
    QStringList problems;
    CheckText(problems, form.DBPath, QStringLiteral("Путь к базе данных"));
    CheckNumber(problems, form.AutoRefreshMinutes, 0, 0, kRefreshMinutesMax, QStringLiteral("Автообновление каждые"));
    CheckText(problems, form.Host, QStringLiteral("Адрес сайта Brevanto"));
    CheckText(problems, form.Login, QStringLiteral("Login"));
    CheckText(problems, ScrambleText(form.Password), QStringLiteral("Password"));
    CheckText(problems, form.ProxyName, QStringLiteral("Прокси"));
    CheckNumber(problems, form.ProxyPort, -1, kPortMin, kPortMax, QStringLiteral("Порт"));
    CheckText(problems, form.ProxyUser, QStringLiteral("Пользователь"));
    CheckText(problems, ScrambleText(form.ProxyPassword), QStringLiteral("Пароль"));
    CheckNumber(problems, form.MaxImageSize, 0, 0, kIntMax, QStringLiteral("Загружать картинки до"));
    CheckNumber(problems, form.ImageCacheLength, 0, 0, kCacheDaysMax,
                QStringLiteral("Удалять картинки из кэша через"));
    return problems;
}

void Apply(const SettingsForm& form, ClientSettings& settings)
{
    // A typed number left as it was shown keeps the stored value: the interval's odd
    // milliseconds, a port no proxy can have.
    const SettingsForm shown = FormFrom(settings);
    // Unchanged text keeps the stored number; changed text gives the parsed number, or the stored
    // one when the text fails. Example: a stored port of 0 shows as empty. An empty field then
    // stays 0, while blanking a shown "8080" gives -1.
    const auto typed = [](const QString& text, const QString& shownText, int stored, int emptyValue, int low,
                          int high) {
        return text == shownText ? stored : FieldNumber(text, emptyValue, low, high).value_or(stored);
    };
    auto& s = settings;
    s.DBPath = form.DBPath;
    s.ThemePerPage = std::clamp(form.ThemePerPage, kThemePerPageMin, kThemePerPageMax);
    s.Host = form.Host;
    s.ProxyName = form.ProxyName;
    s.ProxyPort = typed(form.ProxyPort, shown.ProxyPort, s.ProxyPort, -1, kPortMin, kPortMax);
    s.Online = form.Online;
    s.Login = form.Login;
    s.Password = form.Password;
    s.ProxyUser = form.ProxyUser;
    s.ProxyPassword = form.ProxyPassword;
    s.SortByLastMsg = form.SortByLastMsg;
    s.MarkReaded = form.MarkReaded;
    s.MarkUninterestedReaded = form.MarkUninterestedReaded;
    s.StayOnSelected = form.StayOnSelected;
    s.MinToTray = form.MinToTray;
    s.CollapseReaded = form.CollapseReaded;
    s.CollapseThemesOnly = form.CollapseThemesOnly;
    s.FontSize = std::clamp(form.FontSize, kFontSizeMin, kFontSizeMax);
    s.ChangeFontSizeUsingMouseWheel = form.ChangeFontSizeUsingMouseWheel;
    s.LoadImages = form.LoadImages;
    s.MaxImageSize = typed(form.MaxImageSize, shown.MaxImageSize, s.MaxImageSize, 0, 0, kIntMax);
    s.CheckImageSize = form.CheckImageSize;
    s.LoadReadMsgImages = form.LoadReadMsgImages;
    s.ImageCacheLength = typed(form.ImageCacheLength, shown.ImageCacheLength, s.ImageCacheLength, 0, 0, kCacheDaysMax);
    s.Hyphenation = form.Hyphenation;
    s.UseIESettings = form.UseIESettings;
    // The same rule for the interval, counted in whole minutes: typed "2" gives 120000 ms, and
    // text that fails leaves the stored milliseconds.
    if (form.AutoRefreshMinutes != shown.AutoRefreshMinutes) {
        if (const auto minutes = FieldNumber(form.AutoRefreshMinutes, 0, 0, kRefreshMinutesMax))
            s.AutoRefreshTimeOut = *minutes * kMillisecondsPerMinute;
    }
    s.DeleteOldThemes = form.DeleteOldThemes;
    s.MaxThemeAge = std::clamp(form.MaxThemeAge, kMaxThemeAgeMin, kMaxThemeAgeMax);
}

bool DatabaseFolderChanged(const QString& before, const QString& after)
{
    // An exact comparison, so "/a/DB" and "/a/DB/" also count as different folders.
    return before != after;
}

} // namespace brevanto
