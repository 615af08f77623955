/*
 * File helpers for the settings tests. When a file cannot be opened, written or stat'ed, they
 * record a non-fatal gtest failure and return an empty or zero result, so the test goes on to its
 * later checks.
 */
#include "SettingsTestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace brevanto::test {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

unsigned FileMode(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        ADD_FAILURE() << "cannot stat " << path.toStdString();
        return 0;
    }
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    return info.st_mode & 07777;
}

QByteArray CrLfLines(std::initializer_list<const char*> lines)
{
    QByteArray text;
    for (const char* line : lines)
        text.append(line).append("\r\n");
    return text;
}

} // namespace brevanto::test
