// The main window's File > Import Data and Export Data commands.
#include "core/config/Session.h"
#include "gui/exchange/DataExchange.h"
#include "gui/exchange/DataExchangeTx.h"
#include "gui/main/Commands.h"
#include "gui/main/MainWindow.h"

namespace orv {

// Registers a handler under the given command name that opens a new modal Dialog parented to the
// main window. The lambda keeps a reference to main, so the main window must outlive the command.
template <typename Dialog>
static void provide(TfrmMain& main, const char* command)
{
    main.provideCommand(QLatin1String(command), [&main] {
        // With no open data module the command does nothing.
        if (!session::dataModule())
            return;
        Dialog w(&main);
        w.exec();
    });
}

static void installExchangeCommands(TfrmMain& main)
{
    provide<TfrmImportData>(main, "mmImportPrices");
    provide<TfrmImportTransactions>(main, "mmImportTransactions");
    provide<TfrmExportData>(main, "mmExportPrices");
    provide<TfrmExportTransactions>(main, "mmExportTransactions");
}
ORV_MAIN_COMMANDS(installExchangeCommands);

}  // namespace orv
