/*
 * Drives the board window's error handler and checks what a reported error leaves behind. With
 * HandleErrors absent or off, the error appears as a plain box; otherwise it produces the report
 * dialog, the appended error log, the mail hand-off and the screen shot. RecordingLauncher stands
 * in for the mail program so each xdg-email argument list can be inspected. Report queues a
 * zero-delay timer that finds the visible dialog and presses a button while HandleApplicationError
 * runs. Table rows reopen the window per case, and one test forks a child that dies of an uncaught
 * exception to check the crash record offered on the next start.
 */
#include "BoardWindowFixture.h"

#include "core/app/AppInfo.h"
#include "core/reports/CrashLog.h"
#include "core/reports/ErrorText.h"
#include "core/reports/MailLauncher.h"
#include "core/store/Common.h"
#include "core/store/DbError.h"
#include "core/text/Windows1251.h"
#include "gui/report/TTarvicExceptionHandler.h"
#include "gui/report/TfmExceptionDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

#include <stdexcept>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Records every hand-off and answers from a list (Handed when it runs out).
class RecordingLauncher final : public MailLauncher {
public:
    // What Available reports; false makes the handler treat sending as impossible without any
    // launch.
    bool available = true;
    // Answers handed out in launch order, one per call.
    std::vector<Outcome> outcomes;
    // Each argument list passed to Launch, in call order, so tests can match launch i with address
    // i.
    std::vector<QStringList> launches;

    [[nodiscard]] bool Available() const override { return available; }
    // The arguments are stored first, so the index of this call is the new size minus one. With
    // outcomes {Failed, Handed}, the first call answers Failed, the second Handed, and a third
    // would answer Handed.
    Outcome Launch(const QStringList& arguments) override
    {
        launches.push_back(arguments);
        const std::size_t index = launches.size() - 1;
        return index < outcomes.size() ? outcomes[index] : Outcome::Handed;
    }
};

