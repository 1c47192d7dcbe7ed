// The main window's Reports > "&Price History", "&Distribution History" (about
// the entry of the active cell) and "Master List &Buy/Sell Report" (needs an
// active portfolio and a Master List with entries).
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/reports/MasterListBuySell.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/MessageDlg.h"
#include "gui/main/Commands.h"
#include "gui/main/MainWindow.h"
#include "gui/reports/RptMasterListBuySell.h"
#include "gui/reports/RptPriceHistory.h"

namespace orv {

static void installHistoryReportCommands(TfrmMain& main)
{
    main.provideCommand(QStringLiteral("mmRptPriceHistory"), [&main] {
        if (!session::dataModule() || !main.requireEntry())
            return;
        TfrmRptPriceHistory w(appState().CurMLID, &main);
        w.exec();
    });
    main.provideCommand(QStringLiteral("mmRptDsbHistory"), [&main] {
        if (!session::dataModule() || !main.requireEntry())
            return;
        TfrmRptDsbHistory w(appState().CurMLID, &main);
        w.exec();
    });
    main.provideCommand(QStringLiteral("mmRptMasterListBuySell"), [&main] {
        ORVDataModule* dm = session::dataModule();
        if (!dm || !main.requirePortfolio())
            return;
        if (store::countInRange(*dm, store::TableId::MasterList, QStringLiteral("IndxColRow"), {}) == 0) {
            MessageDlgCtr(MasterListBuySell::noEntriesMessage());
            return;
        }
        TfrmMasterListBuySell w(&main);
        if (!w.loadCancelled())
            w.exec();
    });
}
ORV_MAIN_COMMANDS(installHistoryReportCommands);

}  // namespace orv
