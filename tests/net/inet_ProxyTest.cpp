/*
 * Runs InetGet, InetPost and CheckImageContent through an HTTP proxy taken from the proxy settings
 * or, with UseIESettings, from the http_proxy environment variable. A real tinyproxy process that
 * demands Basic credentials shows that a refused first send is repeated once with credentials. The
 * emulator, used as a proxy that refuses everything with 407, records both sends, so the
 * absolute-form target and the Proxy-Authorization header can be inspected. Further tests cover
 * how an unset or out-of-range proxy port is handled, and that the system setting overrides the
 * proxy fields.
 */
#include "inet_Fixture.h"
#include "inet_TinyProxy.h"

#include "core/net/InetConnection.h"

namespace brevanto::test {
namespace {

using emulator::Fault;
using emulator::FaultKind;
using emulator::RawReply;

const QByteArray kGetPath = "/cgi-bin/board/client/get_messages.pl";
const QByteArray kPostPath = "/cgi-bin/board/client/post_message.pl";

class InetProxyTest : public InetFixture {
protected:
    // Both paths get fixed replies, so any failure comes from the proxy path rather than the
    // server.
    void SetUp() override
    {
        InetFixture::SetUp();
        emulator.SetRawReply(kGetPath, RawReply{200, "text/plain", "<QNT>3</QNT>", {}});
        emulator.SetRawReply(kPostPath, RawReply{200, "text/plain", "<ID>7</ID>", {}});
    }

