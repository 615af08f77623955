// brevanto-sync: one refresh of the client's local copy without the window.
#include "HeadlessUiHost.h"
#include "ProgressPrinter.h"
#include "RunJournal.h"
#include "RunSummary.h"
#include "SyncOptions.h"
#include "core/settings/HeadlessSettingsWindow.h"
#include "core/sync/HeadlessBoard.h"

#include "core/app/AppInfo.h"
#include "core/app/SingleInstanceGuard.h"
#include "core/session/Board.h"
#include "core/session/ClientFolders.h"
#include "core/session/Session.h"
#include "core/session/StartUp.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/DatabaseLocation.h"
#include "core/settings/SettingsPaths.h"
#include "core/store/CommonDataModule.h"
#include "core/store/RefreshLock.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/SyncStatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

using namespace brevanto;

namespace {

// The process's exit statuses; kAnotherInstance covers both the window holding the guard and a
// busy refresh lock on the copy.
enum ExitStatus { kCompleted = 0, kNotCompleted = 1, kBadSetup = 2, kAnotherInstance = 3 };

void Complain(const QString& text)
{
    // Writes straight to standard error, without a RunJournal, because the journal is built only
    // after the options are parsed.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The client's own paths: the settings file of the program installed beside this one. A named
// settings file stands in for that program's, with the database folder beside it by default.
PlatformPaths ClientPaths(const QString& settingsFile)
{
    PlatformPaths paths = PlatformPaths::Current();
    if (settingsFile.isEmpty()) {
        paths.executable = QCoreApplication::applicationDirPath() + QStringLiteral("/BrevantoClient");
    } else {
        const QFileInfo file(settingsFile);
        // The settings file's path without its last suffix takes the executable's place; e.g.
        // /etc/forum/client.ini gives /etc/forum/client.
        paths.executable = file.absolutePath() + u'/' + file.completeBaseName();
    }
    return paths;
}

// The copy as the journal names it.
QString DatabaseShown(const ClientSettings& settings, const SyncOptions& options)
{
    // For display only; a --database value is shown as typed, server form included.
    return options.Database.isEmpty() ? settings.DBPath + DatabaseFileName() : options.Database;
}

} // namespace

int main(int argc, char** argv)
{
    // The application object comes first, because arguments() and applicationDirPath() read from
    // it.
    QCoreApplication app(argc, argv);
    QElapsedTimer runTime;
    // Started before parsing, so the summary's time covers the whole run, setup included.
    runTime.start();

    QString error;
    const std::optional<SyncOptions> options = ParseSyncOptions(QCoreApplication::arguments(), error);
    if (!options) {
        // The usage follows the complaint on standard error, so standard output stays empty.
        Complain(error + u'\n' + SyncUsage());
        return kBadSetup;
    }
    if (options->Help) {
        std::fprintf(stdout, "%s", SyncUsage().toLocal8Bit().constData());
        return kCompleted;
    }
    if (options->Version) {
        std::fprintf(stdout, "brevanto-sync %s\n", ClientVersion().toLocal8Bit().constData());
        return kCompleted;
    }
    // The terminal flag chooses between the in-place status line and plain progress lines.
    RunJournal journal(options->Quiet     ? RunJournal::Detail::Quiet
                       : options->Verbose ? RunJournal::Detail::Verbose
                                          : RunJournal::Detail::Normal,
                       isatty(STDOUT_FILENO) == 1);
    // Checked before the guard, so a mistyped path exits with 2 even while the window is open.
    if (!options->SettingsFile.isEmpty() && !QFileInfo::exists(options->SettingsFile)) {
        journal.Error(QStringLiteral("no settings file ") + options->SettingsFile);
        return kBadSetup;
    }

    SingleInstanceGuard guard;
    if (!guard.Acquire()) {
        // The window is open: nothing went wrong, so a cron run stays silent.
        if (!options->Quiet)
            journal.Error(SingleInstanceGuard::AlreadyRunningMessage());
        return kAnotherInstance;
    }

    HeadlessUiHost ui(journal, options->FirstDate);
    HeadlessBoard board;
    Session session(ClientFolders(ClientPaths(options->SettingsFile)), ui, board);
    ClientSettings& settings = session.Settings();
    const QString& settingsFile = session.Folders().SettingsFile;
    try {
        // The window object exists only for the load; any exception from LoadSettings ends the run
        // with 2.
        HeadlessSettingsWindow window;
        LoadSettings(settings, window, settingsFile);
    } catch (const std::exception& e) {
        journal.Error(QStringLiteral("cannot read the settings file ") + settingsFile + QStringLiteral(": ")
                      + QString::fromUtf8(e.what()));
        return kBadSetup;
    }

    TCDM& cdm = session.Data();
    try {
        // Either check failing returns 2 without a message here; a thrown exception is reported
        // with the copy's name.
        if (!session.Start(options->Database) || !CheckDatabaseVersion(cdm, ui))
            return kBadSetup;
    } catch (const std::exception& e) {
        journal.Error(QStringLiteral("cannot open the database ") + DatabaseShown(settings, *options)
                      + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return kBadSetup;
    }
    // This start line and the summary are Event lines, which --quiet suppresses.
    journal.Event(QStringLiteral("refreshing ") + DatabaseShown(settings, *options) + QStringLiteral(" from ")
                  + settings.Host);

    SyncEngine& engine = session.Sync();
    // Created before the refresh starts, so every status signal of the refresh reaches it.
    ProgressPrinter printer(engine.Status(), journal);

    bool completed = false;
    try {
        (void)engine.RefreshMessages();
        // Returned before the commit and the index catch-up, and no summary line is printed.
        if (engine.CopyBusy()) {
            // Another program refreshes the copy, through its server from elsewhere too: as with
            // the window open, nothing went wrong.
            if (!options->Quiet)
                journal.Error(RefreshLock::BusyMessage());
            return kAnotherInstance;
        }
        // Completed only when the download finished, no complaint reached the ui and the first
        // date was not missing; any one failing gives exit status 1.
        completed = engine.DownloadCompleted() && ui.Complaints() == 0 && !ui.DateMissing();
        // Committed only when nothing was thrown; after an exception the catch reports it and
        // completed stays false.
        cdm.itMain.Commit();
    } catch (const std::exception& e) {
        journal.Error(QStringLiteral("the refresh stopped: ") + QString::fromUtf8(e.what()));
    }
    // The first search after the run answers at once: the index takes in what the refresh brought.
    try {
        // Runs even after a failed refresh, so what was already stored gets indexed; a failure
        // here is reported but leaves the exit status unchanged.
        session.Board().CatchUpSearchIndex(
            [&printer](qint64 done, qint64 total) { printer.ShowIndexProgress(done, total); });
        cdm.itMain.Commit();
    } catch (const std::exception& e) {
        journal.Error(QStringLiteral("the search index was not brought up to date: ") + QString::fromUtf8(e.what()));
    }
    // Comes before the summary, so the status line is cleared and the verbose lines precede the
    // last line.
    printer.Finish();
    journal.Event(RunSummary(completed, runTime.elapsed(), engine.LastTally()));
    return completed ? kCompleted : kNotCompleted;
}
