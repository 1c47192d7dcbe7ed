/*
 * Shows how the value of the active portfolio, or of a selection of portfolios, splits over the
 * sub-categories of one asset-allocation category as of a date, in a fixed-size three-column grid,
 * a totals panel and a pie chart. recompute reads the whole AllocationMatrix, with progress in the
 * report status window. refreshFigures then derives the chosen category's AllocationFigures from
 * that matrix and feeds the model, the totals, the chart and the print output. A new date or
 * portfolio choice ends in recompute, while picking a category only calls refreshFigures. A
 * cancelled computation sets cancelled_, which rejects the window at once when it is visible, or
 * else on its next show.
 */
#include "gui/reports/RptAssetAllocation.h"

#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/masterlist/AllocAssignments.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/store/DataModule.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/ReportStatus.h"
#include "gui/base/WindowPlacement.h"
#include "gui/portfolios/PfDirectory.h"
#include "gui/reports/ReportPrint.h"
#include "gui/reports/ReportFileMenu.h"

#include <QAction>
#include <QBuffer>
#include <QCalendarWidget>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPieSeries>
#include <QPieSlice>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orv {

// ---- The grid's model ------------------------------------------------------------

void AssetAllocationModel::setFigures(AllocationFigures f)
{
    // Any cell and every heading may change with new figures, so the whole model is reset instead
    // of signalling single cells.
    beginResetModel();
    f_ = std::move(f);
    endResetModel();
}

// The grid always has kAllocRows rows, whatever the figures hold. A valid parent has no children,
// which keeps the table flat.
int AssetAllocationModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kAllocRows; }
int AssetAllocationModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant AssetAllocationModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= kAllocRows || index.column() >= 3)
        return {};
    // Column 0 is left-aligned and the figure columns are right-aligned, matching the headings.
    if (role == Qt::DisplayRole)
        return f_.cells(index.row()).value(index.column());
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    return {};
}

