// The main window's Reports commands for the Asset Allocation report, the
// Master List Summary and the Portfolio Cross Reference, with the checks each
// makes before its window opens.
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/reports/CrossReference.h"
#include "core/reports/MasterListSummary.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/main/Commands.h"
#include "gui/main/MainWindow.h"
#include "gui/reports/MasterListSummary.h"
#include "gui/reports/RptAssetAllocation.h"
#include "gui/reports/RptPortfolioCrossRef.h"

namespace orv {

static void installAllocationSummaryCommands(TfrmMain& main)
{
    main.provideCommand(QStringLiteral("mmRptAssetAllocation"), [&main] {
        if (!session::dataModule() || !main.requirePortfolio())
            return;
        TfrmRptAssetAllocation w(&main);
        // A computation cancelled while the window was made closes it.
        if (!w.wasCancelled())
            w.exec();
    });
    main.provideCommand(QStringLiteral("mmRptMasterListSummary"), [&main] {
        ORVDataModule* dm = session::dataModule();
        if (!dm)
            return;
        if (store::masterList(*dm).empty()) {
            MessageDlgCtr(noEntriesMessage());
            return;
        }
        TfrmMasterListSummary w(&main);
        if (!w.wasCancelled())
            w.exec();
    });
    main.provideCommand(QStringLiteral("mmRptCrossReference"), [&main] {
        if (!session::dataModule() || !main.requirePortfolio())
            return;
        if (!main.SetCurrentEntryFromActiveCell()) {
            MessageDlgCtr(CrossReference::blankEntryMessage());
            return;
        }
        TfrmRptPortfolioCrossRef w(&main);
        w.exec();
    });
}
ORV_MAIN_COMMANDS(installAllocationSummaryCommands);

}  // namespace orv
