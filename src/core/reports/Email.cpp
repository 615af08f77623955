#include "core/reports/Email.h"

#include "core/errors/Error.h"

#include <QFileInfo>

namespace brevanto {
namespace {

constexpr qsizetype kMostEntries = 89478486;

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

QStringList TEmail::LaunchArguments() const
{
    QStringList arguments{QStringLiteral("--utf8")};
    const auto add = [&arguments](const QString& option, const QStringList& entries) {
        for (const QString& entry : entries) {
            if (!AddressOf(entry).isEmpty())
                arguments << option << AddressOf(entry);
        }
    };
    add(QStringLiteral("--cc"), CC);
    add(QStringLiteral("--bcc"), Bcc);
    arguments << QStringLiteral("--subject") << Subject << QStringLiteral("--body") << Text;
    for (const QString& file : Attachment)
        arguments << QStringLiteral("--attach") << file;
    for (const QString& entry : Recipient) {
        if (!AddressOf(entry).isEmpty())
            arguments << AddressOf(entry);
    }
    return arguments;
}

int TEmail::SendMail()
{
    if (Recipient.size() + CC.size() + Bcc.size() >= kMostEntries)
        return kTooManyRecipients;
    if (Attachment.size() >= kMostEntries)
        return kTooManyFiles;
    const bool ownLogon = !loggedOn_;
    if (ownLogon && (!MapiAvail() || Logon() != kSuccess))
        return kLoginFailure;
    int result = kSuccess;
    for (const QString& file : Attachment) {
        if (!QFileInfo(file).isFile())
            result = kAttachmentNotFound;
    }
    if (result == kSuccess)
        result = ErrorNumber(launcher_.Launch(LaunchArguments()));
    if (ownLogon)
        Logoff();
    return result;
}

} // namespace brevanto
