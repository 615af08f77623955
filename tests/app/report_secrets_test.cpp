/*
 * Checks that ReportSecrets gathers the passwords held in a ClientSettings and that ScrubSecrets
 * replaces each of them in a report text with SecretMask(). The cases cover the forms a password
 * takes on its way out: plain, percent-encoded, scrambled as in the settings file, and the
 * program's own Windows-1251 form encoding read back as text. They also cover values after
 * password keys that match no stored secret. Text with no secret must come back unchanged, and a
 * short password is masked only where it stands as a value.
 */
#include "core/settings/ClientSettings.h"
#include "core/net/InetUrlText.h"
#include "core/reports/SecretScrub.h"
#include "core/settings/Scramble.h"
#include "core/text/Windows1251.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace brevanto;

namespace {

TEST(ReportSecrets, EveryPasswordIsMaskedInEveryFormItTravelsIn)
{
    ClientSettings settings;
    // The blank and the ampersand make the percent-encoded form differ from the plain one, so that
    // case checks a spelling that plain matching would miss.
    settings.Password = QStringLiteral("pa ss&word");
    settings.ProxyPassword = QStringLiteral("пароль");
    // Computed once and shared by all cases; the last two secrets are in no setting, so they pass
    // only if values after password-like keys are masked whatever the list holds.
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
        // Requiring the mask as well means a scrub that just deleted the secret would fail.
        EXPECT_TRUE(scrubbed.contains(SecretMask()));
    }
}

TEST(ReportSecrets, TextWithoutSecretsStaysAsItIs)
{
    ClientSettings settings;
    settings.Password.clear();
    // DBPassword has a default value, so it is cleared too; with both empty, ReportSecrets must
    // return nothing.
    settings.DBPassword.clear();
    // The word Password followed by a blank, not by an equals sign, must not be taken as a key
    // whose value gets masked.
    const QString text = QStringLiteral("Message= unique key violation\nPassword policy: none");
    EXPECT_TRUE(ReportSecrets(settings).isEmpty());
    EXPECT_EQ(ScrubSecrets(text, ReportSecrets(settings)), text);
}

// The password as the program itself sends it: its own form encoding over Windows-1251, under
// either key of the requests, read back by whatever turned the bytes into text. A short password
// is masked where it stands as a value, never inside a date or a time.
TEST(ReportSecrets, TheRequestsOwnFormsAreMaskedAndAShortPasswordOnlyAsAValue)
{
    const QString dotted = QStringLiteral("pa ss.word");
    const QString cyrillic = QStringLiteral("пароль 1");
    // The bytes as sent; the three Cyrillic cases below read them back as Windows-1251, as Latin-1
    // and percent-escaped.
    const QByteArray cyrillicSent = UrlEncode(cyrillic);
    const struct {
        const char* name;
        QString password;
        QString text;
        QString expected;
    } cases[] = {
        {"blank as plus, dot escaped", dotted, QStringLiteral("server said: ") + QString::fromLatin1(UrlEncode(dotted)),
         QStringLiteral("server said: *****")},
        {"under PASS= in a download query", dotted,
         QStringLiteral("get_messages.pl?ID=7&USER=me&PASS=") + QString::fromLatin1(UrlEncode(dotted)) + QStringLiteral("&BMID=0"),
         QStringLiteral("get_messages.pl?ID=7&USER=me&PASS=*****&BMID=0")},
        {"PASS= masks any value", QStringLiteral("current"), QStringLiteral("MSG_ID=5&USER=me&PASS=old+one"),
         QStringLiteral("MSG_ID=5&USER=me&PASS=*****")},
        {"raw Windows-1251 bytes read as Windows-1251", cyrillic,
         QStringLiteral("echo ") + win1251::Decode(cyrillicSent) + QStringLiteral(" end"), QStringLiteral("echo ***** end")},
        {"raw Windows-1251 bytes read as Latin-1", cyrillic,
         QStringLiteral("echo ") + QString::fromLatin1(cyrillicSent) + QStringLiteral(" end"), QStringLiteral("echo ***** end")},
        {"raw bytes escaped in a request line", cyrillic,
         QStringLiteral("GET /x.pl?A=") + QString::fromLatin1(cyrillicSent.toPercentEncoding("+%")),
         QStringLiteral("GET /x.pl?A=*****")},
        {"short: a date and a time stay", QStringLiteral("12"), QStringLiteral("Date= 12.12.05\nTime= 10:12:05"),
         QStringLiteral("Date= 12.12.05\nTime= 10:12:05")},
        {"short: a value in a body", QStringLiteral("12"), QStringLiteral("USER=me&PASSWORD=12&ID=5"),
         QStringLiteral("USER=me&PASSWORD=*****&ID=5")},
        {"short: a value in a message", QStringLiteral("12"), QStringLiteral("login 12 refused, try 123"),
         QStringLiteral("login ***** refused, try 123")},
    };
    // Each case passes only its own password; the mask is the same five stars whatever the
    // password's length, and in the last case 12 is masked while 123 is not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrubSecrets(c.text, {c.password}).toStdString(), c.expected.toStdString());
    }
}

} // namespace
