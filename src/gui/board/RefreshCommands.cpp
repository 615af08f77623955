/*
 * Connects the refresh and mark-read commands to operations supplied later, and holds back the
 * window's close while a refresh runs. Until SetOperations both commands run nothing and Running
 * reports false. After it, each command calls its operation when that is set, and the guard's
 * Finished is passed on. A close during a refresh is ignored and remembered, then asked for again
 * once the guard finishes.
 */
#include "gui/board/RefreshCommands.h"

#include "core/work/RefreshGuard.h"
#include "gui/shared/BoardActions.h"

#include <QAction>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

namespace brevanto {

RefreshCommands::RefreshCommands(BoardActions& actions, QWidget* window, QObject* parent)
    : QObject(parent)
    , actions_(actions)
    , window_(window)
{
    connect(actions_.aNetworkRefreshMessages, &QAction::triggered, this,
            &RefreshCommands::aNetworkRefreshMessagesExecute);
    connect(actions_.aNetworkMarkReaded, &QAction::triggered, this, &RefreshCommands::aNetworkMarkReadedExecute);
    // The filter on the window is what lets eventFilter catch a close.
    window_->installEventFilter(this);
}

void RefreshCommands::SetOperations(Operations operations, RefreshGuard& guard)
{
    operations_ = std::move(operations);
    guard_ = &guard;
    connect(guard_, &RefreshGuard::Finished, this, &RefreshCommands::GuardFinished);
    // A command without an operation is not made available; both commands are enabled.
    actions_.SetAvailable(actions_.aNetworkRefreshMessages, static_cast<bool>(operations_.RefreshMessages));
    actions_.SetAvailable(actions_.aNetworkMarkReaded, static_cast<bool>(operations_.MarkAllRead));
    actions_.Enable(actions_.aNetworkRefreshMessages, true);
    actions_.Enable(actions_.aNetworkMarkReaded, true);
}

bool RefreshCommands::Running() const
{
    return guard_ && guard_->Running();
}

void RefreshCommands::Run(const std::function<void()>& operation)
{
    // An unset operation makes its command do nothing.
    if (operation)
        operation();
}

void RefreshCommands::GuardFinished()
{
    emit Finished();
    if (closePending_) {
        closePending_ = false;
        // The close is queued with a zero timer, so it runs after the current signal handling
        // returns.
        QTimer::singleShot(0, window_, &QWidget::close);
    }
}

void RefreshCommands::aNetworkRefreshMessagesExecute()
{
    Run(operations_.RefreshMessages);
}

void RefreshCommands::CustomItem5Click()
{
    Run(operations_.SendAndReceive);
}

void RefreshCommands::aNetworkMarkReadedExecute()
{
    Run(operations_.MarkAllRead);
}

void RefreshCommands::tAutoRefreshTimer()
{
    Run(operations_.AutoRefreshStep);
}

bool RefreshCommands::eventFilter(QObject* watched, QEvent* event)
{
    // A close during a refresh is ignored so the window stays open; GuardFinished asks for it
    // again.
    if (watched == window_ && event->type() == QEvent::Close && Running()) {
        closePending_ = true;
        event->ignore();
        return true;
    }
    return false;
}

} // namespace brevanto
