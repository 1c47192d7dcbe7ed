/*
 * Builds the graph window's two performance report windows and the dialog that edits the
 * multiple-periods lengths and weights. PerfReportBase owns a report object and an indexed price
 * reader made from the data module. relist lists the chosen column's issues together with the
 * configured benchmark, and compute and computeBenchmark run the report over exact-day prices.
 * Each window's constructor calls relist and then recompute only when relist succeeds. The
 * multiple-periods window adds a one-row averages grid and the Time Intervals, Momentum
 * Coefficients and Annualized commands; after OK in its coefficient dialog its settings are
 * reloaded from the configuration. TfrmGraphs::openPerformanceReport gathers the date lines and
 * reference day and opens either window.
 */
#include "gui/graphs/GrRptPerf.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/graphs/GraphSettings.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"
#include "gui/graphs/Graphs.h"
#include "gui/reports/ReportCellsModel.h"
#include "gui/reports/ReportPrint.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace orv {

namespace {

constexpr int kMPPWidth = 630;  // the windows keep these widths
constexpr int kPerfWidth = 430;

// The action is owned by and added to the window, so Ctrl+X works inside the window. Each caller
// still inserts it into the Edit menu and connects it.
QAction* annualizedCommand(IndicatorReportWindow* w)
{
    auto* a = new QAction(QStringLiteral("&Annualized"), w);
    a->setObjectName(QStringLiteral("mmAnnualized"));
    a->setCheckable(true);
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    w->addAction(a);
    return a;
}

}  // namespace

// ---- Both reports -----------------------------------------------------------------------------

template <class Report>
PerfReportBase<Report>::PerfReportBase(const Setup& setup, QWidget* parent) : IndicatorReportWindow(setup, parent)
{
    // With no data module no reader is made. compute then reports success without computing, and
    // computeBenchmark skips the benchmark figures.
    if (ORVDataModule* dm = dataModule())
        reader_ = std::make_unique<indicators::PriceReader>(*dm);
}

// A missing data module counts as success, so the caller still recomputes. A failed listing
// returns its message, and the constructors and commands then skip recompute.
template <class Report>
Status PerfReportBase<Report>::relist(int column)
{
    ORVDataModule* dm = dataModule();
    if (!dm)
        return Status::success();
    auto issues = indicators::listIssues(*dm, column);
    if (!issues)
        return issues.message();
    // The column name is the combo box caption at the index choiceOfColumn gives for the column,
    // so the report's title follows the visible choice.
    report_.columnName = cboxColumn->itemText(indicators::choiceOfColumn(column));
    // The benchmark is looked up again from GraphBenchmarkMLID on every relist, so a changed
    // setting takes effect at the next listing.
    report_.setIssues(*issues, graphs::benchmarkOf(*dm, appState().Config.GraphBenchmarkMLID));
    return Status::success();
}

template <class Report>
bool PerfReportBase<Report>::compute(Progress& progress)
{
    // A missing reader yields true, meaning nothing was computed but nothing failed; otherwise the
    // report's own result is passed through.
    return !reader_ || report_.compute(graphs::exactDayPrices(*reader_), progress);
}

template <class Report>
void PerfReportBase<Report>::computeBenchmark()
{
    // The benchmark is refreshed from the configured ID before its figures are computed, so a
    // benchmark change is picked up without a full relist.
    if (ORVDataModule* dm = dataModule())
        report_.setBenchmark(graphs::benchmarkOf(*dm, appState().Config.GraphBenchmarkMLID));
    if (reader_)
        report_.computeBenchmark(graphs::exactDayPrices(*reader_));
}

// The template's members are defined only in this file, so the two report types the windows use
// are instantiated here for other files to link against.
template class PerfReportBase<graphs::MPPReport>;
template class PerfReportBase<graphs::PerfReport>;

// ---- Multiple Periods Performances ------------------------------------------------------------

