/*
 * Builds two modal report windows for one Master List entry, chosen by the id passed in. The
 * price-history window offers daily or weekly rows over all years or one year. It mirrors those
 * choices between radio buttons and checkable menu actions. Each New Report recomputes the report
 * into a ReportCellsModel and shows progress in the status bar. The distribution-history window
 * computes its report once, in the constructor. Each window gives a ReportPrint a layout factory
 * that reads report_ when output is built and yields nullptr while the report has no rows.
 */
#include "gui/reports/RptPriceHistory.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/store/DataModule.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"
#include "gui/reports/ReportCellsModel.h"
#include "gui/reports/ReportPrint.h"
#include "gui/reports/ReportWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace orv {

namespace {
// Fixed widths passed to reportwin::fixWidth below, one per window.
constexpr int kPriceHistoryWidth = 547;  // the windows keep these widths
constexpr int kDsbHistoryWidth = 607;
}  // namespace

// ---- Price History ---------------------------------------------------------------

TfrmRptPriceHistory::TfrmRptPriceHistory(int mlID, QWidget* parent) : ReportDialog(parent), mlID_(mlID)
{
    // The object name is also the key passed to RestoreWindowPlacement, so changing it changes
    // which stored placement the window uses.
    setObjectName(QStringLiteral("frmRptPriceHistory"));
    setWindowTitle(QStringLiteral("Price History"));
    setModal(true);

    auto* menu = new QMenuBar(this);
    toolBar = new QToolBar(this);
    // addFileMenu returns the File actions that the connections further down wire to print_.
    const reportwin::FileMenu file =
        reportwin::addFileMenu(this, menu, toolBar, QStringLiteral("Print"));
    mmPrinterSetup = file.printerSetup;
    mmPrintPreview = file.printPreview;
    mmPrint = file.print;
    mmClose = file.close;
    QMenu* options = menu->addMenu(QStringLiteral("&Options"));
    mmDaily = options->addAction(QStringLiteral("&Daily"));
    mmWeekly = options->addAction(QStringLiteral("&Weekly"));
    options->addSeparator();
    mmAllYears = options->addAction(QStringLiteral("&All Years"));
    mmOneYear = options->addAction(QStringLiteral("&One Year"));
    options->addSeparator();
    mmNewReport = options->addAction(QStringLiteral("&New Report"));
    // Each option is checkable so syncChoices can tick the one matching its radio button. Adding
    // the actions to the dialog itself lets their shortcuts fire while the dialog has focus.
    for (QAction* a : {mmDaily, mmWeekly, mmAllYears, mmOneYear}) {
        a->setCheckable(true);
        addAction(a);
    }
    addAction(mmNewReport);
    toolBar->addSeparator();
    reportwin::addButton(this, toolBar, mmNewReport, QStringLiteral("Display New Report"));

    lblTitle = reportwin::boldTitle(this, QStringLiteral("lblTitle"));

    rbDaily = new QRadioButton(QStringLiteral("Daily"), this);
    rbWeekly = new QRadioButton(QStringLiteral("Weekly"), this);
    rbAllYears = new QRadioButton(QStringLiteral("All Years"), this);
    rbOneYear = new QRadioButton(QStringLiteral("One Year"), this);
    rbDaily->setObjectName(QStringLiteral("rbDaily"));
    rbWeekly->setObjectName(QStringLiteral("rbWeekly"));
    rbAllYears->setObjectName(QStringLiteral("rbAllYears"));
    rbOneYear->setObjectName(QStringLiteral("rbOneYear"));
    // Two separate exclusive groups pair Daily/Weekly and All Years/One Year independently, so
    // checking one button unchecks only its partner.
    auto* frequency = new QButtonGroup(this);
    frequency->addButton(rbDaily);
    frequency->addButton(rbWeekly);
    auto* period = new QButtonGroup(this);
    period->addButton(rbAllYears);
    period->addButton(rbOneYear);
    OvcNumericFieldYear = new QSpinBox(this);
    OvcNumericFieldYear->setObjectName(QStringLiteral("OvcNumericFieldYear"));
    // The year is used only with One Year and starts at the current year.
    OvcNumericFieldYear->setRange(1900, 9999);
    OvcNumericFieldYear->setSingleStep(1);
    OvcNumericFieldYear->setValue(QDate::currentDate().year());
    // Defaults: daily rows for one year.
    rbDaily->setChecked(true);
    rbOneYear->setChecked(true);

    auto* choices = new QHBoxLayout;
    choices->addStretch(1);
    choices->addWidget(rbDaily);
    choices->addWidget(rbWeekly);
    choices->addSpacing(24);
    choices->addWidget(rbAllYears);
    choices->addWidget(rbOneYear);
    choices->addWidget(OvcNumericFieldYear);
    choices->addStretch(1);

    // The model starts with no headings; newReport sets them from each computed report.
    model_ = new ReportCellsModel({}, this);
    OvcTablePriceHistory = reportwin::reportGrid(this, QStringLiteral("OvcTablePriceHistory"), model_);
    OvcTablePriceHistory->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    stbHistory = new QStatusBar(this);
    stbHistory->setSizeGripEnabled(false);
    lblRow = new QLabel(stbHistory);
    lblRow->setFixedWidth(140);
    progressBar = new QProgressBar(stbHistory);
    progressBar->setTextVisible(false);
    stbHistory->addWidget(lblRow);
    stbHistory->addWidget(progressBar, 1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 0, 6, 0);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addWidget(lblTitle);
    lay->addLayout(choices);
    lay->addWidget(OvcTablePriceHistory, 1);
    lay->addWidget(stbHistory);
    reportwin::fixWidth(this, kPriceHistoryWidth, 560);

    print_ = std::make_unique<ReportPrint>(
        this,
        ReportPrint::Options{QString::fromLatin1(PriceHistoryLayout::tempFileName),
                             QString::fromLatin1(PriceHistoryLayout::jobTitle), false, true, false},
        PriceHistoryLayout::pageSetup(),
        [this](bool) -> std::unique_ptr<report::LayoutEvents> {
            // No layout without rows, so printing and previewing have nothing to produce for an
            // empty report.
            if (report_.rows.empty())
                return nullptr;
            return std::make_unique<PriceHistoryLayout>(report_);
        });
    // Lets the shared output read the current row count from report_.
    print_->statusRows = [this] { return int(report_.rows.size()); };

    connect(mmPrinterSetup, &QAction::triggered, this, [this] { print_->printerSetup(); });
    connect(mmPrintPreview, &QAction::triggered, this, [this] {
        print_->printPreview();
        OvcTablePriceHistory->setFocus();
    });
    connect(mmPrint, &QAction::triggered, this, [this] {
        print_->print();
        OvcTablePriceHistory->setFocus();
    });
    // A choice takes effect with the next "New Report".
    connect(mmDaily, &QAction::triggered, rbDaily, [this] { rbDaily->setChecked(true); });
    connect(mmWeekly, &QAction::triggered, rbWeekly, [this] { rbWeekly->setChecked(true); });
    connect(mmAllYears, &QAction::triggered, rbAllYears, [this] { rbAllYears->setChecked(true); });
    connect(mmOneYear, &QAction::triggered, rbOneYear, [this] { rbOneYear->setChecked(true); });
    // Every toggle, from a click or from a menu action above, runs syncChoices. The menu ticks and
    // the year field's enabled state therefore always follow the radio buttons.
    for (QRadioButton* rb : {rbDaily, rbWeekly, rbAllYears, rbOneYear})
        connect(rb, &QRadioButton::toggled, this, &TfrmRptPriceHistory::syncChoices);
    connect(mmNewReport, &QAction::triggered, this, &TfrmRptPriceHistory::newReport);
    connect(OvcTablePriceHistory->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmRptPriceHistory::updateRowPanel);
    // The defaults were checked before these connections existed, so the menu ticks are set once
    // by hand.
    syncChoices();

    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    // The first report is computed while the dialog is built, so it opens already filled for the
    // default choices.
    newReport();
}

