/*
 * Builds one run's parts around a settings record they all share by reference. Start reads the
 * database login, opens the database and, only on success, arms the exit guard. ApplySettings
 * saves the dialog's values only when they differ from the current ones. Close stops the index
 * worker before closing the database, then writes the settings.
 */
#include "core/session/Session.h"

#include "core/app/AppInfo.h"
#include "core/board/ImageCache.h"
#include "core/session/Board.h"
#include "core/session/ExitGuard.h"
#include "core/session/StartUp.h"
#include "core/settings/DatabaseLocation.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsForm.h"
#include "core/store/CommonDataModule.h"
#include "core/sync/SyncEngine.h"
#include "core/ui/UiHost.h"

#include <utility>

namespace brevanto {

// The parts take references to settings_ and activity_, which are declared before them and outlive
// them; settings_ holds only its defaults until Start and the builder fill it.
Session::Session(SessionFolders folders, UiHost& ui, SyncBoard& board, UnitInet::ConnectAttempt attempt)
    : folders_(std::move(folders))
    , ui_(ui)
    , cdm_(std::make_unique<TCDM>())
    , inet_(settings_, ui_, std::move(attempt))
    , images_(std::make_unique<ImageCache>(*cdm_, settings_, inet_, ui_, WithTrailingSeparator(folders_.Images)))
    , sync_(std::make_unique<SyncEngine>(settings_, *cdm_, ui_, activity_, inet_, *images_, board, folders_.Logs))
    , board_(std::make_unique<brevanto::Board>(brevanto::Board::Parts{.Settings = settings_,
                                                                      .Cdm = *cdm_,
                                                                      .Ui = ui_,
                                                                      .Activity = activity_,
                                                                      .Inet = inet_,
                                                                      .Sync = *sync_,
                                                                      .Window = board,
                                                                      .DatabaseFolder = folders_.Database}))
{
}

Session::~Session() = default;

bool Session::Start(const QString& databaseName)
{
    ReadDatabaseLogin(settings_, folders_.SettingsFile);
    // The folder always ends with a separator, so the database file name can be appended directly.
    settings_.DBPath = WithTrailingSeparator(folders_.Database);
    // With no name given, the folder's file and its local server name are tried in turn; a given
    // name is tried alone.
    const bool open = databaseName.isEmpty() ? OpenDatabase(*cdm_, settings_.DBPath, settings_, ui_)
                                             : OpenDatabaseAs(*cdm_, {databaseName}, settings_, ui_);
    if (!open)
        return false;
    // Made only after the database is open, as ExitGuard requires; a failed Start leaves no guard.
    exitGuard_ = std::make_unique<ExitGuard>(cdm_->idMain);
    return true;
}

Session::SettingsApplied Session::ApplySettings(const SettingsForm& form, SettingsWindow& window)
{
    // Worked on a copy, so settings_ stays untouched when nothing differs.
    ClientSettings edited = settings_;
    Apply(form, edited);
    // Nothing changed: the file stays byte for byte as it is.
    if (edited == settings_)
        return {};
    // Compared before settings_ is replaced, since the old folder is lost after that.
    const bool restart = DatabaseFolderChanged(settings_.DBPath, edited.DBPath);
    settings_ = edited;
    SaveSettings(settings_, window, folders_.SettingsFile);
    // Read back right after saving, so settings_ holds what the file now holds.
    LoadSettings(settings_, window, folders_.SettingsFile);
    if (restart) {
        ui_.MessageBox(Prompts::BoxKind::Information, ApplicationTitle(),
                       QStringLiteral("Чтобы настройки вступили в действие перезапустите приложение"),
                       Prompts::Buttons::Ok, Prompts::Button::Ok);
    }
    return {true, restart};
}

void Session::Close(const SettingsWindow& window)
{
    // The index's worker lets go of the copy first; what it built stays for the next run.
    board_->StopSearchIndexUpkeep();
    // Skipped when the database is not open, so a Close after a failed Start still writes the
    // settings.
    if (cdm_->IsOpen()) {
        cdm_->UnprepareQueries();
        cdm_->Close();
    }
    SaveSettings(settings_, window, folders_.SettingsFile);
}

} // namespace brevanto
