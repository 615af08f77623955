// The merge of a downloaded messages reply: messages per second into an empty copy and into a
// copy of one million messages, against the raw prepared insert measured in the same run (in one
// transaction, and with the merge's commit points), and the peak memory of the merge. The reply
// takes the member's path: it goes into a reply body as the transport receives it (on to a file
// beside the database once large), and the merge reads it from there; the benchmark never holds it.
#include "BenchOutput.h"
#include "CopyGenerator.h"
#include "ProcessMemory.h"

#include "core/net/ReplyBody.h"
#include "core/session/Session.h"
#include "core/session/SilentUiHost.h"
#include "core/settings/DatabaseLocation.h"
#include "core/settings/SessionFolders.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/MessageStore.h"
#include "core/store/Schema.h"
#include "core/store/SettingsRow.h"
#include "core/sync/HeadlessBoard.h"
#include "core/sync/SyncEngine.h"

#include <QCoreApplication>
#include <QDir>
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

QByteArray Encoded(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// A reply as the server writes it: messages numbered from first on, in themes of 25, appended to
// body a message at a time as the transport appends what it receives.
void WriteReply(ReplyBody& body, int first, int count, const QByteArray& encodedText)
{
    const auto append = [&body](const QByteArray& bytes) {
        if (!body.Append(bytes))
            throw std::runtime_error("cannot write the reply body");
    };
    append("<QNT>" + QByteArray::number(count) + "</QNT>\r\n<MARK>0</MARK>\r\n");
    for (int id = first; id < first + count; ++id) {
        const int theme = id - (id - first) % kThemeSize;
        append("<MSG><ID>" + QByteArray::number(id) + "</ID><PID>" + QByteArray::number(id == theme ? 0 : id - 1)
               + "</PID><TID>" + QByteArray::number(theme) + "</TID><AUTH>petr</AUTH><DATE>2026-12-01 10:"
               + QByteArray::number(10 + id % 50) + ":00</DATE><SUBJ>\xD2\xE5\xEC\xE0 " + QByteArray::number(id)
               + "</SUBJ><TEXT>" + encodedText + "</TEXT></MSG>\r\n");
    }
    append("<USERS>ivan,petr</USERS>\r\n<BDAYS></BDAYS>\r\n");
}

struct MergeRun final {
    double wallMs = 0;
    double replyMb = 0;
};

// Receives the reply of count messages from first on into a body beside "auto.gdb" in the folder
// and merges it; the time is the merge's.
MergeRun Merge(const QString& databaseFolder, int first, int count, const QByteArray& encodedText)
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
    const int before = QueryValue(cdm, u"select count(*) from messages"_s).toInt();
    MergeRun run;
    {
        ReplyBody reply(databaseFolder);
        WriteReply(reply, first, count, encodedText);
        run.replyMb = static_cast<double>(reply.Size()) / 1048576.0;
        int bookmarkChange = 0;
        run.wallMs = Time([&] { session.Sync().Merge().MergeReply(reply, bookmarkChange); }).wallMs;
    }
    const int stored = QueryValue(cdm, u"select count(*) from messages"_s).toInt() - before;
    if (stored < count)
        std::fprintf(stderr, "only %d messages stored\n", stored);
    cdm.Close();
    return run;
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
    const QByteArray encodedText = Encoded(text);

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
    const MergeRun emptyRun = Merge(empty, 1, kReplyMessages, encodedText);
    Report(u"merge_reply_mb"_s, emptyRun.replyMb);
    const double mergeRate = kReplyMessages / (emptyRun.wallMs / 1000);
    Report(u"merge_msgs_per_s"_s, mergeRate);
    Report(u"merge_vs_raw_insert_ratio"_s, mergeRate / rawRate);
    Report(u"merge_vs_raw_insert_commit100_ratio"_s, mergeRate / rawCommitsRate);
    Report(u"merge_peak_rss_mb"_s, PeakRssMb());
    Report(u"merge_peak_rss_growth_mb"_s, PeakRssMb() - before);

    CopyShape shape;
    const QString large = QDir(folder.path()).filePath(u"large"_s);
    QDir().mkpath(large);
    CopyOfCachedCopy(shape, QDir(large).filePath(DatabaseFileName()));
    {
        TCDM cdm;
        cdm.Open(QDir(large).filePath(DatabaseFileName()), User, QString());
        SettingsRow(cdm).SetLastId(MessageStore(cdm).HighestId());
        cdm.itMain.Commit();
        cdm.Close();
    }
    const MergeRun largeRun = Merge(large, shape.messages + 1000, kReplyMessages, encodedText);
    Report(u"merge_msgs_per_s_1m"_s, kReplyMessages / (largeRun.wallMs / 1000));
    return 0;
}
