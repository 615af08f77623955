/*
 * Reports unexpected errors. While active, the handler is registered as the application's error
 * handler and the crash log is installed. Each error is built into a report and its secrets are
 * scrubbed; the report is then logged, shown in a modal dialog, and optionally handed to a mail
 * program through TEmail over the chosen MailLauncher. dialog_ is set only for as long as the
 * dialog is open, and an error that arrives during the dialog's nested event loop is logged but
 * gets no second dialog. The crash record left by a previous run is offered once, through a
 * zero-delay timer queued on the first activation.
 */
#include "gui/report/TTarvicExceptionHandler.h"

#include "core/app/AppInfo.h"
#include "core/errors/CallStack.h"
#include "core/errors/Error.h"
#include "core/reports/CrashLog.h"
#include "core/reports/Email.h"
#include "core/reports/ErrorLog.h"
#include "core/reports/ErrorReport.h"
#include "core/reports/ErrorText.h"
#include "core/reports/ScreenShotName.h"
#include "core/reports/SecretScrub.h"
#include "core/ui/UiHost.h"
#include "core/work/BusyCursorScope.h"
#include "gui/report/ProgramWindows.h"
#include "gui/report/TfmExceptionDialog.h"
#include "gui/shared/BrevantoApplication.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QTimer>

#include <optional>

