#pragma once

#include <QString>
#include <QtGlobal>

namespace brevanto {

// Facts about the computer and the operating system for the error report, read once when made.
// A fact the system cannot give stays empty (or 0). The screen's facts belong to the widget half,
// which fills them in; the core leaves them empty.
struct TTarvicSysInfo final {
    QString OSPlatform;
    QString WinUserName;
    QString ComputerName;
    QString LocIP;
    int CPUKind = 0;
    QString CPUName;
    quint64 TotalPhys = 0;
    quint64 AvailPhys = 0;
    quint64 TotalPageFile = 0;
    quint64 AvailPageFile = 0;
    quint64 TotalVirtual = 0;
    quint64 AvailVirtual = 0;
    int ColorDepth = 0;
    int VRefreshRate = 0;
    QString GraphicResolution;
    QString SystemFont;

    // This machine's facts, the screen's left out.
    [[nodiscard]] static TTarvicSysInfo Read();
};

// The processor's family number and name, from the text of /proc/cpuinfo.
struct CpuFacts final {
    int Kind = 0;
    QString Name;
};
[[nodiscard]] CpuFacts ParseCpuInfo(const QString& cpuinfo);

// The address shown for the machine: dotted, or "XXX_XXX_XXX_XXX" when the text is too short
// to be one; empty stays empty.
[[nodiscard]] QString ShownAddress(const QString& address);

} // namespace brevanto
