#pragma once

#include "core/reports/MailLauncher.h"

#include <QString>
#include <QStringList>

namespace brevanto {

// A message with attachments, handed to the member's own mail program through a MailLauncher.
// Every operation returns the mail system's error number, 0 for success; only Logon on a
// desktop without a mail program raises an error. Addressees are plain addresses or a name
// with the address in square brackets ("Support [help@example.org]").
class TEmail final {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 2;
    static constexpr int kLoginFailure = 3;
    static constexpr int kTooManyFiles = 9;
    static constexpr int kTooManyRecipients = 10;
    static constexpr int kAttachmentNotFound = 11;
    static constexpr int kNotSupported = 26;

    explicit TEmail(MailLauncher& launcher) : launcher_(launcher) {}

    QStringList Recipient;
    QStringList CC;
    QStringList Bcc;
    QStringList Attachment; // full paths
    QString Subject;
    QString Text;

    void SetLongText(const QString& text) { Text = text; }

    [[nodiscard]] bool MapiAvail() const { return launcher_.Available(); }

    // Opens the mail connection. Raises an error when no mail program is available.
    int Logon();
    // Hands the message over; logs on first (and off after) when no connection is open.
    int SendMail();
    int Logoff();

    // The address of an addressee entry: the text in square brackets when it has them.
    [[nodiscard]] static QString AddressOf(const QString& entry);
    // The message as a mailto: address, every field percent-encoded as UTF-8, line breaks as
    // CR LF: xdg-email passes such an address on untouched, while the texts it encodes itself pass
    // through its shell's echo, which cuts a text at a backslash escape such as "\c".
    [[nodiscard]] QString MailtoUri() const;
    // The launcher's arguments for this message: the attachments, then the mailto: address.
    [[nodiscard]] QStringList LaunchArguments() const;

private:
    MailLauncher& launcher_;
    bool loggedOn_ = false;
};

} // namespace brevanto