namespace {

// The headings start blank; the multiple-periods window's headings() override supplies the real
// two-line captions from the report.
IndicatorReportWindow::Setup mppSetup()
{
    IndicatorReportWindow::Setup s;
    s.objectName = QStringLiteral("frmGrRptMPP");
    s.caption = QStringLiteral("Multiple Periods Performances Report");
    s.width = kMPPWidth;
    s.height = 560;
    s.headings = QStringList(graphs::MPPReport::columnCount, QString());
    s.columnWidths = {125, 60, 60, 60, 100, 100, 56};
    s.statusPanels = 4;
    s.statusCaption = QString::fromLatin1(graphs::MPPReport::statusCaption);
    s.tempFileName = QString::fromLatin1(graphs::MPPReport::tempFileName);
    s.jobTitle = QString::fromLatin1(graphs::MPPReport::jobTitle);
    s.pageSetup = graphs::MPPReport::pageSetup();
    s.listName = QStringLiteral("OvcTableMPP");
    return s;
}

}  // namespace

// in_ is kept because editCoefs needs the date format and the chart mode after construction.
TfrmGrRptMPP::TfrmGrRptMPP(const PerfReportInputs& in, QWidget* parent)
    : PerfReportBase(mppSetup(), parent), in_(in)
{
    report_.T = in.T;
    report_.dateFormat = in.dateFormat;
    // The third argument is the annualized flag, so the window always opens not annualized;
    // editCoefs passes the current flag instead so that it survives an edit.
    report_.settings = graphs::MPPSettings::fromConfig(appState().Config, in.daily, false);

    mmTimeIntervals = new QAction(QStringLiteral("&Time Intervals"), this);
    mmTimeIntervals->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    mmMomentumCoefficients = new QAction(QStringLiteral("Momentum &Coefficients"), this);
    mmMomentumCoefficients->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    mmAnnualized = annualizedCommand(this);
    // Inserting each item before Change Benchmark gives the Edit menu this order: Time Intervals,
    // Momentum Coefficients, a separator, Annualized, then Change Benchmark.
    editMenu->insertAction(mmChangeBenchmark, mmTimeIntervals);
    editMenu->insertAction(mmChangeBenchmark, mmMomentumCoefficients);
    editMenu->insertSeparator(mmChangeBenchmark);
    editMenu->insertAction(mmChangeBenchmark, mmAnnualized);
    // Adding the actions to the window makes their shortcuts work inside it, not only from the
    // menu.
    addAction(mmTimeIntervals);
    addAction(mmMomentumCoefficients);

    // The headings take two lines.
    const int rowHeight = listGrid->verticalHeader()->defaultSectionSize();
    // The header is three row heights tall: showFigures gives row 0 two of them and leaves one for
    // the row below. For example, 20-pixel rows make 60 pixels plus both frame edges.
    OvcTableHeader->setFixedHeight(3 * rowHeight + 2 * OvcTableHeader->frameWidth());

    // The averages: a one-row grid under the list, lined up with it.
    lblAveText->hide();
    // The averages model has the same column count as the list, so every average cell can sit
    // under its list column.
    ave_ = new ReportCellsModel(QStringList(graphs::MPPReport::columnCount, QString()), this);
    ave_->setLeftColumns(1);
    OvcTableAve = reportwin::reportGrid(this, QStringLiteral("OvcTableAve"), ave_);
    OvcTableAve->setFont(listGrid->font());
    OvcTableAve->setTextElideMode(Qt::ElideNone);
    OvcTableAve->verticalHeader()->setDefaultSectionSize(rowHeight);
    OvcTableAve->horizontalHeader()->hide();
    OvcTableAve->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OvcTableAve->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OvcTableAve->setSelectionMode(QAbstractItemView::NoSelection);
    // One fixed row with no scroll bars. Its width matches the header, and its column widths are
    // copied from the list at this point, so each average lines up under its column.
    OvcTableAve->setFixedHeight(rowHeight + 2 * OvcTableAve->frameWidth());
    OvcTableAve->setFixedWidth(OvcTableHeader->width());
    for (int c = 0; c < graphs::MPPReport::columnCount; ++c)
        OvcTableAve->setColumnWidth(c, listGrid->columnWidth(c));
    // Left alignment plus the stretch keeps the averages grid against the left edge, under the
    // list, instead of centred in the row.
    averageRow()->addWidget(OvcTableAve, 0, Qt::AlignLeft);
    averageRow()->addStretch(1);

    connect(mmAnnualized, &QAction::triggered, this, [this](bool on) { setAnnualized(on); });
    connect(mmTimeIntervals, &QAction::triggered, this, [this] { editCoefs(false); });
    connect(mmMomentumCoefficients, &QAction::triggered, this, [this] { editCoefs(true); });
    // Each change of the list's current row rewrites the position text in panel 0.
    connect(listGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updatePosition(); });
    // Clicking the averages returns the focus to the list.
    connect(OvcTableAve, &QTableView::pressed, this, [this] { listGrid->setFocus(); });

    // If the listing fails, the window opens without figures.
    if (relist(column()).ok())
        recompute();
}

