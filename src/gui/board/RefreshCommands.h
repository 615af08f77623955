#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace brevanto {

class BoardActions;

// The refresh and mark-all-read commands of the window, handed to the synchronisation. A close
// asked for while one of them runs waits until it has ended.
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

    // Connects the commands; until then they stay disabled.
    void SetOperations(Operations operations);

    void aNetworkRefreshMessagesExecute();
    void CustomItem5Click();
    void aNetworkMarkReadedExecute();
    void tAutoRefreshTimer();

    [[nodiscard]] bool Running() const { return running_ > 0; }
    [[nodiscard]] bool ClosePending() const { return closePending_; }

signals:
    void Finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run(const std::function<void()>& operation);

    BoardActions& actions_;
    QWidget* window_;
    Operations operations_;
    int running_ = 0;
    bool closePending_ = false;
};

} // namespace brevanto
