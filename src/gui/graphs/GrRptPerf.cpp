#include "gui/graphs/GrRptPerf.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/graphs/GraphSettings.h"
#include "core/store/DataModule.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/ReportStatus.h"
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

ORVDataModule* dataModule() { return session::dataModule(); }

// A grid of one row under or over the list: no header of its own unless asked,
// no scroll bars, as high as its rows.
void fitRows(QTableView* g, int rows, bool header)
{
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->horizontalHeader()->setVisible(header);
    const int h = rows * g->verticalHeader()->defaultSectionSize() +
                  (header ? g->horizontalHeader()->minimumHeight() : 0) + 2 * g->frameWidth();
    g->setFixedHeight(h);
}

}  // namespace

// ---- The shared window ---------------------------------------------------------------------

PerfReportWindow::PerfReportWindow(const PerfReportInputs& in, QWidget* parent) : ReportDialog(parent), in_(in)
{
    setModal(true);
    if (ORVDataModule* dm = dataModule()) {
        prices_ = std::make_unique<graphs::ExactDayPrices>(*dm);
        columns_ = graphs::columnChoices(*dm);
    } else {
        columns_ = {{-1, QStringLiteral("All Issues")}};
    }
}

PerfReportWindow::~PerfReportWindow() = default;

graphs::DayPrice PerfReportWindow::lookup() const
{
    if (!prices_)
        return [](int, Day) { return std::optional<double>(); };
    return prices_->lookup();
}

void PerfReportWindow::build(const QString& printHint, int panelCount, const std::vector<int>& widths, QWidget* below)
{
    auto* menu = new QMenuBar(this);
    toolBar = new QToolBar(this);
    const reportwin::FileMenu file = reportwin::addFileMenu(this, menu, toolBar, printHint);
    mmPrinterSetup = file.printerSetup;
    mmPrintPreview = file.printPreview;
    mmPrint = file.print;
    mmClose = file.close;
    QMenu* edit = menu->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mmEdit"));
    mmAnnualized = new QAction(QStringLiteral("&Annualized"), this);
    mmAnnualized->setCheckable(true);
    mmAnnualized->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    mmChangeBenchmark = new QAction(QStringLiteral("Change &Benchmark"), this);
    mmChangeBenchmark->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    QMenu* sort = menu->addMenu(QStringLiteral("&Sort"));
    mmSortAscending = sort->addAction(QStringLiteral("Sort Active Column...&Ascending"));
    mmSortAscending->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+A")));
    mmSortDescending = sort->addAction(QStringLiteral("Sort Active Column...&Descending"));
    mmSortDescending->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    for (QAction* a : {mmAnnualized, mmChangeBenchmark, mmSortAscending, mmSortDescending})
        addAction(a);
    reportwin::addButton(this, toolBar, mmSortAscending, QStringLiteral("Sort Ascending"));
    reportwin::addButton(this, toolBar, mmSortDescending, QStringLiteral("Sort Descending"));

    cboxColumn = new QComboBox(this);
    cboxColumn->setObjectName(QStringLiteral("cboxColumn"));
    cboxColumn->setToolTip(QStringLiteral("Show report for which Master List table columns"));
    for (const auto& c : columns_)
        cboxColumn->addItem(c.second);
    cboxColumn->setMinimumWidth(160);
    toolBar->addSeparator();
    toolBar->addWidget(cboxColumn);

    header_ = new ReportCellsModel(headings(), this);
    header_->setLeftColumns(1);
    OvcTableHeader = reportwin::reportGrid(this, QStringLiteral("OvcTableHeader"), header_);
    OvcTableHeader->setSelectionMode(QAbstractItemView::NoSelection);
    OvcTableHeader->setFocusPolicy(Qt::NoFocus);
    fitRows(OvcTableHeader, 1, true);

    list_ = new ReportCellsModel(headings(), this);
    list_->setLeftColumns(1);
    OvcTableList = reportwin::reportGrid(this, QStringLiteral("OvcTableList"), list_);
    OvcTableList->horizontalHeader()->hide();
    OvcTableList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < int(widths.size()); ++c) {
        OvcTableHeader->setColumnWidth(c, widths[c]);
        OvcTableList->setColumnWidth(c, widths[c]);
    }

    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    for (int i = 0; i < panelCount; ++i) {
        auto* l = new QLabel(statusBar);
        l->setObjectName(QStringLiteral("panel%1").arg(i));
        l->setTextFormat(Qt::PlainText);
        statusBar->addWidget(l, 1);
        panels.push_back(l);
    }

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->setSpacing(2);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addWidget(OvcTableHeader);
    lay->addWidget(OvcTableList, 1);
    if (below)
        lay->addWidget(below);
    lay->addWidget(statusBar);

    connect(mmPrinterSetup, &QAction::triggered, this, [this] { print_->printerSetup(); });
    connect(mmPrintPreview, &QAction::triggered, this, [this] {
        print_->printPreview();
        OvcTableList->setFocus();
    });
    connect(mmPrint, &QAction::triggered, this, [this] {
        print_->print();
        OvcTableList->setFocus();
    });
    connect(mmSortAscending, &QAction::triggered, this, [this] { sortActive(false); });
    connect(mmSortDescending, &QAction::triggered, this, [this] { sortActive(true); });
    connect(mmChangeBenchmark, &QAction::triggered, this, &PerfReportWindow::changeBenchmark);
    connect(cboxColumn, &QComboBox::activated, this, &PerfReportWindow::chooseColumn);
}

