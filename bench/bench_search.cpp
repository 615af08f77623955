// Search over a generated copy (a million messages unless "--messages N" asks for a smaller
// shape): the first page of a copy without an index, building the index behind it (and a page
// built meanwhile) and its size against the copy's, the index's answers for a rare
// word, a common word and a two-word phrase up to the first page shown, a deep page of the
// common word, the search statement over MESSAGES for comparison and catching up after a merge.
// The copy is generated once and cached; the index is built anew in every run, on a copy of it.
#include "BenchOutput.h"
#include "CopyGenerator.h"

#include "core/board/BoardPage.h"
#include "core/board/BoardStore.h"
#include "core/board/PageMath.h"
#include "core/board/PageModel.h"
#include "core/session/Board.h"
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
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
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

// The number of messages "--messages N" asks for; the default shape's otherwise.
int MessagesAsked(const QStringList& arguments, int fallback)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--messages"));
    if (at < 0)
        return fallback;
    bool parsed = false;
    const int messages = arguments.value(at + 1).toInt(&parsed);
    if (!parsed || messages <= 0)
        throw std::runtime_error("--messages wants a positive number");
    return messages;
}

// CPU time of the whole process: the build runs on the worker's threads, the pages on this one.
double ProcessCpuS()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    bench::CopyShape shape;
    shape.messages = MessagesAsked(QCoreApplication::arguments(), shape.messages);
    bench::Report(QStringLiteral("search_copy_messages"), shape.messages);
    SilentUiHost ui(SilentUiHost::Echo::BoxTexts);
    SyncBoardRelay relay;
    QTemporaryDir folder;
    const QString copyPath = QDir(folder.path()).filePath(QStringLiteral("auto.gdb"));
    bench::CopyOfCachedCopy(shape, copyPath);
    {
        // The first start on a copy without an index, as the window meets it: the first page, then
        // the index built behind it by the worker over its own attachment, committing batch by
        // batch, while the session builds its pages.
        QElapsedTimer opening;
        opening.start();
        const auto first = OpenCopy(folder.path(), ui, relay);
        Board& board = first->Board();
        board.Page().BuildPage(0);
        bench::Report(QStringLiteral("search_open_to_first_page_ms"), static_cast<double>(opening.elapsed()));
        QEventLoop built;
        bool complete = false;
        QObject::connect(&board, &Board::SearchIndexUpkeepEnded, &built, [&built, &complete](bool done) {
            complete = done;
            built.quit();
        });
        QElapsedTimer building;
        building.start();
        const double cpuAtStart = ProcessCpuS();
        board.StartSearchIndexUpkeep();
        bench::ReportTiming(QStringLiteral("search_page_during_build"),
                            bench::Median(5, [&board] { board.Page().BuildPage(0); }));
        built.exec();
        if (!complete)
            throw std::runtime_error("the index was not built");
        bench::Report(QStringLiteral("search_index_build_s"), static_cast<double>(building.elapsed()) / 1000);
        bench::Report(QStringLiteral("search_index_build_cpu_s"), ProcessCpuS() - cpuAtStart);
    }
    const auto session = OpenCopy(folder.path(), ui, relay);
    TCDM& cdm = session->Data();
    SearchIndex index(cdm, folder.path());
    qint64 bytes = 0;
    for (const QString& suffix : {QString(), QStringLiteral("-wal")})
        bytes += QFileInfo(index.FilePath() + suffix).size();
    const qint64 copyBytes = QFileInfo(copyPath).size();
    bench::Report(QStringLiteral("search_index_mb"), static_cast<double>(bytes) / (1024.0 * 1024.0));
    bench::Report(QStringLiteral("search_copy_mb"), static_cast<double>(copyBytes) / (1024.0 * 1024.0));
    bench::Report(QStringLiteral("search_index_vs_copy_ratio"),
                  static_cast<double>(bytes) / static_cast<double>(copyBytes));
    const bench::Timing open = bench::Time([&index] { index.CatchUp(); });
    bench::Report(QStringLiteral("search_index_open_s"), open.wallMs / 1000);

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
    // Page 30 of the common word, asked right after the first page of a new search.
    std::vector<double> deep;
    for (int run = 0; run < 3; ++run) {
        const std::unique_ptr<SearchResult> found = index.Search(searches[1].condition);
        (void)model.FillSearchResults(*found, 1, 20, PageOptions{});
        deep.push_back(bench::Time([&] { (void)model.FillSearchResults(*found, 30, 20, PageOptions{}); }).wallMs);
    }
    std::sort(deep.begin(), deep.end());
    bench::Report(QStringLiteral("search_deep_page_ms"), deep[1]);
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
