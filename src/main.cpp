#include "gui/app/BrevantoApplication.h"
#include "core/app/ClientSettings.h"
#include "gui/app/GuiUiHost.h"
#include "core/app/SingleInstanceGuard.h"
#include "core/session/StartUp.h"
#include "gui/app/TfmMain.h"
#include "core/store/CommonDataModule.h"

using namespace brevanto;

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(resources);
    BrevantoApplication app(argc, argv);
    GuiUiHost ui;
    app.SetErrorDisplay(&ui);

    SingleInstanceGuard guard;
    if (!guard.Acquire()) {
        ui.ShowMessage(SingleInstanceGuard::AlreadyRunningMessage());
        return 0;
    }

    ClientSettings settings;
    TCDM cdm;
    if (!ConnectDatabase(cdm, settings, ui))
        return 1;

    TfmMain fmMain(settings, cdm, ui);
    if (!fmMain.StartUpSucceeded())
        return 1;
    ui.SetOwner(&fmMain);
    fmMain.show();
    const int result = app.exec();
    ui.SetOwner(nullptr);
    return result;
}
