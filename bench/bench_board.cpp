// The board over a generated copy of a million messages: building a page of 20 themes, selecting
// a message (render, mark read, recount) and the way from start-up to the first page; in-process,
// then on a fresh copy through a server on loopback (the figures ending in "_server").
#include "BenchOutput.h"
#include "BenchServer.h"
#include "ClientOnCopy.h"

#include "core/board/BoardPage.h"
#include "core/board/BoardStore.h"
#include "core/board/PageMath.h"
#include "core/session/Board.h"
#include "core/settings/ClientSettings.h"
#include "core/store/CommonDataModule.h"
#include "gui/board/BoardTreeItem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace brevanto;

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The figures of one window on a fresh copy, opened by databaseName when given. False when the
// session could not start.
bool Figures(const QString& suffix, const std::function<QString(const bench::ClientOnCopy&)>& databaseName)
{
    bench::ClientOnCopy client{bench::CopyShape{}};
    ClientSettings& settings = client.ClientSession().Settings();

    QElapsedTimer startUp;
    startUp.start();
    if (!client.Start(databaseName(client)))
        return false;
    bench::Report(QStringLiteral("startup_to_first_page_ms") + suffix,
                  static_cast<double>(startUp.nsecsElapsed()) / 1e6);

    QTreeWidget* tree = client.Tree();
    Board& board = client.Board();
    // A page as the page commands build it, and as a rebuild after a change of the store does,
    // which counts the unread messages afresh.
    bench::ReportTiming(QStringLiteral("build_page"), bench::Median(15, [&board] { board.Page().SetPage(1); }),
                        suffix);
    bench::ReportTiming(QStringLiteral("build_page_with_count"),
                        bench::Median(5, [&board] { board.Page().BuildPage(0); }), suffix);
    // The two statements of a page build on their own.
    const QVector<int> themes = board.Page().PageThemes();
    bench::ReportTiming(QStringLiteral("page_themes_query"), bench::Median(15, [&board, &settings] {
                            (void)board.Store().PageThemeIds(PageRowRange(1, settings.ThemePerPage), true);
                        }),
                        suffix);
    bench::ReportTiming(QStringLiteral("page_messages_query"),
                        bench::Median(15, [&board, &themes] { (void)board.Store().ThemesMessages(themes); }), suffix);
    bench::ReportTiming(QStringLiteral("unread_count"),
                        bench::Median(5, [&board] { (void)board.Store().CountUnreadUnsent(); }), suffix);
    bench::Report(QStringLiteral("build_page_lines") + suffix, static_cast<double>([tree] {
                      int lines = 0;
                      for (QTreeWidgetItemIterator it(tree); *it; ++it)
                          ++lines;
                      return lines;
                  }()));

    // Every unread message line of a few pages, selected one after another.
    std::vector<double> selects;
    for (int page = 2; page <= 6 && selects.size() < 60; ++page) {
        board.Page().SetPage(page);
        std::vector<QTreeWidgetItem*> unread;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const RTreeNodeRecord* record = RecordOf(*it);
            if (record && !record->Readed)
                unread.push_back(*it);
        }
        for (QTreeWidgetItem* line : unread) {
            if (selects.size() >= 60)
                break;
            QElapsedTimer timer;
            timer.start();
            tree->setCurrentItem(line);
            selects.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    bench::Report(QStringLiteral("select_message_ms") + suffix, Median(selects));
    bench::Report(QStringLiteral("select_message_samples") + suffix, static_cast<double>(selects.size()));
    // The store's part of a selection: the message's text, and its read mark with the commit.
    const int shown = themes.isEmpty() ? 0 : themes.front();
    bench::ReportTiming(QStringLiteral("message_text"),
                        bench::Median(15, [&board, shown] { (void)board.Store().MessageText(shown); }), suffix);
    bench::ReportTiming(QStringLiteral("mark_read"),
                        bench::Median(15, [&board, shown] { board.Store().MarkRead(shown); }), suffix);
    client.Close();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    if (!Figures({}, [](const bench::ClientOnCopy&) { return QString(); }))
        return 1;
    const bench::BenchServer server;
    if (!server.Available()) {
        bench::ReportNoServer(server);
        return 0;
    }
    return Figures(QStringLiteral("_server"),
                   [&server](const bench::ClientOnCopy& client) { return server.DatabaseName(client.DatabasePath()); })
               ? 0
               : 1;
}
