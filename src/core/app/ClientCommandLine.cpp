/*
 * Decides from the arguments and the environment whether the client starts, or prints help, the
 * version, a mistake or a no-display line and gives the status to end with. ReadClientCommandLine
 * works on lists it is given, while AnswerClientCommandLine feeds it the real argv and environment
 * and does the printing. Only when starting is a message handler installed, which turns the
 * platform plugin's failure to reach a display into one line and status 1.
 */
#include "core/app/ClientCommandLine.h"

#include "core/app/AppInfo.h"

#include <QCommandLineParser>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brevanto {
namespace {

// The same statuses the usage text promises: 1 when the program cannot start, 2 for a bad command
// line.
constexpr int kNoDisplayStatus = 1;
constexpr int kMistakeStatus = 2;

QString Usage()
{
    return QStringLiteral(
        "usage: brevanto-client [--help] [--version]\n"
        "Brevanto Client (Бреванто — клиент форума): reads and writes the forum offline, from a local copy\n"
        "kept in ~/.local/share/BrevantoClient/auto.gdb, or in the folder the settings file names.\n"
        "  -h, --help     show this help and end\n"
        "  -v, --version  show the version and end\n"
        "Without options it opens the window; a first start makes an empty database first.\n"
        "Exit status: 0 when the window was closed normally, 1 when the program could not start\n"
        "(no display, no database), 2 for a bad command line.\n");
}

QString NoDisplayLine(const QString& display)
{
    // An empty name means no display variable was set at all; otherwise the named display refused
    // the connection.
    if (display.isEmpty())
        return QStringLiteral("brevanto-client: нет графического дисплея, окно открыть негде / "
                              "no graphical display (DISPLAY and WAYLAND_DISPLAY are not set), "
                              "the window cannot open");
    return QStringLiteral("brevanto-client: нет доступа к дисплею %1, окно открыть негде / "
                          "cannot connect to display %1, the window cannot open")
        .arg(display);
}

void Print(FILE* stream, const QString& text)
{
    // Written in the local 8-bit encoding with a newline added when missing, and flushed at once
    // because the handler may end the process with _Exit, which flushes nothing.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    if (!text.endsWith(u'\n'))
        std::fputc('\n', stream);
    std::fflush(stream);
}

// The platform plugin's own complaint about a display it cannot reach is two messages and an
// abort; they become the program's one line.
QtMessageHandler previousHandler = nullptr;
// Set by the first refusal and never cleared, so every later plugin message is judged by it.
bool displayRefused = false;

void DisplayFailureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool xcb = context.category != nullptr && std::strcmp(context.category, "qt.qpa.xcb") == 0;
    // The xcb plugin's refusal is swallowed and only remembered; nothing is printed for it.
    if (xcb && message.startsWith(QStringLiteral("could not connect to display"))) {
        displayRefused = true;
        return;
    }
    if (displayRefused) {
        // The fatal message that follows is where the plugin would abort; the program prints its
        // own line, naming DISPLAY, and ends with status 1 instead.
        if (type == QtFatalMsg) {
            Print(stderr, NoDisplayLine(qEnvironmentVariable("DISPLAY")));
            std::_Exit(kNoDisplayStatus);
        }
        // Other platform plugin messages after a refusal are dropped so that only the one line
        // shows; other categories still pass on.
        if (context.category != nullptr && std::strncmp(context.category, "qt.qpa.", 7) == 0)
            return;
    }
    // Everything else goes to the handler installed before this one, or is printed in Qt's format
    // when there was none.
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
        return;
    }
    Print(stderr, qFormatLogMessage(type, context, message));
}

} // namespace

ClientCommandLine ReadClientCommandLine(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);

    const QString seeHelp = QStringLiteral(" See brevanto-client --help.");
    // An unknown option fails here; the line is Qt's error text between the program's prefix and
    // the hint to see --help, with status 2.
    if (!parser.parse(arguments))
        return {ClientCommandLine::Action::Mistake, QStringLiteral("brevanto-client: ") + parser.errorText() + seeHelp,
                kMistakeStatus};
    // Any bare word is a mistake too; only the first one is named.
    if (!parser.positionalArguments().isEmpty())
        return {ClientCommandLine::Action::Mistake,
                QStringLiteral("brevanto-client: unexpected argument '%1'.").arg(parser.positionalArguments().first())
                    + seeHelp,
                kMistakeStatus};
    // Help is checked before version, so asking for both prints only the help.
    if (parser.isSet(help))
        return {ClientCommandLine::Action::Help, Usage(), 0};
    if (parser.isSet(version))
        return {ClientCommandLine::Action::Version, QStringLiteral("brevanto-client ") + ClientVersion(), 0};

    // A platform named outright (offscreen, for one) needs no display variable.
    if (environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty()
        && environment.value(QStringLiteral("DISPLAY")).isEmpty()
        && environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return {ClientCommandLine::Action::NoDisplay, NoDisplayLine({}), kNoDisplayStatus};
    // The default is Start with no text and status 0; a display that is named but cannot be
    // reached is found only later, by the handler.
    return {};
}

std::optional<int> AnswerClientCommandLine(int argc, char** argv)
{
    QStringList arguments;
    // The program's own name is kept first, since the parser expects it and skips it.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const ClientCommandLine line = ReadClientCommandLine(arguments, QProcessEnvironment::systemEnvironment());
    switch (line.Do) {
    case ClientCommandLine::Action::Start:
        // The previous handler is saved so that messages not about the display still reach it.
        previousHandler = qInstallMessageHandler(DisplayFailureHandler);
        return std::nullopt;
    case ClientCommandLine::Action::Help:
    case ClientCommandLine::Action::Version:
        Print(stdout, line.Text);
        return line.ExitCode;
    case ClientCommandLine::Action::Mistake:
    case ClientCommandLine::Action::NoDisplay:
        Print(stderr, line.Text);
        return line.ExitCode;
    }
    // Reached only if the action is outside the enum; the status is then whatever the line
    // carries.
    return line.ExitCode;
}

} // namespace brevanto
