/*
 * Tests the settings dialog opened through its command over the main window. OK writes each
 * control to its section and key of the INI file. Cancel and Esc write nothing and leave the
 * in-memory settings unchanged. OK without changes keeps a hand-written file byte for byte. OK
 * applies the font size, the online label and the refresh interval at once. Dependent controls
 * follow their boxes, and the dialog opens showing the current settings. Only another database
 * folder asks for a restart, and a non-number in a numeric field refuses OK with a warning that
 * names the field. Run schedules a zero-delay timer before triggering the command, so the test's
 * act runs inside the dialog's modal loop.
 */
#include "BoardWindowFixture.h"

#include "core/settings/IniFile.h"
#include "core/settings/SettingsFile.h"
#include "core/text/Windows1251.h"
#include "gui/app/TfmSettings.h"
#include "gui/board/TrayController.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace brevanto;
using namespace brevanto::test;

namespace {

QByteArray FileBytes(const QString& path)
{
    // A file that cannot be opened reads as an empty array, so a missing file compares like an
    // empty one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The settings dialog opened by its command over the main window.
class SettingsDialog : public BoardWindowTest {
protected:
    [[nodiscard]] QString File() const { return session.Folders().SettingsFile; }

    // Opens the dialog through its command and acts on it while it runs; a dialog the act leaves
    // open is cancelled, so the command always returns.
    void Run(const std::function<void(TfmSettings&)>& act)
    {
        bool reached = false;
        // The zero-delay timer fires once the modal dialog's event loop runs. If no visible dialog
        // is found, reached stays false and the check after the trigger fails.
        QTimer::singleShot(0, window.get(), [this, &act, &reached] {
            auto* dialog = window->findChild<TfmSettings*>(QStringLiteral("fmSettings"));
            if (!dialog || !dialog->isVisible())
                return;
            reached = true;
            act(*dialog);
            // A dialog the act left open is rejected, so the modal command returns instead of
            // blocking the test.
            if (dialog->isVisible())
                dialog->reject();
        });
        QAction* command = window->findChild<QAction*>(QStringLiteral("aApplicationSettings"));
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_TRUE(reached) << "the dialog did not open";
    }

    template <class W>
    static W* In(TfmSettings& dialog, const char* name)
    {
        W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value; the widget's name goes into the failure message.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void Ok(TfmSettings& dialog) { In<QPushButton>(dialog, "btnOk")->click(); }
    static void Cancel(TfmSettings& dialog) { In<QPushButton>(dialog, "btnCancel")->click(); }
    static void Escape(TfmSettings& dialog)
    {
        // Esc is sent as a key event to the dialog rather than clicking a button, so the dialog's
        // own key handling is exercised.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &press);
    }
};

// One control of the dialog, how the member changes it and where the change lands in the file.
struct ControlCase {
    const char* name;
    std::function<void(TfmSettings&)> change;
    const char* section;
    const char* key;
    const char* stored;
};

// Ticks by default; pass false to clear the box.
std::function<void(TfmSettings&)> Tick(const char* box, bool on = true)
{
    return [box, on](TfmSettings& d) { d.findChild<QCheckBox*>(QString::fromLatin1(box))->setChecked(on); };
}
std::function<void(TfmSettings&)> Type(const char* edit, const char* text)
{
    return [edit, text](TfmSettings& d) {
        d.findChild<QLineEdit*>(QString::fromLatin1(edit))->setText(QString::fromUtf8(text));
    };
}
std::function<void(TfmSettings&)> Spin(const char* spin, int value)
{
    return [spin, value](TfmSettings& d) { d.findChild<QSpinBox*>(QString::fromLatin1(spin))->setValue(value); };
}

// Each row changes one control from the same baseline and names the key and text expected in the
// file. Refresh minutes are stored as milliseconds (3 × 60000 = 180000). The scrambled passwords
// raise each character by one (abc to bcd, xyz to yz{), and an empty port is stored as -1.
// Collapse-themes-only is ticked after collapse-read, because it is enabled only while that box is
// ticked.
const ControlCase kControls[] = {
    {"sort by last message", Tick("cbSortByLastMsg", false), "Common", "SortByLastMsg", "0"},
    {"mark downloaded read", Tick("cbMarkReaded"), "Common", "MarkReaded", "1"},
    {"mark uninteresting read", Tick("cbMarkUninterestedReaded", false), "Common", "MarkUninterestedReaded", "0"},
    {"stay on the selected", Tick("cbStayOnSelected"), "Common", "StayOnSelected", "1"},
    {"collapse read themes", Tick("cbCollapseReaded"), "Common", "CollapseReaded", "1"},
    {"collapse themes only",
     [](TfmSettings& d) {
         Tick("cbCollapseReaded")(d);
         Tick("cbCollapseThemesOnly")(d);
     },
     "Common", "CollapseThemesOnly", "1"},
    {"hyphenation", Tick("cbHyphenation"), "Common", "Hyphenation", "1"},
    {"online", Tick("cbOnline"), "Common", "Online", "1"},
    {"refresh minutes", Type("edAutoRefreshTimeOut", "3"), "Common", "AutoRefreshTimeOut", "180000"},
    {"delete old themes", Tick("cbDeleteOldThemes"), "Common", "DeleteOldThemes", "1"},
    {"theme age", Spin("seMaxThemeAge", 90), "Common", "MaxThemeAge", "90"},
    {"database folder", Type("leDBPath", "/srv/brevanto/DB/"), "DBPath", "Database", "/srv/brevanto/DB/"},
    {"host", Type("edHost", "forum.example.org"), "Net", "Host", "forum.example.org"},
    {"login", Type("edLogin", "Пётр"), "User", "Login", "Пётр"},
    {"password, scrambled", Type("edPassword", "abc"), "User", "Password", "bcd"},
    {"system proxy", Tick("cbUseIESettings"), "Net", "UseIESettings", "1"},
    {"proxy", Type("edProxy", "proxy.local"), "Net", "ProxyName", "proxy.local"},
    {"proxy port", Type("edProxyPort", "3128"), "Net", "ProxyPort", "3128"},
    {"proxy port emptied", Type("edProxyPort", ""), "Net", "ProxyPort", "-1"},
    {"proxy user", Type("edProxyUser", "прокси"), "Net", "ProxyUser", "прокси"},
    {"proxy password, scrambled", Type("edProxyPassword", "xyz"), "Net", "ProxyPassword", "yz{"},
    {"themes per page", Spin("seThemePerPage", 50), "Common", "ThemePerPage", "50"},
    {"font size", Spin("seFontSize", 12), "Common", "FontSize", "12"},
    {"font size by wheel", Tick("cbChangeFontSizeUsingMouseWheel", false), "Common",
     "ChangeFontSizeUsingMouseWheel", "0"},
    {"hide when minimised", Tick("cbMinToTray"), "Common", "MinToTray", "1"},
    {"pictures", Tick("cbLoadImages"), "Common", "LoadImages", "1"},
    {"pictures of read messages", Tick("cbLoadReadMsgImages"), "Common", "LoadReadMsgImages", "1"},
    {"picture size check", Tick("cbCheckImageSize", false), "Common", "CheckImageSize", "0"},
    {"no picture size limit", Type("edMaxImageSize", "0"), "Common", "MaxImageSize", "0"},
    {"picture size limit", Type("edMaxImageSize", "250"), "Common", "MaxImageSize", "250"},
    {"cache length", Type("edImageCacheLength", "3"), "Common", "ImageCacheLength", "3"},
};

} // namespace

TEST_F(SettingsDialog, OkWritesEachControlToItsKey)
{
    Open();
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        // Each case starts from default settings with the proxy port set to 8080, so only its own
        // control differs from the baseline.
        settings = ClientSettings{};
        settings.ProxyPort = 8080;
        Run([&c](TfmSettings& dialog) {
            c.change(dialog);
            Ok(dialog);
            EXPECT_FALSE(dialog.isVisible());
        });
        const IniFile file(File());
        EXPECT_EQ(file.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("<none>"),
                                  IniDocument::Blanks::Keep),
                  QString::fromUtf8(c.stored));
    }
}

