#pragma once

#include <QObject>

namespace brevanto {

// Knows whether a refresh is running, so that none starts inside another: the posts and the
// merge let the event queue run, and the tray menu, the timer or the refresh command may come
// again meanwhile. The session owns one; the window asks it before it closes.
class RefreshGuard final : public QObject {
    Q_OBJECT
public:
    explicit RefreshGuard(QObject* parent = nullptr);

    [[nodiscard]] bool Running() const { return depth_ > 0; }

    // Holds the guard for one refresh. Taken() is false when another refresh already holds it.
    class Hold final {
    public:
        explicit Hold(RefreshGuard& guard);
        ~Hold();
        Q_DISABLE_COPY_MOVE(Hold)
        [[nodiscard]] bool Taken() const { return taken_; }

    private:
        RefreshGuard& guard_;
        bool taken_;
    };

signals:
    // The last hold ended. Emitted from the hold's destructor: a receiver whose work can raise
    // connects queued, so that its error reaches the event loop's handler.
    void Finished();

private:
    int depth_ = 0;
};

} // namespace brevanto
