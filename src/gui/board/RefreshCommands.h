#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace brevanto {

class BoardActions;
class RefreshGuard;

// The refresh and mark-all-read commands of the window, handed to the synchronisation. A close
// asked for while the synchronisation holds its refresh guard waits until the guard is free.
class RefreshCommands final : public QObject {
    Q_OBJECT
public:
    struct Operations {
        std::function<void()> RefreshMessages;   // refresh with the bookmark step
        std::function<void()> SendAndReceive;    // refresh without it (tray menu)
        std::function<void()> MarkAllRead;
        std::function<void()> AutoRefreshStep;   // one tick of the timer while hidden in the tray
    };

    RefreshCommands(BoardActions& actions, QWidget* window, QObject* parent = nullptr);

    // Connects the commands and the guard they run under; until then they stay disabled.
    void SetOperations(Operations operations, RefreshGuard& guard);

    void aNetworkRefreshMessagesExecute();
    void CustomItem5Click();
    void aNetworkMarkReadedExecute();
    void tAutoRefreshTimer();

    [[nodiscard]] bool Running() const;
    [[nodiscard]] bool ClosePending() const { return closePending_; }

signals:
    // The guard came free; emitted before a close that waited for it is queued, so that work
    // queued on this runs while the database is still open.
    void Finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run(const std::function<void()>& operation);
    void GuardFinished();

    BoardActions& actions_;
    QWidget* window_;
    Operations operations_;
    RefreshGuard* guard_ = nullptr;
    bool closePending_ = false;
};

} // namespace brevanto