namespace brevanto {
namespace {

// Holds the open dialog for the report's length, however it ends.
class DialogSlot final {
public:
    // dialog_ is cleared in the destructor, so it becomes null again even if exec or sending
    // throws.
    explicit DialogSlot(TfmExceptionDialog*& slot, TfmExceptionDialog* value) : slot_(slot) { slot_ = value; }
    ~DialogSlot() { slot_ = nullptr; }
    DialogSlot(const DialogSlot&) = delete;
    DialogSlot& operator=(const DialogSlot&) = delete;

private:
    TfmExceptionDialog*& slot_;
};

QString CannotSendText() { return QStringLiteral("Отправка сообщений невозможна"); }
QString NotHandedText() { return QStringLiteral("Не удалось отправить сообщение"); }
// The mail program has the report; the member sends it from there.
QString HandedText() { return QStringLiteral("Отчёт об ошибке открыт в вашей почтовой программе. Отправьте его оттуда."); }

BrevantoApplication* Application()
{
    return qobject_cast<BrevantoApplication*>(QCoreApplication::instance());
}

} // namespace

TTarvicExceptionHandler::TTarvicExceptionHandler(UiHost& ui, const QString& logFolder, const ClientSettings* settings)
    : ui_(ui)
    , logFolder_(logFolder)
    , settings_(settings)
{
    // The empty check matters because QDir with an empty path refers to the current directory,
    // which removeRecursively would delete. Files left over from an earlier run's hand-off are
    // removed here.
    if (!logFolder_.isEmpty())
        QDir(MailFolder()).removeRecursively();
    // The mail program runs on its own; when it gives up, the member learns of it then.
    xdgEmail_.SetEnding([this](MailLauncher::Outcome outcome) {
        // A Handed outcome shows nothing; every other failure shows one of the two messages.
        if (outcome == MailLauncher::Outcome::NoMailProgram)
            ui_.ShowMessage(CannotSendText());
        else if (outcome != MailLauncher::Outcome::Handed)
            ui_.ShowMessage(NotHandedText());
    });
}

TTarvicExceptionHandler::~TTarvicExceptionHandler()
{
    // Unregisters the handler and uninstalls the crash log, so nothing calls back into a destroyed
    // handler.
    SetActive(false);
}

void TTarvicExceptionHandler::ApplyMainWindowDesign()
{
    // Adds screenshots and mail sending to the default options and sets the two report recipients.
    EMail = {QStringLiteral("bugs@lunoskar.ru"), QStringLiteral("client@lunoskar.ru")};
    LogFileName = QStringLiteral("_errors_log.txt");
    Options = {TExceptionHandlerOption::ehoFileLogging, TExceptionHandlerOption::ehoSupressSystemExceptions,
               TExceptionHandlerOption::ehoScreenShots, TExceptionHandlerOption::ehoSendMail,
               TExceptionHandlerOption::ehoCallHistoryExt};
}

void TTarvicExceptionHandler::SetActive(bool active)
{
    // Returning on an unchanged state keeps Install and Uninstall from running twice in a row.
    if (active == active_)
        return;
    active_ = active;
    if (BrevantoApplication* app = Application())
        app->SetErrorHandler(active ? this : nullptr);
    if (active)
        CrashLog::Install(LogPath(), CrashRecordPath());
    else
        CrashLog::Uninstall();
    // A crash of the last run is offered once the event loop runs, over the shown window.
    if (active && !crashOffered_) {
        crashOffered_ = true;
        // Using queue_ as the context cancels the call if the handler is destroyed before the
        // event loop runs it. crashOffered_ keeps later re-activations from queuing the offer
        // again.
        QTimer::singleShot(0, &queue_, [this] { OfferLastCrash(); });
    }
}

QString TTarvicExceptionHandler::CrashRecordPath() const
{
    return logFolder_.isEmpty() ? QString() : QDir(logFolder_).filePath(QStringLiteral("_crash_record.txt"));
}

void TTarvicExceptionHandler::SetMailLauncher(MailLauncher* launcher)
{
    // Passing null restores the built-in launcher. The pointer is only stored, so the caller keeps
    // ownership and must keep the launcher alive.
    mail_ = launcher ? launcher : &xdgEmail_;
}

QString TTarvicExceptionHandler::LogPath() const
{
    return ErrorLogPath(logFolder_, LogFileName);
}

QString TTarvicExceptionHandler::MailFolder() const
{
    return logFolder_.isEmpty() ? QString() : QDir(logFolder_).filePath(QStringLiteral("mail"));
}

void TTarvicExceptionHandler::HandleApplicationError(const std::exception& error)
{
    if (dialog_) {
        // The member is reading the report of an earlier error: this one goes to the log only.
        if (active_ && Options.testFlag(TExceptionHandlerOption::ehoFileLogging))
            AppendErrorLog(LogPath(), Scrubbed(Report(error).join(u'\n')).split(u'\n'));
        // The warning is printed whether or not the handler is active or logging is enabled.
        qWarning("%s", qUtf8Printable(Scrubbed(ErrorText(error))));
        return;
    }
    BuildAndShowReport(error);
}

QString TTarvicExceptionHandler::Scrubbed(const QString& text) const
{
    return ScrubSecrets(text, settings_ ? ReportSecrets(*settings_) : QStringList());
}

QStringList TTarvicExceptionHandler::Report(const std::exception& error) const
{
    ErrorReportFacts facts;
    facts.Time = QDateTime::currentDateTime();
    facts.ExeModule = QCoreApplication::applicationFilePath();
    facts.ExeModuleDateTime = QFileInfo(facts.ExeModule).lastModified();
    facts.Message = ErrorText(error);
    // Errors of the program carry the stack of the place that raised them; for others the
    // place that caught them is the best there is.
    const auto* own = dynamic_cast<const Error*>(&error);
    // A program Error with an empty stack also falls back to the stack captured here.
    facts.RaisedAt = ResolveCallStack(own && !own->RaisedAt().Empty() ? own->RaisedAt() : CallStack::Capture());
    facts.Windows = ProgramWindowLines();
    facts.System = TTarvicSysInfo::Read();
    FillScreenFacts(facts.System);
    return ErrorReportLines(facts, Options.testFlag(TExceptionHandlerOption::ehoCallHistoryExt));
}

QString TTarvicExceptionHandler::TakeScreenShot() const
{
    const QImage picture = ProgramWindowsPicture();
    if (picture.isNull() || MailFolder().isEmpty() || !QDir().mkpath(MailFolder()))
        return {};
    const QString path = QDir(MailFolder()).filePath(ScreenShotFileName(QTime::currentTime()));
    // Saved into the mail folder at JPG quality 30, so the file survives for the mail program. An
    // empty path means no picture was taken.
    return picture.save(path, "JPG", 30) ? path : QString();
}

void TTarvicExceptionHandler::BuildAndShowReport(const std::exception& error)
{
    bool doHandle = true;
    if (OnException)
        OnException(error, doHandle);
    if (!doHandle || !active_) {
        ShowErrorBox(ui_, error);
        return;
    }
    // Without the suppress option, the ordinary box is shown first and the report dialog still
    // follows.
    if (!Options.testFlag(TExceptionHandlerOption::ehoSupressSystemExceptions))
        ShowErrorBox(ui_, error);

    ReportDraft draft;
    if (Options.testFlag(TExceptionHandlerOption::ehoScreenShots))
        draft.ScreenShot = TakeScreenShot();
    // The report is scrubbed once, so the log and the dialog show the same text.
    draft.Report = Scrubbed(Report(error).join(u'\n'));

    if (Options.testFlag(TExceptionHandlerOption::ehoFileLogging))
        AppendErrorLog(LogPath(), draft.Report.split(u'\n'));
    ShowReport(draft);
}

void TTarvicExceptionHandler::OfferLastCrash()
{
    // While a dialog is open the record is not taken, so it is still there to be offered later.
    if (dialog_)
        return;
    const std::optional<QString> record = CrashLog::TakeRecord(CrashRecordPath());
    if (!record)
        return;
    // A crash record never comes with a screenshot.
    ShowReport(ReportDraft{Scrubbed(*record), {}});
}

void TTarvicExceptionHandler::ShowReport(const ReportDraft& draft)
{
    TfmExceptionDialog dialog(QApplication::activeWindow());
    const DialogSlot open(dialog_, &dialog);
    dialog.TecInfo()->setPlainText(draft.Report);
    dialog.mDescr()->clear();
    // The arrow cursor overrides any busy cursor still set by the failed operation while the
    // dialog is open.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = dialog.exec();
    QApplication::restoreOverrideCursor();

    const bool handedOver = result == QDialog::Accepted && SendReport(draft, dialog.mDescr()->toPlainText());
    // The screenshot is deleted unless it was handed over, because the mail program reads the
    // attachment after the hand-off.
    if (!handedOver && !draft.ScreenShot.isEmpty())
        QFile::remove(draft.ScreenShot);
}

bool TTarvicExceptionHandler::SendReport(const ReportDraft& draft, const QString& description)
{
    // The text is scrubbed again because the member's description may contain a password.
    const QString text =
        Scrubbed(QStringLiteral(" ОПИСАНИЕ ПОЛЬЗОВАТЕЛЯ: \n") + description + QStringLiteral("\n\n") + draft.Report);
    TEmail mail(*mail_);
    if (!Options.testFlag(TExceptionHandlerOption::ehoSendMail) || EMail.isEmpty() || !mail.MapiAvail()) {
        ui_.ShowMessage(CannotSendText());
        return false;
    }
    bool handedOver = false;
    try {
        const BusyCursorScope busy(&ui_);
        // A failed logon only shows a message; sending is still attempted.
        if (mail.Logon() != TEmail::kSuccess)
            ui_.ShowMessage(QStringLiteral("MAPI Logon failed."));
        mail.SetLongText(text);
        mail.Subject = ApplicationTitle() + QStringLiteral(":  автоотчет об ошибке!");
        if (!draft.ScreenShot.isEmpty() && QFileInfo::exists(draft.ScreenShot))
            mail.Attachment = {draft.ScreenShot};
        int result = TEmail::kFailure;
        // handedOver becomes true if any address succeeds. Only the last result decides the final
        // message: with two addresses, success then failure gives one failure message, no hand-off
        // message, and a true return.
        for (const QString& address : std::as_const(EMail)) {
            mail.Recipient = {address};
            result = mail.SendMail();
            if (result == TEmail::kNotSupported) {
                ui_.ShowMessage(CannotSendText());
                break;
            }
            if (result != TEmail::kSuccess)
                ui_.ShowMessage(NotHandedText());
            else
                handedOver = true;
        }
        if (result == TEmail::kSuccess)
            ui_.ShowMessage(HandedText());
        if (mail.Logoff() != TEmail::kSuccess)
            ui_.ShowMessage(QStringLiteral("MAPI Logoff failed."));
    } catch (const std::exception&) {
        // The report stays in the log whatever the mail program did.
    }
    return handedOver;
}

} // namespace brevanto
