/*
 * Tests how call stacks become report lines. FramesFromRaise drops the frames of the raising
 * machinery from a resolved stack, so the history starts in the function that threw.
 * CallHistoryLines turns frames into either a detailed block, where a run of one procedure becomes
 * a single entry with a recursion count, or a short list of distinct names. ErrorReportLines
 * builds the whole report. It leaves out frames without debug information and gives the
 * missing-map line when no frame remains. The fixed strings, rules and line offsets checked here
 * pin down the layout exactly.
 */
#include "core/errors/CallStack.h"
#include "core/errors/Error.h"
#include "core/reports/ErrorReport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace brevanto;

namespace {

// Builds a frame as one with debug information would look: a unit, a procedure start address and a
// line. The module name is always the same.
CallFrame Frame(const char* procedure, std::uintptr_t start, int line, const char* unit = "Board")
{
    CallFrame frame;
    frame.Module = QStringLiteral("BrevantoClient");
    frame.Unit = QString::fromLatin1(unit);
    frame.Procedure = QString::fromLatin1(procedure);
    frame.ProcedureStart = start;
    frame.Line = line;
    return frame;
}

// Set just before the throw, so the test can compare the resolved line with the real line of the
// throw statement.
int throwLine = 0;

// noinline keeps this function a frame of its own on the stack, so the first resolved frame can be
// matched to it by name.
[[gnu::noinline]] void RaiseFromHere()
{
    // __LINE__ + 1 is the line of the throw below, so the two statements must stay next to each
    // other.
    throwLine = __LINE__ + 1;
    throw Error(QStringLiteral("raised here"));
}

TEST(ErrorReportLines, TheHistoryStartsWhereTheErrorWasRaisedWithItsFunctionFileAndLine)
{
    try {
        RaiseFromHere();
        FAIL() << "nothing was raised";
    } catch (const Error& error) {
        // RaisedAt holds the addresses captured when the Error was built. Resolving them and
        // cutting the raising frames should leave this function first and its caller, the test
        // body, second.
        const std::vector<CallFrame> frames = FramesFromRaise(ResolveCallStack(error.RaisedAt()));
        ASSERT_GE(frames.size(), 2U);
        EXPECT_TRUE(frames[0].Procedure.contains(QStringLiteral("RaiseFromHere"))) << qPrintable(frames[0].Procedure);
        EXPECT_EQ(frames[0].Unit, QStringLiteral("error_report_lines_test"));
        EXPECT_TRUE(frames[0].File.endsWith(QStringLiteral("tests/app/error_report_lines_test.cpp")));
        EXPECT_EQ(frames[0].Line, throwLine);
        EXPECT_TRUE(frames[1].Procedure.contains(QStringLiteral("TestBody")));
        // ModuleOffset is expected relative to the module, so it is positive yet below the
        // absolute address.
        EXPECT_GT(frames[0].ModuleOffset, 0U);
        EXPECT_LT(frames[0].ModuleOffset, frames[0].Address) << "offsets are relative to the module";
    }
}

TEST(ErrorReportLines, ARecursionIsListedOnceWithItsCount)
{
    std::vector<CallFrame> frames{Frame("Leaf", 0x100, 5)};
    for (int depth = 0; depth < 10; ++depth)
        frames.push_back(Frame("Recurse", 0x200, 12 + depth % 2));
    frames.push_back(Frame("Caller", 0x300, 40));
    const QStringList lines = CallHistoryLines(frames, true);
    // The first frame is listed alone before the history heading, without a start address; a blank
    // line separates it from the heading.
    EXPECT_EQ(lines.mid(0, 6), (QStringList{QStringLiteral(" "), QStringLiteral("Module= Board"), QStringLiteral("Proc= Leaf"),
                                            QStringLiteral("Line= 5"), QStringLiteral(" "),
                                            QStringLiteral(" ИСТОРИЯ ВЫЗОВОВ ПРОЦЕДУР")}));
    EXPECT_EQ(lines.count(QStringLiteral("Proc= Recurse")), 1);
    const qsizetype recursive = lines.indexOf(QStringLiteral("Recursive, count =10"));
    ASSERT_GE(recursive, 0);
    // Caller's Proc line sits three lines after the count, so the count closes the Recurse entry.
    // The next entry then opens with the two-blank line and its module.
    EXPECT_EQ(lines.indexOf(QStringLiteral("Proc= Caller")), recursive + 3);
    // A detailed entry shows its start as eight hex digits after a dollar sign, and the address it
    // calls, here 0x100, the start of the Leaf frame below it.
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("Proc= Recurse")) - 2, 7),
              (QStringList{QStringLiteral("  "), QStringLiteral("Module= Board"), QStringLiteral("Proc= Recurse"),
                           QStringLiteral("Start at= $00000200"), QStringLiteral("Line= 12"),
                           QStringLiteral("Comment= Call Address"), QStringLiteral("Call to $00000100")}));
}

TEST(ErrorReportLines, TheShortHistoryListsNamesWithoutRepeats)
{
    const std::vector<CallFrame> frames{Frame("Leaf", 0x100, 5), Frame("Recurse", 0x200, 12),
                                        Frame("Recurse", 0x200, 13), Frame("Caller", 0x300, 40)};
    // After the same six leading lines, each procedure name appears once: the two Recurse frames
    // give a single name.
    const QStringList lines = CallHistoryLines(frames, false);
    EXPECT_EQ(lines.mid(6), (QStringList{QStringLiteral("Leaf"), QStringLiteral("Recurse"), QStringLiteral("Caller")}));
}