bool PerfReportWindow::recompute()
{
    ORVDataModule* dm = dataModule();
    if (!dm)
        return false;
    auto issues = graphs::listIssues(*dm, columns_[columnIndex_].first);
    if (!issues.ok()) {
        MessageDlgCtr(issues.message());
        return true;
    }
    setColumnName(columns_[columnIndex_].second);
    setIssues(*issues, graphs::benchmarkIssue(*dm, appState().Config.GraphBenchmarkMLID));
    TfrmReportStatus& rs = frmReportStatus();
    rs.start(QString::fromLatin1(graphs::MPPReport::statusCaption), int(issues->size()));
    GuiProgress progress(rs);
    const bool done = computeRows(progress);
    rs.close();
    print_->invalidate();
    refreshGrids();
    return done;
}

void PerfReportWindow::refreshGrids()
{
    header_->setHeadings(headings());
    header_->setRows(1, [this](int) { return benchmarkCells(); });
    list_->setHeadings(headings());
    list_->setRows(rowCount(), [this](int row) { return cells(row); });
    refreshExtras();
    const bool rows = rowCount() > 0;
    mmPrint->setEnabled(rows);
    mmPrintPreview->setEnabled(rows);
    if (rows)
        OvcTableList->setCurrentIndex(list_->index(0, sortColumn()));
}

void PerfReportWindow::showEvent(QShowEvent* event)
{
    ReportDialog::showEvent(event);
    if (cancelled_)
        QTimer::singleShot(0, this, &QDialog::reject);
}

void PerfReportWindow::chooseColumn(int index)
{
    if (index < 0 || index >= int(columns_.size()))
        return;
    ORVDataModule* dm = dataModule();
    if (!dm)
        return;
    const auto issues = graphs::listIssues(*dm, columns_[index].first);
    if (!issues.ok()) {
        // An empty column: the previous choice comes back.
        MessageDlgCtr(issues.message());
        cboxColumn->setCurrentIndex(columnIndex_);
    } else {
        columnIndex_ = index;
    }
    if (!recompute()) {
        reject();
        return;
    }
    if (const auto m = emptyAfterColumnChoice()) {
        QApplication::beep();
        MessageDlgCtr(*m);
        reject();
    }
}

void PerfReportWindow::sortActive(bool descending)
{
    const QModelIndex cur = OvcTableList->currentIndex();
    sortRows(cur.isValid() ? cur.column() : sortColumn(), descending);
    print_->invalidate();
    refreshGrids();
}

void PerfReportWindow::changeBenchmark()
{
    if (!in_.chooseBenchmark)
        return;
    const auto id = in_.chooseBenchmark();
    if (!id)
        return;
    appState().Config.GraphBenchmarkMLID = *id;
    ORVDataModule* dm = dataModule();
    if (!dm)
        return;
    // Only the benchmark row is computed again.
    const auto bench = graphs::benchmarkIssue(*dm, *id);
    setBenchmark(bench);
    computeBenchmark();
    print_->invalidate();
    refreshGrids();
}

// ---- Multiple Periods Performances ------------------------------------------------------------

