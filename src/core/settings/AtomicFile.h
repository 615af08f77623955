#pragma once

#include <QByteArray>
#include <QString>

namespace brevanto {

// Replaces the file's contents so that a crash leaves either the old or the new contents:
// the bytes go to a temporary file in the same folder, reach the disk, and are renamed over
// the file. An existing file keeps its permissions; a new one is readable and writable by
// its owner only. A file without write permission for the process is left alone, even for
// root. Returns the system's reason when it fails, an empty text otherwise.
[[nodiscard]] QString WriteFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace brevanto