// The value that follows an option in xdg-email's arguments.
QString OptionValue(const QStringList& arguments, const QString& option)
{
    // Gives an empty string when the option is missing or is the last argument, since then no
    // value follows it.
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

// A field of the mailto: address that ends xdg-email's arguments, decoded, line breaks as LF.
QString MailField(const QStringList& arguments, const QString& name)
{
    // The mailto address is always the last argument. Its query item is fully decoded, and the
    // CRLF line breaks are folded to LF so the body compares with the LF-split log text.
    return QUrlQuery(QUrl(arguments.last()))
        .queryItemValue(name, QUrl::FullyDecoded)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The log bytes go through win1251::Decode. A file that cannot be opened yields an empty string,
// so later checks fail on content rather than aborting.
QString ReadLog(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? win1251::Decode(file.readAll()) : QString();
}

// Returns the first visible top-level TfmExceptionDialog, or null; a dialog object that is hidden
// is skipped.
TfmExceptionDialog* OpenReportDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<TfmExceptionDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Counts the visible report dialogs, which lets a test prove that a nested error opened no second
// one.
int OpenReportDialogs()
{
    int count = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        count += qobject_cast<TfmExceptionDialog*>(top) && top->isVisible() ? 1 : 0;
    return count;
}

// An exception that leaves a thread's function: nothing catches it, not even the test framework.
void ThrowNothingCatches()
{
    // The exception leaves the thread's function, so std::terminate is called inside that thread;
    // the crash test expects the whole process to end by a signal.
    std::thread([] { throw std::runtime_error("the picture cache is broken"); }).join();
}

// Adds a recording mail launcher and the dialogSeen flag to the window fixture. OpenWith hands the
// launcher to the window's handler, and Report's timer sets the flag.
class ErrorReport : public BoardWindowTest {
protected:
    // The window over a settings file with (or without) HandleErrors on.
    void OpenWith(std::optional<bool> handleErrors)
    {
        // The settings file is written before Open so the window reads HandleErrors at start-up.
        // With no value the key is left out entirely, the case the first table row expects to act
        // like 0.
        QFile ini(session.Folders().SettingsFile);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Common]\r\n");
        if (handleErrors)
            ini.write(*handleErrors ? "HandleErrors=1\r\n" : "HandleErrors=0\r\n");
        ini.close();
        Open();
        // The launcher can only be set once Open has made the window and its handler.
        window->yehMain().SetMailLauncher(&mail);
    }

    // Hands the error to the handler; while its dialog is open, act runs on it (null when no
    // dialog came up) and then closes it with the named button unless act closed it.
    void Report(const std::exception& error, const std::function<void(TfmExceptionDialog*)>& act,
                const char* button = "BitBtn1")
    {
        // Cleared before each report so a true left from an earlier call cannot pass the check.
        dialogSeen = false;
        // A zero-delay timer fires only when events are processed, which the handler's dialog does
        // while open. If no dialog comes up, dialogSeen keeps the false set above.
        QTimer::singleShot(0, window.get(), [this, act, button] {
            TfmExceptionDialog* dialog = OpenReportDialog();
            dialogSeen = dialog != nullptr;
            if (act)
                act(dialog);
            // act may already have closed the dialog, so only a still-visible one gets the click.
            // BitBtn1 is the default button; the Ignoring test shows it sends nothing.
            if (dialog && dialog->isVisible())
                dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
        // Called directly, not through an event, so the dialog's interaction happens inside this
        // call and everything is settled when Report returns.
        window->yehMain().HandleApplicationError(error);
    }

    [[nodiscard]] QString Log() const { return ReadLog(window->yehMain().LogPath()); }

    RecordingLauncher mail;
    bool dialogSeen = false;
};

// One row per HandleErrors setting. reported says whether the handler is active and gives a dialog
// and log instead of the plain box.
const struct {
    const char* name;
    std::optional<bool> handleErrors;
    bool reported;
} kHandleErrorsCases[] = {
    {"HandleErrors absent shows the plain box", std::nullopt, false},
    {"HandleErrors=0 shows the plain box", false, false},
    {"HandleErrors=1 reports", true, true},
};

TEST_F(ErrorReport, ADatabaseErrorIsReportedWithItsCallHistoryOnlyWhenHandleErrorsIsOn)
{
    // Every row opens its own window and resets it at the end, so no dialog, log or box carries
    // over between rows.
    for (const auto& c : kHandleErrorsCases) {
        SCOPED_TRACE(c.name);
        OpenWith(c.handleErrors);
        ASSERT_EQ(window->ErrorHandlerActive(), c.reported);
        // Boxes from opening the window are dropped so only the error's box is counted.
        ui.ClearBoxes();
        QString shownReport;
        try {
            // A statement on a table that does not exist must throw DbError; reaching the FAIL
            // line means the database accepted it.
            ExecSql(session.Data(), QStringLiteral("SELECT NOTHING FROM NO_SUCH_TABLE"), false);
            FAIL() << "the statement ran";
        } catch (const DbError& error) {
            // The report text is captured while the dialog is open, to compare with the log file
            // afterwards.
            Report(error, [&shownReport](TfmExceptionDialog* dialog) {
                if (dialog)
                    shownReport = dialog->TecInfo()->toPlainText();
            });
            // The plain box, when shown, must carry exactly this text.
            const QString message = ErrorText(error);
            if (!c.reported) {
                EXPECT_FALSE(dialogSeen);
                ASSERT_EQ(ui.Boxes().size(), 1U);
                EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Error);
                EXPECT_EQ(ui.Boxes()[0].text, message);
                EXPECT_FALSE(QFileInfo::exists(window->yehMain().LogPath()));
                // Reset here because continue skips the reset at the end of the loop body.
                window.reset();
                continue;
            }
            EXPECT_TRUE(dialogSeen);
            EXPECT_TRUE(ui.Boxes().empty()) << "the ordinary box is suppressed";
            const QString log = Log();
            // The log sits in the fixture's home folder, not in the working directory.
            EXPECT_EQ(QFileInfo(window->yehMain().LogPath()).absolutePath(), QDir(home.path()).absolutePath());
            const QStringList lines = log.split(u'\n');
            // More than 20 lines: header, error section, window list, call history and system data
            // together.
            ASSERT_GT(lines.size(), 20);
            EXPECT_EQ(lines[0], QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: "));
            EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Date= ")));
            EXPECT_EQ(lines[2], QStringLiteral("ExeModule= ") + QCoreApplication::applicationFilePath());
            EXPECT_TRUE(log.contains(QStringLiteral("Message= ") + message));
            // The address is written as a dollar sign and exactly eight upper-case hex digits.
            EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("\nException Address= \\$[0-9A-F]{8}\n"))));
            // A rule of 67 asterisks, a line holding one blank, then the header of the window
            // list.
            EXPECT_TRUE(log.contains(QString(67, u'*') + QStringLiteral("\n \nОКНА ПРОГРАММЫ:\n")));
            // The window exists but was never shown, so it is listed as not visible.
            EXPECT_TRUE(log.contains(QStringLiteral("\nNo visible fmMain:TfmMain\n")));
            EXPECT_TRUE(log.contains(QStringLiteral("\n ИСТОРИЯ ВЫЗОВОВ ПРОЦЕДУР\n")));
            // The history names this very function, its file and a line of it.
            EXPECT_TRUE(log.contains(QRegularExpression(
                QStringLiteral("\nModule= error_report_test\nProc= [^\n]*ErrorReport_ADatabaseErrorIsReported[^\n]*TestBody\\(\\)\n"
                               "Start at= \\$[0-9A-F]{8}\nLine= [1-9][0-9]*\nComment= Call Address\n"))))
                << qPrintable(log);
            // The machine section names this host and gives a non-zero memory size, screen size
            // and CPU name.
            EXPECT_TRUE(log.contains(QStringLiteral("\nComputerName= ") + QSysInfo::machineHostName() + u'\n'));
            EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("\nTotalPhys= [1-9][0-9]+\n"))));
            EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("\nGraphicResolution= [1-9][0-9]*x[1-9][0-9]*\n"))));
            EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("\nCPUName= \\S"))));
            // The whole log must equal the dialog's text plus one trailing LF. Earlier rows left
            // no log, so the file holds only this report.
            EXPECT_EQ(shownReport + u'\n', log) << "the dialog shows what the log holds";
        }
        window.reset();
    }
}