    // The proxy name is always loopback, and only the port and the credentials vary between tests.
    void UseProxy(quint16 port, const QString& user, const QString& password)
    {
        settings.ProxyName = QStringLiteral("127.0.0.1");
        settings.ProxyPort = port;
        settings.ProxyUser = user;
        settings.ProxyPassword = password;
    }
};

TEST_F(InetProxyTest, AProxyAskingForCredentialsGetsThemOnTheSecondSend)
{
    // The proxy needs the tinyproxy binary. If it does not start, the assertion prints its log to
    // explain why.
    TinyProxy proxy("user", "pass");
    ASSERT_TRUE(proxy.Running()) << proxy.Log().toStdString();
    UseProxy(proxy.Port(), QStringLiteral("user"), QStringLiteral("pass"));

    EXPECT_EQ(inet.InetGet(emulator.Host(), kGetPath + "?ID=5"), "<QNT>3</QNT>");
    EXPECT_EQ(inet.InetPost(kPostPath, "TEXT=abc"), "<ID>7</ID>");

    EXPECT_TRUE(Texts().empty());
    const auto requests = emulator.Requests();
    // Each call's first send is refused by the proxy with 407 and never forwarded, so only the two
    // repeated sends reach the emulator.
    ASSERT_EQ(requests.size(), 2u) << "the refused sends never reach the server";
    EXPECT_EQ(requests[0].target, kGetPath + "?ID=5");
    EXPECT_TRUE(requests[0].Header("Via").contains("tinyproxy"));
    EXPECT_EQ(requests[1].method, "POST");
    // The repeated post still carries its body and the appended zero byte.
    EXPECT_EQ(requests[1].body, QByteArray("TEXT=abc\0", 9)) << "the resent post carries its body";
    EXPECT_TRUE(requests[1].Header("Via").contains("tinyproxy"));
    EXPECT_TRUE(requests[1].Header("Proxy-Authorization").isEmpty()) << "the proxy keeps the credentials";
}

TEST_F(InetProxyTest, WrongCredentialsEndAfterTheSecondRefusal)
{
    TinyProxy proxy("user", "pass");
    ASSERT_TRUE(proxy.Running()) << proxy.Log().toStdString();
    UseProxy(proxy.Port(), QStringLiteral("user"), QStringLiteral("wrong-secret"));

    EXPECT_TRUE(inet.InetGet(emulator.Host(), kGetPath).isEmpty());
    EXPECT_TRUE(inet.InetPost(kPostPath, "TEXT=abc").isEmpty());

    // Two refusals end each call with one cannot-connect message, so two calls show two messages.
    EXPECT_EQ(Texts(), (std::vector<QString>{kCannotConnect, kCannotConnect}));
    EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Error);
    EXPECT_TRUE(emulator.Requests().empty());
}

// The emulator standing in for a proxy that refuses everything: it records every send.
TEST_F(InetProxyTest, ARefusingProxySeesTwoSendsAndTheCredentialsOnce)
{
    struct Case {
        const char* name;
        QString user;
        QString password;
        QByteArray authorization; // of the second send
    };
    // A user made of blanks counts as empty, so the header carries only the password. With neither
    // a user nor a password, the second send carries no header at all.
    const Case cases[] = {
        {"user and password", QStringLiteral("user"), QStringLiteral("secret"), "Basic dXNlcjpzZWNyZXQ="},
        {"password only", QStringLiteral("  "), QStringLiteral("secret"), "Basic OnNlY3JldA=="},
        {"blank user, no password", QStringLiteral("  "), QString(), ""},
    };
    emulator.InjectFault({}, Fault{FaultKind::Refusal, 407, 0, {}, {}, -1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.ClearRequests();
        ui.ClearBoxes();
        // The emulator's own port is used as the proxy port, so every send it records is a proxy
        // request.
        UseProxy(emulator.Port(), c.user, c.password);

        EXPECT_TRUE(inet.InetGet(QStringLiteral("forum.example:8080"), kGetPath + "?ID=1").isEmpty());

        const auto requests = emulator.Requests();
        ASSERT_EQ(requests.size(), 2u);
        // Through a proxy, the target is the absolute URL with host and port, not the bare path.
        EXPECT_EQ(requests[0].target, "http://forum.example:8080" + kGetPath + "?ID=1");
        EXPECT_TRUE(requests[0].Header("Proxy-Authorization").isEmpty());
        EXPECT_EQ(requests[1].Header("Proxy-Authorization"), c.authorization);
        // Two refused sends still produce only one message per InetGet.
        EXPECT_EQ(Texts(), std::vector<QString>{kCannotConnect});
    }
}

TEST_F(InetProxyTest, EveryRequestOnAConnectionAsksForTheCredentialsAgain)
{
    emulator.InjectFault({}, Fault{FaultKind::Refusal, 407, 0, {}, {}, -1});
    UseProxy(emulator.Port(), QStringLiteral("user"), QStringLiteral("secret"));
    const auto connection = inet.OpenConnection(QStringLiteral("pictures.example"));
    ASSERT_TRUE(connection);

    EXPECT_FALSE(inet.CheckImageContent(*connection, "/a.jpg"));
    EXPECT_FALSE(inet.CheckImageContent(*connection, "/b.jpg"));

    const auto requests = emulator.Requests();
    // Four requests, the first of each pair without credentials, show that a connection does not
    // remember credentials between checks.
    ASSERT_EQ(requests.size(), 4u) << "two sends per request, none with remembered credentials";
    // The absolute target omits port 80.
    EXPECT_EQ(requests[2].target, "http://pictures.example/b.jpg");
    EXPECT_TRUE(requests[2].Header("Proxy-Authorization").isEmpty());
    EXPECT_FALSE(requests[3].Header("Proxy-Authorization").isEmpty());
    EXPECT_TRUE(Texts().empty()) << "the image check shows nothing when refused";
}

TEST_F(InetProxyTest, AProxyWithoutAPortIsNotUsed)
{
    UseProxy(0, QStringLiteral("user"), QStringLiteral("pass"));
    settings.ProxyName = QStringLiteral("proxy.invalid");
    // A port of -1 disables the proxy even though a proxy name and credentials are set.
    settings.ProxyPort = -1;

    EXPECT_EQ(inet.InetGet(emulator.Host(), kGetPath), "<QNT>3</QNT>");

    const auto requests = emulator.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // A direct request names only the path and query, not the absolute URL.
    EXPECT_EQ(requests[0].target, kGetPath) << "asked directly, not in a proxy's form";
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InetProxyTest, AProxyPortOutOfRangeCannotConnect)
{
    UseProxy(0, {}, {});
    // Ports 0 and 65536 lie outside 1 to 65535. Each one fails before any request is sent and
    // shows one message.
    for (const int port : {0, 65536}) {
        settings.ProxyPort = port;
        ui.ClearBoxes();
        EXPECT_TRUE(inet.InetGet(emulator.Host(), kGetPath).isEmpty());
        EXPECT_EQ(Texts(), std::vector<QString>{kCannotConnect});
    }
    EXPECT_TRUE(emulator.Requests().empty());
}

TEST_F(InetProxyTest, TheSystemConfigurationWinsOverTheProxySettings)
{
    TinyProxy proxy("user", "pass");
    ASSERT_TRUE(proxy.Running()) << proxy.Log().toStdString();
    // The proxy fields point at a closed port, so any request that used them would fail.
    UseProxy(ClosedPort(), QStringLiteral("user"), QStringLiteral("pass"));
    settings.UseIESettings = true;

    EXPECT_EQ(inet.InetGet(emulator.Host(), kGetPath), "<QNT>3</QNT>") << "no system proxy: direct";

    // The environment proxy is the running tinyproxy. The second recorded request carries its Via
    // header, which shows the proxy passed it on.
    qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.Port()));
    EXPECT_EQ(inet.InetGet(emulator.Host(), kGetPath), "<QNT>3</QNT>");

    // An environment proxy on a closed port fails with the only message of this test.
    qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(ClosedPort()));
    EXPECT_TRUE(inet.InetGet(emulator.Host(), kGetPath).isEmpty());
    // The environment is cleared again so that the variable cannot affect later tests.
    ClearProxyEnvironment();

    const auto requests = emulator.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].Header("Via").isEmpty());
    EXPECT_TRUE(requests[1].Header("Via").contains("tinyproxy"));
    EXPECT_EQ(Texts(), std::vector<QString>{kCannotConnect});
}

} // namespace
} // namespace brevanto::test
