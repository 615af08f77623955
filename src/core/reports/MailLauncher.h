#pragma once

#include <QString>
#include <QStringList>

namespace brevanto {

// Hands a message to the desktop's mail program. The real form starts xdg-email; tests put a
// recording form in its place.
class MailLauncher {
public:
    // The launcher's outcome for one message.
    enum class Outcome {
        Handed,        // the mail program has the message
        NoMailProgram, // no mail program (or no launcher) on this desktop
        BadArguments,  // the launcher refused its arguments
        MissingFile,   // an attachment could not be read
        Failed,        // the mail program failed
    };

    virtual ~MailLauncher() = default;

    // Whether a mail program can be reached at all.
    [[nodiscard]] virtual bool Available() const = 0;
    // Hands one message over; arguments as xdg-email takes them, never through a shell.
    virtual Outcome Launch(const QStringList& arguments) = 0;
};

// xdg-email, found on PATH, started with an argument list. It returns once the mail program has
// the message; a mail program that keeps xdg-email waiting past a bound counts as handed.
class XdgEmailLauncher final : public MailLauncher {
public:
    [[nodiscard]] bool Available() const override;
    Outcome Launch(const QStringList& arguments) override;

    // What xdg-email's exit code means.
    [[nodiscard]] static Outcome OutcomeOfExitCode(int exitCode);
};

} // namespace brevanto
