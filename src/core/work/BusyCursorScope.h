#pragma once

#include <QtGlobal>

namespace brevanto {

class WorkHost;

// Shows the busy cursor for one piece of long work and takes it back however the work ends,
// exceptions included. The one way the cursor is shown: ActivityScope holds one, and work that
// changes no activity holds its own.
class BusyCursorScope final {
public:
    // A null host shows nothing.
    explicit BusyCursorScope(WorkHost* ui);
    ~BusyCursorScope();
    Q_DISABLE_COPY_MOVE(BusyCursorScope)

private:
    WorkHost* ui_;
};

} // namespace brevanto