TfrmRptPriceHistory::~TfrmRptPriceHistory() = default;

void TfrmRptPriceHistory::syncChoices()
{
    mmDaily->setChecked(rbDaily->isChecked());
    mmWeekly->setChecked(rbWeekly->isChecked());
    mmAllYears->setChecked(rbAllYears->isChecked());
    mmOneYear->setChecked(rbOneYear->isChecked());
    // The year field is editable only while One Year is chosen.
    OvcNumericFieldYear->setEnabled(rbOneYear->isChecked());
}

void TfrmRptPriceHistory::updateRowPanel()
{
    const QModelIndex cur = OvcTablePriceHistory->currentIndex();
    // Shown 1-based: current row 0 reads " Row: 1". Without a current index only " Row: " remains.
    lblRow->setText(QStringLiteral(" Row: ") + (cur.isValid() ? QString::number(cur.row() + 1) : QString()));
}

void TfrmRptPriceHistory::newReport()
{
    ORVDataModule* dm = session::dataModule();
    // Without a data module nothing changes: the grid and report_ keep their earlier contents.
    if (!dm)
        return;
    const bool weekly = rbWeekly->isChecked();
    // An empty optional asks for all years; One Year passes the spin box's value.
    const std::optional<int> year =
        rbOneYear->isChecked() ? std::optional<int>(OvcNumericFieldYear->value()) : std::nullopt;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The grid is cleared before the computation runs. On failure it stays empty while report_
    // keeps its previous value.
    model_->setRows(0, {});
    GuiProgress progress(progressBar);
    auto r = computePriceHistory(*dm, mlID_, weekly, year, &progress);
    // GuiProgress drives the bar during the computation; the bar is reset to zero afterwards.
    progressBar->setValue(0);
    // The wait cursor is restored before any message box, so an error is shown with the normal
    // cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!r) {
        MessageDlgCtr(r.message());
        return;
    }
    report_ = std::move(r.value());
    lblTitle->setText(report_.title);
    model_->setHeadings(report_.headings());
    // The model asks for cells through this callback, which reads report_. The rows are therefore
    // set only after report_ has been replaced.
    model_->setRows(int(report_.rows.size()), [this](int row) { return report_.cells(row); });
    // Makes the next preview or print rebuild from the new report instead of reusing earlier
    // output.
    print_->invalidate();
    const bool rows = !report_.rows.empty();
    // Print and preview are disabled for an empty report, matching the factory's nullptr.
    mmPrint->setEnabled(rows);
    mmPrintPreview->setEnabled(rows);
    if (rows)
        OvcTablePriceHistory->setCurrentIndex(model_->index(0, 0));
    updateRowPanel();
}