TfrmGrRptMPP::TfrmGrRptMPP(const PerfReportInputs& in, QWidget* parent) : PerfReportWindow(in, parent)
{
    setObjectName(QStringLiteral("frmGrRptMPP"));
    setWindowTitle(QStringLiteral("Multiple Periods Performances Report"));
    report_.T = in.T;
    report_.dateFormat = in.dateFormat;
    report_.settings = graphs::MPPSettings::fromConfig(appState().Config, in.daily, false);

    ave_ = new ReportCellsModel(QStringList(graphs::MPPReport::columnCount, QString()), this);
    ave_->setLeftColumns(1);
    OvcTableAve = reportwin::reportGrid(this, QStringLiteral("OvcTableAve"), ave_);
    fitRows(OvcTableAve, 1, false);
    build(QStringLiteral("Print"), 4, {125, 60, 60, 60, 100, 100, 56}, OvcTableAve);
    OvcTableAve->setColumnWidth(0, 125);
    for (int c = 1; c < 7; ++c)
        OvcTableAve->setColumnWidth(c, OvcTableList->columnWidth(c));
    OvcTableHeader->horizontalHeader()->setMinimumHeight(2 * OvcTableHeader->fontMetrics().height() + 10);
    fitRows(OvcTableHeader, 1, true);

    QMenu* edit = findChild<QMenu*>(QStringLiteral("mmEdit"));
    mmTimeIntervals = edit->addAction(QStringLiteral("&Time Intervals"));
    mmTimeIntervals->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    mmMomentumCoefficients = edit->addAction(QStringLiteral("Momentum &Coefficients"));
    mmMomentumCoefficients->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    edit->addSeparator();
    edit->addAction(mmAnnualized);
    edit->addAction(mmChangeBenchmark);
    addAction(mmTimeIntervals);
    addAction(mmMomentumCoefficients);

    print_ = std::make_unique<ReportPrint>(
        this,
        ReportPrint::Options{QString::fromLatin1(graphs::MPPReport::tempFileName),
                             QString::fromLatin1(graphs::MPPReport::jobTitle), false, true, false},
        graphs::MPPReport::pageSetup(), [this](bool) -> std::unique_ptr<report::LayoutEvents> {
            return std::make_unique<graphs::MPPLayout>(report_);
        });
    print_->statusRows = [this] { return int(report_.rows.size()); };

    connect(mmAnnualized, &QAction::triggered, this, [this](bool on) { setAnnualized(on); });
    connect(mmTimeIntervals, &QAction::triggered, this, [this] { editCoefs(false); });
    connect(mmMomentumCoefficients, &QAction::triggered, this, [this] { editCoefs(true); });
    // A heading click sorts its column: names ascending, values descending.
    connect(OvcTableHeader->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        report_.sort(c, c != 0);
        print_->invalidate();
        refreshGrids();
    });
    connect(OvcTableList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { refreshExtras(); });
    // Clicking the averages returns the focus to the list.
    connect(OvcTableAve, &QTableView::pressed, this, [this] { OvcTableList->setFocus(); });

    reportwin::fixWidth(this, kMPPWidth, 520);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    cancelled_ = !recompute();
}

TfrmGrRptMPP::~TfrmGrRptMPP() = default;

void TfrmGrRptMPP::setIssues(const std::vector<graphs::ListedIssue>& issues, std::optional<graphs::ListedIssue> bench)
{
    report_.setIssues(issues, bench);
}

bool TfrmGrRptMPP::computeRows(Progress& progress) { return report_.compute(lookup(), progress); }

void TfrmGrRptMPP::computeBenchmark() { report_.computeBenchmark(lookup()); }

void TfrmGrRptMPP::refreshExtras()
{
    ave_->setRows(1, [this](int) { return report_.averageCells(); });
    const QModelIndex cur = OvcTableList->currentIndex();
    panels[0]->setText(graphs::MPPReport::positionText(cur.isValid() ? cur.row() : -1, int(report_.rows.size())));
    panels[1]->setText(report_.sortedText());
    panels[2]->setText(report_.asOfText());
    panels[3]->setText(report_.returnsText());
}

void TfrmGrRptMPP::setAnnualized(bool on)
{
    mmAnnualized->setChecked(on);
    report_.settings.annualized = on;
    if (!recompute())
        reject();
}

void TfrmGrRptMPP::editCoefs(bool weights)
{
    TfrmGrEditMPPTimeCoefs dlg(in_.dateFormat, this);
    dlg.focusField(in_.daily, weights);
    const bool ok = editDialog ? editDialog(dlg) : dlg.exec() == QDialog::Accepted;
    if (!ok)
        return;
    report_.settings = graphs::MPPSettings::fromConfig(appState().Config, in_.daily, report_.settings.annualized);
    if (!recompute())
        reject();
}

// ---- Performances Between Dates -------------------------------------------------------------

