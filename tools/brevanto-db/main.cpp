// brevanto-db: the database tool. "create PATH" makes a new, empty local database.
#include "core/store/DbError.h"
#include "core/store/Schema.h"

#include <QFileInfo>
#include <QString>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const QString Usage = u"Usage: brevanto-db create PATH\n"
                      u"       brevanto-db --help\n"
                      u"\n"
                      u"create PATH  make a new, empty Brevanto Client database (e.g. auto.gdb) at PATH;\n"
                      u"             an existing file is never overwritten.\n"_s;

} // namespace

int main(int argc, char** argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (argc == 2 && (command == u"--help"_s || command == u"-h"_s)) {
        out << Usage;
        return 0;
    }
    if (argc != 3 || command != u"create"_s) {
        err << Usage;
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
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
