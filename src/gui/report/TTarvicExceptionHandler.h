#pragma once

#include "core/reports/MailLauncher.h"
#include "gui/shared/ApplicationErrorHandler.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

namespace brevanto {

class TfmExceptionDialog;
class UiHost;
struct ClientSettings;

enum class TExceptionHandlerOption {
    ehoFileLogging = 1,             // append each report to the log
    ehoSupressSystemExceptions = 2, // no ordinary error box before the report
    ehoScreenShots = 4,             // attach a picture of the program's windows
    ehoSendMail = 8,                // the report may be mailed
    ehoViewAllDataSetSQL = 16,      // no effect
    ehoCallHistoryExt = 32,         // the detailed call history
};
Q_DECLARE_FLAGS(TExceptionHandlerOptions, TExceptionHandlerOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TExceptionHandlerOptions)

// Replaces the ordinary error box of an unexpected error by a technical report: the error, the
// program's windows, the call history where the error was raised, the machine, a picture of the
// windows. The report goes to the error log in the log folder, into the report dialog, and on
// the member's request to the makers through the desktop's mail program. While active it is the
// application's error handler and writes the record of a crash (a signal or an exception nothing
// caught) to the log; the next start offers that record in the dialog. A second error while the
// dialog is open is logged without a second dialog. No report carries a password of the settings.
class TTarvicExceptionHandler final : public ApplicationErrorHandler {
public:
    // logFolder: where the log and the files handed to the mail program lie. settings: the
    // passwords to keep out of the report (may be null).
    TTarvicExceptionHandler(UiHost& ui, const QString& logFolder, const ClientSettings* settings);
    ~TTarvicExceptionHandler() override;
    TTarvicExceptionHandler(const TTarvicExceptionHandler&) = delete;
    TTarvicExceptionHandler& operator=(const TTarvicExceptionHandler&) = delete;

    // The options, the makers' addresses and the log name the main window's handler carries.
    void ApplyMainWindowDesign();

    [[nodiscard]] bool Active() const { return active_; }
    // On: the application's error handler and the crash log; off: the ordinary error box.
    void SetActive(bool active);

    QStringList EMail;
    QString LogFileName = QStringLiteral("_errors_log.txt");
    TExceptionHandlerOptions Options = {TExceptionHandlerOption::ehoFileLogging,
                                        TExceptionHandlerOption::ehoSupressSystemExceptions,
                                        TExceptionHandlerOption::ehoCallHistoryExt};
    // Lets the owner veto the report: doHandle set false shows the ordinary error box instead.
    std::function<void(const std::exception& error, bool& doHandle)> OnException;

    // The mail program's seam; the handler's own xdg-email launcher by default.
    void SetMailLauncher(MailLauncher* launcher);

    // An unexpected error: the report, or the ordinary error box while inactive.
    void HandleApplicationError(const std::exception& error) override;

    // Shows the record a crash of the last run left and offers to send it; nothing when there is
    // none. The first activation queues it for the event loop.
    void OfferLastCrash();

    [[nodiscard]] QString LogPath() const;
    // Where a crash leaves its record for the next start.
    [[nodiscard]] QString CrashRecordPath() const;
    // The folder of the files handed to the mail program; emptied when the handler is made,
    // since the mail program reads them after the hand-off.
    [[nodiscard]] QString MailFolder() const;
    // The report dialog while it is open, else null.
    [[nodiscard]] TfmExceptionDialog* OpenDialog() const { return dialog_; }

private:
    // One error's report while the member reads it: the technical report as shown, scrubbed, and
    // the screenshot that goes with it (empty when none was taken).
    struct ReportDraft final {
        QString Report;
        QString ScreenShot;
    };

    void BuildAndShowReport(const std::exception& error);
    // The report dialog over the draft; the draft goes to the mail program when the member asks.
    void ShowReport(const ReportDraft& draft);
    [[nodiscard]] QStringList Report(const std::exception& error) const;
    [[nodiscard]] QString Scrubbed(const QString& text) const;
    [[nodiscard]] QString TakeScreenShot() const;
    // The draft and the member's description go to the mail program; true when the message went
    // (its files must stay for it).
    bool SendReport(const ReportDraft& draft, const QString& description);

    UiHost& ui_;
    QString logFolder_;
    const ClientSettings* settings_;
    XdgEmailLauncher xdgEmail_;
    MailLauncher* mail_ = &xdgEmail_;
    bool active_ = false;
    bool crashOffered_ = false;
    TfmExceptionDialog* dialog_ = nullptr;
    // Context of the queued offer: it goes with the handler.
    QObject queue_;
};

} // namespace brevanto
