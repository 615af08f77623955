/*
 * Tests how TEmail hands a message to the desktop mail program through a MailLauncher. SendMail
 * turns recipients, copies, subject, body and attachments into xdg-email arguments that end in a
 * percent-encoded mailto URL, and maps the launcher's outcome to mail error numbers. A missing
 * attachment or an unavailable launcher stops it before any launch. XdgEmailLauncher also runs
 * against the system's xdg-email with a shell script as the mail program. A named pipe holds that
 * script, so the test can show that the send returns at once and the outcome arrives later through
 * the ending callback.
 */
#include "core/reports/Email.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brevanto;

namespace {

// Records every argument list and returns a preset outcome. Tests can see exactly what SendMail
// passes to the launcher without starting any process.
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
    const QString shot = dir.filePath(QStringLiteral("0.5.jpg"));
    QFile(shot).open(QIODevice::WriteOnly);
    Recording launcher;
    TEmail mail(launcher);
    // Only the address inside the brackets goes into the mailto URL; the display name is dropped.
    mail.Recipient = {QStringLiteral("Makers [bugs@example.org]")};
    mail.CC = {QStringLiteral("copy@example.org")};
    mail.Subject = QStringLiteral("Тема & 100%");
    mail.SetLongText(QStringLiteral("line 1\nline 2"));
    mail.Attachment = {shot};
    ASSERT_EQ(mail.SendMail(), TEmail::kSuccess);
    ASSERT_EQ(launcher.launches.size(), 1U);
    // The subject and body are UTF-8 and percent-encoded, with & and % escaped so they cannot end
    // or break a field. The body's LF line ends become CRLF, and --utf8 always comes first.
    EXPECT_EQ(launcher.launches[0],
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--attach"), shot,
                           QStringLiteral("mailto:bugs@example.org?cc=copy@example.org"
                                          "&subject=%D0%A2%D0%B5%D0%BC%D0%B0%20%26%20100%25"
                                          "&body=line%201%0D%0Aline%202")}));
}

