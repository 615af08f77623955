/*
 * Starts the tinyproxy binary in the foreground with a config written to a temporary directory.
 * The proxy listens on a free loopback port and demands the given Basic credentials. If any step
 * fails, the constructor returns early and leaves the process not running, which Running and Log
 * let tests detect and explain. The destructor terminates the process and kills it if it does not
 * finish.
 */
#include "inet_TinyProxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>

namespace brevanto::test {

namespace {

const QString kBinary = QStringLiteral("/usr/bin/tinyproxy");

// The system assigns a free port to a listener on port 0. The listener is closed when this
// function returns, so the proxy can bind that port. The function returns 0 if it cannot listen.
quint16 FreePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

} // namespace

TinyProxy::TinyProxy(const QByteArray& user, const QByteArray& password)
{
    port_ = FreePort();
    if (!dir_.isValid() || port_ == 0)
        return;
    const QString config = dir_.filePath(QStringLiteral("tinyproxy.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("Port " + QByteArray::number(port_) + "\n"
               "Listen 127.0.0.1\n"
               "Allow 127.0.0.1\n"
               "BasicAuth " + user + " " + password + "\n"
               "MaxClients 20\n"
               "Timeout 30\n"
               "LogLevel Info\n");
    file.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // -d keeps tinyproxy in the foreground, so QProcess owns the running proxy and can read its
    // output and stop it.
    process_.start(kBinary, {QStringLiteral("-d"), QStringLiteral("-c"), config});
    if (!process_.waitForStarted(5000))
        return;
    // It says so once it listens: its output is waited for, not polled.
    const QDeadlineTimer deadline(5000);
    // The loop ends when the listening line has been logged, the process has exited, or no output
    // arrives before the shared 5 second deadline.
    while (!Log().contains(QStringLiteral("Accepting connections")) && process_.state() == QProcess::Running
           && process_.waitForReadyRead(int(deadline.remainingTime()))) {
    }
}

TinyProxy::~TinyProxy()
{
    // There is nothing to stop when the start failed or the process already exited.
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

bool TinyProxy::Running() const
{
    return process_.state() == QProcess::Running;
}

QString TinyProxy::Log()
{
    // readAll drains the channel, so the output is added to log_ to keep earlier lines across
    // calls.
    log_ += QString::fromLocal8Bit(process_.readAll());
    return log_;
}

} // namespace brevanto::test