// ---- Distribution History ------------------------------------------------------------

TfrmRptDsbHistory::TfrmRptDsbHistory(int mlID, QWidget* parent) : ReportDialog(parent)
{
    setObjectName(QStringLiteral("frmRptDsbHistory"));
    setWindowTitle(QStringLiteral("Distribution History"));
    setModal(true);

    auto* menu = new QMenuBar(this);
    toolBar = new QToolBar(this);
    // Same File menu as the price window, with a different text for the print button.
    const reportwin::FileMenu file = reportwin::addFileMenu(this, menu, toolBar, QStringLiteral("Print Report"));
    mmPrinterSetup = file.printerSetup;
    mmPrintPreview = file.printPreview;
    mmPrint = file.print;
    mmClose = file.close;

    lblTitle = reportwin::boldTitle(this, QStringLiteral("lblTitle"));
    // The long headings on two lines, as on paper, so that every column fits
    // the window's width.
    model_ = new ReportCellsModel(DsbHistoryReport::printHeadings(), this);
    OvcTableDsbHistory = reportwin::reportGrid(this, QStringLiteral("OvcTableDsbHistory"), model_);
    const QFontMetrics fm = OvcTableDsbHistory->fontMetrics();
    // Date columns get a formatted sample date's width plus 8 pixels. Amount columns get a
    // five-decimal placeholder plus 10. The first three columns take the date width.
    const int dateWidth = fm.horizontalAdvance(fmtDate(dayFromDate(QDate(2026, 9, 28)))) + 8;
    const int amountWidth = fm.horizontalAdvance(QStringLiteral("0.00000")) + 10;
    for (int c = 0; c < DsbHistoryReport::columnCount; ++c)
        OvcTableDsbHistory->setColumnWidth(c, c < 3 ? dateWidth : amountWidth);
    // The last column absorbs any width left over.
    OvcTableDsbHistory->horizontalHeader()->setStretchLastSection(true);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 0, 6, 6);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addWidget(lblTitle);
    lay->addWidget(OvcTableDsbHistory, 1);
    lay->addWidget(lblCount);
    reportwin::fixWidth(this, kDsbHistoryWidth, 420);

    print_ = std::make_unique<ReportPrint>(
        this,
        ReportPrint::Options{QString::fromLatin1(DsbHistoryLayout::tempFileName),
                             QString::fromLatin1(DsbHistoryLayout::jobTitle), false, true, false},
        DsbHistoryLayout::pageSetup(), [this](bool) -> std::unique_ptr<report::LayoutEvents> {
            if (report_.rows.empty())
                return nullptr;
            return std::make_unique<DsbHistoryLayout>(report_);
        });
    connect(mmPrinterSetup, &QAction::triggered, this, [this] { print_->printerSetup(); });
    connect(mmPrintPreview, &QAction::triggered, this, [this] {
        print_->printPreview();
        OvcTableDsbHistory->setFocus();
    });
    connect(mmPrint, &QAction::triggered, this, [this] {
        print_->print();
        OvcTableDsbHistory->setFocus();
    });

    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    // Computed once. Without a data module, or when the computation fails (a message is shown),
    // report_ stays default-constructed and the lines below show that empty report.
    if (ORVDataModule* dm = session::dataModule()) {
        auto r = computeDsbHistory(*dm, mlID);
        if (r)
            report_ = std::move(r.value());
        else
            MessageDlgCtr(r.message());
    }
    lblTitle->setText(report_.title);
    lblCount->setText(report_.countLine());
    model_->setRows(int(report_.rows.size()), [this](int row) { return report_.cells(row); });
    if (!report_.rows.empty())
        OvcTableDsbHistory->setCurrentIndex(model_->index(0, 0));
}

TfrmRptDsbHistory::~TfrmRptDsbHistory() = default;

}  // namespace orv
