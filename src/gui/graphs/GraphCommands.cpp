// The main window's Graphs > Selected Issue (also the speed button and a
// double-click on a sheet cell): the graph of the entry in the active cell.
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/graphs/GraphModel.h"
#include "gui/base/MessageDlg.h"
#include "gui/graphs/Graphs.h"
#include "gui/main/Commands.h"
#include "gui/main/MainWindow.h"

#include <QApplication>

namespace orv {

namespace {

void installGraphCommands(TfrmMain& main)
{
    main.provideCommand(QStringLiteral("mmGraphSelected"), [&main] {
        if (!session::dataModule() || !main.requireEntry(graphs::noGraphOnBlankEntryMessage().text))
            return;
        // The run state of the graphs starts afresh on other data: another data
        // folder, or the folder opened again (after a restore).
        static ORVDataModule* lastModule = nullptr;
        static QString lastPath;
        if (session::dataModule() != lastModule || appState().DataPath != lastPath) {
            graphs::markGraphsNotOpened();
            lastModule = session::dataModule();
            lastPath = appState().DataPath;
        }
        TfrmGraphs w(appState().CurMLID, &main);
        if (w.isEmptyGraph()) {
            // The graph of an issue without prices never shows; the main window reports it.
            MessageDlgCtr(w.emptyMessage());
            return;
        }
        w.openPortfolioDirectory = main.openPortfolioDirectory;
        w.exec();
    });
}

}  // namespace

ORV_MAIN_COMMANDS(installGraphCommands);

}  // namespace orv
