#include "core/reports/MailLauncher.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace brevanto {
namespace {

const QString kProgram = QStringLiteral("xdg-email");
// xdg-email ends as soon as the mail program has the message; some mail programs keep it
// until their compose window closes, and the member must not wait for that.
constexpr int kHandOffMs = 20000;

} // namespace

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
    // Owned by the application, so that a mail program still running after the bound is not
    // killed with this function's frame; it deletes itself when it ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return Outcome::NoMailProgram;
    }
    if (!process->waitForFinished(kHandOffMs))
        return Outcome::Handed;
    if (process->exitStatus() != QProcess::NormalExit)
        return Outcome::Failed;
    return OutcomeOfExitCode(process->exitCode());
}

} // namespace brevanto
