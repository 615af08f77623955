#pragma once

#include <QString>

namespace brevanto {

struct ClientSettings;
class ActivityState;
class ImageCache;
class RefreshGuard;
class SyncBoard;
class SyncStatus;
class TCDM;
class UiHost;
class UnitInet;

// What every part of the synchronisation works with. The engine fills it once; everything it
// names outlives the parts.
struct SyncContext final {
    ClientSettings& Settings;
    TCDM& Cdm;
    UiHost& Ui;
    ActivityState& State;
    UnitInet& Inet;
    ImageCache& Images;
    SyncBoard& Board;
    SyncStatus& Status;
    RefreshGuard& Refreshing;
    QString LogFolder; // where getnext.log is written
};

} // namespace brevanto