QVariant AssetAllocationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= 3)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The headings are built from the current category's title, so they change with the category.
    if (role == Qt::DisplayRole)
        return AllocationFigures::headings(f_.title).value(section);
    if (role == Qt::TextAlignmentRole)
        return int((section == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    return {};
}

// ---- The window ------------------------------------------------------------------

namespace {

// The report status window's progress, with the portfolio and security of
// each step in its first panel.
class PanelProgress final : public Progress {
public:
    // Forwards range, steps and cancel checks to a GuiProgress on the same status window, and puts
    // each status text in panel 0.
    explicit PanelProgress(TfrmReportStatus& rs) : rs_(rs), bar_(rs) {}
    void setRange(int maximum) override { bar_.setRange(maximum); }
    void setStatus(const QString& text) override { rs_.setPanelText(0, text); }
    void step(int by) override { bar_.step(by); }
    bool cancelled() const override { return bar_.cancelled(); }

private:
    TfrmReportStatus& rs_;
    GuiProgress bar_;
};

}  // namespace

TfrmRptAssetAllocation::TfrmRptAssetAllocation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRptAssetAllocation"));
    setWindowTitle(QStringLiteral("Asset Allocation Report"));
    setModal(true);

    auto* menu = new QMenuBar(this);
    const ReportFileMenu file = addReportFileMenu(this, menu);
    mmPrinterSetup = file.mmPrinterSetup;
    mmPrintPreview = file.mmPrintPreview;
    mmPrint = file.mmPrint;
    mmClose = file.mmClose;
    QMenu* options = menu->addMenu(QStringLiteral("&Options"));
    mmChangeActivePf = options->addAction(QStringLiteral("Change Active Portfolio..."));
    mmMultiplePfs = options->addAction(QStringLiteral("Select Multiple Portfolios..."));
    for (QAction* a : {mmChangeActivePf, mmMultiplePfs})
        addAction(a);

    toolBar = new QToolBar(this);
    addToolButton(toolBar, mmPrintPreview, QStringLiteral("Preview"), QStringLiteral("Print Preview"));
    addToolButton(toolBar, mmPrint, QStringLiteral("Print"), QStringLiteral("Print Report"));
    toolBar->addSeparator();
    addToolButton(toolBar, mmChangeActivePf, QStringLiteral("Portfolio"), QStringLiteral("Change Active Portfolio"));
    addToolButton(toolBar, mmMultiplePfs, QStringLiteral("Multiple"), QStringLiteral("Select Multiple Portfolios"));

    lblPortfolio = new QLabel(this);
    lblPortfolio->setObjectName(QStringLiteral("lblPortfolio"));
    lblPortfolio->setTextFormat(Qt::PlainText);
    lblPortfolio->setAlignment(Qt::AlignCenter);
    QFont bold = lblPortfolio->font();
    bold.setBold(true);
    lblPortfolio->setFont(bold);

    cbxCategoryTitles = new QComboBox(this);
    cbxCategoryTitles->setObjectName(QStringLiteral("cbxCategoryTitles"));
    cbxCategoryTitles->setToolTip(QStringLiteral("Select different category"));
    cbxCategoryTitles->setMinimumWidth(220);
    OvcDateEditAsOfDate = new QDateEdit(this);
    OvcDateEditAsOfDate->setObjectName(QStringLiteral("OvcDateEditAsOfDate"));
    OvcDateEditAsOfDate->setToolTip(QStringLiteral("Report current as of displayed date"));
    OvcDateEditAsOfDate->setCalendarPopup(true);
    lblAsOfDate = new QLabel(this);
    lblAsOfDate->setObjectName(QStringLiteral("lblAsOfDate"));

    model_ = new AssetAllocationModel(this);
    OvcTableAssetAllocation = new QTableView(this);
    setupReportGrid(OvcTableAssetAllocation, model_, QStringLiteral("OvcTableAssetAllocation"));
    OvcTableAssetAllocation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OvcTableAssetAllocation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OvcTableAssetAllocation->setWordWrap(false);
    const int rowH = OvcTableAssetAllocation->fontMetrics().height() + 6;
    OvcTableAssetAllocation->verticalHeader()->setDefaultSectionSize(rowH);
    const int widths[] = {190, 80, 120};
    for (int c = 0; c < 3; ++c)
        OvcTableAssetAllocation->setColumnWidth(c, widths[c]);
    // Both scroll bars are off, so the grid is sized to show every row. Its width is the three
    // column widths plus 4 px of frame, 394 px. Its height is the header plus kAllocRows rows plus
    // 4, so with 20 px rows each row adds 20.
    OvcTableAssetAllocation->setFixedSize(190 + 80 + 120 + 4,
                                          OvcTableAssetAllocation->horizontalHeader()->sizeHint().height() +
                                              kAllocRows * rowH + 4);

    pie_ = new QPieSeries(this);
    auto* chart = new QChart;
    chart->addSeries(pie_);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setMinimumSize(420, 300);

    lblTotalPct = new QLabel(this);
    lblTotValueColumn = new QLabel(this);
    lblTotalValue = new QLabel(this);
    for (QLabel* l : {lblTotalPct, lblTotValueColumn, lblTotalValue}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFont(bold);
    }
    auto* totals = new QWidget(this);
    totals->setObjectName(QStringLiteral("pnlTotals"));
    totals->setAutoFillBackground(true);
    auto* tl = new QGridLayout(totals);
    tl->addWidget(new QLabel(QStringLiteral("Column Total:"), totals), 0, 0);
    tl->addWidget(lblTotalPct, 0, 1);
    tl->addWidget(lblTotValueColumn, 0, 2);
    tl->addWidget(new QLabel(QStringLiteral("Portfolio Total:"), totals), 1, 0);
    tl->addWidget(lblTotalValue, 1, 2);
    // These minimums match the grid's figure columns of 80 and 120 px, so the totals line up under
    // them.
    tl->setColumnMinimumWidth(1, 80);
    tl->setColumnMinimumWidth(2, 120);
    // The panel takes the grid's width and its base and text colours, so it reads as a
    // continuation of the grid.
    totals->setFixedWidth(OvcTableAssetAllocation->width());
    QPalette pal = totals->palette();
    pal.setColor(QPalette::Window, OvcTableAssetAllocation->palette().color(QPalette::Base));
    pal.setColor(QPalette::WindowText, OvcTableAssetAllocation->palette().color(QPalette::Text));
    totals->setPalette(pal);

    auto* top = new QHBoxLayout;
    top->addWidget(cbxCategoryTitles);
    top->addStretch();
    top->addWidget(lblAsOfDate);
    top->addWidget(OvcDateEditAsOfDate);
    auto* left = new QVBoxLayout;
    left->addWidget(OvcTableAssetAllocation);
    left->addWidget(totals);
    left->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(Chart1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addWidget(lblPortfolio);
    lay->addLayout(top);
    lay->addLayout(body, 1);

    // The print layout is built only when output is needed, from the figures shown at that moment.
    // Its bool argument is not used.
    print_ = std::make_unique<ReportPrint>(
        this,
        ReportPrint::Options{QString::fromLatin1(AssetAllocationLayout::tempFileName),
                             QString::fromLatin1(AssetAllocationLayout::jobTitle), false, true, false},
        AssetAllocationLayout::pageSetup(), [this](bool) { return layout(); });

    connectReportOutput(file, *print_, cbxCategoryTitles);
    connect(mmChangeActivePf, &QAction::triggered, this, &TfrmRptAssetAllocation::changeActivePortfolio);
    connect(mmMultiplePfs, &QAction::triggered, this, &TfrmRptAssetAllocation::selectMultiplePortfolios);
    // activated fires only on a user's choice and not on setCurrentIndex, so filling the list
    // below does not refresh.
    connect(cbxCategoryTitles, &QComboBox::activated, this, &TfrmRptAssetAllocation::showCategory);
    // A date chosen on the calendar recomputes; a typed date waits for it.
    connect(OvcDateEditAsOfDate->calendarWidget(), &QCalendarWidget::clicked, this, [this](QDate d) {
        // Recomputes only when the clicked day differs from the current as-of day.
        if (dayFromDate(d) != asOf_)
            setAsOf(dayFromDate(d));
    });

    // With no data module the list stays empty, the index is -1 and refreshFigures falls back to a
    // default category header.
    if (ORVDataModule* dm = session::dataModule())
        categories_ = allocHdrs(*dm);
    for (const AssetAllocHdrRec& h : categories_)
        cbxCategoryTitles->addItem(h.Title);
    cbxCategoryTitles->setCurrentIndex(categories_.empty() ? -1 : 0);

    // The size is fixed from the layout's hint before the saved placement is restored.
    adjustSize();
    setFixedSize(sizeHint());
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    lblPortfolio->setText(appState().ActivePfTitle);
    // The first computation runs inside the constructor. If it is cancelled, the window is not yet
    // visible and showEvent rejects it.
    asOf_ = allocationAsOf(today());
    OvcDateEditAsOfDate->setDate(dateFromDay(asOf_));
    lblAsOfDate->setText(allocationAsOfText(asOf_));
    recompute();
}

TfrmRptAssetAllocation::~TfrmRptAssetAllocation() = default;

void TfrmRptAssetAllocation::recompute()
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    std::vector<PortfolioRec> pfs;
    // When the active portfolio is not found, pfs stays empty and the computation still runs.
    if (multiple_) {
        pfs = selectedPortfolios(*dm);
    } else if (const auto pf = store::portfolio(*dm, appState().ActivePfID)) {
        pfs.push_back(*pf);
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmReportStatus& rs = frmReportStatus();
    rs.start(QStringLiteral("Loading Values..."), 0);
    Result<AllocationMatrix> m = AllocationMatrix{};
    {
        // The progress lives in its own block, so it is destroyed before the status window closes.
        PanelProgress progress(rs);
        m = computeAllocationMatrix(*dm, pfs, asOf_, today(), progress);
    }
    rs.close();
    QGuiApplication::restoreOverrideCursor();
    // The print output is invalidated on every outcome, so no stale pages survive a failure or a
    // cancel.
    print_->invalidate();
    if (!m) {
        // On failure the message is shown, and the figures are derived from an empty matrix.
        MessageDlgCtr(m.message());
        matrix_ = AllocationMatrix{};
    } else if (m->cancelled) {
        // The partial figures are not shown; the window closes.
        cancelled_ = true;
        // Not visible means the constructor is still running, and showEvent then does the reject.
        if (isVisible())
            reject();
        return;
    } else {
        matrix_ = std::move(m.value());
    }
    refreshFigures();
}

void TfrmRptAssetAllocation::showCategory(int index)
{
    // Setting the index lets callers other than the combo choose a category. Focus returns to the
    // combo afterwards.
    cbxCategoryTitles->setCurrentIndex(index);
    refreshFigures();
    cbxCategoryTitles->setFocus();
}

void TfrmRptAssetAllocation::refreshFigures()
{
    const int at = cbxCategoryTitles->currentIndex();
    AssetAllocHdrRec none;
    // An index outside the list, such as -1 when there are no categories, uses a default header.
    model_->setFigures(allocationFigures(matrix_, at >= 0 && at < int(categories_.size()) ? categories_[size_t(at)]
                                                                                          : none));
    const AllocationFigures& f = model_->figures();
    lblTotalPct->setText(f.pctSumText());
    lblTotValueColumn->setText(f.valueSumText());
    lblTotalValue->setText(f.totalText());
    print_->invalidate();
    rebuildChart();
}

void TfrmRptAssetAllocation::rebuildChart()
{
    // The slices are rebuilt from scratch, one per figure slice, each labelled outside with a
    // short arm.
    pie_->clear();
    for (const AllocationFigures::Slice& s : model_->figures().slices()) {
        QPieSlice* slice = pie_->append(s.label, s.value);
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelOutside);  // a callout line to each label
        slice->setLabelArmLengthFactor(0.12);
    }
}

