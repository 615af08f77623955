#pragma once

#include <QObject>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace brevanto {

class ActivityState;
class UnreadCounter;
struct ClientSettings;

// The window's life in the notification area: hiding on minimise, the tray icon with its tip,
// menu and animation, the automatic refresh while hidden, and the invisible-mode switch.
class TrayController final : public QObject {
    Q_OBJECT
public:
    TrayController(ClientSettings& settings, ActivityState& activity, UnreadCounter& counter, QWidget* window,
                   QCheckBox* cbAutoRefresh, QLabel* lblInvisible, QAction* aInvisibleMode, QAction* aApplicationExit,
                   QAction* aNetworkRefreshMessages, QObject* parent = nullptr);

    // The tray menu's "Обновить": a refresh without the bookmark step.
    void SetTrayRefresh(std::function<void()> refresh) { trayRefresh_ = std::move(refresh); }
    // Writes the settings file (the invisible switch saves at once).
    void SetSaveSettings(std::function<void()> save) { saveSettings_ = std::move(save); }

    void MinimizeToTray();
    void aeMainRestore();
    void RestoreFromTray(bool showWindow);
    void tTrayAnimationTimer();
    void tAutoRefreshTimer();
    void aInvisibleModeExecute();
    // The application icon with a fresh tip, after a refresh that ended while hidden.
    void ResetTrayIcon();
    void CustomItem5Click();

    [[nodiscard]] bool Minimized() const { return minimized_; }
    // False while the window is hidden in the tray.
    [[nodiscard]] bool IsShown() const { return !trayIconPresent_; }
    [[nodiscard]] bool TrayIconPresent() const { return trayIconPresent_; }
    [[nodiscard]] int AnimationFrame() const { return frame_; }
    [[nodiscard]] QString TrayTip() const;
    [[nodiscard]] QTimer* tTrayAnimation() const { return tTrayAnimation_; }
    [[nodiscard]] QTimer* tAutoRefresh() const { return tAutoRefresh_; }
    [[nodiscard]] QMenu* meIconMenu() const { return meIconMenu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TrayActivated(int reason);

    ClientSettings& settings_;
    ActivityState& activity_;
    UnreadCounter& counter_;
    QWidget* window_;
    QCheckBox* cbAutoRefresh_;
    QLabel* lblInvisible_;
    QAction* aNetworkRefreshMessages_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* meIconMenu_ = nullptr;
    QTimer* tTrayAnimation_ = nullptr;
    QTimer* tAutoRefresh_ = nullptr;
    std::function<void()> trayRefresh_;
    std::function<void()> saveSettings_;
    bool minimized_ = false;
    bool trayIconPresent_ = false;
    int frame_ = 1;
};

} // namespace brevanto
