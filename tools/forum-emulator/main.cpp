// forum-emulator: the forum's server scripts on 127.0.0.1, serving a generated demo forum.
#include "DemoForum.h"
#include "Forum.h"
#include "ForumEmulator.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

namespace {

// Options start at these values, and Parse overwrites only what is given. Port 0 is passed on to
// Start as given. An empty linkHost is handed to the demo unchanged, and an empty requestLog means
// no log is installed.
struct Options final {
    quint16 port = 0;
    int themes = 40;
    quint32 seed = 1;
    QString linkHost;
    QString login = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
    QString requestLog;
};

void PrintHelp()
{
    std::puts(
        "Usage: forum-emulator [--port PORT] [--themes N] [--seed S] [--link-host H]\n"
        "                      [--login L] [--password P] [--request-log FILE]\n"
        "\n"
        "Serves the forum's client scripts on 127.0.0.1 with a generated Russian-language\n"
        "demo forum until SIGINT or SIGTERM. Point the client's Host setting at the\n"
        "printed address.\n"
        "\n"
        "  --port PORT      TCP port to listen on; 0 (default) picks a free one. Either way\n"
        "                   one line \"listening on 127.0.0.1:PORT\" is printed\n"
        "  --themes N       number of themes of the demo forum (default 40), answered\n"
        "                   over the last 60 days\n"
        "  --seed S         seed of the generator: the same seed gives the same forum\n"
        "                   (default 1)\n"
        "  --link-host H    host written into the messages' links to other messages and\n"
        "                   themes (default: the emulator's own 127.0.0.1:PORT); picture\n"
        "                   links always name the emulator, which serves the pictures\n"
        "  --login L        the member's login the forum accepts (default: demo)\n"
        "  --password P     that member's password (default: demo)\n"
        "  --request-log FILE  append one line per request received: the method, the\n"
        "                   target and the body, each byte outside printable ASCII (and\n"
        "                   every \"%\" and blank) written as %XX\n"
        "  --help           this text\n");
}

// Accepts only a whole decimal number from 0 to max: "80x" fails because end stops on "x", ""
// fails because end equals text, and "-1" fails the lower bound.
std::optional<long> Number(const char* text, long max)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > max)
        return std::nullopt;
    return value;
}

// Parses the command line; exits on --help or a bad option.
Options Parse(int argc, char** argv)
{
    Options options;
    // Every option except --help takes the next argument as its value. So a lone last argument,
    // known or not, ends in the "missing value" message.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            std::exit(EXIT_SUCCESS);
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "forum-emulator: unknown option or missing value: %s\n", argv[i]);
            std::exit(EXIT_FAILURE);
        }
        // The pre-increment takes the value, which is why the unknown-option branch prints argv[i
        // - 1], the option name itself.
        const char* value = argv[++i];
        if (arg == "--port") {
            const auto port = Number(value, 65535);
            if (!port) {
                std::fprintf(stderr, "forum-emulator: bad port: %s\n", value);
                std::exit(EXIT_FAILURE);
            }
            // The range was checked to 0..65535 just above, so the cast keeps the value.
            options.port = static_cast<quint16>(*port);
        } else if (arg == "--themes") {
            const auto themes = Number(value, 100000);
            if (!themes) {
                std::fprintf(stderr, "forum-emulator: bad number of themes: %s\n", value);
                std::exit(EXIT_FAILURE);
            }
            options.themes = static_cast<int>(*themes);
        } else if (arg == "--seed") {
            const auto seed = Number(value, 4294967295L);
            if (!seed) {
                std::fprintf(stderr, "forum-emulator: bad seed: %s\n", value);
                std::exit(EXIT_FAILURE);
            }
            options.seed = static_cast<quint32>(*seed);
        } else if (arg == "--link-host") {
            options.linkHost = QString::fromLocal8Bit(value);
        } else if (arg == "--login") {
            options.login = QString::fromLocal8Bit(value);
        } else if (arg == "--password") {
            options.password = QString::fromLocal8Bit(value);
        } else if (arg == "--request-log") {
            options.requestLog = QString::fromLocal8Bit(value);
        } else {
            std::fprintf(stderr, "forum-emulator: unknown option: %s\n", argv[i - 1]);
            std::exit(EXIT_FAILURE);
        }
    }
    return options;
}

// One log field: printable ASCII kept, everything else (and "%" and blanks) as %XX, so every
// request is one line whatever its bytes.
QByteArray LogField(const QByteArray& bytes)
{
    // Letters, digits and "-._~" stay as they are, along with the listed punctuation. "%" and the
    // blank are not in the list, so a blank becomes %20, a zero byte becomes %00, and "%" becomes
    // %25.
    return bytes.toPercentEncoding(QByteArrayLiteral("!\"#$&'()*+,-./:;<=>?@[\\]^_`{|}~"));
}

// Appends each request to `path` as it arrives; flushed per line so a test can read it at once.
void LogRequestsTo(brevanto::emulator::ForumEmulator& emulator, const QString& path)
{
    // The observer lambda holds a shared owner of the file, so the file stays open after this
    // function returns, for as long as the observer lives.
    auto file = std::make_shared<QFile>(path);
    // Opening in Append mode keeps the lines of earlier runs.
    if (!file->open(QIODevice::Append | QIODevice::WriteOnly)) {
        std::fprintf(stderr, "forum-emulator: cannot open the request log %s\n", qPrintable(path));
        std::exit(EXIT_FAILURE);
    }
    emulator.SetRequestObserver([file](const brevanto::emulator::RecordedRequest& request) {
        // Blanks are encoded inside each field, so splitting a line at its blanks always gives
        // exactly method, target and body.
        file->write(LogField(request.method) + ' ' + LogField(request.target) + ' ' + LogField(request.body) + '\n');
        file->flush();
    });
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);

    // Block the stop signals before any thread starts, then wait for them here.
    sigset_t stopSignals;
    // New threads inherit the blocked mask, so no server thread is interrupted by these signals;
    // they stay pending until sigwait below takes them.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    brevanto::emulator::ForumEmulator emulator;
    // Credentials and the observer are set before Start, so even the first request is checked and
    // logged.
    emulator.SetCredentials(options.login, options.password);
    if (!options.requestLog.isEmpty())
        LogRequestsTo(emulator, options.requestLog);
    try {
        const quint16 port = emulator.Start(options.port);
        brevanto::emulator::DemoOptions demo;
        demo.themes = options.themes;
        demo.seed = options.seed;
        demo.host = emulator.Host();
        demo.linkHost = options.linkHost;
        demo.login = options.login;
        // The forum is filled only after Start has returned the port, and the "listening" line is
        // printed only after filling. A process waiting for that line therefore finds the forum
        // complete.
        brevanto::emulator::FillDemoForum(emulator.GetForum(), demo);
        std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(port));
        // When stdout is a pipe it is usually fully buffered, so without this flush a waiting
        // process might not see the line.
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "forum-emulator: %s\n", e.what());
        return EXIT_FAILURE;
    }

    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives; which one it was does not matter, and either leads
    // to Stop and a clean exit.
    sigwait(&stopSignals, &received);
    emulator.Stop();
    return EXIT_SUCCESS;
}
