#pragma once

#include <QFrame>

class QAction;
class QLabel;
class QPushButton;

namespace brevanto {

class TCDM;
struct ClientSettings;

// The band above the board that tells the member on a first start what to do, with a button that
// opens the settings dialog. It shows while the copy is empty and no login is set, and looks again
// each time the window shows and each time the settings dialog closes.
class FirstStartNotice final : public QFrame {
    Q_OBJECT
public:
    FirstStartNotice(TCDM& cdm, const ClientSettings& settings, QAction* openSettings, QWidget* parent = nullptr);

    // Shows or hides the band as the copy and the settings now stand.
    void Update();

    [[nodiscard]] QPushButton* SettingsButton() const { return settingsButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCDM& cdm_;
    const ClientSettings& settings_;
    QLabel* text_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
};

} // namespace brevanto
