#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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

// xdg-email, found on PATH, started with an argument list and left to run: some mail programs
// keep it until their compose window closes, and the window must not wait for that. Launch tells
// whether it started (Handed); how it ended reaches the ending callback later, from the event loop.
class XdgEmailLauncher final : public MailLauncher {
public:
    using Ending = std::function<void(Outcome)>;

    XdgEmailLauncher();
    ~XdgEmailLauncher() override;
    XdgEmailLauncher(const XdgEmailLauncher&) = delete;
    XdgEmailLauncher& operator=(const XdgEmailLauncher&) = delete;

    [[nodiscard]] bool Available() const override;
    Outcome Launch(const QStringList& arguments) override;
    // Called once for each launch when xdg-email ends, never after this launcher is gone.
    void SetEnding(Ending ending) { *ending_ = std::move(ending); }

    // What xdg-email's exit code means.
    [[nodiscard]] static Outcome OutcomeOfExitCode(int exitCode);

private:
    std::shared_ptr<Ending> ending_;
};

} // namespace brevanto