TfrmGrRptPerf::TfrmGrRptPerf(const PerfReportInputs& in, QWidget* parent) : PerfReportWindow(in, parent)
{
    setObjectName(QStringLiteral("frmGrRptPerf"));
    setWindowTitle(QStringLiteral("Performances Between Dates"));
    report_.L = in.left;
    report_.R = in.right;
    report_.dateFormat = in.dateFormat;

    auto* aves = new QWidget(this);
    auto* al = new QHBoxLayout(aves);
    al->setContentsMargins(4, 2, 4, 2);
    lblAveText = new QLabel(aves);
    lblAveText->setObjectName(QStringLiteral("lblAveText"));
    lblAveText->setTextFormat(Qt::PlainText);
    lblAveReturn = new QLabel(aves);
    lblAveReturn->setObjectName(QStringLiteral("lblAveReturn"));
    lblAveReturn->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblAveReturn->setFixedWidth(80);
    al->addWidget(lblAveText, 1);
    al->addWidget(lblAveReturn);
    al->addSpacing(58 + 20);
    build(QStringLiteral("Print"), 3, {120, 80, 58}, aves);
    QMenu* edit = findChild<QMenu*>(QStringLiteral("mmEdit"));
    edit->addAction(mmAnnualized);
    edit->addAction(mmChangeBenchmark);
    // The panels: the sort, the interval, the kind of return.
    panels[0]->setMinimumWidth(110);

    print_ = std::make_unique<ReportPrint>(
        this,
        ReportPrint::Options{QString::fromLatin1(graphs::PerfReport::tempFileName),
                             QString::fromLatin1(graphs::PerfReport::title), false, true, false},
        graphs::PerfReport::pageSetup(), [this](bool) -> std::unique_ptr<report::LayoutEvents> {
            return std::make_unique<graphs::PerfLayout>(report_);
        });
    print_->statusRows = [this] { return int(report_.rows.size()); };

    connect(mmAnnualized, &QAction::triggered, this, [this](bool on) { setAnnualized(on); });

    reportwin::fixWidth(this, kPerfWidth, 520);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    cancelled_ = !recompute();
}

TfrmGrRptPerf::~TfrmGrRptPerf() = default;

void TfrmGrRptPerf::setIssues(const std::vector<graphs::ListedIssue>& issues, std::optional<graphs::ListedIssue> bench)
{
    report_.setIssues(issues, bench);
}

bool TfrmGrRptPerf::computeRows(Progress& progress) { return report_.compute(lookup(), progress); }

void TfrmGrRptPerf::computeBenchmark() { report_.computeBenchmark(lookup()); }

void TfrmGrRptPerf::refreshExtras()
{
    lblAveText->setText(report_.count > 0 ? report_.averageLabel() : QString());
    lblAveReturn->setText(report_.averageText());
    panels[0]->setText(report_.sortedText());
    panels[1]->setText(report_.intervalText());
    panels[2]->setText(report_.returnsText());
}

void TfrmGrRptPerf::setAnnualized(bool on)
{
    mmAnnualized->setChecked(on);
    report_.setAnnualized(on);
    print_->invalidate();
    refreshGrids();
}

// ---- Edit Time Intervals and Momentum Coefficients -------------------------------------------

TfrmGrEditMPPTimeCoefs::TfrmGrEditMPPTimeCoefs(const QString& dateFormat, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGrEditMPPTimeCoefs"));
    setWindowTitle(QStringLiteral("Edit Time Intervals and Momentum Coefficients"));
    setModal(true);
    const ConfigRecord& cfg = appState().Config;
    const graphs::MPPCoefs c = graphs::mppCoefs(cfg);
    const QString hint = QStringLiteral("To Edit Dates: with graph displayed, place date lines\r"
                                        "where desired.  Then from Edit menu, select option.");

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
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmGrEditMPPTimeCoefs::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(times);
    lay->addWidget(coefs);
    lay->addWidget(buttons);
}

void TfrmGrEditMPPTimeCoefs::focusField(bool daily, bool weights)
{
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
    if (const auto refusal = graphs::applyMPPCoefs(values(), appState().Config)) {
        MessageDlgCtr(refusal->second);
        const int f = refusal->first;
        QWidget* w = f < 3 ? static_cast<QWidget*>(edDays[f]) : f < 6 ? static_cast<QWidget*>(edWeeks[f - 3]) : edWeights[f - 6];
        w->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace orv

// ---- Opened from the graph window ----------------------------------------------------------

namespace orv {

void TfrmGraphs::openPerformanceReport(bool multiplePeriods, bool atRightLine)
{
    PerfReportInputs in;
    in.T = atRightLine ? m_.lines.right : m_.issue.last;
    in.left = m_.lines.left;
    in.right = m_.lines.right;
    in.daily = m_.daily;
    in.dateFormat = appState().Config.GraphDateFormat.trimmed();
    in.chooseBenchmark = [this] { return pickIssue(true); };
    std::unique_ptr<PerfReportWindow> w;
    if (multiplePeriods)
        w = std::make_unique<TfrmGrRptMPP>(in, this);
    else
        w = std::make_unique<TfrmGrRptPerf>(in, this);
    w->exec();
}

}  // namespace orv
