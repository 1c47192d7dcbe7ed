// The main window's report commands: Reports > Portfolio &Summary and its speed
// button (also reached from the Transactions window's "Portfolio Su&mmary"), and
// Reports > Portfolio &Gain/Loss and Portfolio-Security C&ost Basis with their
// speed buttons.
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "gui/main/Commands.h"
#include "gui/main/MainWindow.h"
#include "gui/reports/RptPortfolioSummary.h"
#include "gui/reports/CostBasis.h"
#include "gui/reports/RptValueBetweenDates.h"

#include <QApplication>

namespace orv {

static void installReportCommands(TfrmMain& main)
{
    main.provideCommand(QStringLiteral("mmRptPortfolioSummary"), [&main] {
        if (!session::dataModule())
            return;
        // Another modal window in front of the main window (the Transactions
        // window) opened the report: its portfolio stays the active one.
        QWidget* modal = QApplication::activeModalWidget();
        const bool fromWindow = modal && modal != &main;
        if (!fromWindow && !main.requirePortfolio())
            return;
        TfrmRptPortfolioSummary w(fromWindow, fromWindow ? modal : static_cast<QWidget*>(&main));
        w.exec();
    });
    main.provideCommand(QStringLiteral("mmRptGainLoss"), [&main] {
        if (!session::dataModule() || !main.requirePortfolio())
            return;
        TfrmRptValueBetweenDates w(&main);
        w.exec();
    });
    // Reports > Portfolio-Security C&ost Basis: the entry of the sheet's active
    // cell in the active portfolio.
    main.provideCommand(QStringLiteral("mmRptCostBasis"), [&main] {
        if (!session::dataModule() || !main.requirePortfolio() || !main.requireEntry())
            return;
        TfrmCostBasis w(appState().CurMLID, &main);
        w.exec();
    });
}
ORV_MAIN_COMMANDS(installReportCommands);

}  // namespace orv
