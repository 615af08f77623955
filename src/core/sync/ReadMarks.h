#pragma once

#include "core/store/MessageStore.h"

namespace brevanto {

// What "mark all read" did: whether it ran, and the highest message number it marked read.
struct MarkAllReadResult final {
    bool Ran = false;
    int MarkedUpTo = 0;
};

struct ClientSettings;
struct SyncContext;
class ActivityState;
class RefreshGuard;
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
    // Runs only when the window is idle. It holds the refresh guard, so that no refresh starts
    // and no close happens inside it.
    MarkAllReadResult MarkAllRead();

private:
    ClientSettings& settings_;
    TCDM& cdm_;
    UiHost& ui_;
    ActivityState& activity_;
    UnitInet& inet_;
    SyncBoard& board_;
    RefreshGuard& refreshing_;
    MessageStore messages_;
};

} // namespace brevanto
