/*
 * Turns the facts of one error into the report's text lines. FramesFromRaise first drops the
 * leading frames of the stack capture and of the error's constructors, so the first frame left is
 * where the error was raised; that frame gives the exception address and the origin lines of the
 * history. CallHistoryLines writes either a short list of function names or one block per frame
 * with recursion counted, and ErrorReportLines surrounds it with the error, window and system
 * parts, separated by ReportRule.
 */
#include "core/reports/ErrorReport.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace brevanto {
namespace {

// Upper-case hex padded to at least eight digits: 0x1a2b gives "00001A2B"; wider values are not
// cut.
QString Hex8(std::uintptr_t value)
{
    return QStringLiteral("%1").arg(static_cast<qulonglong>(value), 8, 16, QLatin1Char('0')).toUpper();
}

QString ShortDateLongTime(const QDateTime& time)
{
    const QLocale locale = QLocale::system();
    return locale.toString(time.date(), QLocale::ShortFormat) + u' ' + locale.toString(time.time(), QLocale::LongFormat);
}

// Frames of the report's own machinery never belong to the history.
bool OwnMachinery(const CallFrame& frame)
{
    return frame.Unit == QLatin1String("CallStack") || frame.Unit == QLatin1String("TTarvicExceptionHandler");
}

bool RaisingFrame(const CallFrame& frame)
{
    // The backreference needs the class and the function to share one name ending in Error, so it
    // matches a constructor such as "ns::DbError::DbError(" but not "DbError::Raise(".
    static const QRegularExpression constructor(QStringLiteral("(^|::)(\\w*Error)::\\2\\("));
    return OwnMachinery(frame) || constructor.match(frame.Procedure).hasMatch();
}

bool SameProcedure(const CallFrame& a, const CallFrame& b)
{
    return a.Module == b.Module && a.ProcedureStart == b.ProcedureStart;
}

} // namespace

QString ReportRule()
{
    return QString(67, u'*');
}

std::vector<CallFrame> FramesFromRaise(const std::vector<CallFrame>& frames)
{
    auto first = frames.begin();
    // Only the leading run is dropped; such frames further out stay.
    while (first != frames.end() && RaisingFrame(*first))
        ++first;
    return {first, frames.end()};
}

QStringList CallHistoryLines(const std::vector<CallFrame>& frames, bool extended)
{
    QStringList lines;
    // The origin is the first frame even when it lacks debug information; with no frames its
    // fields are empty, and Line stays blank for any line number of 0 or less.
    const CallFrame origin = frames.empty() ? CallFrame{} : frames.front();
    lines << QStringLiteral(" ") << QStringLiteral("Module= ") + origin.Unit << QStringLiteral("Proc= ") + origin.Procedure
          << QStringLiteral("Line= ") + (origin.Line > 0 ? QString::number(origin.Line) : QString())
          << QStringLiteral(" ") << QStringLiteral(" ИСТОРИЯ ВЫЗОВОВ ПРОЦЕДУР");

    const CallFrame* runStart = nullptr;
    int runLength = 0;
    // Writes the count of the run just ended only when one procedure appeared more than once in a
    // row.
    const auto endRun = [&] {
        if (runLength > 1)
            lines << QStringLiteral("Recursive, count =") + QString::number(runLength);
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const CallFrame& frame = frames[i];
        if (!frame.Complete() || OwnMachinery(frame))
            continue;
        if (!extended) {
            // The header lines are always there, so this only collapses consecutive frames with
            // the same name.
            if (lines.isEmpty() || lines.last() != frame.Procedure)
                lines << frame.Procedure;
            continue;
        }
        // Frames with the same module and procedure start count as one procedure: three in a row
        // give one block followed by "Recursive, count =3".
        if (runStart && SameProcedure(*runStart, frame)) {
            ++runLength;
            continue;
        }
        endRun();
        runStart = &frame;
        runLength = 1;
        lines << QStringLiteral("  ") << QStringLiteral("Module= ") + frame.Unit
              << QStringLiteral("Proc= ") + frame.Procedure
              << QStringLiteral("Start at= $") + Hex8(frame.ProcedureStart)
              << QStringLiteral("Line= ") + QString::number(frame.Line) << QStringLiteral("Comment= Call Address");
        // The frame called from here is the one before it on the stack.
        const CallFrame* callee = i > 0 ? &frames[i - 1] : nullptr;
        // The call target is shown only when the previous entry of the vector has a name and lies
        // in the same module.
        if (callee && !callee->Procedure.isEmpty() && callee->Module == frame.Module)
            lines << QStringLiteral("Call to $") + Hex8(callee->ProcedureStart);
    }
    // The last run has no following frame to end it, so it is closed here.
    if (extended)
        endRun();
    return lines;
}