// Checks that each report is appended to the existing log and that the file is written in place,
// keeping its earlier content.
TEST_F(ErrorReport, TheLogIsAppendedInPlace)
{
    OpenWith(true);
    const QString path = window->yehMain().LogPath();
    {
        // The earlier content stands in for reports of a previous run that must survive.
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("earlier report\n");
    }
    // A second name of the same file sees the report only when the file is written in place.
    const QString link = home.filePath(QStringLiteral("same-log.txt"));
    // ::link makes a hard link and returns 0 on success; both names then share one file.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    // Two reports in a row, each closed with the default button and no action.
    Report(Error(QStringLiteral("first")), {});
    Report(Error(QStringLiteral("second")), {});
    const QString log = ReadLog(link);
    // The old text is kept byte for byte, and the new report starts right after its line break.
    EXPECT_TRUE(log.startsWith(QStringLiteral("earlier report\n ИНФОРМАЦИЯ ОБ ОШИБКЕ: ")));
    // Reports appear in the order they were handled.
    EXPECT_LT(log.indexOf(QStringLiteral("Message= first")), log.indexOf(QStringLiteral("Message= second")));
    // No report may land in a file of that name in the working directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("_errors_log.txt"))));
}

// Checks that an error arriving while the report dialog is open is logged but opens no second
// dialog.
TEST_F(ErrorReport, ASecondErrorWhileTheDialogIsOpenIsLoggedWithoutASecondDialog)
{
    OpenWith(true);
    // -1 stays if act never ran, which the check against 1 would catch.
    int dialogsDuringSecond = -1;
    Report(Error(QStringLiteral("the first error")), [this, &dialogsDuringSecond](TfmExceptionDialog*) {
        // Runs inside the first dialog's event processing, the situation of an error raised while
        // the member reads a report.
        window->yehMain().HandleApplicationError(Error(QStringLiteral("the second error")));
        dialogsDuringSecond = OpenReportDialogs();
    });
    EXPECT_TRUE(dialogSeen);
    // Only the first dialog is visible while the second error is handled.
    EXPECT_EQ(dialogsDuringSecond, 1);
    EXPECT_TRUE(ui.Boxes().empty());
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Message= the first error")));
    EXPECT_TRUE(log.contains(QStringLiteral("Message= the second error")));
    // Once Report returns, the click has closed the only dialog.
    EXPECT_EQ(OpenReportDialogs(), 0);
}

