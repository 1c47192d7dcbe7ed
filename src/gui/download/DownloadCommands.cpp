// The Modem menu's "Automatic Data Download" (and its speed button) and
// "Services Setup..." and "Manual Interaction".
#include "gui/download/AutoDownload.h"
#include "gui/download/ManualLogOn.h"
#include "gui/download/ServicesSetup.h"
#include "gui/main/Commands.h"
#include "gui/main/MainWindow.h"

namespace orv {

static void installDownloadCommands(TfrmMain& main)
{
    main.provideCommand(QStringLiteral("mmAutoDownload"), [&main] {
        TfrmAutoDownload w(&main);
        w.exec();
    });
    main.provideCommand(QStringLiteral("mmManualInteraction"), [&main] {
        TfrmModemManualLogOn w(&main);
        w.exec();
    });
    main.provideCommand(QStringLiteral("mmServicesSetup"), [&main] {
        TfrmModemServicesSetup w(&main);
        w.exec();
    });
}
ORV_MAIN_COMMANDS(installDownloadCommands);

}  // namespace orv
