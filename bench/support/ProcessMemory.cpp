/*
 * Reads this process's memory figures from the Linux /proc/self files.
 */
#include "ProcessMemory.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace brevanto::bench {

namespace {

// Converts the kB count on the line that starts with field into MB, so "VmRSS:   204800 kB" gives
// 200; 0 when the file or field is missing.
double StatusMb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

} // namespace

double PeakRssMb()
{
    return StatusMb("VmHWM:");
}

double RssMb()
{
    return StatusMb("VmRSS:");
}

void ResetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace brevanto::bench
