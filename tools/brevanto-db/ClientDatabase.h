#pragma once

#include "core/settings/SettingsPaths.h"

#include <QString>

namespace brevanto {

// What a start of the installed client finds in the folder of its database, and what was done.
struct PreparedDatabase final {
    enum class Outcome { Present, Created, Failed };
    Outcome Result = Outcome::Failed;
    QString Text; // for the member: what was made, or why nothing could be
};

// Makes an empty "auto.gdb" in the folder the client of these paths opens, when none is there.
// The client's own per-user folder is made when missing; a folder the settings file names is
// never made, since a missing one is usually a drive that is not mounted. Never touches an
// existing file. The client itself runs no DDL, so this is how a first start gets its database.
[[nodiscard]] PreparedDatabase PrepareClientDatabase(const PlatformPaths& client);

} // namespace brevanto