TfrmGrRptMPP::~TfrmGrRptMPP() = default;

void TfrmGrRptMPP::showFigures()
{
    // Row 0 of the header grid holds the two-line headings.
    OvcTableHeader->setRowHeight(0, 2 * listGrid->verticalHeader()->defaultSectionSize());
    // A single averages row; the lambda ignores the row index and always returns the report's
    // average cells.
    ave_->setRows(1, [this](int) { return report_.averageCells(); });
    updatePosition();
    setPanel(1, report_.sortedText());
    setPanel(2, report_.asOfText());
    setPanel(3, report_.returnsText());
}

void TfrmGrRptMPP::updatePosition()
{
    const QModelIndex cur = listGrid->currentIndex();
    // With no current row, position 0 is reported; for example an empty list gives positionText(0,
    // 0).
    setPanel(0, graphs::MPPReport::positionText(cur.isValid() ? cur.row() : 0, int(report_.rows.size())));
}

std::unique_ptr<report::LayoutEvents> TfrmGrRptMPP::layout() { return std::make_unique<graphs::MPPLayout>(report_); }

void TfrmGrRptMPP::headingClicked(int column)
{
    // Names sort ascending, values descending.
    report_.sort(column, column != 0);
    refresh();
}

// The check mark is set explicitly so that direct callers stay in step with the menu. Unlike the
// between-dates window, annualizing here changes the settings, so the issues are listed and
// computed again.
void TfrmGrRptMPP::setAnnualized(bool on)
{
    mmAnnualized->setChecked(on);
    report_.settings.annualized = on;
    if (relist(column()).ok())
        recompute();
}

// The dialog starts from the configuration, and accept writes the edited values back to it. Here
// the settings are then reloaded from that record for the current chart mode while the Annualized
// state is kept. A refused or cancelled dialog leaves the report unchanged.
void TfrmGrRptMPP::editCoefs(bool weights)
{
    TfrmGrEditMPPTimeCoefs dlg(in_.dateFormat, this);
    dlg.focusField(in_.daily, weights);
    // When the editDialog test hook is set, it answers instead of a modal exec.
    const bool ok = editDialog ? editDialog(dlg) : dlg.exec() == QDialog::Accepted;
    if (!ok)
        return;
    report_.settings = graphs::MPPSettings::fromConfig(appState().Config, in_.daily, report_.settings.annualized);
    if (relist(column()).ok())
        recompute();
}

// ---- Performances Between Dates -------------------------------------------------------------

namespace {

IndicatorReportWindow::Setup perfSetup()
{
    IndicatorReportWindow::Setup s;
    s.objectName = QStringLiteral("frmGrRptPerf");
    s.caption = QStringLiteral("Performances Between Dates");
    s.width = kPerfWidth;
    s.height = 560;
    s.headings = {QStringLiteral("Security Name"), QStringLiteral("Return"), QStringLiteral("Rank")};
    s.columnWidths = {120, 80, 58};
    s.statusPanels = 3;
    s.statusCaption = QString::fromLatin1(graphs::PerfReport::statusCaption);
    s.tempFileName = QString::fromLatin1(graphs::PerfReport::tempFileName);
    s.jobTitle = QString::fromLatin1(graphs::PerfReport::title);
    s.pageSetup = graphs::PerfReport::pageSetup();
    s.listName = QStringLiteral("OvcTablePerf");
    return s;
}

}  // namespace

TfrmGrRptPerf::TfrmGrRptPerf(const PerfReportInputs& in, QWidget* parent) : PerfReportBase(perfSetup(), parent)
{
    // L and R are the left and right date lines, the interval whose return is ranked.
    report_.L = in.left;
    report_.R = in.right;
    report_.dateFormat = in.dateFormat;

    mmAnnualized = annualizedCommand(this);
    editMenu->insertAction(mmChangeBenchmark, mmAnnualized);
    // The average stands under the returns.
    lblAveText->setMinimumWidth(120 + listGrid->frameWidth());
    // 80 matches the Return column's width.
    lblAveReturn = addAverageLabel(QStringLiteral("lblAveReturn"), 80);
    averageRow()->addStretch(1);
    panels[0]->setMinimumWidth(110);

    connect(mmAnnualized, &QAction::triggered, this, [this](bool on) { setAnnualized(on); });

    if (relist(column()).ok())
        recompute();
}

