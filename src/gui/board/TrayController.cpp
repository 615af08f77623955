#include "gui/board/TrayController.h"

#include "core/board/UnreadCounter.h"
#include "core/board/UnreadStatus.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/SettingsWindow.h"
#include "gui/shared/BoardIcons.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace brevanto {

namespace {
constexpr int kAnimationInterval = 300;
constexpr int kFrameCount = 7;
} // namespace

TrayController::TrayController(ClientSettings& settings, UnreadCounter& counter, QWidget* window,
                               const SettingsWindow& windowState, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , counter_(counter)
    , window_(window)
    , windowState_(windowState)
    , trayAvailable_([] { return QSystemTrayIcon::isSystemTrayAvailable(); })
{
    trayIcon_ = new QSystemTrayIcon(BoardIcons::Application(), this);
    meIconMenu_ = new QMenu(window_);
    meIconMenu_->setObjectName(QStringLiteral("meIconMenu"));
    QAction* refresh = meIconMenu_->addAction(QStringLiteral("Обновить"));
    refresh->setObjectName(QStringLiteral("CustomItem5"));
    meIconMenu_->addSeparator();
    QAction* exit = meIconMenu_->addAction(QStringLiteral("Выход"));
    connect(refresh, &QAction::triggered, this, &TrayController::CustomItem5Click);
    exit->setObjectName(QStringLiteral("TrayExit"));
    connect(exit, &QAction::triggered, this, &TrayController::ExitFromTray);
    connect(trayIcon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { TrayActivated(static_cast<int>(reason)); });

    tTrayAnimation_ = new QTimer(this);
    tTrayAnimation_->setObjectName(QStringLiteral("tTrayAnimation"));
    tTrayAnimation_->setInterval(kAnimationInterval);
    connect(tTrayAnimation_, &QTimer::timeout, this, &TrayController::tTrayAnimationTimer);
    tAutoRefresh_ = new QTimer(this);
    tAutoRefresh_->setObjectName(QStringLiteral("tAutoRefresh"));
    connect(tAutoRefresh_, &QTimer::timeout, this, &TrayController::tAutoRefreshTimer);

    window_->installEventFilter(this);
}

QString TrayController::TrayTip() const
{
    return trayIcon_->toolTip();
}

qint64 TrayController::UnreadNow()
{
    if (!counter_.Known())
        counter_.UpdateUnreadStatus();
    return counter_.Unread();
}

void TrayController::MinimizeToTray()
{
    minimized_ = true;
    // Without a tray nothing could bring a hidden window back: it stays minimised on the taskbar.
    if (!settings_.MinToTray || !trayAvailable_())
        return;
    trayIcon_->setIcon(BoardIcons::Application());
    trayIcon_->setToolTip(TrayTipText(UnreadNow()));
    trayIcon_->show();
    trayIconPresent_ = true;
    window_->hide();
    frame_ = 1;
    // An interval of 0 or less means no automatic refresh at all.
    if (windowState_.AutoRefreshChecked() && settings_.AutoRefreshTimeOut > 0) {
        tAutoRefresh_->setInterval(settings_.AutoRefreshTimeOut);
        tAutoRefresh_->start();
    }
}

void TrayController::ApplyRefreshInterval()
{
    if (!tAutoRefresh_->isActive())
        return;
    if (settings_.AutoRefreshTimeOut > 0)
        tAutoRefresh_->setInterval(settings_.AutoRefreshTimeOut);
    else
        tAutoRefresh_->stop();
}

void TrayController::aeMainRestore()
{
    minimized_ = false;
}

void TrayController::RestoreFromTray(bool showWindow)
{
    if (!window_)
        return;
    minimized_ = false;
    tTrayAnimation_->stop();
    tAutoRefresh_->stop();
    trayIcon_->hide();
    trayIconPresent_ = false;
    if (showWindow) {
        window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
}

void TrayController::TrayActivated(int reason)
{
    const auto why = static_cast<QSystemTrayIcon::ActivationReason>(reason);
    if (why != QSystemTrayIcon::Trigger && why != QSystemTrayIcon::Context)
        return;
    // Close an open menu or popup first so the tray menu behaves.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (why == QSystemTrayIcon::Trigger)
        RestoreFromTray(true);
    else
        meIconMenu_->popup(QCursor::pos());
}

void TrayController::tTrayAnimationTimer()
{
    trayIcon_->setIcon(BoardIcons::TrayFrame(frame_));
    trayIcon_->setToolTip(TrayTipText(UnreadNow()));
    frame_ = frame_ % kFrameCount + 1;
}

void TrayController::tAutoRefreshTimer()
{
    if (autoRefreshStep_)
        autoRefreshStep_();
}

void TrayController::SetTrayAnimation(bool on)
{
    if (on)
        tTrayAnimation_->start();
    else
        tTrayAnimation_->stop();
}

void TrayController::ResetTrayIcon()
{
    if (!trayIconPresent_)
        return;
    trayIcon_->setIcon(BoardIcons::Application());
    trayIcon_->setToolTip(TrayTipText(UnreadNow()));
}

void TrayController::CustomItem5Click()
{
    if (trayRefresh_)
        trayRefresh_();
}

void TrayController::ExitFromTray()
{
    RestoreFromTray(false);
    // Closing a window that is hidden is not the last window closing: the program is ended here.
    if (window_->close())
        QCoreApplication::quit();
}

bool TrayController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
        const bool isMinimized = window_->windowState() & Qt::WindowMinimized;
        if (isMinimized && !wasMinimized)
            QTimer::singleShot(0, this, &TrayController::MinimizeToTray);
        else if (wasMinimized && !isMinimized && !trayIconPresent_)
            aeMainRestore();
    }
    return false;
}

} // namespace brevanto
