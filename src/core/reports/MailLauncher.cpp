/*
 * Runs xdg-email without waiting for it to end and reports only whether it started. When the
 * process finishes, its exit code is mapped through OutcomeOfExitCode and passed to the ending
 * callback, which the launcher shares with the process only through a weak reference.
 */
#include "core/reports/MailLauncher.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace brevanto {
namespace {

const QString kProgram = QStringLiteral("xdg-email");

} // namespace

XdgEmailLauncher::XdgEmailLauncher()
    : ending_(std::make_shared<Ending>())
{
}

XdgEmailLauncher::~XdgEmailLauncher() = default;

bool XdgEmailLauncher::Available() const
{
    return !QStandardPaths::findExecutable(kProgram).isEmpty();
}

MailLauncher::Outcome XdgEmailLauncher::OutcomeOfExitCode(int exitCode)
{
    switch (exitCode) {
    case 0:
        return Outcome::Handed;
    case 1:
        return Outcome::BadArguments;
    case 2:
    case 5:
        return Outcome::MissingFile;
    case 3:
        return Outcome::NoMailProgram;
    default:
        return Outcome::Failed;
    }
}

MailLauncher::Outcome XdgEmailLauncher::Launch(const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(kProgram);
    if (program.isEmpty())
        return Outcome::NoMailProgram;
    // Owned by the application, so that it outlives this launcher; it deletes itself when it ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The callback holds only a weak reference, so a process that ends after the launcher is
    // destroyed finds it expired and reports nothing.
    const std::weak_ptr<Ending> ending = ending_;
    QObject::connect(process, &QProcess::finished, process, [process, ending](int exitCode, QProcess::ExitStatus status) {
        // deleteLater lets the finished signal complete before the process object goes.
        process->deleteLater();
        if (const std::shared_ptr<Ending> tell = ending.lock(); tell && *tell)
            (*tell)(status == QProcess::NormalExit ? OutcomeOfExitCode(exitCode) : Outcome::Failed);
    });
    process->start();
    // Blocks until the process has started or failed to; a failure to start is reported as no mail
    // program.
    if (!process->waitForStarted()) {
        delete process;
        return Outcome::NoMailProgram;
    }
    return Outcome::Handed;
}

} // namespace brevanto