// The report is in the mail program, not yet sent: the member sends it from there.
constexpr const char* kHanded = "Отчёт об ошибке открыт в вашей почтовой программе. Отправьте его оттуда.";

// Each row sets the launcher's availability and answers. launches is the number of hand-offs
// expected, messages the box texts in order, and shotKept whether one .jpg stays in the mail
// folder. In the third row the first address is handed and the second fails, and only the failure
// text is expected. NoMailProgram stops after one launch.
const struct {
    const char* name;
    bool available;
    std::vector<MailLauncher::Outcome> outcomes;
    std::size_t launches;
    std::vector<const char*> messages;
    bool shotKept;
} kSendCases[] = {
    {"both addresses handed", true, {}, 2, {kHanded}, true},
    {"the first fails, the second is handed", true, {MailLauncher::Outcome::Failed, MailLauncher::Outcome::Handed}, 2,
     {"Не удалось отправить сообщение", kHanded}, true},
    {"the last fails", true, {MailLauncher::Outcome::Handed, MailLauncher::Outcome::Failed}, 2,
     {"Не удалось отправить сообщение"}, true},
    {"xdg-email finds no mail program", true, {MailLauncher::Outcome::NoMailProgram}, 1,
     {"Отправка сообщений невозможна"}, false},
    {"no launcher at all", false, {}, 0, {"Отправка сообщений невозможна"}, false},
};

