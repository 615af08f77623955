#pragma once

#include <QString>

namespace brevanto {

// "Lunoskar Client": the taskbar text and the caption of plain message boxes.
QString ApplicationTitle();
// The client version sent to the server and shown in the about box.
QString ClientVersion();
// The oldest database schema version this client accepts.
QString MinimumDatabaseVersion();

} // namespace brevanto
