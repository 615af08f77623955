#pragma once

#include "core/board/UnreadStatus.h"

#include <QObject>

namespace brevanto {

class BoardStore;

// The board's unread and unsent counts. The status bar and the commands that depend on the
// count follow Counted.
class UnreadCounter final : public QObject {
    Q_OBJECT
public:
    explicit UnreadCounter(BoardStore& store, QObject* parent = nullptr);

    // Counts afresh.
    void UpdateUnreadStatus();
    // A message was marked read; counted is false when it lies in a branch of no interest.
    // Lowers the count by one instead of counting again (the count is slow on a large copy).
    void MessageRead(bool counted);
    // The unread count, kept current by the two above.
    [[nodiscard]] qint64 Unread() const { return counts_.Unread; }
    [[nodiscard]] const UnreadUnsent& Counts() const { return counts_; }
    // False until the first count.
    [[nodiscard]] bool Known() const { return known_; }

signals:
    void Counted(qint64 unread);

private:
    BoardStore& store_;
    UnreadUnsent counts_;
    bool known_ = false;
};

} // namespace brevanto
