/*
 * Gathers the machine facts for the error report from Qt's system and network queries, the
 * password database, sysinfo and the /proc files. Read fills one TTarvicSysInfo from all of them;
 * a source that cannot be read leaves its fields empty or at their initial values instead of
 * failing.
 */
#include "core/reports/SystemInfo.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSysInfo>

#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace brevanto {
namespace {

// An unreadable file gives an empty text, which the parsers here read as having no entries.
QString ReadProcFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromLatin1(file.readAll());
}

// A "Key:   1234 kB" entry of /proc/meminfo, in bytes; 0 when absent.
quint64 MemInfoBytes(const QString& meminfo, const QString& key)
{
    const QRegularExpression entry(QStringLiteral("^") + QRegularExpression::escape(key)
                                       + QStringLiteral(":\\s+(\\d+) kB$"),
                                   QRegularExpression::MultilineOption);
    const auto match = entry.match(meminfo);
    // Values are given in kB: "MemAvailable:  2048 kB" gives 2097152 bytes.
    return match.hasMatch() ? match.captured(1).toULongLong() * 1024U : 0U;
}

QString UserName()
{
    // The name comes from the password database for the real user id, and from the USER variable
    // when there is no entry.
    const passwd* entry = getpwuid(getuid());
    if (entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// The first IPv4 address of an interface that is up and not the loopback. 127.0.1.1, which
// some systems give the host name, is a loopback address too.
QString FirstOwnAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& face : interfaces) {
        const auto flags = face.flags();
        // Down and loopback interfaces are skipped; the first IPv4 address of the first suitable
        // interface wins, in the order Qt lists them.
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : face.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return {};
}

} // namespace

CpuFacts ParseCpuInfo(const QString& cpuinfo)
{
    CpuFacts facts;
    // Each field is the first line with its key, so on a machine with several processors the first
    // processor's entry is read.
    const auto field = [&cpuinfo](const QString& key) {
        const QRegularExpression entry(QStringLiteral("^") + QRegularExpression::escape(key)
                                           + QStringLiteral("\\s*:\\s*(.*)$"),
                                       QRegularExpression::MultilineOption);
        const auto match = entry.match(cpuinfo);
        return match.hasMatch() ? match.captured(1).trimmed() : QString();
    };
    // A missing or non-numeric family gives 0.
    facts.Kind = field(QStringLiteral("cpu family")).toInt();
    facts.Name = field(QStringLiteral("model name"));
    return facts;
}

QString ShownAddress(const QString& address)
{
    if (address.isEmpty())
        return {};
    return address.size() < 7 ? QStringLiteral("XXX_XXX_XXX_XXX") : address;
}

TTarvicSysInfo TTarvicSysInfo::Read()
{
    TTarvicSysInfo info;
    info.OSPlatform = QSysInfo::prettyProductName() + QStringLiteral(", ") + QSysInfo::kernelType()
                      + u' ' + QSysInfo::kernelVersion() + QStringLiteral(", ") + QSysInfo::currentCpuArchitecture();
    info.WinUserName = UserName();
    info.ComputerName = QSysInfo::machineHostName();
    info.LocIP = ShownAddress(FirstOwnAddress());

    const CpuFacts cpu = ParseCpuInfo(ReadProcFile(QStringLiteral("/proc/cpuinfo")));
    info.CPUKind = cpu.Kind;
    info.CPUName = cpu.Name;

    struct sysinfo memory {};
    // When sysinfo fails, the total memory and swap fields keep their initial values.
    if (sysinfo(&memory) == 0) {
        // A mem_unit of 0 is treated as 1, so the counts are taken as bytes.
        const quint64 unit = memory.mem_unit ? memory.mem_unit : 1U;
        info.TotalPhys = memory.totalram * unit;
        info.TotalPageFile = memory.totalswap * unit;
        info.AvailPageFile = memory.freeswap * unit;
    }
    // The memory a process may still commit: the kernel's commit limit and what is committed.
    const QString meminfo = ReadProcFile(QStringLiteral("/proc/meminfo"));
    info.AvailPhys = MemInfoBytes(meminfo, QStringLiteral("MemAvailable"));
    info.TotalVirtual = MemInfoBytes(meminfo, QStringLiteral("CommitLimit"));
    const quint64 committed = MemInfoBytes(meminfo, QStringLiteral("Committed_AS"));
    // The difference is clamped: a commit limit of 8 GiB with 10 GiB committed gives 0, not a
    // wrapped-around value.
    info.AvailVirtual = info.TotalVirtual > committed ? info.TotalVirtual - committed : 0U;
    return info;
}

} // namespace brevanto
