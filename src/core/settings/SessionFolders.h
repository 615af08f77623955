#pragma once

#include <QString>

namespace brevanto {

// The folders a session reads and writes. Every file the program writes lies in one of them,
// never in the current directory.
struct SessionFolders {
    QString SettingsFile; // the settings file itself
    QString Database;     // the folder that holds auto.gdb
    QString Images;       // the picture cache
    QString Logs;         // getnext.log and the other logs
};

} // namespace brevanto
