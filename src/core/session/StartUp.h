#pragma once

#include "core/settings/SettingsPaths.h"

#include <QStringList>

namespace brevanto {

struct ClientSettings;
class TCDM;
class Prompts;

// Chooses the database folder from the settings file, opens "auto.gdb" there (in-process,
// then through a server on this machine) and prepares the shared queries. False when the
// database cannot be used; the member has been told why.
[[nodiscard]] bool ConnectDatabase(TCDM& cdm, ClientSettings& settings, Prompts& ui,
                                   const PlatformPaths& paths = PlatformPaths::Current());

// Opens "auto.gdb" in the folder (empty or ending with a separator) with the record's database
// login, in-process, then through a server on this machine, and prepares the shared queries.
// False when the database cannot be used, the connection closed; the member has been told why:
// a database whose queries cannot be prepared by its stored version when that says so.
[[nodiscard]] bool OpenDatabase(TCDM& cdm, const QString& folder, const ClientSettings& settings, Prompts& ui);

// The same with the database's names given, tried in turn: a file, or "host[/port]:path" for a
// copy a Firebird server keeps.
[[nodiscard]] bool OpenDatabaseAs(TCDM& cdm, const QStringList& names, const ClientSettings& settings, Prompts& ui);

// True when this client may use the open database; otherwise the member has been told why.
[[nodiscard]] bool CheckDatabaseVersion(TCDM& cdm, Prompts& ui);

} // namespace brevanto
