// The main window's Graphs > Current Portfolio and Multiple Portfolios: the
// daily values of the active portfolio (or of the portfolios chosen in the
// Portfolio Directory) are stored as the prices of a "[Pf]" entry placed below
// the sheet, under the progress window; then the entry's graph opens the way
// Graphs > Selected Issue opens any issue's. An entry that already exists is
// shown as it is (a snapshot; the user deletes it to build it again).
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/DailyValues.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/store/DataModule.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/ReportStatus.h"
#include "gui/base/TextViewerPfValue.h"
#include "gui/main/Commands.h"
#include "gui/main/MainWindow.h"
#include "gui/portfolios/PfDirectory.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>

namespace orv {

namespace {

// Makes the entry the sheet's active cell (the sheet grown to show a new one).
void selectEntryCell(TfrmMain& main, ORVDataModule& dm, int mlID)
{
    main.LoadGrid();
    if (const auto e = store::masterListEntry(dm, mlID))
        main.setActiveCell(e->RowNum, e->ColNum);
}

// Makes the entry the active cell and opens its graph.
void showEntryGraph(TfrmMain& main, ORVDataModule& dm, int mlID)
{
    selectEntryCell(main, dm, mlID);
    if (QAction* graph = main.action(QStringLiteral("mmGraphSelected")); graph && graph->isEnabled())
        graph->trigger();
}

// Runs the engine under the progress window; true when the graph may be shown.
bool buildValues(TfrmMain& main, ORVDataModule& dm, pfvalues::Mode mode, const pfvalues::PfEntry& entry,
                 const QString& firstPanel)
{
    const QString tempPath = appState().TempPath;
    TfrmReportStatus& rs = frmReportStatus();
    rs.start(pfvalues::buildingLabel(entry.name), 0);
    rs.setPanelText(0, firstPanel);
    Result<pfvalues::RunResult> run = [&] {
        GuiProgress progress(rs);
        return pfvalues::BuildDailyValues(dm, mode, entry.mlID, tempPath, progress,
                                          [&rs](int panel, const QString& text) { rs.setPanelText(panel, text); });
    }();
    rs.lblStatus->clear();
    rs.setPanelText(0, QString());
    rs.setPanelText(1, QString());
    rs.close();
    if (!run) {
        MessageDlgCtr(run.message());
        return false;
    }
    switch (run->outcome) {
    case pfvalues::Outcome::Cancelled:
        return false;
    case pfvalues::Outcome::Refused:
        if (MessageDlgCtr(pfvalues::negativeValuesQuestion(tempPath)) == MR::Yes) {
            TfrmTextViewerPfValue viewer(&main, pfvalues::pfValueFilePath(tempPath));
            viewer.exec();
        }
        return false;
    case pfvalues::Outcome::NothingToBuild:
    case pfvalues::Outcome::Stored:
        break;
    }
    return true;
}

void installPfGraphCommands(TfrmMain& main)
{
    main.provideCommand(QStringLiteral("mmGraphCurrentPortfolio"), [&main] {
        ORVDataModule* dm = session::dataModule();
        if (!dm || !main.requirePortfolio())
            return;
        const QString pfName = appState().ActivePfShortName;
        const Result<pfvalues::PfEntry> entry = pfvalues::findOrAddEntry(*dm, pfvalues::currentPortfolioEntryName(pfName));
        if (!entry) {
            MessageDlgCtr(entry.message());
            return;
        }
        selectEntryCell(main, *dm, entry->mlID);
        if (!entry->existed && !buildValues(main, *dm, pfvalues::Mode::ActivePortfolio, entry.value(), pfName))
            return;
        showEntryGraph(main, *dm, entry->mlID);
    });

    main.provideCommand(QStringLiteral("mmGraphMultiplePortfolios"), [&main] {
        ORVDataModule* dm = session::dataModule();
        if (!dm)
            return;
        const Result<QString> name = pfvalues::nextMultipleEntryName(*dm);
        if (!name) {
            MessageDlgCtr(name.message());
            return;
        }
        const Result<pfvalues::PfEntry> entry = pfvalues::findOrAddEntry(*dm, name.value());
        if (!entry) {
            MessageDlgCtr(entry.message());
            return;
        }
        selectEntryCell(main, *dm, entry->mlID);
        if (const Status st = ClearPfSelections(*dm); !st) {
            MessageDlgCtr(st.message());
            return;
        }
        // The choice of portfolios; the entry stays on the sheet when it is cancelled.
        {
            TfrmPfDirectory dir(TfrmPfDirectory::Mode::Multiple, &main);
            dir.hideIssueButtons();
            for (QWidget* page : {dir.tbsSelect, dir.tbsEdit})
                dir.pgcDirectory->setTabVisible(dir.pgcDirectory->indexOf(page), false);
            if (dir.exec() != QDialog::Accepted)
                return;
        }
        const std::vector<PortfolioRec> chosen = selectedPortfolios(*dm);
        QStringList names;
        for (const PortfolioRec& pf : chosen)
            names << pf.ShortName;
        if (const Status st = pfvalues::writePortfolioList(appState().TempPath, entry->name, names); !st) {
            MessageDlgCtr(st.message());
            return;
        }
        if (!chosen.empty() &&
            !buildValues(main, *dm, pfvalues::Mode::SelectedPortfolios, entry.value(), chosen.front().ShortName))
            return;
        showEntryGraph(main, *dm, entry->mlID);
    });
}

}  // namespace

ORV_MAIN_COMMANDS(installPfGraphCommands);

}  // namespace orv
