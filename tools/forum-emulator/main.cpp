// forum-emulator: the forum's server scripts on 127.0.0.1, serving a generated demo forum.
#include "ForumEmulator.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>

namespace {

struct Options final {
    quint16 port = 0;
    QString login = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
};

void PrintHelp()
{
    std::puts(
        "Usage: forum-emulator [--port PORT] [--login L] [--password P]\n"
        "\n"
        "Serves the forum's client scripts on 127.0.0.1 until SIGINT or SIGTERM.\n"
        "\n"
        "  --port PORT      TCP port to listen on; 0 (default) picks a free one and\n"
        "                   prints \"listening on 127.0.0.1:PORT\"\n"
        "  --login L        the member's login the forum accepts (default: demo)\n"
        "  --password P     that member's password (default: demo)\n"
        "  --help           this text\n");
}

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
        const char* value = argv[++i];
        if (arg == "--port") {
            const auto port = Number(value, 65535);
            if (!port) {
                std::fprintf(stderr, "forum-emulator: bad port: %s\n", value);
                std::exit(EXIT_FAILURE);
            }
            options.port = static_cast<quint16>(*port);
        } else if (arg == "--login") {
            options.login = QString::fromLocal8Bit(value);
        } else if (arg == "--password") {
            options.password = QString::fromLocal8Bit(value);
        } else {
            std::fprintf(stderr, "forum-emulator: unknown option: %s\n", argv[i - 1]);
            std::exit(EXIT_FAILURE);
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);

    // Block the stop signals before any thread starts, then wait for them here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    brevanto::emulator::ForumEmulator emulator;
    emulator.SetCredentials(options.login, options.password);
    try {
        const quint16 port = emulator.Start(options.port);
        std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(port));
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "forum-emulator: %s\n", e.what());
        return EXIT_FAILURE;
    }

    int received = 0;
    sigwait(&stopSignals, &received);
    emulator.Stop();
    return EXIT_SUCCESS;
}
