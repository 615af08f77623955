#pragma once

#include "board/UnreadStatus.h"

#include <QObject>

namespace brevanto {

class BoardActions;
class BoardStore;
class StatusPanels;

// UpdateUnreadStatus: the counter in status panel 1 and the unread navigation commands.
class UnreadCounter final : public QObject {
    Q_OBJECT
public:
    UnreadCounter(BoardStore& store, StatusPanels* statusBar, BoardActions& actions, QObject* parent = nullptr);

    void UpdateUnreadStatus();
    // The unread count last counted.
    [[nodiscard]] qint64 Unread() const { return unread_; }
    // A fresh count that changes nothing on screen (the tray tip).
    [[nodiscard]] UnreadUnsent Count();

signals:
    void Counted(qint64 unread);

private:
    BoardStore& store_;
    StatusPanels* statusBar_;
    BoardActions& actions_;
    qint64 unread_ = 0;
};

} // namespace brevanto
