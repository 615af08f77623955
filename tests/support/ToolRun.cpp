#include "ToolRun.h"

#include <QProcess>

namespace brevanto::test {

QStringList ToolRun::Lines() const
{
    return out.split(u'\n', Qt::SkipEmptyParts) + err.split(u'\n', Qt::SkipEmptyParts);
}

ToolRun FinishToolRun(QProcess& process)
{
    // A large first download through a server takes over a minute on a loaded machine.
    process.waitForFinished(300000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace brevanto::test
