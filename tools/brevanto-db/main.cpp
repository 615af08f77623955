// brevanto-db: the database tool. "create PATH" makes a new, empty local database; "prepare"
// makes one for the client installed beside the tool when its folder holds none.
#include "ClientDatabase.h"

#include "core/settings/SettingsPaths.h"
#include "core/store/DbError.h"
#include "core/store/Schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Help prints this to standard output with status 0. A wrong command line prints it to standard
// error with status 2.
const QString Usage = u"Usage: brevanto-db create PATH\n"
                      u"       brevanto-db prepare\n"
                      u"       brevanto-db --help\n"
                      u"\n"
                      u"create PATH  make a new, empty Brevanto Client database (e.g. auto.gdb) at PATH;\n"
                      u"             an existing file is never overwritten.\n"
                      u"prepare      make an empty auto.gdb in the folder the client installed beside this\n"
                      u"             tool opens, when there is none yet; says so on standard output.\n"
                      u"             Exit status 0 when the database is there, 1 with the reason when not.\n"_s;

// The client is the program "BrevantoClient" beside this tool, as for brevanto-sync.
int Prepare(QTextStream& out, QTextStream& err)
{
    // The paths of the current platform are used, but with the executable replaced by
    // BrevantoClient in the tool's own folder. The database folder is therefore resolved for that
    // client, not for brevanto-db.
    brevanto::PlatformPaths client = brevanto::PlatformPaths::Current();
    client.executable = QCoreApplication::applicationDirPath() + u"/BrevantoClient"_s;
    const brevanto::PreparedDatabase prepared = brevanto::PrepareClientDatabase(client);
    // Present is silent and Created reports the new file, both with status 0. Failed breaks out to
    // the error stream with status 1.
    switch (prepared.Result) {
    case brevanto::PreparedDatabase::Outcome::Present:
        return 0;
    case brevanto::PreparedDatabase::Outcome::Created:
        out << prepared.Text << u'\n';
        return 0;
    case brevanto::PreparedDatabase::Outcome::Failed:
        break;
    }
    err << prepared.Text << u'\n';
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Arguments are decoded in the local 8-bit encoding, as the shell passes them.
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Help is honoured only as the sole argument. Anything else with it falls through to the usage
    // error.
    if (argc == 2 && (command == u"--help"_s || command == u"-h"_s)) {
        out << Usage;
        return 0;
    }
    if (argc == 2 && command == u"prepare"_s)
        return Prepare(out, err);
    // Status 2 marks a usage error. Status 1 is kept for a command that ran and failed.
    if (argc != 3 || command != u"create"_s) {
        err << Usage;
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    // An existing path is refused before CreateDatabase runs, so no file is ever overwritten.
    if (QFileInfo::exists(path)) {
        err << u"brevanto-db: %1 exists already; it is left untouched.\n"_s.arg(path);
        return 1;
    }
    try {
        brevanto::CreateDatabase(path);
    } catch (const brevanto::DbError& e) {
        err << u"brevanto-db: cannot create %1: %2\n"_s.arg(path, e.Message());
        return 1;
    }
    out << u"Created %1\n"_s.arg(path);
    return 0;
}
