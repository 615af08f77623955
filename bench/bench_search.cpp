// Search over a generated copy of a million messages: the index's answers for a rare word, a
// common word and a two-word phrase up to the first page shown, the search statement over
// MESSAGES for comparison, building the index, its size and catching up after a merge.
// The copy and its built index are kept beside the cached copy and reused by later runs: the
// build is timed only in a run that makes it.
#include "BenchOutput.h"
#include "CopyGenerator.h"

#include "core/board/BoardStore.h"
#include "core/board/PageMath.h"
#include "core/board/PageModel.h"
#include "core/session/Session.h"
#include "core/session/SilentUiHost.h"
#include "core/session/SyncBoardRelay.h"
#include "core/settings/SessionFolders.h"
#include "core/store/CommonDataModule.h"
#include "core/store/MessageSearch.h"
#include "core/store/MessageStore.h"
#include "core/store/SearchIndex.h"
#include "core/store/SearchResult.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace brevanto;

namespace {

SearchCondition Words(QStringList words)
{
    SearchCondition condition;
    condition.Words = std::move(words);
    return condition;
}

// The search as the member sees it: the hits, the themes in order and the first page built.
void SearchAndShow(SearchIndex& index, PageModel& model, const SearchCondition& condition)
{
    const std::unique_ptr<SearchResult> found = index.Search(condition);
    (void)model.FillSearchResults(*found, 1, 20, PageOptions{});
}

// A session over the copy in folder.
std::unique_ptr<Session> OpenCopy(const QString& folder, SilentUiHost& ui, SyncBoardRelay& relay)
{
    const QDir dir(folder);
    auto session = std::make_unique<Session>(
        SessionFolders{dir.filePath(QStringLiteral("BrevantoClient.ini")), folder, folder, folder}, ui, relay);
    if (!session->Start())
        throw std::runtime_error("cannot open the copy");
    return session;
}

// The folder of the cached copy with its search index, built when missing and brought up to the
// index's current format; a run works on a copy of both.
QString CachedIndexedCopy(const bench::CopyShape& shape, SilentUiHost& ui, SyncBoardRelay& relay)
{
    const QString folder = bench::CachedCopy(shape) + QStringLiteral(".indexed");
    const QDir dir(folder);
    if (!QFile::exists(dir.filePath(QStringLiteral("search.idx")))) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        bench::CopyOfCachedCopy(shape, dir.filePath(QStringLiteral("auto.gdb")));
        const auto session = OpenCopy(folder, ui, relay);
        SearchIndex index(session->Data(), folder);
        const bench::Timing build = bench::Time([&index] { index.Rebuild(); });
        bench::Report(QStringLiteral("search_index_build_s"), build.wallMs / 1000);
    }
    const auto session = OpenCopy(folder, ui, relay);
    SearchIndex index(session->Data(), folder);
    const bench::Timing catchUp = bench::Time([&index] { index.CatchUp(); });
    bench::Report(QStringLiteral("search_index_cached_catch_up_s"), catchUp.wallMs / 1000);
    return folder;
}

void CopyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy the cached files");
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    bench::CopyShape shape;
    SilentUiHost ui(SilentUiHost::Echo::BoxTexts);
    SyncBoardRelay relay;
    QTemporaryDir folder;
    {
        const QDir cached(CachedIndexedCopy(shape, ui, relay));
        for (const QString& name : {QStringLiteral("auto.gdb"), QStringLiteral("search.idx")})
            CopyFile(cached.filePath(name), folder.filePath(name));
    }
    const auto session = OpenCopy(folder.path(), ui, relay);
    TCDM& cdm = session->Data();

    SearchIndex index(cdm, folder.path());
    const bench::Timing catchUp = bench::Time([&index] { index.CatchUp(); });
    bench::Report(QStringLiteral("search_index_open_s"), catchUp.wallMs / 1000);
    qint64 bytes = 0;
    for (const QString& suffix : {QString(), QStringLiteral("-wal")})
        bytes += QFileInfo(index.FilePath() + suffix).size();
    bench::Report(QStringLiteral("search_index_mb"), static_cast<double>(bytes) / (1024.0 * 1024.0));

    BoardStore store(cdm);
    PageModel model(store);
    const struct {
        const char* name;
        SearchCondition condition;
    } searches[] = {
        {"search_rare_word", Words({QStringLiteral("777777:")})},
        {"search_common_word", Words({QStringLiteral("шумоизоляция")})},
        {"search_two_words", Words({QStringLiteral("стартер"), QStringLiteral("Лунозерск")})},
    };
    for (const auto& s : searches) {
        bench::ReportTiming(QString::fromLatin1(s.name),
                            bench::Median(5, [&] { SearchAndShow(index, model, s.condition); }));
    }
    for (const auto& s : searches) {
        bench::ReportTiming(QStringLiteral("search_statement_") + QString::fromLatin1(s.name).mid(7),
                            bench::Median(1, [&] { (void)FindMessages(cdm, s.condition); }));
    }

    // A merge of a thousand messages, then the catch-up before the next answer.
    MessageStore rows(cdm);
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<double> perThousand;
    for (int round = 0; round < 3; ++round) {
        const int first = shape.messages + 100000 + round * 1000;
        for (int id = first; id < first + 1000; ++id) {
            rows.Insert({.Id = id,
                         .ParentId = 0,
                         .ThemeId = id,
                         .Author = QStringLiteral("Иван1970"),
                         .Date = now,
                         .Subj = QStringLiteral("Тема %1").arg(id),
                         .Text = bench::RussianText(static_cast<unsigned>(id), 1000)});
        }
        cdm.itMain.Commit();
        perThousand.push_back(bench::Time([&index] { index.CatchUp(); }).wallMs);
    }
    std::sort(perThousand.begin(), perThousand.end());
    bench::Report(QStringLiteral("search_index_update_ms"), perThousand[1]);
    return 0;
}