TEST(ErrorReportLines, FramesWithoutDebugInformationAreLeftOutAndNoneGiveTheMissingMapLine)
{
    CallFrame library;
    library.Module = QStringLiteral("libQt6Core.so.6");
    library.Procedure = QStringLiteral("QObject::event");
    // Library frames have no unit, start or line, so they are left out. When no frame is left, the
    // report gives the missing-map line instead of a history heading.
    const struct {
        const char* name;
        std::vector<CallFrame> frames;
        bool history;
    } cases[] = {
        {"only library frames", {library, library}, false},
        {"no frames", {}, false},
        {"one known frame", {library, Frame("Known", 0x10, 3)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorReportFacts facts;
        facts.Message = QStringLiteral("boom");
        facts.RaisedAt = c.frames;
        const QStringList lines = ErrorReportLines(facts, true);
        EXPECT_EQ(lines.contains(QStringLiteral("Map File NOT FOUND!")), !c.history);
        EXPECT_EQ(lines.contains(QStringLiteral(" ИСТОРИЯ ВЫЗОВОВ ПРОЦЕДУР")), c.history);
        // Without a heading indexOf gives -1, so mid(0) searches the whole report for the library
        // procedure.
        const qsizetype heading = lines.indexOf(QStringLiteral(" ИСТОРИЯ ВЫЗОВОВ ПРОЦЕДУР"));
        EXPECT_FALSE(lines.mid(heading + 1).contains(QStringLiteral("Proc= QObject::event")));
    }
}

TEST(ErrorReportLines, TheRaisingMachineryIsNotPartOfTheHistory)
{
    // A stack as captured: the capture routine, the Error and DbError constructors, the function
    // that raised, and its caller. Only the last two must remain, with the raising function first.
    const std::vector<CallFrame> frames{Frame("brevanto::CallStack::Capture()", 0x1, 9, "CallStack"),
                                        Frame("brevanto::Error::Error(QString const&)", 0x2, 8, "Error"),
                                        Frame("brevanto::DbError::DbError(QList<long long>, QString const&)", 0x3, 7, "DbError"),
                                        Frame("brevanto::ExecSql(brevanto::TCDM&, QString const&, bool)", 0x4, 6, "Common"),
                                        Frame("brevanto::ErrorReader::Read()", 0x5, 5, "ErrorReader")};
    const std::vector<CallFrame> from = FramesFromRaise(frames);
    ASSERT_EQ(from.size(), 2U);
    EXPECT_EQ(from[0].Unit, QStringLiteral("Common"));
}

TEST(ErrorReportLines, TheLayoutOfTheWholeReport)
{
    ErrorReportFacts facts;
    // The exe date equals the report time. The date lines are checked only by their shape, or
    // against themselves, never against a formatted string.
    facts.Time = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    facts.ExeModule = QStringLiteral("/opt/brevanto/BrevantoClient");
    facts.ExeModuleDateTime = facts.Time;
    facts.Message = QStringLiteral("boom");
    facts.Windows = {QStringLiteral("Visible fmMain:TfmMain")};
    CallFrame raised = Frame("Known", 0x10, 3);
    raised.ModuleOffset = 0xABC12;
    facts.RaisedAt = {raised};
    facts.System.ComputerName = QStringLiteral("desk");
    facts.System.TotalPhys = 8589934592ULL;
    const QStringList lines = ErrorReportLines(facts, true);
    const QString rule(67, u'*');
    EXPECT_EQ(lines[0], QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: "));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Date= ")) && lines[1].contains(QStringLiteral(" / ")));
    // lines[3] is the module date line, compared with itself because its format is not fixed here.
    // The exception address is the raised frame's ModuleOffset 0xABC12 as eight hex digits.
    EXPECT_EQ(lines.mid(2, 9), (QStringList{QStringLiteral("ExeModule= /opt/brevanto/BrevantoClient"), lines[3],
                                            QStringLiteral("Message= boom"), QStringLiteral("Exception Address= $000ABC12"),
                                            rule, QStringLiteral(" "), QStringLiteral("ОКНА ПРОГРАММЫ:"),
                                            QStringLiteral("Visible fmMain:TfmMain"), rule}));
    // The hardware block is found by its heading. The fixed offsets below assume its fields come
    // in a set order: the computer name third after the heading, and total memory as plain bytes,
    // 8 GiB being 8589934592.
    const qsizetype hardware = lines.indexOf(QStringLiteral(" ИНФОРМАЦИЯ ОБ АППАРАТНОМ ОБЕСПЕЧЕНИИ И ОС: "));
    ASSERT_GT(hardware, 3);
    EXPECT_EQ(lines.mid(hardware - 3, 3), (QStringList{QStringLiteral(" "), rule, QStringLiteral(" ")}));
    EXPECT_EQ(lines[hardware + 3], QStringLiteral("ComputerName= desk"));
    EXPECT_EQ(lines[hardware + 5], QStringLiteral(" "));
    EXPECT_EQ(lines[hardware + 8], QStringLiteral("TotalPhys= 8589934592"));
    EXPECT_EQ(lines[hardware + 17], QStringLiteral("GraphicResolution= "));
    // The report ends with a rule and a blank line right after GraphicResolution, which is empty
    // because no resolution was set.
    EXPECT_EQ(lines.mid(hardware + 18), (QStringList{rule, QStringLiteral(" ")}));
}

} // namespace
