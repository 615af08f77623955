// The local store on a large copy: raw insert rate, and the hot named queries on a copy of
// one million messages with 100k unread.
#include "BenchOutput.h"
#include "BenchServer.h"
#include "CopyGenerator.h"

#include "core/board/BoardStore.h"
#include "core/board/PageMath.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/MessageStore.h"
#include "core/store/RefreshLock.h"
#include "core/store/Schema.h"
#include "core/store/SqlQuery.h"
#include "core/store/ThemesMessagesText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace brevanto;
using namespace brevanto::bench;

namespace {

const QString User = u"SYSDBA"_s;

// Prepared inserts of rows with ~1 KB of text in one transaction, into a new database.
void InsertRate(const QString& folder)
{
    const QString path = QDir(folder).filePath(u"insert.gdb"_s);
    CreateDatabase(path);
    TCDM cdm;
    cdm.Open(path, User, QString());
    cdm.PrepareQueries();
    const QString text = RussianText(7, 1024);
    constexpr int rows = 30000;
    MessageStore messages(cdm);
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    const Timing insert = Time([&] {
        for (int id = 1; id <= rows; ++id) {
            const int theme = id - (id - 1) % 30;
            messages.Insert({.Id = id,
                             .ParentId = id == theme ? 0 : id - 1,
                             .ThemeId = theme,
                             .Author = u"Автор"_s,
                             .Date = start.addSecs(id * 60),
                             .Subj = u"Тема сообщения"_s,
                             .Text = text});
        }
    });
    const Timing commit = Time([&] { cdm.itMain.Commit(); });
    Report(u"store_insert_raw_rows_per_s"_s, rows / ((insert.wallMs + commit.wallMs) / 1000));
    // Without the commit's forced page writes: the engine's own rate.
    Report(u"store_insert_raw_cpu_rows_per_s"_s, rows / (insert.cpuMs / 1000));
    Report(u"store_insert_commit_ms"_s, commit.wallMs);
}

// A page through the statement that sorts every root, as the board asked before the kept tables.
QList<int> ThemesPageOverEveryRoot(TCDM& cdm, const QString& sort)
{
    QList<int> themes;
    SqlQuery& q = cdm.iqThemes;
    q.ParamByName(u"P_SORT"_s).SetValue(sort);
    q.ParamByName(u"ROW_FROM"_s).SetValue(1);
    q.ParamByName(u"ROW_TO"_s).SetValue(20);
    for (q.Open(); !q.Eof(); q.Next())
        themes.append(q.Field(0).toInt());
    q.Close();
    return themes;
}

// Reads every row and column of the page's messages, as the tree builder does.
int ThemesMessages(TCDM& cdm, const QList<int>& themes)
{
    QStringList ids;
    for (int id : themes)
        ids << QString::number(id);
    SqlQuery& q = cdm.iqThemesMessages;
    q.SQL() = ThemesMessagesText(ids.isEmpty() ? u"0"_s : ids.join(u','));
    int rows = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        for (int i = 0; i < q.FieldCount(); ++i)
            (void)q.Field(i);
        ++rows;
    }
    q.Close();
    return rows;
}

// What the reads found, for the closing line.
struct ReadResult {
    qlonglong unread = 0;
    QList<int> page;
    int rows = 0;
};

