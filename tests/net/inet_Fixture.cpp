/*
 * Sets up each transport test. Proxy variables are taken out of the environment, the forum
 * emulator starts on port 0, and the Host setting is then copied from it. Host is read only after
 * Start, since the port is chosen when the emulator starts. Helpers give Windows-1251 bytes for a
 * text and a loopback port with no listener.
 */
#include "inet_Fixture.h"

#include <QStringEncoder>
#include <QTcpServer>

namespace brevanto::test {

void InetFixture::SetUp()
{
    ClearProxyEnvironment();
    emulator.Start(0);
    settings.Host = emulator.Host();
}

QByteArray InetFixture::W(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

quint16 InetFixture::ClosedPort()
{
    QTcpServer server;
    // Listening on port 0 lets the system pick a free port. The server closes when the function
    // returns, so the port it reports then has no listener. If no port can be had, the test is
    // marked failed and serverPort gives 0.
    if (!server.listen(QHostAddress::LocalHost, 0))
        ADD_FAILURE() << "no free loopback port";
    return server.serverPort();
}

void InetFixture::ClearProxyEnvironment()
{
    // Both lower and upper case spellings are removed, since either may be set.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "ftp_proxy", "FTP_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(name);
}

} // namespace brevanto::test
