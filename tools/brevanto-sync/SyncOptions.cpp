/*
 * Reads brevanto-sync's command line into SyncOptions and holds its help text. ParseSyncOptions
 * walks the arguments, sets flags for switches and takes the next argument as the value of the
 * three valued options. An unknown argument, a missing value or a bad date stops it with nullopt
 * and a one-line message in error. The clash between --quiet and --verbose is checked only after
 * the loop, so their order on the line does not matter.
 */
#include "SyncOptions.h"

namespace brevanto {

std::optional<SyncOptions> ParseSyncOptions(const QStringList& arguments, QString& error)
{
    SyncOptions options;
    // Starts at 1 because index 0 is the program itself in QCoreApplication::arguments.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--help" || argument == u"-h") {
            // Help and Version only set flags, so a bad argument later on the line still fails the
            // whole parse.
            options.Help = true;
        } else if (argument == u"--version") {
            options.Version = true;
        } else if (argument == u"--quiet" || argument == u"-q") {
            options.Quiet = true;
        } else if (argument == u"--verbose") {
            options.Verbose = true;
        } else if (argument == u"--settings" || argument == u"--database" || argument == u"--first-date") {
            // A valued option as the last argument has nothing to take, e.g. a lone "--database".
            if (i + 1 >= arguments.size()) {
                error = argument + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            // The pre-increment consumes the value so the loop does not read it as an argument; a
            // value that itself starts with "--" is taken as it is.
            const QString value = arguments[++i];
            if (argument == u"--settings") {
                // A repeated option keeps its last value.
                options.SettingsFile = value;
            } else if (argument == u"--database") {
                options.Database = value;
            } else {
                // The format needs a four-digit year and two-digit month and day; a one-digit
                // month, or a day the month does not have, gives an invalid date.
                const QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
                if (!date.isValid()) {
                    error = QStringLiteral("--first-date wants a date as YYYY-MM-DD, not ") + value;
                    return std::nullopt;
                }
                options.FirstDate = date;
            }
        } else {
            error = QStringLiteral("unknown argument ") + argument;
            return std::nullopt;
        }
    }
    if (options.Quiet && options.Verbose) {
        error = QStringLiteral("--quiet and --verbose exclude each other");
        return std::nullopt;
    }
    return options;
}

QString SyncUsage()
{
    // Printed for --help on standard output and after a parse error on standard error; the exit
    // statuses it lists are the ExitStatus values in main.
    return QStringLiteral(
        "usage: brevanto-sync [--settings FILE] [--database NAME] [--first-date YYYY-MM-DD]\n"
        "                     [--quiet | --verbose]\n"
        "Runs one refresh of the local copy of the forum, as the client's refresh command does:\n"
        "unsent messages go up, new messages come down, bookmark changes go up.\n"
        "  --settings FILE          the settings file to use instead of the client's own\n"
        "  --database NAME          the copy to refresh instead of auto.gdb in the settings' database\n"
        "                           folder: a file, or a copy a Firebird server keeps, as\n"
        "                           HOST[/PORT]:PATH (127.0.0.1/3051:/srv/forum/auto.gdb); the login is\n"
        "                           the settings' database user and password, and the folder still\n"
        "                           holds the refresh's own files\n"
        "  --first-date YYYY-MM-DD  the day a first download starts from (needed for the first one)\n"
        "  -q, --quiet              print the errors only (for cron, where any output is a mail)\n"
        "  --verbose                print the members present and today's birthdays too\n"
        "  -h, --help               show this help and end\n"
        "  --version                show the version and end\n"
        "Output, one line each: the start with the database's path and the forum, every error (on\n"
        "standard error), and a summary at the end: messages down, posts up, bookmarks sent, the time\n"
        "taken and whether the refresh completed. Progress is a status line on a terminal, and a line\n"
        "at every tenth of the download's merge and of the theme downloads otherwise.\n"
        "Exit status: 0 when the refresh completed, 1 when it did not, 2 for a bad command line,\n"
        "settings file or database, 3 when another program works with the database: the window\n"
        "open on this desktop, or another refresh of the same copy, also from another machine\n"
        "through the copy's database server.\n");
}

} // namespace brevanto
