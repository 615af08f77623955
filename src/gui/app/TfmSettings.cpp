/*
 * Builds the settings dialog from a SettingsForm and returns the edited values as a new one. The
 * constructor builds four tabs, each Create method storing its widgets in members. It then wires
 * the check boxes that decide which controls are enabled, and only then fills every widget from
 * the form. Every toggle of those boxes rebuilds the whole form and asks EnablingFor which groups
 * and fields to enable. OK first asks Problems about the form and accepts the dialog only when it
 * finds none; otherwise the problems are shown and the dialog stays open.
 */
#include "gui/app/TfmSettings.h"

#include "core/app/AppInfo.h"
#include "core/settings/DatabaseLocation.h"
#include "core/ui/UiHost.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brevanto {

namespace {

// Sets the object name and hands the same widget back, so creation and naming fit one expression.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* Box(const QString& caption, const char* name, QWidget* parent)
{
    return Named(new QCheckBox(caption, parent), name);
}

// A spin box limited to low through high; Qt clamps any value set outside that range.
QSpinBox* Spin(int low, int high, const char* name, QWidget* parent)
{
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(low, high);
    return spin;
}

// A width of -1, the default, or any other non-positive value leaves the edit free to stretch.
QLineEdit* Edit(const char* name, QWidget* parent, int width = -1)
{
    auto* edit = Named(new QLineEdit(parent), name);
    if (width > 0)
        edit->setFixedWidth(width);
    return edit;
}

// A field between its caption and its unit on one line.
QHBoxLayout* FieldLine(QWidget* caption, QWidget* field, QWidget* unit)
{
    // The trailing stretch keeps the pieces packed at the left instead of spreading them across
    // the line.
    auto* line = new QHBoxLayout;
    line->addWidget(caption);
    line->addWidget(field);
    if (unit)
        line->addWidget(unit);
    line->addStretch(1);
    return line;
}

} // namespace

// CustomizeWindowHint replaces the default decorations with just a title bar and the minimise and
// maximise buttons; no close-button hint is among them.
TfmSettings::TfmSettings(const SettingsForm& form, UiHost& ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint)
    , ui_(ui)
{
    setObjectName(QStringLiteral("fmSettings"));
    setWindowTitle(QStringLiteral("Настройки"));
    resize(350, 449);

    pcSettings_ = Named(new QTabWidget(this), "pcSettings");
    // Every page's caption stays readable: the dialog widens to the tabs instead of scrolling them.
    pcSettings_->tabBar()->setUsesScrollButtons(false);
    // Four tabs in this order; each Create method returns a page without a parent, and addTab
    // reparents it.
    pcSettings_->addTab(CreateCommonTab(), QStringLiteral("Общие"));
    pcSettings_->addTab(CreateNetworkTab(), QStringLiteral("Сетевые настройки"));
    pcSettings_->addTab(CreateAppearanceTab(), QStringLiteral("Внешний вид"));
    pcSettings_->addTab(CreatePicturesTab(), QStringLiteral("Картинки"));

    // OK is the default button, so Enter in a line edit runs btnOkClick.
    btnOk_ = Named(new QPushButton(QStringLiteral("Ok"), this), "btnOk");
    btnOk_->setDefault(true);
    btnCancel_ = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    connect(btnOk_, &QPushButton::clicked, this, &TfmSettings::btnOkClick);
    // Cancel rejects without any check.
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcSettings_, 1);
    layout->addLayout(buttons);

    // Connected only after all four tabs exist, since the Create methods set these pointers.
    for (QCheckBox* box : {cbCollapseReaded_, cbDeleteOldThemes_, cbUseIESettings_, cbLoadImages_, cbCheckImageSize_})
        connect(box, &QCheckBox::toggled, this, &TfmSettings::UpdateEnabling);

    // Filled after the connections, so boxes that change state also rerun UpdateEnabling; Fill
    // still calls it once for boxes that keep their state and send no toggled signal.
    Fill(form);
    // The dialog always opens on the first tab.
    pcSettings_->setCurrentIndex(0);
}

