// The client's memory over a generated copy of a million messages: the peak resident size after
// start-up and the first page, then after paging through 50 pages, and the resident size after.
#include "BenchOutput.h"
#include "CopyGenerator.h"
#include "ProcessMemory.h"

#include "core/app/SessionFolders.h"
#include "core/session/Session.h"
#include "core/session/SilentUiHost.h"
#include "core/session/SyncBoardRelay.h"
#include "gui/app/TfmMain.h"
#include "gui/board/BoardPage.h"
#include "gui/board/BoardView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace brevanto;

namespace {

constexpr int kPageChanges = 50;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    TfmMain window(session);
    relay.Bind(window.Board());
    window.show();
    QTreeWidget* tree = window.findChild<QTreeWidget*>(QStringLiteral("tvBoard"));
    QElapsedTimer waited;
    waited.start();
    while (tree->topLevelItemCount() == 0 && waited.elapsed() < 60000)
        QApplication::processEvents();
    bench::Report(QStringLiteral("client_rss_startup_mb"), bench::PeakRssMb());

    BoardView& board = *window.Board();
    for (int page = 2; page <= kPageChanges + 1; ++page) {
        board.Page().SetPage(page);
        QApplication::processEvents();
    }
    bench::Report(QStringLiteral("client_rss_mb"), bench::PeakRssMb());
    bench::Report(QStringLiteral("client_rss_after_mb"), bench::RssMb());
    window.close();
    return 0;
}
