#pragma once

#include <QString>

namespace brevanto {

// "getnext.log" in the session's log folder: one entry per downloaded message block that could not
// be read, kept across runs.
[[nodiscard]] QString GetNextLogPath(const QString& logFolder);

// Appends one entry: the error, a rule, "id = " with the number read so far, the raw block, a rule.
// A log that cannot be written is skipped: the merge must not fail over its diary.
void AppendGetNextLog(const QString& logFolder, const QString& error, int id, const QString& rawBlock);

} // namespace brevanto
