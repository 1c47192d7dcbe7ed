/*
 * Builds the Moving Average Indicator window on the shared indicator frame. movAveSetup fills the
 * frame's Setup with this report's headings, widths and printout names. The constructor then adds
 * the length controls and the average label, lists all issues and computes. The frame calls
 * relist, compute, computeBenchmark, sortBy, showFigures and layout as hooks, and each of them
 * hands report_, the state they all share, to the indicators functions. A successful relist is
 * required before recompute runs, both at construction and after a length change.
 */
#include "gui/graphs/RptMovAveIndicator.h"

#include "core/config/AppState.h"
#include "core/store/DataModule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

namespace orv {

using indicators::MovAveLayout;
using indicators::MovAveReport;

namespace {
// The six widths are given in heading order; the height is left at the Setup default.
IndicatorReportWindow::Setup movAveSetup()
{
    IndicatorReportWindow::Setup s;
    s.objectName = QStringLiteral("frmMovAveIndicator");
    s.caption = QStringLiteral("Moving Average Indicator");
    s.width = 605;
    s.headings = MovAveReport::headings();
    s.columnWidths = {120, 80, 80, 80, 110, 58};
    s.statusPanels = 3;
    s.statusCaption = QString::fromLatin1(MovAveReport::statusCaption);
    s.tempFileName = QString::fromLatin1(MovAveLayout::tempFileName);
    s.jobTitle = QString::fromLatin1(MovAveLayout::jobTitle);
    s.pageSetup = MovAveLayout::pageSetup();
    s.listName = QStringLiteral("OvcTableMovAveInd");
    return s;
}
}  // namespace

// The base frame is already built here, so the settings only feed later listing and computing. An
// empty dateFormat keeps the report's own default format.
TfrmMovAveIndicator::TfrmMovAveIndicator(const Inputs& inputs, QWidget* parent)
    : IndicatorReportWindow(movAveSetup(), parent)
{
    report_.settings.daily = inputs.daily;
    report_.settings.forRightDateLine = inputs.forRightDateLine;
    report_.settings.rightDateLine = inputs.rightDateLine;
    if (!inputs.dateFormat.isEmpty())
        report_.settings.dateFormat = inputs.dateFormat;

    // The length controls sit to the right of the column choice; the closing stretch keeps them
    // packed to the left.
    topRow()->addSpacing(12);
    auto* caption = new QLabel(QStringLiteral("Make All Moving Average Lengths:"), this);
    topRow()->addWidget(caption);
    OvcNumericField1stMovAve = new QSpinBox(this);
    OvcNumericField1stMovAve->setObjectName(QStringLiteral("OvcNumericField1stMovAve"));
    OvcNumericField1stMovAve->setRange(2, 999);
    OvcNumericField1stMovAve->setSingleStep(1);
    OvcNumericField1stMovAve->setValue(inputs.daily ? 200 : 39);
    topRow()->addWidget(OvcNumericField1stMovAve);
    sbtnEditMovAveOK = new QPushButton(QStringLiteral("&OK"), this);
    sbtnEditMovAveOK->setObjectName(QStringLiteral("sbtnEditMovAveOK"));
    sbtnEditMovAveReset = new QPushButton(QStringLiteral("Rese&t"), this);
    sbtnEditMovAveReset->setObjectName(QStringLiteral("sbtnEditMovAveReset"));
    // Auto-default is off, so neither button takes over the Enter key when it has focus.
    for (QPushButton* b : {sbtnEditMovAveOK, sbtnEditMovAveReset}) {
        b->setAutoDefault(false);
        b->setMaximumWidth(50);
        topRow()->addWidget(b);
    }
    topRow()->addStretch(1);
    // OK passes true, so makeAllLengths uses the spin box value; Reset passes false, which stores
    // 0.
    connect(sbtnEditMovAveOK, &QPushButton::clicked, this, [this] { makeAllLengths(true); });
    connect(sbtnEditMovAveReset, &QPushButton::clicked, this, [this] { makeAllLengths(false); });

    lblAveMAIndicator = addAverageLabel(QStringLiteral("lblAveMAIndicator"), 110);
    averageRow()->addStretch(1);

    // A refused listing of all issues leaves the window unfilled, with no computation.
    if (relist(indicators::kAllIssues).ok())
        recompute();
}

// With no data module nothing is listed and success is returned, so recompute still runs and
// compute reports it finished. A refused issue list returns its message as the refusal. The choice
// text is taken from the combo item for the column, for the average caption.
Status TfrmMovAveIndicator::relist(int column)
{
    ORVDataModule* dm = dataModule();
    if (!dm)
        return Status::success();
    const auto issues = indicators::listIssues(*dm, column);
    if (!issues.ok())
        return issues.message();
    indicators::listMovAve(report_, *issues, indicators::benchmarkIssue(*dm, appState().Config.GraphBenchmarkMLID));
    report_.choiceText = cboxColumn->itemText(indicators::choiceOfColumn(column));
    return Status::success();
}

// With no data module the computation counts as finished (true), not as cancelled.
bool TfrmMovAveIndicator::compute(Progress& progress)
{
    ORVDataModule* dm = dataModule();
    return !dm || indicators::computeMovAve(*dm, report_, &progress);
}

void TfrmMovAveIndicator::computeBenchmark()
{
    if (ORVDataModule* dm = dataModule())
        indicators::computeMovAveBenchmark(*dm, report_,
                                           indicators::benchmarkIssue(*dm, appState().Config.GraphBenchmarkMLID));
}

void TfrmMovAveIndicator::sortBy(int column, bool ascending) { indicators::sortMovAve(report_, column, ascending); }

// The average caption uses the choice text stored by relist, so relist must run before this.
void TfrmMovAveIndicator::showFigures()
{
    setPanel(0, report_.sortedText());
    setPanel(1, report_.statisticsText());
    setPanel(2, report_.dateLineText());
    lblAveText->setText(indicators::averageCaption(report_.choiceText));
    lblAveMAIndicator->setText(report_.averageText());
}

// An empty report has no printout layout (nullptr).
std::unique_ptr<report::LayoutEvents> TfrmMovAveIndicator::layout()
{
    if (report_.rows.empty())
        return nullptr;
    return std::make_unique<MovAveLayout>(report_);
}

// makeAllLength 0 means each issue keeps its own length; any other value, for example 50 from the
// spin box, applies to every issue. The current column is relisted before recompute so the new
// length takes effect on all rows.
void TfrmMovAveIndicator::makeAllLengths(bool on)
{
    report_.settings.makeAllLength = on ? OvcNumericField1stMovAve->value() : 0;
    if (relist(column()).ok())
        recompute();
}

}  // namespace orv
