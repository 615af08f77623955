#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

namespace brevanto {

// What the client's command line asks for, decided before anything is made: a request for help
// or the version, a mistake, or no screen to show the window on all end the process at once.
struct ClientCommandLine final {
    enum class Action { Start, Help, Version, Mistake, NoDisplay };
    Action Do = Action::Start;
    QString Text;     // what to print: to standard output for help and version, else to standard error
    int ExitCode = 0; // the process's status when it ends at once
};

// arguments: the program's own first. The environment tells whether a display can be reached.
[[nodiscard]] ClientCommandLine ReadClientCommandLine(const QStringList& arguments,
                                                     const QProcessEnvironment& environment);

// The program's first step: prints what the command line asks for and gives the status to end
// with, or nothing when the window is to be made. When it is, a display that cannot be reached is
// told in the same single line instead of the platform plugin's messages.
[[nodiscard]] std::optional<int> AnswerClientCommandLine(int argc, char** argv);

} // namespace brevanto
