#include "core/reports/Email.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brevanto;

namespace {

class Recording final : public MailLauncher {
public:
    bool available = true;
    Outcome outcome = Outcome::Handed;
    std::vector<QStringList> launches;

    [[nodiscard]] bool Available() const override { return available; }
    Outcome Launch(const QStringList& arguments) override
    {
        launches.push_back(arguments);
        return outcome;
    }
};

TEST(MailHandOff, TheMessageBecomesXdgEmailArguments)
{
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("0,5.jpg"));
    QFile(shot).open(QIODevice::WriteOnly);
    Recording launcher;
    TEmail mail(launcher);
    mail.Recipient = {QStringLiteral("Makers [bugs@example.org]")};
    mail.CC = {QStringLiteral("copy@example.org")};
    mail.Subject = QStringLiteral("Тема");
    mail.SetLongText(QStringLiteral("line 1\nline 2"));
    mail.Attachment = {shot};
    ASSERT_EQ(mail.SendMail(), TEmail::kSuccess);
    ASSERT_EQ(launcher.launches.size(), 1U);
    EXPECT_EQ(launcher.launches[0],
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--cc"), QStringLiteral("copy@example.org"),
                           QStringLiteral("--subject"), QStringLiteral("Тема"), QStringLiteral("--body"),
                           QStringLiteral("line 1\nline 2"), QStringLiteral("--attach"), shot,
                           QStringLiteral("bugs@example.org")}));
}

TEST(MailHandOff, OutcomesBecomeTheMailSystemsErrorNumbers)
{
    const struct {
        const char* name;
        bool available;
        MailLauncher::Outcome outcome;
        bool missingAttachment;
        int result;
        std::size_t launches;
    } cases[] = {
        {"handed", true, MailLauncher::Outcome::Handed, false, TEmail::kSuccess, 1},
        {"mail program failed", true, MailLauncher::Outcome::Failed, false, TEmail::kFailure, 1},
        {"no mail program behind xdg-email", true, MailLauncher::Outcome::NoMailProgram, false, TEmail::kNotSupported, 1},
        {"attachment gone", true, MailLauncher::Outcome::Handed, true, TEmail::kAttachmentNotFound, 0},
        {"no launcher", false, MailLauncher::Outcome::Handed, false, TEmail::kLoginFailure, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("shot.jpg"));
        if (!c.missingAttachment)
            QFile(file).open(QIODevice::WriteOnly);
        Recording launcher;
        launcher.available = c.available;
        launcher.outcome = c.outcome;
        TEmail mail(launcher);
        mail.Recipient = {QStringLiteral("bugs@example.org")};
        mail.Attachment = {file};
        EXPECT_EQ(mail.SendMail(), c.result);
        EXPECT_EQ(launcher.launches.size(), c.launches);
    }
}

TEST(MailHandOff, WithoutXdgEmailOnThePathLogonFails)
{
    QTemporaryDir emptyBin;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyBin.path()));
    XdgEmailLauncher launcher;
    TEmail mail(launcher);
    const bool available = mail.MapiAvail();
    const MailLauncher::Outcome outcome = launcher.Launch({QStringLiteral("--utf8"), QStringLiteral("a@example.org")});
    bool refused = false;
    try {
        mail.Logon();
    } catch (const std::exception&) {
        refused = true;
    }
    qputenv("PATH", path);
    EXPECT_FALSE(available);
    EXPECT_EQ(outcome, MailLauncher::Outcome::NoMailProgram);
    EXPECT_TRUE(refused);
}

} // namespace
