#pragma once

#include "core/settings/SettingsForm.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace brevanto {

class UiHost;

// The settings dialog: fills its controls from a form, keeps the dependent controls' enabling
// live and hands the edited form back. It judges nothing itself: OK asks Problems() and shows
// them through the UI host instead of closing. Writes no settings.
class TfmSettings final : public QDialog {
    Q_OBJECT
public:
    TfmSettings(const SettingsForm& form, UiHost& ui, QWidget* parent = nullptr);

    // The controls as they are now.
    [[nodiscard]] SettingsForm Form() const;

private:
    QWidget* CreateCommonTab();
    QWidget* CreateNetworkTab();
    QWidget* CreateAppearanceTab();
    QWidget* CreatePicturesTab();
    void Fill(const SettingsForm& form);
    void UpdateEnabling();
    void btnEllipsisClick();
    void btnOkClick();

    UiHost& ui_;
    QTabWidget* pcSettings_ = nullptr;
    QLineEdit* leDBPath_ = nullptr;
    QPushButton* btnEllipsis_ = nullptr;
    QCheckBox* cbSortByLastMsg_ = nullptr;
    QCheckBox* cbMarkReaded_ = nullptr;
    QCheckBox* cbMarkUninterestedReaded_ = nullptr;
    QCheckBox* cbStayOnSelected_ = nullptr;
    QCheckBox* cbCollapseReaded_ = nullptr;
    QCheckBox* cbCollapseThemesOnly_ = nullptr;
    QCheckBox* cbHyphenation_ = nullptr;
    QCheckBox* cbOnline_ = nullptr;
    QLineEdit* edAutoRefreshTimeOut_ = nullptr;
    QCheckBox* cbDeleteOldThemes_ = nullptr;
    QSpinBox* seMaxThemeAge_ = nullptr;
    QLineEdit* edHost_ = nullptr;
    QLineEdit* edLogin_ = nullptr;
    QLineEdit* edPassword_ = nullptr;
    QCheckBox* cbUseIESettings_ = nullptr;
    QGroupBox* gbProxy_ = nullptr;
    QLineEdit* edProxy_ = nullptr;
    QLineEdit* edProxyPort_ = nullptr;
    QLineEdit* edProxyUser_ = nullptr;
    QLineEdit* edProxyPassword_ = nullptr;
    QSpinBox* seThemePerPage_ = nullptr;
    QSpinBox* seFontSize_ = nullptr;
    QCheckBox* cbChangeFontSizeUsingMouseWheel_ = nullptr;
    QCheckBox* cbMinToTray_ = nullptr;
    QCheckBox* cbLoadImages_ = nullptr;
    QGroupBox* gbPictures_ = nullptr;
    QCheckBox* cbLoadReadMsgImages_ = nullptr;
    QCheckBox* cbCheckImageSize_ = nullptr;
    QLabel* laMaxImageSize_ = nullptr;
    QLineEdit* edMaxImageSize_ = nullptr;
    QLabel* laMaxImageSizeUnit_ = nullptr;
    QLineEdit* edImageCacheLength_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

} // namespace brevanto
