// Search over a generated copy of a million messages: the index's answers for a rare word, a
// common word and a two-word phrase up to the first page shown, the search statement over
// MESSAGES for comparison, building the index, its size and catching up after a merge.
#include "BenchOutput.h"
#include "CopyGenerator.h"

#include "core/app/SessionFolders.h"
#include "core/board/PageMath.h"
#include "core/board/PageModel.h"
#include "core/board/BoardStore.h"
#include "core/session/Session.h"
#include "core/session/SilentUiHost.h"
#include "core/session/SyncBoardRelay.h"
#include "core/store/CommonDataModule.h"
#include "core/store/MessageSearch.h"
#include "core/store/MessageStore.h"
#include "core/store/SearchIndex.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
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
    SearchHits hits;
    QSet<int> listed;
    for (const FoundMessage& found : index.Find(condition)) {
        hits.MessageIds.insert(found.Id);
        if (!listed.contains(found.ThemeId)) {
            listed.insert(found.ThemeId);
            hits.ThemeIds.append(found.ThemeId);
        }
    }
    (void)model.FillSearchResults(hits, 1, 20, PageOptions{});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    bench::CopyShape shape;
    QTemporaryDir folder;
    bench::CopyOfCachedCopy(shape, folder.filePath(QStringLiteral("auto.gdb")));

    SilentUiHost ui(SilentUiHost::Echo::BoxTexts);
    SyncBoardRelay relay;
    Session session(SessionFolders{folder.filePath(QStringLiteral("BrevantoClient.ini")), folder.path(),
                                   folder.path(), folder.path()},
                    ui, relay);
    if (!session.Start())
        return 1;
    TCDM& cdm = session.Data();

    SearchIndex index(cdm, folder.path());
    const bench::Timing build = bench::Time([&index] { index.Rebuild(); });
    bench::Report(QStringLiteral("search_index_build_s"), build.wallMs / 1000);
    index.CatchUp();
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
