#pragma once

#include <QObject>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace brevanto {

class SettingsWindow;
class UnreadCounter;
struct ClientSettings;

// The window's life in the notification area: hiding on minimise, the tray icon with its tip,
// menu and animation, and the timer of the automatic refresh while hidden.
class TrayController final : public QObject {
    Q_OBJECT
public:
    // The window is hidden and shown; windowState says whether automatic refresh is checked.
    TrayController(ClientSettings& settings, UnreadCounter& counter, QWidget* window,
                   const SettingsWindow& windowState, QObject* parent = nullptr);

    // The tray menu's "Обновить": a refresh without the bookmark step.
    void SetTrayRefresh(std::function<void()> refresh) { trayRefresh_ = std::move(refresh); }
    // One tick of the automatic refresh, run by the synchronisation.
    void SetAutoRefreshStep(std::function<void()> step) { autoRefreshStep_ = std::move(step); }

    // Whether the desktop shows tray icons; the desktop's own answer unless told otherwise.
    void SetTrayAvailable(std::function<bool()> available) { trayAvailable_ = std::move(available); }

    void MinimizeToTray();
    // A changed interval reaches a running timer at once; 0 or less stops it.
    void ApplyRefreshInterval();
    void aeMainRestore();
    void RestoreFromTray(bool showWindow);
    void tTrayAnimationTimer();
    void tAutoRefreshTimer();
    void SetTrayAnimation(bool on);
    // The application icon with a fresh tip, after a refresh that ended while hidden.
    void ResetTrayIcon();
    void CustomItem5Click();
    // The tray menu's "Выход": ends the program, also while the window is hidden in the tray.
    void ExitFromTray();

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
    // The unread count the counter keeps current; the tip needs no query of its own.
    [[nodiscard]] qint64 UnreadNow();

    ClientSettings& settings_;
    UnreadCounter& counter_;
    QWidget* window_;
    const SettingsWindow& windowState_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* meIconMenu_ = nullptr;
    QTimer* tTrayAnimation_ = nullptr;
    QTimer* tAutoRefresh_ = nullptr;
    std::function<void()> trayRefresh_;
    std::function<void()> autoRefreshStep_;
    std::function<bool()> trayAvailable_;
    bool minimized_ = false;
    bool trayIconPresent_ = false;
    int frame_ = 1;
};

} // namespace brevanto
