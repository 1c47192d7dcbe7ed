/*
 * Builds the Volatility Between Dates window on the shared indicator frame. volSetup fills the
 * frame's Setup; the constructor adds an Annualized toggle to the Edit menu and three average
 * labels, then lists all issues and computes. The hooks hand report_, the state they all share, to
 * the indicators volatility functions. emptyMessage and afterColumnChoice turn an empty report
 * into a message, and toggleAnnualized redraws from the current figures without computing again.
 */
#include "gui/graphs/RptVolatility.h"

#include "core/config/AppState.h"
#include "core/store/DataModule.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace orv {

using indicators::VolLayout;
using indicators::VolReport;

namespace {
// The five widths are given in heading order; the window is narrower than the moving average one
// because it has one column fewer.
IndicatorReportWindow::Setup volSetup()
{
    IndicatorReportWindow::Setup s;
    s.objectName = QStringLiteral("frmGrRptVol");
    s.caption = QStringLiteral("Volatility Between Dates");
    s.width = 495;
    s.headings = VolReport::headings();
    s.columnWidths = {120, 80, 80, 80, 58};
    s.statusPanels = 3;
    s.statusCaption = QString::fromLatin1(VolReport::statusCaption);
    s.tempFileName = QString::fromLatin1(VolLayout::tempFileName);
    s.jobTitle = QString::fromLatin1(VolLayout::jobTitle);
    s.pageSetup = VolLayout::pageSetup();
    s.listName = QStringLiteral("OvcTableVol");
    return s;
}
}  // namespace

// An empty dateFormat keeps the report's own default format; left and right are the graph's date
// lines the report works between.
TfrmGrRptVol::TfrmGrRptVol(const Inputs& inputs, QWidget* parent) : IndicatorReportWindow(volSetup(), parent)
{
    report_.settings.left = inputs.left;
    report_.settings.right = inputs.right;
    report_.settings.daily = inputs.daily;
    if (!inputs.dateFormat.isEmpty())
        report_.settings.dateFormat = inputs.dateFormat;

    // Nothing else goes in the top row; the stretch keeps the column choice at the left.
    topRow()->addStretch(1);
    mmAnnualized = new QAction(QStringLiteral("&Annualized"), this);
    mmAnnualized->setCheckable(true);
    mmAnnualized->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    // The toggle goes into Edit just before Change Benchmark. Adding it to the window as well lets
    // Ctrl+X work while the menu is closed.
    editMenu->insertAction(mmChangeBenchmark, mmAnnualized);
    addAction(mmAnnualized);
    connect(mmAnnualized, &QAction::triggered, this, &TfrmGrRptVol::toggleAnnualized);

    // The three averages stand under their columns.
    lblAveText->setFixedWidth(120);
    // Each label is 80 wide with no spacing between them, so after lblAveText at 120 they follow
    // the widths 120, 80, 80, 80 of the first four columns.
    lblAveVol = addAverageLabel(QStringLiteral("lblAveVol"), 80);
    lblAveReturn = addAverageLabel(QStringLiteral("lblAveReturn"), 80);
    lblAveReturnRisk = addAverageLabel(QStringLiteral("lblAveReturnRisk"), 80);
    averageRow()->setSpacing(0);
    averageRow()->addStretch(1);

    if (relist(indicators::kAllIssues).ok())
        recompute();
}

// Same flow as the moving average report: no data module is a silent success, and a refused issue
// list returns its message. The choice text is stored for the average caption.
Status TfrmGrRptVol::relist(int column)
{
    ORVDataModule* dm = dataModule();
    if (!dm)
        return Status::success();
    const auto issues = indicators::listIssues(*dm, column);
    if (!issues.ok())
        return issues.message();
    indicators::listVolatility(report_, *issues,
                               indicators::benchmarkIssue(*dm, appState().Config.GraphBenchmarkMLID));
    report_.choiceText = cboxColumn->itemText(indicators::choiceOfColumn(column));
    return Status::success();
}

// With no data module the computation counts as finished (true), not as cancelled.
bool TfrmGrRptVol::compute(Progress& progress)
{
    ORVDataModule* dm = dataModule();
    return !dm || indicators::computeVolatility(*dm, report_, &progress);
}

// Only the benchmark row is computed again, for the benchmark now configured.
void TfrmGrRptVol::computeBenchmark()
{
    if (ORVDataModule* dm = dataModule())
        indicators::computeVolatilityBenchmark(*dm, report_,
                                               indicators::benchmarkIssue(*dm, appState().Config.GraphBenchmarkMLID));
}

void TfrmGrRptVol::sortBy(int column, bool ascending) { indicators::sortVolatility(report_, column, ascending); }

// Panel 1 shows the interval and panel 2 whether returns are total or annualized.
void TfrmGrRptVol::showFigures()
{
    setPanel(0, report_.sortedText());
    setPanel(1, report_.intervalText());
    setPanel(2, report_.returnModeText());
    lblAveText->setText(indicators::averageCaption(report_.choiceText));
    lblAveVol->setText(report_.averageVolatilityText());
    lblAveReturn->setText(report_.averageReturnText());
    lblAveReturnRisk->setText(report_.averageRewardRiskText());
}

// An empty report has no printout layout (nullptr).
std::unique_ptr<report::LayoutEvents> TfrmGrRptVol::layout()
{
    if (report_.rows.empty())
        return nullptr;
    return std::make_unique<VolLayout>(report_);
}

// A cancelled run gives no message, since the window closes anyway. Otherwise only an empty report
// gives the no-funds-between-date-lines message.
std::optional<Message> TfrmGrRptVol::emptyMessage() const
{
    if (cancelled() || !report_.empty())
        return std::nullopt;
    return indicators::noFundsBetweenDateLinesMessage();
}

// A message returned here refuses the column choice and closes the window; only a report left
// empty by the choice does so.
std::optional<Message> TfrmGrRptVol::afterColumnChoice()
{
    if (!report_.empty())
        return std::nullopt;
    return indicators::noDataForDateLinesMessage();
}

// The menu check is set from the report's flag after the change, not from Qt's own toggle. refresh
// redraws the grids and labels without computing again.
void TfrmGrRptVol::toggleAnnualized()
{
    indicators::setAnnualized(report_, !report_.annualized);
    mmAnnualized->setChecked(report_.annualized);
    refresh();
}

}  // namespace orv
