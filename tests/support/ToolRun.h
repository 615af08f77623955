#pragma once

#include <QString>
#include <QStringList>

class QProcess;

namespace brevanto::test {

// What a run of one of the programs' tools left: its exit status and its two streams.
struct ToolRun {
    int exitCode = -1;  // -1: it crashed or did not end in time
    QString out;
    QString err;

    // Both streams as a journal gets them, one entry a line.
    [[nodiscard]] QStringList Lines() const;
};

// Waits for a started tool (five minutes at most) and takes what it left.
[[nodiscard]] ToolRun FinishToolRun(QProcess& process);

} // namespace brevanto::test
