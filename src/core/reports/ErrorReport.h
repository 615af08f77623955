#pragma once

#include "core/errors/CallStack.h"
#include "core/reports/SystemInfo.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

namespace brevanto {

// What the technical report of one unexpected error is made of. The window half gathers the
// windows and the screen's facts; the rest comes from the core.
struct ErrorReportFacts final {
    QDateTime Time;
    QString ExeModule;
    QDateTime ExeModuleDateTime;
    QString Message;
    // The stack where the error was raised, resolved; the raising machinery's own frames included.
    std::vector<CallFrame> RaisedAt;
    QStringList Windows;
    TTarvicSysInfo System;
};

// The report's lines in their fixed layout: the error, the program's windows, the call history
// (or "Map File NOT FOUND!" when no frame has debug information), the machine and the system.
// extendedHistory lists every frame with its module, start, line and call target, and counts
// recursion; without it only the function names are listed.
[[nodiscard]] QStringList ErrorReportLines(const ErrorReportFacts& facts, bool extendedHistory);

// The frames from the place that raised the error outwards: the leading frames of the stack
// capture and of the error's constructors are left out.
[[nodiscard]] std::vector<CallFrame> FramesFromRaise(const std::vector<CallFrame>& frames);

// The call history part alone, as ErrorReportLines writes it.
[[nodiscard]] QStringList CallHistoryLines(const std::vector<CallFrame>& frames, bool extended);

// A line of 67 asterisks that separates the parts.
[[nodiscard]] QString ReportRule();

} // namespace brevanto