TEST_F(SettingsDialog, CancelAndEscapeWriteNothing)
{
    Open();
    settings.ProxyPort = 8080;
    // The baseline is saved first, so the file exists and is not empty before any dismissal.
    SaveSettings(settings, *window, File());
    const QByteArray before = FileBytes(File());
    const ClientSettings kept = settings;
    ASSERT_FALSE(before.isEmpty());
    // Both ways of dismissing are tried against every control.
    for (const auto& dismiss : {std::function<void(TfmSettings&)>(&SettingsDialog::Cancel),
                              std::function<void(TfmSettings&)>(&SettingsDialog::Escape)}) {
        for (const ControlCase& c : kControls) {
            SCOPED_TRACE(c.name);
            Run([&](TfmSettings& dialog) {
                c.change(dialog);
                dismiss(dialog);
                EXPECT_FALSE(dialog.isVisible());
            });
            EXPECT_EQ(FileBytes(File()), before);
            // The in-memory settings must also match: a dismissed dialog changes neither the file
            // nor the settings object.
            EXPECT_EQ(settings, kept);
        }
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(SettingsDialog, OkWithoutAChangeLeavesTheFileByteForByte)
{
    // Written by hand: hexadecimal, blanks, a comment, keys out of the saved order, an odd
    // interval and a port no proxy can have.
    const QByteArray handWritten = "; my settings\r\n"
                                   "[Common]\r\n"
                                   "Invisible=1\r\n"
                                   "ThemePerPage=0x32\r\n"
                                   "AutoRefreshTimeOut=90000\r\n"
                                   "LoadImages=5\r\n"
                                   "\r\n"
                                   "[Net]\r\n"
                                   "ProxyPort=0\r\n"
                                   "Host=forum.example.org\r\n"
                                   "[User]\r\n"
                                   "Login=член\r\n";
    {
        QFile file(File());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is written in Windows-1251, the encoding the check below reads it back in.
        file.write(*win1251::Encode(QString::fromUtf8(handWritten)));
    }
    const QByteArray before = FileBytes(File());
    Open();
    ASSERT_EQ(settings.ThemePerPage, 50);
    const ClientSettings kept = settings;
    Run([](TfmSettings& dialog) {
        Ok(dialog);
        EXPECT_FALSE(dialog.isVisible());
    });
    // Not a single byte may change: the comment, the blank line, the key order and values such as
    // 0x32 and port 0 survive.
    EXPECT_EQ(FileBytes(File()), before);
    EXPECT_EQ(settings, kept);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(SettingsDialog, OkAppliesFontSizeOnlineLabelAndRefreshInterval)
{
    Open();
    window->show();
    // The tray has to be available and the window minimised to it before the auto-refresh timer
    // starts, which is why the test overrides availability and minimises first.
    settings.MinToTray = true;
    Widget<QCheckBox>("cbAutoRefresh")->setChecked(true);
    TrayController& tray = view->Tray();
    // The offscreen platform has no system tray; this desktop has one.
    tray.SetTrayAvailable([] { return true; });
    tray.MinimizeToTray();
    ASSERT_TRUE(tray.tAutoRefresh()->isActive());

    Run([](TfmSettings& dialog) {
        Spin("seFontSize", 14)(dialog);
        Tick("cbOnline")(dialog);
        Type("edAutoRefreshTimeOut", "3")(dialog);
        Ok(dialog);
    });
    EXPECT_EQ(Tree()->font().pointSize(), 14);
    EXPECT_EQ(Widget<QLabel>("laSubj")->font().pointSize(), 14);
    EXPECT_FALSE(Widget<QLabel>("laOnline")->isHidden());
    EXPECT_TRUE(tray.tAutoRefresh()->isActive());
    // Three minutes give 180000 ms.
    EXPECT_EQ(tray.tAutoRefresh()->interval(), 180000);

    Run([](TfmSettings& dialog) {
        Tick("cbOnline", false)(dialog);
        Type("edAutoRefreshTimeOut", "0")(dialog);
        Ok(dialog);
    });
    EXPECT_TRUE(Widget<QLabel>("laOnline")->isHidden());
    // Read back from the file, an interval below a minute is held to one: never a refresh loop.
    EXPECT_TRUE(tray.tAutoRefresh()->isActive());
    // A typed 0 comes back from the file as 60000 ms.
    EXPECT_EQ(tray.tAutoRefresh()->interval(), 60000);
    tray.RestoreFromTray(false);
    // Set directly in the settings, bypassing the file, a timeout of 0 is not raised to a minute,
    // so minimising starts no timer.
    settings.AutoRefreshTimeOut = 0;
    tray.MinimizeToTray();
    EXPECT_FALSE(tray.tAutoRefresh()->isActive()) << "a timer of 0 never starts";
    tray.RestoreFromTray(false);
}

TEST_F(SettingsDialog, DependentControlsFollowTheirBoxesWhileTheDialogIsOpen)
{
    // The rows run in order on the same open dialog, so each one sees the state the earlier rows
    // left. For example, "pictures on, size checked" relies on the size check still being ticked
    // from the settings set below.
    const struct {
        const char* name;
        const char* box;
        bool ticked;
        const char* dependant;
        bool enabled;
    } cases[] = {
        {"collapse read on", "cbCollapseReaded", true, "cbCollapseThemesOnly", true},
        {"collapse read off", "cbCollapseReaded", false, "cbCollapseThemesOnly", false},
        {"delete old on", "cbDeleteOldThemes", true, "seMaxThemeAge", true},
        {"delete old off", "cbDeleteOldThemes", false, "seMaxThemeAge", false},
        {"system proxy on", "cbUseIESettings", true, "gbProxy", false},
        {"system proxy off", "cbUseIESettings", false, "edProxyPort", true},
        {"pictures off", "cbLoadImages", false, "gbPictures", false},
        {"pictures off, the size field", "cbLoadImages", false, "edMaxImageSize", false},
        {"pictures on", "cbLoadImages", true, "cbCheckImageSize", true},
        {"pictures on, size checked", "cbLoadImages", true, "laMaxImageSize", true},
        {"size check off", "cbCheckImageSize", false, "edMaxImageSize", false},
        {"size check off, the unit", "cbCheckImageSize", false, "laMaxImageSizeUnit", false},
        {"size check on", "cbCheckImageSize", true, "edMaxImageSize", true},
    };
    Open();
    // Both are on, so the picture controls start out enabled.
    settings.LoadImages = true;
    settings.CheckImageSize = true;
    Run([&cases](TfmSettings& dialog) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            dialog.findChild<QCheckBox*>(QString::fromLatin1(c.box))->setChecked(c.ticked);
            QWidget* dependant = dialog.findChild<QWidget*>(QString::fromLatin1(c.dependant));
            ASSERT_NE(dependant, nullptr);
            EXPECT_EQ(dependant->isEnabled(), c.enabled);
        }
        Cancel(dialog);
    });
}

TEST_F(SettingsDialog, TheDialogOpensShowingTheSettingsOnItsFirstPage)
{
    Open();
    // Edge values: port -1 shows an empty field, 60000 ms shows one minute, and 5000 themes per
    // page shows 1000. Collapse-read off disables the themes-only box, and the system proxy
    // disables the proxy group.
    settings.ProxyPort = -1;
    settings.MaxImageSize = 0;
    settings.AutoRefreshTimeOut = 60000;
    settings.ThemePerPage = 5000;
    settings.CollapseReaded = false;
    settings.UseIESettings = true;
    Run([](TfmSettings& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Настройки"));
        EXPECT_EQ(In<QTabWidget>(dialog, "pcSettings")->currentIndex(), 0);
        EXPECT_EQ(In<QLineEdit>(dialog, "edProxyPort")->text(), QString());
        EXPECT_EQ(In<QLineEdit>(dialog, "edMaxImageSize")->text(), QStringLiteral("0"));
        EXPECT_EQ(In<QLineEdit>(dialog, "edAutoRefreshTimeOut")->text(), QStringLiteral("1"));
        EXPECT_EQ(In<QSpinBox>(dialog, "seThemePerPage")->value(), 1000);
        EXPECT_EQ(In<QLineEdit>(dialog, "edPassword")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(In<QLineEdit>(dialog, "edProxyPassword")->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(In<QCheckBox>(dialog, "cbCollapseThemesOnly")->isEnabled());
        EXPECT_FALSE(In<QGroupBox>(dialog, "gbProxy")->isEnabled());
        EXPECT_TRUE(In<QPushButton>(dialog, "btnOk")->isDefault());
        // The dialog has no close button in its title bar.
        EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        Cancel(dialog);
    });
}

TEST_F(SettingsDialog, OnlyAnotherDatabaseFolderAsksForARestart)
{
    const struct {
        const char* name;
        std::function<void(TfmSettings&)> change;
        bool restart;
    } cases[] = {
        {"another setting", Tick("cbMarkReaded"), false},
        {"the same folder typed again", Type("leDBPath", "/home/member/DB/"), false},
        {"letter case only", Type("leDBPath", "/home/member/db/"), true},
        {"another folder", Type("leDBPath", "/srv/DB/"), true},
    };
    const QString restart = QStringLiteral("Чтобы настройки вступили в действие перезапустите приложение");
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings = ClientSettings{};
        settings.DBPath = QStringLiteral("/home/member/DB/");
        ui.ClearBoxes();
        Run([&c](TfmSettings& dialog) {
            c.change(dialog);
            Ok(dialog);
        });
        // A restart request is exactly one information box with the restart text.
        if (c.restart) {
            ASSERT_EQ(ui.Boxes().size(), 1u);
            EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Information);
            EXPECT_EQ(ui.Boxes()[0].text, restart);
        } else {
            EXPECT_TRUE(ui.Boxes().empty());
        }
    }
}

// Each case also ticks a valid box, so if OK were accepted, that change would reach the file. The
// bad field must keep the dialog open, raise one warning naming the field in quotes, and leave the
// file and the settings untouched. 40000 minutes is 2.4 billion ms, more than a 32-bit int holds.
TEST_F(SettingsDialog, ANonNumberRefusesOkNamingTheField)
{
    const struct {
        const char* name;
        const char* edit;
        const char* text;
        const char* field;
    } cases[] = {
        {"port", "edProxyPort", "80a", "\"Порт\""},
        {"refresh minutes", "edAutoRefreshTimeOut", "десять", "\"Автообновление каждые\""},
        {"refresh minutes that overflow", "edAutoRefreshTimeOut", "40000", "\"Автообновление каждые\""},
        {"picture size", "edMaxImageSize", "1,5", "\"Загружать картинки до\""},
        {"cache length", "edImageCacheLength", "x", "\"Удалять картинки из кэша через\""},
    };
    Open();
    // Picture loading is on, so the picture group is enabled when the dialog opens.
    settings.LoadImages = true;
    SaveSettings(settings, *window, File());
    const QByteArray before = FileBytes(File());
    const ClientSettings kept = settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ClearBoxes();
        Run([&c](TfmSettings& dialog) {
            Tick("cbMarkReaded")(dialog);
            Type(c.edit, c.text)(dialog);
            Ok(dialog);
            EXPECT_TRUE(dialog.isVisible()) << "OK was refused";
            Cancel(dialog);
        });
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Warning);
        EXPECT_TRUE(ui.Boxes()[0].text.contains(QString::fromUtf8(c.field))) << ui.Boxes()[0].text.toStdString();
        EXPECT_EQ(FileBytes(File()), before);
        EXPECT_EQ(settings, kept);
    }
}
