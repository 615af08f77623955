#pragma once

#include "core/store/MessageStore.h"

namespace brevanto {

struct ClientSettings;
struct SyncContext;
class ActivityState;
class SyncBoard;
class TCDM;
class UiHost;
class UnitInet;

// Tells the server how far the member has read: after a merge, and for "mark all read", which
// also marks every stored message locally.
class ReadMarks final {
public:
    explicit ReadMarks(const SyncContext& context);

    void SendReadMark();
    void MarkAllRead();

private:
    ClientSettings& settings_;
    TCDM& cdm_;
    UiHost& ui_;
    ActivityState& activity_;
    UnitInet& inet_;
    SyncBoard& board_;
    MessageStore messages_;
};

} // namespace brevanto
