#pragma once

#include <QStringList>

namespace brevanto {

// Prints the lines as plain text on the default printer, one printed line per line, as many
// pages as they need. Without a printer nothing happens; a failure of the printer is ignored.
// False when nothing was printed.
bool PrintPlainLines(const QStringList& lines);

} // namespace brevanto
