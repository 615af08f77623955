#include "core/app/ClientCommandLine.h"
#include "core/app/SingleInstanceGuard.h"
#include "core/session/Board.h"
#include "core/session/ClientFolders.h"
#include "core/session/Session.h"
#include "core/session/SyncBoardRelay.h"
#include "gui/app/BoardView.h"
#include "gui/app/GuiUiHost.h"
#include "gui/app/ShutdownSignals.h"
#include "gui/app/TfmMain.h"
#include "gui/shared/BrevantoApplication.h"

#include <QLoggingCategory>
#include <QTimer>

using namespace brevanto;

namespace {
// Off unless asked for (QT_LOGGING_RULES="brevanto.start.info=true"): tells a script that starts
// the program when its window is up.
Q_LOGGING_CATEGORY(lcStart, "brevanto.start", QtWarningMsg)
} // namespace

int main(int argc, char** argv)
{
    // Help, the version, a mistyped option or no display end here, before any file is touched.
    if (const std::optional<int> status = AnswerClientCommandLine(argc, argv))
        return *status;
    Q_INIT_RESOURCE(resources);
    BrevantoApplication app(argc, argv);
    GuiUiHost ui;
    app.SetErrorDisplay(&ui);

    SingleInstanceGuard guard;
    if (!guard.Acquire()) {
        ui.ShowMessage(SingleInstanceGuard::AlreadyRunningMessage());
        return 0;
    }

    SyncBoardRelay board;
    Session session(ClientFolders(), ui, board);
    if (!session.Start())
        return 1;

    // From here a stop waits for the event loop instead of reaching the database library's handlers.
    ShutdownSignals stopSignals;
    TfmMain fmMain(session);
    if (!fmMain.StartUpSucceeded())
        return 1;
    board.Bind(fmMain.Board());
    QObject::connect(&stopSignals, &ShutdownSignals::StopRequested, &fmMain, &TfmMain::StopRequested);
    ui.SetOwner(&fmMain);
    fmMain.show();
    qCInfo(lcStart, "main window shown");
    // What the composer held when the program last ended without storing it is offered back.
    QTimer::singleShot(0, &fmMain, [&session] { session.Board().Writing().OfferRecovered(); });
    const int result = app.exec();
    ui.SetOwner(nullptr);
    board.Bind(nullptr);
    return result;
}