// Debian's own xdg-email hands the message to a stand-in mail program (named by MAILER, found on
// PATH) that writes down the address it was given and waits until the test lets it end.
class RealXdgEmail : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty());
        // A missing xdg-email stops the test here. The gate is a FIFO the script blocks on while
        // reading, which keeps the mail program running until Release writes an exit code.
        ASSERT_EQ(mkfifo(QFile::encodeName(Gate()).constData(), 0600), 0);
        QFile mailer(dir.filePath(QStringLiteral("stand-in-mailer")));
        ASSERT_TRUE(mailer.open(QIODevice::WriteOnly));
        // The script writes its first argument, the mailto URL, to the record file, then exits
        // with the code it reads from the gate.
        mailer.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$MAIL_RECORD\"\nread answer < \"$MAIL_GATE\"\nexit \"$answer\"\n");
        mailer.close();
        mailer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // PATH, MAILER and BROWSER are saved for TearDown. PATH is narrowed to the temporary
        // folder and the system bin folders, so the script is found under its name.
        saved = {{"PATH", qgetenv("PATH")}, {"MAILER", qgetenv("MAILER")}, {"BROWSER", qgetenv("BROWSER")}};
        qputenv("PATH", QFile::encodeName(dir.path()) + ":/usr/bin:/bin");
        qputenv("MAILER", "stand-in-mailer");
        qputenv("MAIL_RECORD", QFile::encodeName(Record()));
        qputenv("MAIL_GATE", QFile::encodeName(Gate()));
        // The ending callback stores how the launch ended and quits the event loop that Release
        // may be waiting in.
        launcher.SetEnding([this](MailLauncher::Outcome outcome) {
            ended = outcome;
            loop.quit();
        });
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved)
            qputenv(name, value);
    }

    [[nodiscard]] QString Record() const { return dir.filePath(QStringLiteral("received")); }
    [[nodiscard]] QString Gate() const { return dir.filePath(QStringLiteral("gate")); }

    // Lets the stand-in end with the exit code and waits for the launcher to tell how it ended.
    // The gate is held open for reading and writing until then: that open never waits for the
    // stand-in, and the line stays in the gate until the stand-in reads it.
    MailLauncher::Outcome Release(const char* exitCode)
    {
        const int gate = open(QFile::encodeName(Gate()).constData(), O_RDWR);
        EXPECT_GE(gate, 0);
        const std::string line = std::string(exitCode) + "\n";
        EXPECT_EQ(write(gate, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        // If the outcome has already arrived the loop is not entered. Otherwise exec returns once
        // the callback quits it.
        if (!ended)
            loop.exec();
        close(gate);
        return ended.value_or(MailLauncher::Outcome::Failed);
    }

    QTemporaryDir dir;
    std::vector<std::pair<const char*, QByteArray>> saved;
    // One launcher serves the whole test, so the looped cases reuse it and reset ended between
    // them.
    XdgEmailLauncher launcher;
    std::optional<MailLauncher::Outcome> ended;
    QEventLoop loop;
};

// The body arrives whole, whatever the characters a shell would read as its own.
TEST_F(RealXdgEmail, TheBodyArrivesWhole)
{
    // Backslashes, quotes, dollar signs, backticks, escapes and percent signs are what a shell or
    // a URL would alter. The body and the subject must come back exactly.
    const QString body = QStringLiteral(
        "Path: C:\\cache\\new\\x.jpg\n\"quoted\" 'single' $HOME ${PATH} `date` \\n \\c %41 & ; |\n"
        "Русский текст, строка 3\n");
    const QString shot = dir.filePath(QStringLiteral("0.512.jpg"));
    QFile(shot).open(QIODevice::WriteOnly);
    TEmail mail(launcher);
    mail.Recipient = {QStringLiteral("bugs@example.org")};
    mail.Subject = QStringLiteral("Lunoskar Client:  автоотчет об ошибке! $1 \\c");
    mail.SetLongText(body);
    mail.Attachment = {shot};

    ASSERT_EQ(mail.SendMail(), TEmail::kSuccess);
    EXPECT_EQ(Release("0"), MailLauncher::Outcome::Handed);

    QFile record(Record());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QUrl received(QString::fromUtf8(record.readAll()));
    EXPECT_EQ(received.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(received.path(), QStringLiteral("bugs@example.org"));
    const QUrlQuery fields(received);
    // The body in the URL has CRLF line ends, so they are turned back to LF before comparing. The
    // attachment comes back as its canonical path.
    EXPECT_EQ(fields.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              body);
    EXPECT_EQ(fields.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), mail.Subject);
    EXPECT_EQ(fields.queryItemValue(QStringLiteral("attach"), QUrl::FullyDecoded), QFileInfo(shot).canonicalFilePath());
}

// The window never waits for the mail program: the hand-off returns while it still runs, and how
// it ended comes later.
TEST_F(RealXdgEmail, TheHandOffReturnsWhileTheMailProgramRunsAndItsEndComesLater)
{
    const struct {
        const char* name;
        const char* exitCode;
        MailLauncher::Outcome outcome;
    } cases[] = {
        {"the mail program took the message", "0", MailLauncher::Outcome::Handed},
        {"the mail program failed", "1", MailLauncher::Outcome::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ended.reset();
        TEmail mail(launcher);
        mail.Recipient = {QStringLiteral("bugs@example.org")};
        mail.SetLongText(QStringLiteral("report"));
        ASSERT_EQ(mail.SendMail(), TEmail::kSuccess);
        // This is checked right after SendMail, before the gate is released. An outcome here would
        // mean the send waited for the mail program.
        EXPECT_FALSE(ended.has_value()) << "the mail program is still waiting at its gate";
        EXPECT_EQ(Release(c.exitCode), c.outcome);
    }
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
        // A missing attachment and an unavailable launcher are caught before launching, as the
        // zero launch counts show. The other cases return the outcome of their single launch.
        EXPECT_EQ(mail.SendMail(), c.result);
        EXPECT_EQ(launcher.launches.size(), c.launches);
    }
}

TEST(MailHandOff, WithoutXdgEmailOnThePathLogonFails)
{
    QTemporaryDir emptyBin;
    const QByteArray path = qgetenv("PATH");
    // With PATH pointing at an empty folder, the launcher is unavailable and a direct launch
    // reports NoMailProgram rather than Failed. PATH is restored right after these calls, before
    // any check.
    qputenv("PATH", QFile::encodeName(emptyBin.path()));
    XdgEmailLauncher launcher;
    TEmail mail(launcher);
    const bool available = mail.MapiAvail();
    const MailLauncher::Outcome outcome = launcher.Launch({QStringLiteral("--utf8"), QStringLiteral("a@example.org")});
    bool refused = false;
    try {
        // Logon has to throw when no mail program can be found. Any std::exception counts as that
        // refusal.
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
