#pragma once

#include <QString>
#include <QStringList>

namespace brevanto {

// The error log's full path: a relative file name lies in the log folder, never in the
// current directory; an absolute one stays. Empty when there is no folder to put it in.
[[nodiscard]] QString ErrorLogPath(const QString& logFolder, const QString& fileName);

// Appends the lines at the end of the log, in place: what is there is neither read nor
// rewritten. Characters the code page cannot hold are written as visible escapes.
// False when the file cannot be written.
bool AppendErrorLog(const QString& path, const QStringList& lines);

} // namespace brevanto