// Checks that pressing BitBtn2 hands the report and screen shot to the mail program, with the
// outcome and messages each row of kSendCases expects.
TEST_F(ErrorReport, SendingHandsTheReportAndTheScreenShotToTheMailProgram)
{
    for (const auto& c : kSendCases) {
        SCOPED_TRACE(c.name);
        OpenWith(true);
        // Shown so the screen shot has the window to capture; its width is compared with the
        // picture later.
        window->show();
        // Assigned in place, so the handler keeps pointing at the same object while launches from
        // the last row are cleared.
        mail = RecordingLauncher{};
        mail.available = c.available;
        mail.outcomes = c.outcomes;
        ui.ClearBoxes();
        // The description typed here must come first in each mail body; BitBtn2 is the button that
        // sends.
        Report(Error(QStringLiteral("mailed error")), [](TfmExceptionDialog* dialog) {
            ASSERT_NE(dialog, nullptr);
            dialog->mDescr()->setPlainText(QStringLiteral("I pressed refresh"));
        }, "BitBtn2");
        ASSERT_EQ(mail.launches.size(), c.launches);
        std::vector<QString> expected;
        for (const char* text : c.messages)
            expected.push_back(QString::fromUtf8(text));
        EXPECT_EQ(ui.Texts(), expected);
        const QStringList shots = QDir(window->yehMain().MailFolder()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        EXPECT_EQ(shots.size(), c.shotKept ? 1 : 0);
        // Launch i goes to EMail[i], so addresses are tried in their listed order.
        for (std::size_t i = 0; i < mail.launches.size(); ++i) {
            const QStringList& arguments = mail.launches[i];
            // --utf8 leads the arguments and the mailto address ends them; its path is the
            // recipient.
            EXPECT_EQ(arguments.first(), QStringLiteral("--utf8"));
            EXPECT_EQ(QUrl(arguments.last()).path(), window->yehMain().EMail[static_cast<qsizetype>(i)]);
            EXPECT_EQ(MailField(arguments, QStringLiteral("subject")),
                      ApplicationTitle() + QStringLiteral(":  автоотчет об ошибке!"));
            const QString body = MailField(arguments, QStringLiteral("body"));
            // The member's description, a blank line, then the report header.
            EXPECT_TRUE(body.startsWith(QStringLiteral(" ОПИСАНИЕ ПОЛЬЗОВАТЕЛЯ: \nI pressed refresh\n\n ИНФОРМАЦИЯ ОБ ОШИБКЕ: ")));
            const QString shot = OptionValue(arguments, QStringLiteral("--attach"));
            EXPECT_EQ(QFileInfo(shot).absolutePath(), QDir(window->yehMain().MailFolder()).absolutePath());
            EXPECT_TRUE(shot.endsWith(QStringLiteral(".jpg")));
            EXPECT_FALSE(QFileInfo(shot).fileName().contains(u',')) << "a mail program splits names at a comma";
        }
        if (c.shotKept) {
            // The mail program reads the picture later; the next start clears the folder.
            const QImage picture(QDir(window->yehMain().MailFolder()).filePath(shots.value(0)));
            // The shot covers at least the window's width.
            EXPECT_GE(picture.width(), window->width());
            // A second handler over the same home folder acts as the next start; building it must
            // empty the mail folder.
            TTarvicExceptionHandler nextStart(ui, home.path(), nullptr);
            EXPECT_TRUE(QDir(nextStart.MailFolder()).entryList(QDir::Files).isEmpty());
        }
        window.reset();
    }
}

// Checks that pressing BitBtn1 launches nothing, shows no box, removes the screen shot and still
// logs the error.
TEST_F(ErrorReport, IgnoringSendsNothingAndDeletesTheScreenShot)
{
    OpenWith(true);
    window->show();
    Report(Error(QStringLiteral("ignored error")), {}, "BitBtn1");
    EXPECT_TRUE(mail.launches.empty());
    EXPECT_TRUE(ui.Boxes().empty());
    // The screen shot is deleted when the report is ignored.
    EXPECT_TRUE(QDir(window->yehMain().MailFolder()).entryList(QDir::Files).isEmpty());
    // The report reaches the log even though nothing is sent.
    EXPECT_TRUE(Log().contains(QStringLiteral("Message= ignored error")));
}

// Checks that with no launcher set and no xdg-email on PATH, pressing BitBtn2 only shows that
// sending is impossible.
TEST_F(ErrorReport, WithoutXdgEmailOnThePathSendingIsImpossible)
{
    OpenWith(true);
    // With no launcher set, the handler must find xdg-email by itself; PATH below points only at
    // an empty folder.
    window->yehMain().SetMailLauncher(nullptr);
    QTemporaryDir emptyBin;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyBin.path()));
    Report(Error(QStringLiteral("unsendable")), {}, "BitBtn2");
    // PATH is restored right after the report so later tests find their programs again.
    qputenv("PATH", path);
    EXPECT_EQ(ui.Texts(), std::vector<QString>{QStringLiteral("Отправка сообщений невозможна")});
}