// The board's pages and counts, from the tables the database keeps; beside them the statements
// over every message they replace.
ReadResult ReadFigures(TCDM& cdm, const QString& suffix)
{
    // A statement that reads one row of nothing: the least any statement costs, through a server the
    // round trips of its execution and fetch.
    SqlQuery trivial(cdm.idMain);
    trivial.SetSQL(u"select 1 from rdb$database"_s);
    ReportTiming(u"trivial_statement_ms"_s, Median(15, [&] {
                     trivial.Open();
                     trivial.Close();
                 }),
                 suffix);
    // What every refresh adds to take the copy's lock and let it go: an attachment of its own and a write.
    RefreshLock lock;
    ReportTiming(u"refresh_lock_ms"_s, Median(5, [&] {
                     if (!lock.TryTake(cdm.idMain))
                         throw std::runtime_error("the copy's refresh lock is taken");
                     lock.Release();
                 }),
                 suffix);
    BoardStore board(cdm);
    ReadResult read;
    ReportTiming(u"unread_unsent_ms"_s, Median(5, [&] { read.unread = board.CountUnreadUnsent().Unread; }), suffix);
    ReportTiming(u"unread_unsent_every_message_ms"_s, Median(5, [&] {
                     cdm.iqUnreadUnsent.Open();
                     (void)cdm.iqUnreadUnsent.FieldByName(u"UNREAD"_s).toLongLong();
                     cdm.iqUnreadUnsent.Close();
                 }),
                 suffix);
    ReportTiming(u"themes_page_ms"_s,
                 Median(5, [&] { read.page = board.PageThemeIds(PageRowRange(1, 20), true); }), suffix);
    ReportTiming(u"themes_page_first_ms"_s, Median(5, [&] { (void)board.PageThemeIds(PageRowRange(1, 20), false); }),
                 suffix);
    ReportTiming(u"themes_page_500_ms"_s, Median(5, [&] { (void)board.PageThemeIds(PageRowRange(500, 20), true); }),
                 suffix);
    ReportTiming(u"themes_page_every_root_ms"_s, Median(5, [&] { (void)ThemesPageOverEveryRoot(cdm, u"LAST"_s); }),
                 suffix);
    ReportTiming(u"themes_messages_page_ms"_s, Median(5, [&] { read.rows = ThemesMessages(cdm, read.page); }),
                 suffix);
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    InsertRate(dir.path());

    const CopyShape shape;
    const QString path = QDir(dir.path()).filePath(u"copy.gdb"_s);
    CopyOfCachedCopy(shape, path);
    ReadResult read;
    {
        TCDM cdm;
        cdm.Open(path, User, QString());
        cdm.PrepareQueries();
        read = ReadFigures(cdm, {});
    }
    // The same statements on the same file through a server on loopback, before anything is added.
    {
        const BenchServer server;
        if (server.Available()) {
            TCDM cdm;
            cdm.Open(server.DatabaseName(path), User, server.Password());
            cdm.PrepareQueries();
            (void)ReadFigures(cdm, u"_server"_s);
        } else {
            ReportNoServer(server);
        }
    }

    TCDM cdm;
    cdm.Open(path, User, QString());
    cdm.PrepareQueries();

    // 1000 new messages, as a download brings them: answers spread over recent themes.
    const int firstNew = shape.messages + 1;
    const QString text = RussianText(11, 1024);
    MessageStore messages(cdm);
    const QDateTime now = QDateTime::currentDateTime();
    QList<std::pair<int, int>> parents;
    for (int i = 0; i < 1000; ++i) {
        const int parent = shape.messages - (i * 97) % 20000;
        parents.append({parent, QueryValue(cdm, u"select theme_id from messages where id = %1"_s.arg(parent)).toInt()});
    }
    const Timing insert = Time([&] {
        for (int i = 0; i < 1000; ++i) {
            const auto [parent, theme] = parents[i];
            messages.Insert({.Id = firstNew + i,
                             .ParentId = parent,
                             .ThemeId = theme,
                             .Author = u"Автор"_s,
                             .Date = now.addSecs(i),
                             .Subj = u"Re: тема"_s,
                             .Text = text});
        }
    });
    ReportTiming(u"insert_1000_messages_ms"_s, insert);
    ReportTiming(u"update_messages_ms"_s, Time([&] { cdm.ispUpdateMessages.ExecProc(); }));
    cdm.itMain.Commit();

    const qlonglong marked = QueryValue(cdm, u"select count(*) from messages where interested = 'F'"_s).toLongLong();
    QTextStream(stderr) << "copy: " << shape.messages << " messages, " << marked << " marked not interesting, unread "
                        << read.unread << ", page of " << read.page.size() << " themes with " << read.rows
                        << " messages\n";
    return 0;
}
