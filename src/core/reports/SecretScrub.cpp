#include "core/reports/SecretScrub.h"

#include "core/settings/ClientSettings.h"
#include "core/settings/Scramble.h"
#include "core/text/FormEncoding.h"
#include "core/text/Windows1251.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace brevanto {
namespace {

// A secret this long does not turn up by chance: it is masked wherever it stands. A shorter one
// ("12") is masked only as a whole value, not inside a date or a number.
constexpr qsizetype kMaskedAnywhereLength = 8;

// What separates one value from the next in requests, reports, connection strings and messages.
// Dots, colons, slashes and dashes join the parts of one value (a date, a time, a path).
bool EndsValue(QChar ch)
{
    static const QString separators = QStringLiteral("=&;,'\"()[]<>@?|");
    return ch.isSpace() || separators.contains(ch);
}

bool StandsAsValue(const QString& text, qsizetype from, qsizetype size)
{
    return (from == 0 || EndsValue(text.at(from - 1)))
        && (from + size == text.size() || EndsValue(text.at(from + size)));
}

void Mask(QString& text, const QString& form)
{
    const bool anywhere = form.size() >= kMaskedAnywhereLength;
    for (qsizetype at = text.indexOf(form); at >= 0; at = text.indexOf(form, at)) {
        if (anywhere || StandsAsValue(text, at, form.size())) {
            text.replace(at, form.size(), SecretMask());
            at += SecretMask().size();
        } else {
            at += 1;
        }
    }
}

// The forms a secret travels in: as it is, percent-encoded over UTF-8, scrambled in the settings
// file, and in the program's own form encoding over Windows-1251 — read back as Windows-1251 or as
// Latin-1 bytes, or with its Cyrillic bytes escaped as a request line carries them.
QStringList FormsOf(const QString& secret)
{
    QStringList forms{secret, QString::fromLatin1(QUrl::toPercentEncoding(secret)), ScrambleText(secret)};
    if (const std::optional<QByteArray> bytes = win1251::Encode(secret)) {
        const QByteArray encoded = win1251::FormEncode(*bytes);
        forms << win1251::Decode(encoded) << QString::fromLatin1(encoded)
              << QString::fromLatin1(encoded.toPercentEncoding("+%"));
    }
    return forms;
}

} // namespace

QString SecretMask()
{
    return QStringLiteral("*****");
}

QStringList ReportSecrets(const ClientSettings& settings)
{
    QStringList secrets;
    for (const QString& secret : {settings.Password, settings.ProxyPassword, settings.DBPassword}) {
        if (!secret.isEmpty())
            secrets << secret;
    }
    return secrets;
}

QString ScrubSecrets(const QString& text, const QStringList& secrets)
{
    QStringList forms;
    for (const QString& secret : secrets) {
        if (!secret.isEmpty())
            forms << FormsOf(secret);
    }
    // Longest first, so that a secret inside another is not masked half.
    std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    forms.removeDuplicates();

    QString scrubbed = text;
    for (const QString& form : std::as_const(forms))
        Mask(scrubbed, form);
    static const QRegularExpression entry(
        QStringLiteral("\\b(password|passwd|pass|pwd|isc_password)(\\s*[=:]\\s*)[^\\s;&,]+"),
        QRegularExpression::CaseInsensitiveOption);
    scrubbed.replace(entry, QStringLiteral("\\1\\2") + SecretMask());
    return scrubbed;
}

} // namespace brevanto
