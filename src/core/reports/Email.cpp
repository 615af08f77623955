/*
 * TEmail builds a mailto: address from its addressees, subject and body, puts it after the
 * attachments in an xdg-email style argument list and hands that to the MailLauncher it was given.
 * SendMail checks the counts, logs on when no connection is open, checks the attachments,
 * launches, then logs off again only if it logged on itself. The logon state is a flag; Logon only
 * checks that a mail program is available.
 */
#include "core/reports/Email.h"

#include "core/errors/Error.h"

#include <QFileInfo>
#include <QUrl>

namespace brevanto {
namespace {

constexpr qsizetype kMostEntries = 89478486;

// BadArguments and Failed both come out as the general kFailure.
int ErrorNumber(MailLauncher::Outcome outcome)
{
    switch (outcome) {
    case MailLauncher::Outcome::Handed:
        return TEmail::kSuccess;
    case MailLauncher::Outcome::NoMailProgram:
        return TEmail::kNotSupported;
    case MailLauncher::Outcome::MissingFile:
        return TEmail::kAttachmentNotFound;
    case MailLauncher::Outcome::BadArguments:
    case MailLauncher::Outcome::Failed:
        break;
    }
    return TEmail::kFailure;
}

} // namespace

QString TEmail::AddressOf(const QString& entry)
{
    const qsizetype open = entry.indexOf(u'[');
    const qsizetype close = entry.indexOf(u']', open + 1);
    if (open >= 0 && close > open)
        return entry.mid(open + 1, close - open - 1).trimmed();
    return entry.trimmed();
}

int TEmail::Logon()
{
    if (!MapiAvail())
        throw Error(QStringLiteral("MAPI services are not available on this system"));
    loggedOn_ = true;
    return kSuccess;
}

int TEmail::Logoff()
{
    loggedOn_ = false;
    return kSuccess;
}

QString TEmail::MailtoUri() const
{
    // Entries whose address is empty are dropped, and '@' stays unencoded in each address that
    // remains.
    const auto addresses = [](const QStringList& entries) {
        QStringList encoded;
        for (const QString& entry : entries) {
            if (!AddressOf(entry).isEmpty())
                encoded << QString::fromLatin1(QUrl::toPercentEncoding(AddressOf(entry), "@"));
        }
        return encoded.join(u',');
    };
    QStringList fields;
    const auto field = [&fields](const char* name, const QString& value) {
        fields << QString::fromLatin1(name) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    // Cc and bcc appear only when they hold an address, while subject and body are always written,
    // even when empty.
    if (const QString cc = addresses(CC); !cc.isEmpty())
        fields << QStringLiteral("cc=") + cc;
    if (const QString bcc = addresses(Bcc); !bcc.isEmpty())
        fields << QStringLiteral("bcc=") + bcc;
    field("subject", Subject);
    QString body = Text;
    // CR LF is first folded to LF so that every line break ends as exactly one CR LF: "a\r\nb\nc"
    // becomes "a\r\nb\r\nc".
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    field("body", body);
    return QStringLiteral("mailto:") + addresses(Recipient) + u'?' + fields.join(u'&');
}

QStringList TEmail::LaunchArguments() const
{
    // --utf8 covers the attachments' paths, the only texts xdg-email still encodes itself.
    QStringList arguments{QStringLiteral("--utf8")};
    for (const QString& file : Attachment)
        arguments << QStringLiteral("--attach") << file;
    arguments << MailtoUri();
    return arguments;
}

int TEmail::SendMail()
{
    // The limits are checked before any logon, so a message over them never reaches the launcher.
    if (Recipient.size() + CC.size() + Bcc.size() >= kMostEntries)
        return kTooManyRecipients;
    if (Attachment.size() >= kMostEntries)
        return kTooManyFiles;
    const bool ownLogon = !loggedOn_;
    if (ownLogon && (!MapiAvail() || Logon() != kSuccess))
        return kLoginFailure;
    int result = kSuccess;
    // Any attachment that is not an existing file stops the launch and yields kAttachmentNotFound.
    for (const QString& file : Attachment) {
        if (!QFileInfo(file).isFile())
            result = kAttachmentNotFound;
    }
    // With XdgEmailLauncher, Handed only means xdg-email started, so kSuccess here does not mean
    // the mail was sent.
    if (result == kSuccess)
        result = ErrorNumber(launcher_.Launch(LaunchArguments()));
    if (ownLogon)
        Logoff();
    return result;
}

} // namespace brevanto
