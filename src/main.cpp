#include "app/BrevantoApplication.h"
#include "app/ClientSettings.h"
#include "app/GuiUiHost.h"
#include "app/SingleInstanceGuard.h"
#include "app/StartUp.h"
#include "app/TfmMain.h"
#include "store/CommonDataModule.h"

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
