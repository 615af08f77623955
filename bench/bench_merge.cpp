// The merge of a downloaded messages reply: messages per second into an empty copy and into a
// copy of one million messages, against the raw prepared insert measured in the same run (in one
// transaction, and with the merge's commit points), and the peak memory of the merge.
#include "BenchOutput.h"
#include "CopyGenerator.h"

#include "core/app/DatabaseLocation.h"
#include "core/app/SessionFolders.h"
#include "core/session/Session.h"
#include "core/session/SilentUiHost.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/MessageStore.h"
#include "core/store/Schema.h"
#include "core/store/SettingsRow.h"
#include "core/sync/HeadlessBoard.h"
#include "core/sync/SyncEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace brevanto;
using namespace brevanto::bench;

namespace {

const QString User = u"SYSDBA"_s;
constexpr int kReplyMessages = 100000;
constexpr int kThemeSize = 25;

// A reply as the server writes it: messages numbered from first on, in themes of 25.
QByteArray Reply(int first, int count, const QString& text)
{
    QByteArray encodedText;
    {
        QStringEncoder encoder("windows-1251");
        encodedText = encoder.encode(text);
    }
    QByteArray reply = "<QNT>" + QByteArray::number(count) + "</QNT>\r\n<MARK>0</MARK>\r\n";
    reply.reserve(qsizetype(count) * (encodedText.size() + 200));
    for (int id = first; id < first + count; ++id) {
        const int theme = id - (id - first) % kThemeSize;
        reply += "<MSG><ID>" + QByteArray::number(id) + "</ID><PID>" + QByteArray::number(id == theme ? 0 : id - 1)
            + "</PID><TID>" + QByteArray::number(theme) + "</TID><AUTH>petr</AUTH><DATE>2026-12-01 10:"
            + QByteArray::number(10 + id % 50) + ":00</DATE><SUBJ>\xD2\xE5\xEC\xE0 " + QByteArray::number(id)
            + "</SUBJ><TEXT>" + encodedText + "</TEXT></MSG>\r\n";
    }
    reply += "<USERS>ivan,petr</USERS>\r\n<BDAYS></BDAYS>\r\n";
    return reply;
}

double PeakRssMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void ResetPeakRss()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Merges the reply into "auto.gdb" in the folder; returns the wall time in ms.
double Merge(const QString& databaseFolder, const QByteArray& reply)
{
    QTemporaryDir scratch;
    SilentUiHost ui(SilentUiHost::Echo::BoxTexts);
    HeadlessBoard board;
    Session session(SessionFolders{scratch.filePath(u"BrevantoClient.ini"_s), databaseFolder, scratch.path(),
                                   scratch.path()},
                    ui, board);
    if (!session.Start())
        throw std::runtime_error("cannot open the database to merge into");
    TCDM& cdm = session.Data();
    int bookmarkChange = 0;
    const Timing timing = Time([&] { session.Sync().Download().MergeReply(reply, bookmarkChange); });
    const int stored = QueryValue(cdm, u"select count(*) from messages"_s).toInt();
    if (stored < kReplyMessages)
        std::fprintf(stderr, "only %d messages stored\n", stored);
    cdm.Close();
    return timing.wallMs;
}

// The same rows inserted without the merge around them: in one transaction, or (commitEvery > 0)
// with the merge's commit points, LAST_ID written with each.
double RawInsert(const QString& path, int first, int count, const QString& text, int commitEvery = 0)
{
    TCDM cdm;
    cdm.Open(path, User, QString());
    cdm.PrepareQueries();
    MessageStore messages(cdm);
    SettingsRow settings(cdm);
    const Timing timing = Time([&] {
        for (int id = first; id < first + count; ++id) {
            // The very rows of Reply(): the triggers' work depends on the dates.
            const int theme = id - (id - first) % kThemeSize;
            messages.Insert({.Id = id,
                             .ParentId = id == theme ? 0 : id - 1,
                             .ThemeId = theme,
                             .Author = u"petr"_s,
                             .Date = QDateTime(QDate(2026, 12, 1), QTime(10, 10 + id % 50)),
                             .Subj = u"Тема "_s + QString::number(id),
                             .Text = text});
            if (commitEvery > 0 && (id - first + 1) % commitEvery == 0) {
                settings.SetLastId(id);
                cdm.itMain.Commit();
            }
        }
        cdm.itMain.Commit();
    });
    cdm.Close();
    return timing.wallMs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString text = RussianText(11, 1024);
    const QByteArray reply = Reply(1, kReplyMessages, text);
    Report(u"merge_reply_mb"_s, reply.size() / 1048576.0);

    const QString raw = QDir(folder.path()).filePath(u"raw.gdb"_s);
    CreateDatabase(raw);
    const double rawMs = RawInsert(raw, 1, kReplyMessages, text);
    const double rawRate = kReplyMessages / (rawMs / 1000);
    Report(u"merge_raw_insert_msgs_per_s"_s, rawRate);
    const QString rawCommits = QDir(folder.path()).filePath(u"raw100.gdb"_s);
    CreateDatabase(rawCommits);
    const double rawCommitsRate = kReplyMessages / (RawInsert(rawCommits, 1, kReplyMessages, text, 100) / 1000);
    Report(u"merge_raw_insert_commit100_msgs_per_s"_s, rawCommitsRate);

    const QString empty = QDir(folder.path()).filePath(u"empty"_s);
    QDir().mkpath(empty);
    CreateDatabase(QDir(empty).filePath(DatabaseFileName()));
    ResetPeakRss();
    const double before = PeakRssMb();
    const double emptyMs = Merge(empty, reply);
    const double mergeRate = kReplyMessages / (emptyMs / 1000);
    Report(u"merge_msgs_per_s"_s, mergeRate);
    Report(u"merge_vs_raw_insert_ratio"_s, mergeRate / rawRate);
    Report(u"merge_vs_raw_insert_commit100_ratio"_s, mergeRate / rawCommitsRate);
    Report(u"merge_peak_rss_mb"_s, PeakRssMb());
    Report(u"merge_peak_rss_growth_mb"_s, PeakRssMb() - before);

    CopyShape shape;
    const QString large = QDir(folder.path()).filePath(u"large"_s);
    QDir().mkpath(large);
    CopyOfCachedCopy(shape, QDir(large).filePath(DatabaseFileName()));
    const QByteArray above = Reply(shape.messages + 1000, kReplyMessages, text);
    {
        TCDM cdm;
        cdm.Open(QDir(large).filePath(DatabaseFileName()), User, QString());
        SettingsRow(cdm).SetLastId(MessageStore(cdm).HighestId());
        cdm.itMain.Commit();
        cdm.Close();
    }
    const double largeMs = Merge(large, above);
    Report(u"merge_msgs_per_s_1m"_s, kReplyMessages / (largeMs / 1000));
    return 0;
}