void TfrmRptAssetAllocation::setAsOf(Day day)
{
    // The date edit and the label show the adjusted day, not the day passed in.
    asOf_ = allocationAsOf(day);
    OvcDateEditAsOfDate->setDate(dateFromDay(asOf_));
    lblAsOfDate->setText(allocationAsOfText(asOf_));
    recompute();
}

void TfrmRptAssetAllocation::changeActivePortfolio()
{
    bool ok = false;
    // The test hook, when set, stands in for the directory dialog.
    if (chooseActivePortfolio) {
        ok = chooseActivePortfolio();
    } else {
        TfrmPfDirectory dir(TfrmPfDirectory::Mode::Directory, this);
        ok = dir.exec() == QDialog::Accepted;
    }
    // Only an accepted choice with a valid active portfolio switches back to a single portfolio
    // and recomputes.
    if (ok && appState().ActivePfID >= 0) {
        multiple_ = false;
        lblPortfolio->setText(appState().ActivePfTitle);
        recompute();
    }
    // After a cancelled computation the window is closing, so focus is left alone.
    if (!cancelled_)
        cbxCategoryTitles->setFocus();
}

void TfrmRptAssetAllocation::selectMultiplePortfolios()
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Marks are cleared before the directory opens, so the selection starts empty. If clearing
    // fails, the dialog is not shown.
    const Status cleared = ClearPfSelections(*dm);
    QGuiApplication::restoreOverrideCursor();
    if (!cleared) {
        MessageDlgCtr(cleared.message());
        return;
    }
    bool ok = false;
    if (choosePortfolios) {
        ok = choosePortfolios();
    } else {
        TfrmPfDirectory dir(TfrmPfDirectory::Mode::Multiple, this);
        dir.hideIssueButtons();
        ok = dir.exec() == QDialog::Accepted;
    }
    // recompute then reads these portfolios through selectedPortfolios.
    if (ok) {
        multiple_ = true;
        lblPortfolio->setText(QStringLiteral("Multiple Portfolios"));
        recompute();
    }
    if (!cancelled_)
        cbxCategoryTitles->setFocus();
}

QByteArray TfrmRptAssetAllocation::chartPicture(double* aspect) const
{
    const QPixmap pm = Chart1->grab();
    // The aspect is height over width: about 0.714 for a 420 × 300 grab, and 1.0 when the grab has
    // zero width.
    if (aspect)
        *aspect = pm.width() > 0 ? double(pm.height()) / pm.width() : 1.0;
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    pm.save(&buf, "PNG");
    return png;
}

std::unique_ptr<report::LayoutEvents> TfrmRptAssetAllocation::layout()
{
    double aspect = 1.0;
    QByteArray png = chartPicture(&aspect);
    // The chart is grabbed when output is built, so the page carries the chart as it is on screen.
    return std::make_unique<AssetAllocationLayout>(model_->figures(), appState().ActivePfTitle, asOf_, multiple_,
                                                   matrix_.portfolios, std::move(png), aspect);
}

void TfrmRptAssetAllocation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitWindowPlacement(this, objectName());
    // The reject is queued, so it runs after the show completes. This closes a window whose
    // computation was cancelled during construction.
    if (cancelled_)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TfrmRptAssetAllocation::done(int r)
{
    // The placement is saved before closing, whatever the result.
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
