#include "core/app/ClientSettings.h"
#include "core/app/Scramble.h"
#include "core/app/SecretScrub.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace brevanto;

namespace {

TEST(ReportSecrets, EveryPasswordIsMaskedInEveryFormItTravelsIn)
{
    ClientSettings settings;
    settings.Password = QStringLiteral("pa ss&word");
    settings.ProxyPassword = QStringLiteral("пароль");
    const QStringList secrets = ReportSecrets(settings);
    const struct {
        const char* name;
        QString text;
        QString secret;
    } cases[] = {
        {"plain", QStringLiteral("login failed: pa ss&word"), settings.Password},
        {"percent-encoded", QStringLiteral("GET /x.pl?PASSWORD=") + QString::fromLatin1(QUrl::toPercentEncoding(settings.Password)),
         QString::fromLatin1(QUrl::toPercentEncoding(settings.Password))},
        {"scrambled", QStringLiteral("Password=") + ScrambleText(settings.Password), ScrambleText(settings.Password)},
        {"proxy, Cyrillic", QStringLiteral("proxy said пароль"), settings.ProxyPassword},
        {"database default", QStringLiteral("attach with ") + settings.DBPassword, settings.DBPassword},
        {"any connection string", QStringLiteral("server=db;user=SYSDBA;password=other1;role=x"), QStringLiteral("other1")},
        {"any query", QStringLiteral("?login=me&pwd=guess42&x=1"), QStringLiteral("guess42")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString scrubbed = ScrubSecrets(c.text, secrets);
        EXPECT_FALSE(scrubbed.contains(c.secret)) << qPrintable(scrubbed);
        EXPECT_TRUE(scrubbed.contains(SecretMask()));
    }
}

TEST(ReportSecrets, TextWithoutSecretsStaysAsItIs)
{
    ClientSettings settings;
    settings.Password.clear();
    settings.DBPassword.clear();
    const QString text = QStringLiteral("Message= unique key violation\nPassword policy: none");
    EXPECT_TRUE(ReportSecrets(settings).isEmpty());
    EXPECT_EQ(ScrubSecrets(text, ReportSecrets(settings)), text);
}

} // namespace