TfrmGrRptPerf::~TfrmGrRptPerf() = default;

// After a column choice the report's message is requested with true, while the emptyMessage
// override requests it with false.
std::optional<Message> TfrmGrRptPerf::afterColumnChoice() { return report_.emptyMessage(true); }

void TfrmGrRptPerf::showFigures()
{
    // The caption appears only when some issue was counted; the average text is set in every case.
    lblAveText->setText(report_.count > 0 ? report_.averageLabel() : QString());
    lblAveReturn->setText(report_.averageText());
    setPanel(0, report_.sortedText());
    setPanel(1, report_.intervalText());
    setPanel(2, report_.returnsText());
}

std::unique_ptr<report::LayoutEvents> TfrmGrRptPerf::layout() { return std::make_unique<graphs::PerfLayout>(report_); }

// Here the report applies annualizing to figures it already holds, so only a refresh follows, with
// no relist or recompute.
void TfrmGrRptPerf::setAnnualized(bool on)
{
    mmAnnualized->setChecked(on);
    report_.setAnnualized(on);
    refresh();
}

// ---- Edit Time Intervals and Momentum Coefficients -------------------------------------------

TfrmGrEditMPPTimeCoefs::TfrmGrEditMPPTimeCoefs(const QString& dateFormat, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGrEditMPPTimeCoefs"));
    setWindowTitle(QStringLiteral("Edit Time Intervals and Momentum Coefficients"));
    setModal(true);
    const ConfigRecord& cfg = appState().Config;
    // Every field starts from the coefficients derived from the configuration. Nothing is written
    // until accept succeeds.
    const graphs::MPPCoefs c = graphs::mppCoefs(cfg);
    // This hint appears as the tooltip on the From/To captions and the interval dates, because
    // those intervals are set from the graph's date lines and not in this dialog.
    const QString hint = QStringLiteral("To Edit Dates: with graph displayed, place date lines\r"
                                        "where desired.  Then from Edit menu, select option.");

    // Builds three columns, each a "Last N" caption from the starting value, a spin box limited to
    // 1–999 and named after the row (edDays1 to edDays3, for example), and the unit underneath.
    // The caption keeps the starting value even after the box is edited.
    auto lengthRow = [&](std::array<QSpinBox*, 3>& fields, const std::array<int, 3>& values, const QString& unit,
                         const QString& name) {
        auto* g = new QGridLayout;
        for (int k = 0; k < 3; ++k) {
            auto* above = new QLabel(QStringLiteral("Last %1").arg(values[k]), this);
            above->setAlignment(Qt::AlignCenter);
            fields[k] = new QSpinBox(this);
            fields[k]->setObjectName(QStringLiteral("%1%2").arg(name).arg(k + 1));
            fields[k]->setRange(1, 999);
            fields[k]->setValue(values[k]);
            fields[k]->setMinimumWidth(60);
            auto* under = new QLabel(unit, this);
            under->setAlignment(Qt::AlignCenter);
            g->addWidget(above, 0, k);
            g->addWidget(fields[k], 1, k);
            g->addWidget(under, 2, k);
        }
        return g;
    };
    // Four dates in two From/To rows: index k goes to row 1 + k/2 and column k%2, so days[2] is
    // the From date of the second interval.
    auto intervals = [&](std::array<QLabel*, 4>& labels, const std::array<qint32, 4>& days, const QString& title) {
        auto* box = new QGroupBox(title, this);
        auto* g = new QGridLayout(box);
        auto* from = new QLabel(QStringLiteral("From"), box);
        auto* to = new QLabel(QStringLiteral("To"), box);
        from->setToolTip(hint);
        to->setToolTip(hint);
        g->addWidget(from, 0, 0);
        g->addWidget(to, 0, 1);
        for (int k = 0; k < 4; ++k) {
            labels[k] = new QLabel(formatDate(days[k], dateFormat, formatsLocale()).trimmed(), box);
            labels[k]->setToolTip(hint);
            g->addWidget(labels[k], 1 + k / 2, k % 2);
        }
        return box;
    };

    auto* times = new QGroupBox(QStringLiteral("Time Intervals"), this);
    auto* tg = new QGridLayout(times);
    tg->addLayout(lengthRow(edDays, c.days, QStringLiteral("Days"), QStringLiteral("edDays")), 0, 0);
    tg->addWidget(intervals(lblDailyDates, cfg.UserIntervalsDaily, QStringLiteral("Daily User Defined Date Intervals")),
                  0, 1);
    tg->addLayout(lengthRow(edWeeks, c.weeks, QStringLiteral("Weeks"), QStringLiteral("edWeeks")), 1, 0);
    tg->addWidget(
        intervals(lblWeeklyDates, cfg.UserIntervalsWeekly, QStringLiteral("Weekly User Defined Date Intervals")), 1, 1);

    auto* coefs = new QGroupBox(QStringLiteral("Momentum weighting coefficients"), this);
    auto* cg = new QHBoxLayout(coefs);
    // Five weights, each from 0 to 9.9 in steps of 0.1 with one decimal.
    for (int k = 0; k < 5; ++k) {
        edWeights[k] = new QDoubleSpinBox(coefs);
        edWeights[k]->setObjectName(QStringLiteral("edWeight%1").arg(k + 1));
        edWeights[k]->setRange(0, 9.9);
        edWeights[k]->setDecimals(1);
        edWeights[k]->setSingleStep(0.1);
        edWeights[k]->setValue(double(c.weights[k]));
        cg->addWidget(edWeights[k]);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Connected to the override, so OK runs the validation and the write-back instead of closing
    // at once.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmGrEditMPPTimeCoefs::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(times);
    lay->addWidget(coefs);
    lay->addWidget(buttons);
}

void TfrmGrEditMPPTimeCoefs::focusField(bool daily, bool weights)
{
    // Weights take precedence over the chart mode: with weights true the first weight gets focus
    // whatever daily is.
    QWidget* w = weights ? static_cast<QWidget*>(edWeights[0]) : daily ? edDays[0] : edWeeks[0];
    w->setFocus();
}

graphs::MPPCoefs TfrmGrEditMPPTimeCoefs::values() const
{
    graphs::MPPCoefs c;
    for (int k = 0; k < 3; ++k) {
        c.days[k] = edDays[k]->value();
        c.weeks[k] = edWeeks[k]->value();
    }
    for (int k = 0; k < 5; ++k)
        c.weights[k] = float(edWeights[k]->value());
    return c;
}

void TfrmGrEditMPPTimeCoefs::accept()
{
    // A refusal pairs a field index with its message. Indices 0–2 are the daily lengths, 3–5 the
    // weekly lengths and 6–10 the weights; for example 4 focuses edWeeks[1] and 8 focuses
    // edWeights[2].
    if (const auto refusal = graphs::applyMPPCoefs(values(), appState().Config)) {
        MessageDlgCtr(refusal->second);
        const int f = refusal->first;
        QWidget* w = f < 3 ? static_cast<QWidget*>(edDays[f]) : f < 6 ? static_cast<QWidget*>(edWeeks[f - 3]) : edWeights[f - 6];
        w->setFocus();
        return;
    }
    // The dialog closes only after the coefficients were applied to the configuration without
    // refusal.
    QDialog::accept();
}

}  // namespace orv

// ---- Opened from the graph window ----------------------------------------------------------

namespace orv {

void TfrmGraphs::openPerformanceReport(bool multiplePeriods, bool atRightLine)
{
    PerfReportInputs in;
    // The multiple-periods reference day is the right date line, or otherwise the issue's last
    // day.
    in.T = atRightLine ? m_.lines.right : m_.issue.last;
    in.left = m_.lines.left;
    in.right = m_.lines.right;
    in.daily = m_.daily;
    in.dateFormat = appState().Config.GraphDateFormat.trimmed();
    // The window belongs to this function and is destroyed on return, so the openIndicatorReport
    // hook must be done with it before it returns; without the hook the window runs modally.
    std::unique_ptr<IndicatorReportWindow> w;
    if (multiplePeriods)
        w = std::make_unique<TfrmGrRptMPP>(in, this);
    else
        w = std::make_unique<TfrmGrRptPerf>(in, this);
    if (openIndicatorReport)
        openIndicatorReport(w.get());
    else
        w->exec();
}

}  // namespace orv
