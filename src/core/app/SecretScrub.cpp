/*
 * Collects the configured passwords and masks them, and any password-like key's value, in a text
 * with one fixed mask.
 */
#include "core/app/SecretScrub.h"

#include "core/app/ClientSettings.h"
#include "core/app/Scramble.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace brevanto {

QString SecretMask()
{
    return QStringLiteral("*****");
}

// Empty passwords are left out of the list.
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
        if (secret.isEmpty())
            continue;
        // Each secret is searched in three forms: as typed, percent-encoded as in a URL, and as
        // ScrambleText gives it.
        forms << secret << QString::fromLatin1(QUrl::toPercentEncoding(secret)) << ScrambleText(secret);
    }
    // Longest first, so that a secret inside another is not masked half.
    std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // removeDuplicates keeps the first copy of each form, so the longest-first order survives.
    forms.removeDuplicates();

    QString scrubbed = text;
    for (const QString& form : std::as_const(forms))
        scrubbed.replace(form, SecretMask());
    // Also masks a value after password, passwd, pwd or isc_password followed by '=' or ':', up to
    // a blank, ';', '&' or ','. The key and separator are kept, so "user=a;pwd=x1" becomes
    // "user=a;pwd=*****" even when x1 is not in the list.
    static const QRegularExpression entry(QStringLiteral("\\b(password|passwd|pwd|isc_password)(\\s*[=:]\\s*)[^\\s;&,]+"),
                                          QRegularExpression::CaseInsensitiveOption);
    scrubbed.replace(entry, QStringLiteral("\\1\\2") + SecretMask());
    return scrubbed;
}

} // namespace brevanto