QStringList ErrorReportLines(const ErrorReportFacts& facts, bool extendedHistory)
{
    const std::vector<CallFrame> frames = FramesFromRaise(facts.RaisedAt);
    // Without a single complete frame no history can be written, and the "Map File NOT FOUND!"
    // line takes its place.
    const bool historyKnown = std::any_of(frames.begin(), frames.end(), [](const CallFrame& f) { return f.Complete(); });
    const QString rule = ReportRule();
    const TTarvicSysInfo& sys = facts.System;

    QStringList lines;
    lines << QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: ");
    const QLocale locale = QLocale::system();
    lines << QStringLiteral("Date= ") + locale.toString(facts.Time.date(), QLocale::ShortFormat) + QStringLiteral(" / ")
                 + locale.toString(facts.Time.time(), QLocale::LongFormat);
    lines << QStringLiteral("ExeModule= ") + facts.ExeModule;
    lines << QStringLiteral("ExeModuleDateTime= ") + ShortDateLongTime(facts.ExeModuleDateTime);
    lines << QStringLiteral("Message= ") + facts.Message;
    // The exception address is the module offset of the raising frame, 0 when no frame is left.
    lines << QStringLiteral("Exception Address= $") + Hex8(frames.empty() ? 0 : frames.front().ModuleOffset);
    lines << rule << QStringLiteral(" ") << QStringLiteral("ОКНА ПРОГРАММЫ:");
    lines << facts.Windows;
    lines << rule << QStringLiteral(" ");
    if (historyKnown)
        lines << CallHistoryLines(frames, extendedHistory);
    else
        lines << QStringLiteral("Map File NOT FOUND!");
    lines << QStringLiteral(" ") << rule << QStringLiteral(" ");
    lines << QStringLiteral(" ИНФОРМАЦИЯ ОБ АППАРАТНОМ ОБЕСПЕЧЕНИИ И ОС: ");
    lines << QStringLiteral("OSPlatform= ") + sys.OSPlatform << QStringLiteral("WinUserName= ") + sys.WinUserName
          << QStringLiteral("ComputerName= ") + sys.ComputerName << QStringLiteral("IP Address= ") + sys.LocIP
          << QStringLiteral(" ");
    lines << QStringLiteral("CPUKind= ") + QString::number(sys.CPUKind) << QStringLiteral("CPUName= ") + sys.CPUName
          << QStringLiteral("TotalPhys= ") + QString::number(sys.TotalPhys)
          << QStringLiteral("AvailPhys= ") + QString::number(sys.AvailPhys)
          << QStringLiteral("TotalPageFile= ") + QString::number(sys.TotalPageFile)
          << QStringLiteral("AvailPageFile= ") + QString::number(sys.AvailPageFile)
          << QStringLiteral("TotalVirtual= ") + QString::number(sys.TotalVirtual)
          << QStringLiteral("AvailVirtual= ") + QString::number(sys.AvailVirtual)
          << QStringLiteral("ColorDepth= ") + QString::number(sys.ColorDepth)
          << QStringLiteral("SystemFont= ") + sys.SystemFont
          << QStringLiteral("VRefreshRate= ") + QString::number(sys.VRefreshRate)
          << QStringLiteral("GraphicResolution= ") + sys.GraphicResolution;
    lines << rule << QStringLiteral(" ");
    return lines;
}

} // namespace brevanto
