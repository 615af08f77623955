#pragma once

#include "core/net/UnitInet.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/SessionFolders.h"
#include "core/work/Activity.h"

#include <memory>

namespace brevanto {

class Board;
class ExitGuard;
class SettingsWindow;
struct SettingsForm;
class ImageCache;
class SyncBoard;
class SyncEngine;
class TCDM;
class UiHost;

// One run of the client put together in one place: the settings, the data module, the activity,
// the transport, the picture cache, the synchronisation and the board, made in that order and
// destroyed in reverse. The window, brevanto-sync, the benchmarks, the fuzz targets and the test fixtures each
// build one and pass it on; what differs between them (the UI host, the board, the folders) is
// handed in. The settings record is left as the builder fills it; the database opens at Start.
class Session final {
public:
    // attempt: the transport's first connection attempt (see UnitInet).
    Session(SessionFolders folders, UiHost& ui, SyncBoard& board, UnitInet::ConnectAttempt attempt = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens "auto.gdb" in the database folder with the login of the settings file's "DBPath"
    // section and prepares the shared queries. False when the database cannot be used; the
    // member has been told why. From then on, however the process ends, it ends within seconds,
    // with the database detached first (see ExitGuard). databaseName, when given, is opened instead
    // of "auto.gdb" (a file, or "host[/port]:path" on a server); the folder keeps the other files.
    [[nodiscard]] bool Start(const QString& databaseName = {});

    // What the settings dialog's values did when applied.
    struct SettingsApplied final {
        bool Changed = false;       // the settings differ from before and were saved
        bool RestartNeeded = false; // the database folder changed: the member was told to restart
    };
    // Takes the settings dialog's values. When they equal the settings nothing happens and the
    // file stays as it is; otherwise they are saved, read back with the window's part, and a
    // changed database folder is met with the request to restart.
    SettingsApplied ApplySettings(const SettingsForm& form, SettingsWindow& window);
    // Ends the run: the database is closed (its queries released, its transaction committed)
    // and then the settings are written with the window's part. A settings file that cannot be
    // written raises, the database closed already.
    void Close(const SettingsWindow& window);

    [[nodiscard]] const SessionFolders& Folders() const { return folders_; }
    [[nodiscard]] UiHost& Ui() const { return ui_; }
    [[nodiscard]] ClientSettings& Settings() { return settings_; }
    [[nodiscard]] TCDM& Data() { return *cdm_; }
    [[nodiscard]] ActivityState& Activity() { return activity_; }
    [[nodiscard]] UnitInet& Inet() { return inet_; }
    [[nodiscard]] ImageCache& Images() { return *images_; }
    [[nodiscard]] SyncEngine& Sync() { return *sync_; }
    [[nodiscard]] brevanto::Board& Board() { return *board_; }

private:
    const SessionFolders folders_;
    UiHost& ui_;
    ClientSettings settings_;
    std::unique_ptr<TCDM> cdm_;
    ActivityState activity_;
    UnitInet inet_;
    std::unique_ptr<ImageCache> images_;
    std::unique_ptr<SyncEngine> sync_;
    std::unique_ptr<brevanto::Board> board_;
    // Last, so that it lets go of the connection before anything closes it.
    std::unique_ptr<ExitGuard> exitGuard_;
};

} // namespace brevanto
