#pragma once

#include <QByteArray>
#include <QString>

namespace brevanto::test {

// Whole-file helpers for the settings tests: the bytes exactly as they are on disk.
QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
// The file's permission bits, as in "ls -l" (0600).
unsigned FileMode(const QString& path);
// Lines joined with CRLF, each one ended.
QByteArray CrLfLines(std::initializer_list<const char*> lines);

} // namespace brevanto::test
