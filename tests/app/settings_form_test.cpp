/*
 * Tests the model behind the settings dialog. FormFrom turns a ClientSettings into a SettingsForm
 * whose number fields are text or clamped integers, and Problems lists messages that quote the
 * label of each field that cannot be stored. Apply writes the form back into the settings,
 * EnablingFor tells which dependent controls are on, and DatabaseFolderChanged decides whether a
 * folder name needs a restart. The tests build a form with FormFrom, edit it, check Problems and
 * then Apply; an untouched form must apply back to the values it came from, odd ones included.
 */
#include "core/settings/ClientSettings.h"
#include "core/settings/SettingsForm.h"

#include <functional>

#include <gtest/gtest.h>

namespace brevanto {
namespace {

TEST(SettingsForm, TheFormShowsTheStoredValuesAsTheDialogShowsThem)
{
    const struct {
        const char* name;
        // Setters and getters as functions let one table cover fields of different types; the
        // integer fields are turned into text to compare.
        std::function<void(ClientSettings&)> stored;
        std::function<QString(const SettingsForm&)> shown;
        // Read from the cases: ports -1 and 0 both show as an empty field, 179999 ms is 2.99998
        // minutes and shows 2, and a negative interval shows 0. Themes per page 5 rises to 10 and
        // 5000 falls to 1000, font size 30 falls to 20, and theme age 0 rises to 1.
        QString expected;
    } cases[] = {
        {"no port is an empty field", [](ClientSettings& s) { s.ProxyPort = -1; },
         [](const SettingsForm& f) { return f.ProxyPort; }, QString()},
        {"a port no proxy can have is an empty field", [](ClientSettings& s) { s.ProxyPort = 0; },
         [](const SettingsForm& f) { return f.ProxyPort; }, QString()},
        {"a port", [](ClientSettings& s) { s.ProxyPort = 3128; }, [](const SettingsForm& f) { return f.ProxyPort; },
         QStringLiteral("3128")},
        {"no picture size limit stays 0", [](ClientSettings& s) { s.MaxImageSize = 0; },
         [](const SettingsForm& f) { return f.MaxImageSize; }, QStringLiteral("0")},
        {"a picture size limit", [](ClientSettings& s) { s.MaxImageSize = 250; },
         [](const SettingsForm& f) { return f.MaxImageSize; }, QStringLiteral("250")},
        {"a minute", [](ClientSettings& s) { s.AutoRefreshTimeOut = 60000; },
         [](const SettingsForm& f) { return f.AutoRefreshMinutes; }, QStringLiteral("1")},
        {"minutes are truncated", [](ClientSettings& s) { s.AutoRefreshTimeOut = 179999; },
         [](const SettingsForm& f) { return f.AutoRefreshMinutes; }, QStringLiteral("2")},
        {"a negative interval shows 0", [](ClientSettings& s) { s.AutoRefreshTimeOut = -60000; },
         [](const SettingsForm& f) { return f.AutoRefreshMinutes; }, QStringLiteral("0")},
        {"themes per page below the range", [](ClientSettings& s) { s.ThemePerPage = 5; },
         [](const SettingsForm& f) { return QString::number(f.ThemePerPage); }, QStringLiteral("10")},
        {"themes per page above the range", [](ClientSettings& s) { s.ThemePerPage = 5000; },
         [](const SettingsForm& f) { return QString::number(f.ThemePerPage); }, QStringLiteral("1000")},
        {"font size above the range", [](ClientSettings& s) { s.FontSize = 30; },
         [](const SettingsForm& f) { return QString::number(f.FontSize); }, QStringLiteral("20")},
        {"theme age below the range", [](ClientSettings& s) { s.MaxThemeAge = 0; },
         [](const SettingsForm& f) { return QString::number(f.MaxThemeAge); }, QStringLiteral("1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientSettings settings;
        c.stored(settings);
        // Each case starts from default settings and changes only the one value.
        EXPECT_EQ(c.shown(FormFrom(settings)), c.expected);
    }
}

TEST(SettingsForm, AFieldThatIsNoUsableNumberIsAProblemNamingTheField)
{
    // Read from the cases: blanks around a port are accepted, and ports 0 and 65536 are refused.
    // An interval fits up to 35791 minutes, since 35791 times 60000 is 2147460000 and fits an int,
    // while 35792 times 60000 is 2147520000 and does not.
    const struct {
        const char* name;
        // Numbers are decimal only here: 0x10 is refused, though the settings file accepted $200
        // as hexadecimal. Text outside Windows-1251 in the login or proxy password is refused,
        // while я is accepted as a password because scrambling wraps it to code 1.
        std::function<void(SettingsForm&)> edit;
        QString problem; // a part of the one problem expected; empty: none
    } cases[] = {
        {"an empty port", [](SettingsForm& f) { f.ProxyPort.clear(); }, QString()},
        {"a port", [](SettingsForm& f) { f.ProxyPort = QStringLiteral(" 8080 "); }, QString()},
        {"letters in the port", [](SettingsForm& f) { f.ProxyPort = QStringLiteral("80a"); }, QStringLiteral("\"Порт\"")},
        {"a port too high", [](SettingsForm& f) { f.ProxyPort = QStringLiteral("65536"); }, QStringLiteral("\"Порт\"")},
        {"port 0", [](SettingsForm& f) { f.ProxyPort = QStringLiteral("0"); }, QStringLiteral("\"Порт\"")},
        {"the longest interval", [](SettingsForm& f) { f.AutoRefreshMinutes = QStringLiteral("35791"); }, QString()},
        {"an interval that overflows", [](SettingsForm& f) { f.AutoRefreshMinutes = QStringLiteral("35792"); },
         QStringLiteral("\"Автообновление каждые\"")},
        {"a negative interval", [](SettingsForm& f) { f.AutoRefreshMinutes = QStringLiteral("-1"); },
         QStringLiteral("\"Автообновление каждые\"")},
        {"a huge interval", [](SettingsForm& f) { f.AutoRefreshMinutes = QStringLiteral("99999999999"); },
         QStringLiteral("\"Автообновление каждые\"")},
        {"an empty interval", [](SettingsForm& f) { f.AutoRefreshMinutes.clear(); }, QString()},
        {"a picture size in words", [](SettingsForm& f) { f.MaxImageSize = QStringLiteral("сто"); },
         QStringLiteral("\"Загружать картинки до\"")},
        {"a hexadecimal picture size", [](SettingsForm& f) { f.MaxImageSize = QStringLiteral("0x10"); },
         QStringLiteral("\"Загружать картинки до\"")},
        {"a cache length in words", [](SettingsForm& f) { f.ImageCacheLength = QStringLiteral("10d"); },
         QStringLiteral("\"Удалять картинки из кэша через\"")},
        {"a login outside the code page", [](SettingsForm& f) { f.Login = QStringLiteral("名前"); },
         QStringLiteral("\"Login\"")},
        {"a proxy password outside the code page", [](SettingsForm& f) { f.ProxyPassword = QStringLiteral("π"); },
         QStringLiteral("\"Пароль\"")},
        {"a password with the last letter of the code page", [](SettingsForm& f) { f.Password = QStringLiteral("я"); },
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a valid default form, so any problem comes from the one edit.
        SettingsForm form = FormFrom(ClientSettings{});
        c.edit(form);
        const QStringList problems = Problems(form);
        if (c.problem.isEmpty()) {
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        } else {
            // Exactly one problem: a bad field must not raise problems for the others.
            ASSERT_EQ(problems.size(), 1);
            EXPECT_TRUE(problems.front().contains(c.problem)) << problems.front().toStdString();
        }
    }
}

TEST(SettingsForm, ApplyStoresTheTypedNumbers)
{
    const struct {
        const char* name;
        std::function<void(ClientSettings&)> stored;
        std::function<void(SettingsForm&)> edit;
        std::function<int(const ClientSettings&)> field;
        // Read from the cases: an emptied port stores -1, yet an untouched port 0, which shows as
        // an empty field, stays 0. Minutes times 60000 give milliseconds, so 3 gives 180000. 90000
        // shows as 1 minute but stays 90000 when untouched rather than becoming 60000. An emptied
        // cache length stores 0.
        int expected;
    } cases[] = {
        {"an emptied port is no port", [](ClientSettings& s) { s.ProxyPort = 3128; },
         [](SettingsForm& f) { f.ProxyPort.clear(); }, [](const ClientSettings& s) { return s.ProxyPort; }, -1},
        {"a typed port", [](ClientSettings&) {}, [](SettingsForm& f) { f.ProxyPort = QStringLiteral("8080"); },
         [](const ClientSettings& s) { return s.ProxyPort; }, 8080},
        {"an untouched odd port stays", [](ClientSettings& s) { s.ProxyPort = 0; }, [](SettingsForm&) {},
         [](const ClientSettings& s) { return s.ProxyPort; }, 0},
        {"minutes become milliseconds", [](ClientSettings&) {},
         [](SettingsForm& f) { f.AutoRefreshMinutes = QStringLiteral("3"); },
         [](const ClientSettings& s) { return s.AutoRefreshTimeOut; }, 180000},
        {"the longest interval fits", [](ClientSettings&) {},
         [](SettingsForm& f) { f.AutoRefreshMinutes = QStringLiteral("35791"); },
         [](const ClientSettings& s) { return s.AutoRefreshTimeOut; }, 2147460000},
        {"no refresh", [](ClientSettings&) {}, [](SettingsForm& f) { f.AutoRefreshMinutes = QStringLiteral("0"); },
         [](const ClientSettings& s) { return s.AutoRefreshTimeOut; }, 0},
        {"untouched minutes keep odd milliseconds", [](ClientSettings& s) { s.AutoRefreshTimeOut = 90000; },
         [](SettingsForm&) {}, [](const ClientSettings& s) { return s.AutoRefreshTimeOut; }, 90000},
        {"no picture size limit", [](ClientSettings&) {}, [](SettingsForm& f) { f.MaxImageSize = QStringLiteral("0"); },
         [](const ClientSettings& s) { return s.MaxImageSize; }, 0},
        {"an emptied cache length", [](ClientSettings&) {}, [](SettingsForm& f) { f.ImageCacheLength.clear(); },
         [](const ClientSettings& s) { return s.ImageCacheLength; }, 0},
        {"themes per page are clamped", [](ClientSettings& s) { s.ThemePerPage = 3; }, [](SettingsForm&) {},
         [](const ClientSettings& s) { return s.ThemePerPage; }, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientSettings settings;
        c.stored(settings);
        SettingsForm form = FormFrom(settings);
        c.edit(form);
        // Apply is only reached with a form that Problems accepts.
        ASSERT_TRUE(Problems(form).isEmpty());
        Apply(form, settings);
        EXPECT_EQ(c.field(settings), c.expected);
    }
}

TEST(SettingsForm, AnUntouchedFormChangesNoSetting)
{
    // Odd stored values: port 0 shows as an empty field and 61234 ms is not a whole number of
    // minutes, yet none of them may change.
    ClientSettings odd;
    odd.DBPath = QStringLiteral("/data/DB/");
    odd.Login = QStringLiteral("член");
    odd.Password = QStringLiteral("я ё");
    odd.ProxyPort = 0;
    odd.AutoRefreshTimeOut = 61234;
    odd.MaxImageSize = -5;
    odd.ImageCacheLength = -1;
    odd.LastMsg = 777;
    odd.Invisible = true;
    // Both the defaults and the odd values must survive FormFrom followed by Apply.
    for (const ClientSettings& stored : {ClientSettings{}, odd}) {
        ClientSettings settings = stored;
        Apply(FormFrom(settings), settings);
        EXPECT_EQ(settings, stored);
    }
}

TEST(SettingsForm, DependentControlsFollowTheirBoxes)
{
    const struct {
        const char* name;
        std::function<void(SettingsForm&)> tick;
        // Read from the cases, the five flags follow CollapseReaded, DeleteOldThemes, the absence
        // of UseIESettings, LoadImages, and LoadImages with CheckImageSize together.
        SettingsEnabling expected;
    } cases[] = {
        {"all unticked", [](SettingsForm&) {}, {false, false, true, false, false}},
        {"collapse read themes", [](SettingsForm& f) { f.CollapseReaded = true; }, {true, false, true, false, false}},
        {"delete old themes", [](SettingsForm& f) { f.DeleteOldThemes = true; }, {false, true, true, false, false}},
        {"system proxy", [](SettingsForm& f) { f.UseIESettings = true; }, {false, false, false, false, false}},
        {"pictures without size check", [](SettingsForm& f) { f.LoadImages = true; }, {false, false, true, true, false}},
        {"size check without pictures", [](SettingsForm& f) { f.CheckImageSize = true; },
         {false, false, true, false, false}},
        {"pictures with size check",
         [](SettingsForm& f) {
             f.LoadImages = true;
             f.CheckImageSize = true;
         },
         {false, false, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A default-constructed form with every box unticked, so each case ticks only what it
        // names.
        SettingsForm form;
        c.tick(form);
        EXPECT_EQ(EnablingFor(form), c.expected);
    }
}

TEST(SettingsForm, OnlyAnotherFolderNameNeedsARestart)
{
    const struct {
        const char* name;
        QString before;
        QString after;
        // Folder names are compared case-sensitively: DB and db count as different folders.
        bool changed;
    } cases[] = {
        {"the same folder", QStringLiteral("/home/m/DB/"), QStringLiteral("/home/m/DB/"), false},
        {"letter case only", QStringLiteral("/home/m/DB/"), QStringLiteral("/home/m/db/"), true},
        {"another folder", QStringLiteral("/home/m/DB/"), QStringLiteral("/srv/DB/"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DatabaseFolderChanged(c.before, c.after), c.changed);
    }
}

} // namespace
} // namespace brevanto