// A crash of the last run left its record; the next start shows it in the report dialog once the
// window is up, and the member can send it like any report. It is offered once.
TEST_F(ErrorReport, TheNextStartOffersTheRecordOfACrash)
{
    // A handler over the logs folder gives the record path both runs agree on.
    const QString record = TTarvicExceptionHandler(ui, session.Folders().Logs, nullptr).CrashRecordPath();
    ASSERT_FALSE(record.isEmpty());
    // The crash happens in a child process so the test process survives it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 3 marks a failed install; the parent then sees a normal exit and fails the
        // signal check.
        if (!CrashLog::Install(QDir(session.Folders().Logs).filePath(QStringLiteral("crash.txt")), record))
            _exit(3);
        ThrowNothingCatches();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must die by a signal, as an uncaught exception ends the program.
    ASSERT_TRUE(WIFSIGNALED(status));

    // The next start: same settings folder, reporting on.
    OpenWith(true);
    window->show();
    QString shown;
    // Expects the crash dialog already visible, fills in a description and sends it.
    QTimer::singleShot(0, window.get(), [&shown] {
        TfmExceptionDialog* dialog = OpenReportDialog();
        ASSERT_NE(dialog, nullptr);
        shown = dialog->TecInfo()->toPlainText();
        dialog->mDescr()->setPlainText(QStringLiteral("it closed while I read"));
        dialog->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    });
    // Lets the start-up offer and the timer run.
    QCoreApplication::processEvents();

    EXPECT_TRUE(shown.contains(QStringLiteral("Message= the uncaught exception: the picture cache is broken")))
        << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("BuildId= ")));
    // One hand-off per address, both answered Handed by default.
    ASSERT_EQ(mail.launches.size(), 2U);
    const QString body = MailField(mail.launches[0], QStringLiteral("body"));
    EXPECT_TRUE(body.startsWith(QStringLiteral(" ОПИСАНИЕ ПОЛЬЗОВАТЕЛЯ: \nit closed while I read\n\n ИНФОРМАЦИЯ ОБ ОШИБКЕ: ")));
    EXPECT_TRUE(body.contains(QStringLiteral("the picture cache is broken")));
    // The record is deleted once offered, so it is not shown again.
    EXPECT_FALSE(QFileInfo::exists(record));

    // A fresh window and launcher make a third start; it must neither show a dialog nor send
    // anything.
    window.reset();
    mail = RecordingLauncher{};
    OpenWith(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenReportDialogs(), 0);
    EXPECT_TRUE(mail.launches.empty());
}

// Checks that the login, proxy and database passwords are kept out of both the log and the mail
// body, even when the error or description contains them.
TEST_F(ErrorReport, NoPasswordOfTheSettingsReachesTheReport)
{
    OpenWith(true);
    // Set after OpenWith, so the handler must read the current settings when it builds the report.
    settings.Password = QStringLiteral("Zq7!member");
    settings.ProxyPassword = QStringLiteral("proxy#Secret9");
    // The proxy password also appears percent-encoded, as it would inside a URL, and this form
    // must be hidden too.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(settings.ProxyPassword));
    const Error error(QStringLiteral("request refused: /cgi-bin/x.pl?LOGIN=me&PASSWORD=") + settings.Password
                      + QStringLiteral(" via proxy ") + encoded + QStringLiteral("; db ") + settings.DBPassword);
    // The member's own description also holds the password.
    Report(error, [](TfmExceptionDialog* dialog) {
        dialog->mDescr()->setPlainText(QStringLiteral("my password is Zq7!member"));
    }, "BitBtn2");
    ASSERT_EQ(mail.launches.size(), 2U);
    const QString body = MailField(mail.launches[0], QStringLiteral("body"));
    const QString log = Log();
    // Guards against vacuous passes: the error and the description did reach the report.
    ASSERT_TRUE(log.contains(QStringLiteral("request refused")));
    ASSERT_TRUE(body.contains(QStringLiteral("my password is")));
    // Each password form must be absent from both the log and the mailed body.
    for (const QString& secret : {settings.Password, settings.ProxyPassword, encoded, settings.DBPassword}) {
        SCOPED_TRACE(qPrintable(secret));
        EXPECT_FALSE(log.contains(secret));
        EXPECT_FALSE(body.contains(secret));
    }
}

} // namespace