QWidget* TfmSettings::CreateCommonTab()
{
    auto* page = Named(new QWidget, "tsCommon");
    auto* layout = new QVBoxLayout(page);

    layout->addWidget(new QLabel(QStringLiteral("Путь к базе данных"), page));
    leDBPath_ = Edit("leDBPath", page);
    btnEllipsis_ = Named(new QPushButton(QStringLiteral("..."), page), "btnEllipsis");
    // Wide enough for the three dots plus 16 pixels of margin, whatever the font.
    btnEllipsis_->setFixedWidth(btnEllipsis_->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    connect(btnEllipsis_, &QPushButton::clicked, this, &TfmSettings::btnEllipsisClick);
    auto* folder = new QHBoxLayout;
    folder->addWidget(leDBPath_, 1);
    folder->addWidget(btnEllipsis_);
    layout->addLayout(folder);

    cbSortByLastMsg_ = Box(QStringLiteral("Сортировать по последнему сообщению в ветке"), "cbSortByLastMsg", page);
    cbMarkReaded_ = Box(QStringLiteral("Отмечать загруженные сообщения как прочитанные"), "cbMarkReaded", page);
    cbMarkUninterestedReaded_ =
        Box(QStringLiteral("Отмечать неинтересующие ветки как прочитанные"), "cbMarkUninterestedReaded", page);
    cbStayOnSelected_ =
        Box(QStringLiteral("Оставаться на выбранном сообщении при обновлении"), "cbStayOnSelected", page);
    cbCollapseReaded_ = Box(QStringLiteral("Сворачивать прочтенные темы"), "cbCollapseReaded", page);
    cbCollapseThemesOnly_ = Box(QStringLiteral("Не сворачивать подветки тем"), "cbCollapseThemesOnly", page);
    cbHyphenation_ = Box(QStringLiteral("Автоматически разбивать заголовок"), "cbHyphenation", page);
    cbOnline_ = Box(QStringLiteral("Online mode"), "cbOnline", page);
    for (QCheckBox* box : {cbSortByLastMsg_, cbMarkReaded_, cbMarkUninterestedReaded_, cbStayOnSelected_,
                           cbCollapseReaded_})
        layout->addWidget(box);
    auto* indented = new QHBoxLayout;
    // The 20-pixel indent sets the themes-only box visually under the collapse box above it.
    indented->addSpacing(20);
    indented->addWidget(cbCollapseThemesOnly_);
    layout->addLayout(indented);
    layout->addWidget(cbHyphenation_);
    layout->addWidget(cbOnline_);

    // A plain text field 50 pixels wide; its text goes into the form unchanged and is checked only
    // at OK, by Problems.
    edAutoRefreshTimeOut_ = Edit("edAutoRefreshTimeOut", page, 50);
    layout->addLayout(FieldLine(new QLabel(QStringLiteral("Автообновление каждые"), page), edAutoRefreshTimeOut_,
                                new QLabel(QStringLiteral("минут"), page)));

    cbDeleteOldThemes_ = Box(QStringLiteral("Удалять ветки старше "), "cbDeleteOldThemes", page);
    // The range comes from the kMaxThemeAge constants, and the spin box cannot hold a value
    // outside it.
    seMaxThemeAge_ = Spin(kMaxThemeAgeMin, kMaxThemeAgeMax, "seMaxThemeAge", page);
    layout->addLayout(FieldLine(cbDeleteOldThemes_, seMaxThemeAge_, new QLabel(QStringLiteral("дней"), page)));
    layout->addStretch(1);
    return page;
}

QWidget* TfmSettings::CreateNetworkTab()
{
    auto* page = Named(new QWidget, "tsNetwork");
    auto* layout = new QVBoxLayout(page);

    layout->addWidget(new QLabel(QStringLiteral("Адрес сайта Brevanto"), page));
    edHost_ = Edit("edHost", page);
    layout->addWidget(edHost_);

    auto* member = Named(new QGroupBox(QStringLiteral("Настройки пользователя форума"), page), "gbUser");
    auto* memberLayout = new QFormLayout(member);
    edLogin_ = Edit("edLogin", member);
    edPassword_ = Edit("edPassword", member);
    // Both passwords are masked as they are typed but held as plain text in the form.
    edPassword_->setEchoMode(QLineEdit::Password);
    memberLayout->addRow(QStringLiteral("Login"), edLogin_);
    memberLayout->addRow(QStringLiteral("Password"), edPassword_);
    layout->addWidget(member);

    cbUseIESettings_ = Box(QStringLiteral("Использовать настройки прокси из IE"), "cbUseIESettings", page);
    layout->addWidget(cbUseIESettings_);

    gbProxy_ = Named(new QGroupBox(QStringLiteral("Настройки прокси"), page), "gbProxy");
    // Row 0 holds the captions and row 1 the host, a colon and the port; the user and password
    // edits below span all three columns.
    auto* proxyLayout = new QGridLayout(gbProxy_);
    edProxy_ = Edit("edProxy", gbProxy_);
    edProxyPort_ = Edit("edProxyPort", gbProxy_, 60);
    edProxyUser_ = Edit("edProxyUser", gbProxy_);
    edProxyPassword_ = Edit("edProxyPassword", gbProxy_);
    edProxyPassword_->setEchoMode(QLineEdit::Password);
    proxyLayout->addWidget(new QLabel(QStringLiteral("Прокси"), gbProxy_), 0, 0);
    proxyLayout->addWidget(new QLabel(QStringLiteral("Порт"), gbProxy_), 0, 2);
    proxyLayout->addWidget(edProxy_, 1, 0);
    proxyLayout->addWidget(new QLabel(QStringLiteral(":"), gbProxy_), 1, 1);
    proxyLayout->addWidget(edProxyPort_, 1, 2);
    proxyLayout->addWidget(new QLabel(QStringLiteral("Пользователь"), gbProxy_), 2, 0);
    proxyLayout->addWidget(edProxyUser_, 3, 0, 1, 3);
    proxyLayout->addWidget(new QLabel(QStringLiteral("Пароль"), gbProxy_), 4, 0);
    proxyLayout->addWidget(edProxyPassword_, 5, 0, 1, 3);
    layout->addWidget(gbProxy_);
    layout->addStretch(1);
    return page;
}

QWidget* TfmSettings::CreateAppearanceTab()
{
    auto* page = Named(new QWidget, "tsAppearance");
    auto* layout = new QVBoxLayout(page);
    // The ranges for the themes per page and the font size come from the kThemePerPage and
    // kFontSize constants.
    seThemePerPage_ = Spin(kThemePerPageMin, kThemePerPageMax, "seThemePerPage", page);
    layout->addLayout(FieldLine(new QLabel(QStringLiteral("Количество тем на странице"), page), seThemePerPage_, nullptr));
    seFontSize_ = Spin(kFontSizeMin, kFontSizeMax, "seFontSize", page);
    layout->addLayout(FieldLine(new QLabel(QStringLiteral("Размер шрифта"), page), seFontSize_, nullptr));
    cbChangeFontSizeUsingMouseWheel_ =
        Box(QStringLiteral("Изменять размер шрифта колесом мыши"), "cbChangeFontSizeUsingMouseWheel", page);
    cbMinToTray_ = Box(QStringLiteral("Скрывать свернутое окно"), "cbMinToTray", page);
    layout->addWidget(cbChangeFontSizeUsingMouseWheel_);
    layout->addWidget(cbMinToTray_);
    layout->addStretch(1);
    return page;
}

QWidget* TfmSettings::CreatePicturesTab()
{
    auto* page = Named(new QWidget, "tsPictures");
    auto* layout = new QVBoxLayout(page);
    cbLoadImages_ = Box(QStringLiteral("Просматривать картинки в тексте сообщения"), "cbLoadImages", page);
    layout->addWidget(cbLoadImages_);

    gbPictures_ = Named(new QGroupBox(QStringLiteral("Настройки загрузки картинок"), page), "gbPictures");
    auto* group = new QVBoxLayout(gbPictures_);
    cbLoadReadMsgImages_ =
        Box(QStringLiteral("Загружать картинки из уже прочитаных сообщений"), "cbLoadReadMsgImages", gbPictures_);
    cbCheckImageSize_ =
        Box(QStringLiteral("Проверять размер картинок перед загрузкой"), "cbCheckImageSize", gbPictures_);
    group->addWidget(cbLoadReadMsgImages_);
    group->addWidget(cbCheckImageSize_);
    // Kept as members, with the unit label, so UpdateEnabling can turn the whole size line on and
    // off together.
    laMaxImageSize_ = Named(new QLabel(QStringLiteral("Загружать картинки до"), gbPictures_), "laMaxImageSize");
    edMaxImageSize_ = Edit("edMaxImageSize", gbPictures_, 60);
    laMaxImageSizeUnit_ = Named(new QLabel(QStringLiteral("кб"), gbPictures_), "laMaxImageSizeUnit");
    group->addLayout(FieldLine(laMaxImageSize_, edMaxImageSize_, laMaxImageSizeUnit_));
    edImageCacheLength_ = Edit("edImageCacheLength", gbPictures_, 60);
    group->addLayout(FieldLine(new QLabel(QStringLiteral("Удалять картинки из кэша через"), gbPictures_),
                               edImageCacheLength_, new QLabel(QStringLiteral("дней"), gbPictures_)));
    layout->addWidget(gbPictures_);
    layout->addStretch(1);
    return page;
}

void TfmSettings::Fill(const SettingsForm& form)
{
    // Each widget takes one field; Form reads them back in the same order, so a new setting needs
    // a line in both.
    leDBPath_->setText(form.DBPath);
    cbSortByLastMsg_->setChecked(form.SortByLastMsg);
    cbMarkReaded_->setChecked(form.MarkReaded);
    cbMarkUninterestedReaded_->setChecked(form.MarkUninterestedReaded);
    cbStayOnSelected_->setChecked(form.StayOnSelected);
    cbCollapseReaded_->setChecked(form.CollapseReaded);
    cbCollapseThemesOnly_->setChecked(form.CollapseThemesOnly);
    cbHyphenation_->setChecked(form.Hyphenation);
    cbOnline_->setChecked(form.Online);
    // Numbers typed as text (refresh minutes, proxy port, image size, cache days) pass through as
    // strings, unchecked here.
    edAutoRefreshTimeOut_->setText(form.AutoRefreshMinutes);
    cbDeleteOldThemes_->setChecked(form.DeleteOldThemes);
    seMaxThemeAge_->setValue(form.MaxThemeAge);

    edHost_->setText(form.Host);
    edLogin_->setText(form.Login);
    edPassword_->setText(form.Password);
    cbUseIESettings_->setChecked(form.UseIESettings);
    edProxy_->setText(form.ProxyName);
    edProxyPort_->setText(form.ProxyPort);
    edProxyUser_->setText(form.ProxyUser);
    edProxyPassword_->setText(form.ProxyPassword);

    seThemePerPage_->setValue(form.ThemePerPage);
    seFontSize_->setValue(form.FontSize);
    cbChangeFontSizeUsingMouseWheel_->setChecked(form.ChangeFontSizeUsingMouseWheel);
    cbMinToTray_->setChecked(form.MinToTray);

    cbLoadImages_->setChecked(form.LoadImages);
    cbLoadReadMsgImages_->setChecked(form.LoadReadMsgImages);
    cbCheckImageSize_->setChecked(form.CheckImageSize);
    edMaxImageSize_->setText(form.MaxImageSize);
    edImageCacheLength_->setText(form.ImageCacheLength);
    UpdateEnabling();
}

SettingsForm TfmSettings::Form() const
{
    // A fresh form is built from the widgets on each call; UpdateEnabling and btnOkClick use it,
    // and so does the caller after exec returns.
    SettingsForm form;
    form.DBPath = leDBPath_->text();
    form.SortByLastMsg = cbSortByLastMsg_->isChecked();
    form.MarkReaded = cbMarkReaded_->isChecked();
    form.MarkUninterestedReaded = cbMarkUninterestedReaded_->isChecked();
    form.StayOnSelected = cbStayOnSelected_->isChecked();
    form.CollapseReaded = cbCollapseReaded_->isChecked();
    form.CollapseThemesOnly = cbCollapseThemesOnly_->isChecked();
    form.Hyphenation = cbHyphenation_->isChecked();
    form.Online = cbOnline_->isChecked();
    form.AutoRefreshMinutes = edAutoRefreshTimeOut_->text();
    form.DeleteOldThemes = cbDeleteOldThemes_->isChecked();
    form.MaxThemeAge = seMaxThemeAge_->value();

    form.Host = edHost_->text();
    form.Login = edLogin_->text();
    form.Password = edPassword_->text();
    form.UseIESettings = cbUseIESettings_->isChecked();
    form.ProxyName = edProxy_->text();
    form.ProxyPort = edProxyPort_->text();
    form.ProxyUser = edProxyUser_->text();
    form.ProxyPassword = edProxyPassword_->text();

    form.ThemePerPage = seThemePerPage_->value();
    form.FontSize = seFontSize_->value();
    form.ChangeFontSizeUsingMouseWheel = cbChangeFontSizeUsingMouseWheel_->isChecked();
    form.MinToTray = cbMinToTray_->isChecked();

    form.LoadImages = cbLoadImages_->isChecked();
    form.LoadReadMsgImages = cbLoadReadMsgImages_->isChecked();
    form.CheckImageSize = cbCheckImageSize_->isChecked();
    form.MaxImageSize = edMaxImageSize_->text();
    form.ImageCacheLength = edImageCacheLength_->text();
    return form;
}

void TfmSettings::UpdateEnabling()
{
    // The whole form is rebuilt on each toggle; EnablingFor decides from it, and this method only
    // applies its five answers.
    const SettingsEnabling enabling = EnablingFor(Form());
    cbCollapseThemesOnly_->setEnabled(enabling.CollapseThemesOnly);
    seMaxThemeAge_->setEnabled(enabling.MaxThemeAge);
    gbProxy_->setEnabled(enabling.ProxyGroup);
    gbPictures_->setEnabled(enabling.PictureGroup);
    // The casts give the initializer list one element type, since the three widgets are of
    // different classes.
    for (QWidget* widget : {static_cast<QWidget*>(laMaxImageSize_), static_cast<QWidget*>(edMaxImageSize_),
                            static_cast<QWidget*>(laMaxImageSizeUnit_)})
        widget->setEnabled(enabling.MaxImageSize);
}

void TfmSettings::btnEllipsisClick()
{
    // The chooser starts at the path now in the field.
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Путь к базе данных"), leDBPath_->text());
    // An empty result means the chooser was cancelled, and the field is left as it was; a chosen
    // folder gets a trailing separator.
    if (!folder.isEmpty())
        leDBPath_->setText(WithTrailingSeparator(folder));
}

void TfmSettings::btnOkClick()
{
    // Every problem found becomes one line of a single warning box.
    const QStringList problems = Problems(Form());
    if (!problems.isEmpty()) {
        ui_.MessageBox(UiHost::BoxKind::Warning, ApplicationTitle(), problems.join(u'\n'), UiHost::Buttons::Ok,
                       UiHost::Button::Ok);
        // The dialog stays open so the member can correct the fields; exec() has not returned.
        return;
    }
    // Only a form with no problems reaches accept, which ends exec() with Accepted.
    accept();
}

} // namespace brevanto
