/*
 * Provides a Firebird server on loopback, either one this object starts through the server script
 * in a temporary folder, or a running one whose folder the environment names. Both paths end in
 * Read, which takes the port and password from that folder's files; Available depends only on the
 * port found.
 */
#include "BenchServer.h"

#include "core/settings/ClientSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace brevanto::bench {
namespace {

constexpr int kScriptWaitMs = 60000;

QString ScriptPath() { return QString::fromLocal8Bit(BREVANTO_FIREBIRD_SERVER_SCRIPT); }

// Runs the script under bash, passing the password in the environment; success needs the script to
// end within a minute, exit normally and return 0, and the output joins standard output and error.
bool RunScript(const QString& command, const QString& folder, const QString& password, QString& output)
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BREVANTO_TEST_DB_PASSWORD"), password);
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("bash"), {ScriptPath(), command, folder});
    const bool ended = script.waitForFinished(kScriptWaitMs);
    output = QString::fromLocal8Bit(script.readAllStandardOutput() + script.readAllStandardError()).trimmed();
    return ended && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

QString ReadLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

} // namespace

BenchServer::BenchServer()
{
    const QString given = qEnvironmentVariable("BREVANTO_BENCH_FIREBIRD_SERVER");
    if (!given.isEmpty()) {
        (void)Read(given);
        // A named server is never marked started, so the destructor leaves it running.
        return;
    }
    if (!own_.isValid()) {
        problem_ = QStringLiteral("no temporary folder");
        return;
    }
    folder_ = QDir(own_.path()).filePath(QStringLiteral("server"));
    QString output;
    started_ = RunScript(QStringLiteral("start"), folder_, ClientSettings().DBPassword, output);
    if (!started_) {
        // Only the last line of the script's output becomes the problem text.
        problem_ = output.isEmpty() ? QStringLiteral("the server script failed") : output.section(u'\n', -1);
        return;
    }
    (void)Read(folder_);
}

BenchServer::~BenchServer()
{
    if (!started_)
        return;
    // Stops with the password read from the folder, not the default one passed at start.
    QString output;
    (void)RunScript(QStringLiteral("stop"), folder_, password_, output);
}

bool BenchServer::Read(const QString& folder)
{
    bool number = false;
    const int port = ReadLine(QDir(folder).filePath(QStringLiteral("port"))).toInt(&number);
    // A missing or bad port file leaves port_ at 0, so Available() stays false.
    if (!number || port <= 0 || port > 65535) {
        problem_ = QStringLiteral("no port in ") + folder;
        return false;
    }
    port_ = port;
    password_ = ReadLine(QDir(folder).filePath(QStringLiteral("password")));
    return true;
}

QString BenchServer::DatabaseName(const QString& path) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(path);
}

void ReportNoServer(const BenchServer& server)
{
    QTextStream(stdout) << "# no Firebird server (" << server.Problem() << "): in-process figures only" << Qt::endl;
}

} // namespace brevanto::bench
