#pragma once

#include "core/board/UnreadStatus.h"

#include <QObject>

namespace brevanto {

class BoardStore;
class StatusPanels;

// UpdateUnreadStatus: the counter in status panel 1. The commands that depend on the count
// follow Counted.
class UnreadCounter final : public QObject {
    Q_OBJECT
public:
    UnreadCounter(BoardStore& store, StatusPanels* statusBar, QObject* parent = nullptr);

    // Counts afresh and shows the count in status panel 1.
    void UpdateUnreadStatus();
    // A message was marked read; counted is false when it lies in a branch of no interest.
    // Lowers the count by one instead of counting again (the count is slow on a large copy).
    void MessageRead(bool counted);
    // The unread count, kept current by the two above.
    [[nodiscard]] qint64 Unread() const { return unread_; }
    // False until the first count.
    [[nodiscard]] bool Known() const { return known_; }

signals:
    void Counted(qint64 unread);

private:
    void Show();

    BoardStore& store_;
    StatusPanels* statusBar_;
    qint64 unread_ = 0;
    qint64 unsent_ = 0;
    bool known_ = false;
};

} // namespace brevanto
