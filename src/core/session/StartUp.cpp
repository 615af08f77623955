#include "core/session/StartUp.h"

#include "core/app/Versions.h"
#include "core/reports/ErrorText.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/DatabaseLocation.h"
#include "core/settings/SettingsFile.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/store/SchemaUpgrade.h"
#include "core/store/SettingsRow.h"
#include "core/ui/Prompts.h"

#include <algorithm>

namespace brevanto {
namespace {

bool TryOpen(TCDM& cdm, const QString& databaseName, const ClientSettings& settings)
{
    try {
        cdm.Open(databaseName, settings.DBUser, settings.DBPassword);
        return true;
    } catch (const DbError&) {
        cdm.Close();
        return false;
    }
}

std::optional<Version> ReadStoredVersion(TCDM& cdm)
{
    try {
        return SettingsRow(cdm).DbVersion();
    } catch (const DbError&) {
        // A database without the expected SETTINGS table has no version this client can read.
        return std::nullopt;
    }
}

} // namespace

bool ConnectDatabase(TCDM& cdm, ClientSettings& settings, Prompts& ui, const PlatformPaths& paths)
{
    ReadDatabaseSettings(settings, paths);
    return OpenDatabase(cdm, settings.DBPath, settings, ui);
}

bool OpenDatabase(TCDM& cdm, const QString& folder, const ClientSettings& settings, Prompts& ui)
{
    return OpenDatabaseAs(cdm, {folder + DatabaseFileName(), LocalServerDatabaseName(folder)}, settings, ui);
}

bool OpenDatabaseAs(TCDM& cdm, const QStringList& names, const ClientSettings& settings, Prompts& ui)
{
    cdm.Close();
    if (std::none_of(names.begin(), names.end(),
                     [&](const QString& name) { return TryOpen(cdm, name, settings); })) {
        ui.ShowMessage(QStringLiteral("Невозможно установить соединение с базой данных"));
        return false;
    }
    try {
        cdm.PrepareQueries();
    } catch (const std::exception& error) {
        // A database of another schema or with damaged metadata: its stored version tells the
        // member why when it can, and the program ends instead of failing on its first query.
        const QString problem = DatabaseVersionProblem(ReadStoredVersion(cdm));
        cdm.Close();
        if (problem.isEmpty())
            ui.ShowMessage(QStringLiteral("Невозможно установить соединение с базой данных\n\n") + ErrorText(error));
        else
            ui.ShowError(problem);
        return false;
    }
    // Without the newer objects the stores do without them, as they always could.
    (void)UpgradeSchema(cdm);
    return true;
}

bool CheckDatabaseVersion(TCDM& cdm, Prompts& ui)
{
    const QString problem = DatabaseVersionProblem(ReadStoredVersion(cdm));
    if (problem.isEmpty())
        return true;
    ui.ShowError(problem);
    return false;
}

} // namespace brevanto
