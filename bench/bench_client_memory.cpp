// The client's memory over a generated copy of a million messages: the peak resident size after
// start-up and the first page, then after paging through 50 pages, and the resident size after.
#include "BenchOutput.h"
#include "ClientOnCopy.h"
#include "ProcessMemory.h"

#include "core/board/BoardPage.h"
#include "core/session/Board.h"

#include <QApplication>
#include <QStandardPaths>

using namespace brevanto;

namespace {

constexpr int kPageChanges = 50;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    bench::ClientOnCopy client{bench::CopyShape{}};
    if (!client.Start())
        return 1;
    bench::Report(QStringLiteral("client_rss_startup_mb"), bench::PeakRssMb());

    Board& board = client.Board();
    for (int page = 2; page <= kPageChanges + 1; ++page) {
        board.Page().SetPage(page);
        QApplication::processEvents();
    }
    bench::Report(QStringLiteral("client_rss_mb"), bench::PeakRssMb());
    bench::Report(QStringLiteral("client_rss_after_mb"), bench::RssMb());
    client.Close();
    return 0;
}
