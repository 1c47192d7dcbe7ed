/*
 * Lists the master list's buy/sell lines, valued for the active portfolio, in a fixed-width grid
 * with a total and two status panels. Each load reads the lines through loadBuySell, alphabetical
 * or not and daily or weekly, applies the active portfolio's values and sorts them. showReport
 * then fills the grid, the panels, the total and the print state from report_. A new active
 * portfolio reapplies values to the lines already loaded and rereads nothing. A cancelled load
 * closes the window, through a zero timer when the window is visible or through showEvent
 * otherwise.
 */
#include "gui/reports/RptMasterListBuySell.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/store/DataModule.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/ReportStatus.h"
#include "gui/base/WindowPlacement.h"
#include "gui/portfolios/PfDirectory.h"
#include "gui/reports/ReportCellsModel.h"
#include "gui/reports/ReportPrint.h"
#include "gui/reports/ReportWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace orv {

namespace {
constexpr int kDesignWidth = 634;  // the window keeps this width; only its height changes
}

TfrmMasterListBuySell::TfrmMasterListBuySell(QWidget* parent) : ReportDialog(parent)
{
    setObjectName(QStringLiteral("frmMasterListBuySell"));
    setWindowTitle(QStringLiteral("Master List Buy/Sell Report"));
    setModal(true);

    auto* menu = new QMenuBar(this);
    toolBar = new QToolBar(this);
    // The callback assigns mmChangeActivePf, which must be set before its tool button is added
    // below.
    const reportwin::FileMenu file =
        reportwin::addFileMenu(this, menu, toolBar, QStringLiteral("Print Report"), [this](QMenu* m) {
            mmChangeActivePf = m->addAction(QStringLiteral("Change Active Portfolio..."));
            addAction(mmChangeActivePf);
        });
    mmPrinterSetup = file.printerSetup;
    mmPrintPreview = file.printPreview;
    mmPrint = file.print;
    mmClose = file.close;
    QMenu* sort = menu->addMenu(QStringLiteral("&Sort"));
    mmToggleAlpha = sort->addAction(QStringLiteral("&Toggle Alphabetical Display"));
    mmSortIndicator = sort->addAction(QStringLiteral("&Moving Average Indicator"));
    mmSortValue = sort->addAction(QStringLiteral("&Current Value"));
    QMenu* options = menu->addMenu(QStringLiteral("&Options"));
    mmDaily = options->addAction(QStringLiteral("&Daily"));
    mmWeekly = options->addAction(QStringLiteral("&Weekly"));
    // The group is exclusive, so only one of Daily and Weekly is checked at a time. Daily matches
    // the first load.
    auto* frequency = new QActionGroup(this);
    for (QAction* a : {mmDaily, mmWeekly}) {
        a->setCheckable(true);
        frequency->addAction(a);
    }
    mmDaily->setChecked(true);
    for (QAction* a : {mmToggleAlpha, mmSortIndicator, mmSortValue, mmDaily, mmWeekly})
        addAction(a);
    toolBar->addSeparator();
    reportwin::addButton(this, toolBar, mmChangeActivePf, QStringLiteral("Change Active Portfolio"));
    reportwin::addButton(this, toolBar, mmToggleAlpha, QStringLiteral("Toggle Alphabetical Display "));

    lblTitle = reportwin::boldTitle(this, QStringLiteral("lblTitle"));
    lblTaxID = new QLabel(this);
    lblTaxID->setObjectName(QStringLiteral("lblTaxID"));
    lblTaxID->setAlignment(Qt::AlignCenter);
    lblTaxID->setTextFormat(Qt::PlainText);

    model_ = new ReportCellsModel(MasterListBuySell::headings(), this);
    model_->setLeftColumns(1);
    OvcTableMLBuySell = reportwin::reportGrid(this, QStringLiteral("OvcTableMLBuySell"), model_);
    // The six widths total 606 px, inside the 622 px that the 6 px side margins leave of the 634
    // px window.
    const int widths[] = {150, 84, 124, 76, 76, 96};
    for (int c = 0; c < MasterListBuySell::columnCount; ++c)
        OvcTableMLBuySell->setColumnWidth(c, widths[c]);

    lblTotalValue = new QLabel(this);
    lblTotalValue->setObjectName(QStringLiteral("lblTotalValue"));
    lblTotalValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = lblTotalValue->font();
    bold.setBold(true);
    lblTotalValue->setFont(bold);

    stbBuySell = new QStatusBar(this);
    stbBuySell->setSizeGripEnabled(false);
    // Panel 0 holds the view text at a fixed 220 px, and panel 1 takes the rest for the frequency
    // text.
    for (int i = 0; i < 2; ++i) {
        stbPanel[i] = new QLabel(stbBuySell);
        stbPanel[i]->setTextFormat(Qt::PlainText);
    }
    stbPanel[0]->setFixedWidth(220);
    stbBuySell->addWidget(stbPanel[0]);
    stbBuySell->addWidget(stbPanel[1], 1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 0, 6, 0);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addWidget(lblTitle);
    lay->addWidget(lblTaxID);
    lay->addWidget(OvcTableMLBuySell, 1);
    lay->addWidget(lblTotalValue);
    lay->addWidget(stbBuySell);
    reportwin::fixWidth(this, kDesignWidth, 560);

    print_ = std::make_unique<ReportPrint>(
        this,
        ReportPrint::Options{QString::fromLatin1(BuySellLayout::tempFileName),
                             QString::fromLatin1(BuySellLayout::jobTitle), false, true, false},
        BuySellLayout::pageSetup(), [this](bool) -> std::unique_ptr<report::LayoutEvents> {
            // With no lines there is nothing to lay out, so no layout is returned.
            if (report_.lines.empty())
                return nullptr;
            return std::make_unique<BuySellLayout>(report_, appState().ActivePfTitle, appState().ActivePfTaxID);
        });
    // The print output's status is given the number of report lines.
    print_->statusRows = [this] { return int(report_.lines.size()); };

    connect(mmPrinterSetup, &QAction::triggered, this, [this] { print_->printerSetup(); });
    // Focus returns to the grid after preview or print.
    connect(mmPrintPreview, &QAction::triggered, this, [this] {
        print_->printPreview();
        OvcTableMLBuySell->setFocus();
    });
    connect(mmPrint, &QAction::triggered, this, [this] {
        print_->print();
        OvcTableMLBuySell->setFocus();
    });
    connect(mmChangeActivePf, &QAction::triggered, this, &TfrmMasterListBuySell::changeActivePortfolio);
    connect(mmToggleAlpha, &QAction::triggered, this, &TfrmMasterListBuySell::toggleAlphabetical);
    connect(mmSortIndicator, &QAction::triggered, this, [this] { sortBy(BuySellSort::Indicator); });
    connect(mmSortValue, &QAction::triggered, this, [this] { sortBy(BuySellSort::CurrentValue); });
    connect(mmDaily, &QAction::triggered, this, [this] { setWeekly(false); });
    connect(mmWeekly, &QAction::triggered, this, [this] { setWeekly(true); });

    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    lblTitle->setText(appState().ActivePfTitle);
    lblTaxID->setText(QStringLiteral("Tax ID:  ") + appState().ActivePfTaxID);
    // The first load is not alphabetical, is daily and is unsorted.
    load(false, false, BuySellSort::None);
}

TfrmMasterListBuySell::~TfrmMasterListBuySell() = default;

void TfrmMasterListBuySell::load(bool alphabetical, bool weekly, BuySellSort sort)
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    TfrmReportStatus& rs = frmReportStatus();
    rs.start(QStringLiteral("Loading Values..."), 0);
    GuiProgress progress(rs);
    auto r = loadBuySell(*dm, alphabetical, weekly, &progress);
    rs.close();
    // A failed read shows its message and keeps the previous report_ and grid.
    if (!r) {
        MessageDlgCtr(r.message());
        return;
    }
    report_ = std::move(r.value());
    // A cancelled result still replaces report_, so showEvent can see the flag when the window is
    // first shown.
    if (report_.cancelled) {
        // The window closes once it is up (or at once when it already is).
        if (isVisible())
            QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // A failure to apply the portfolio is reported, but the lines are still sorted and shown.
    if (const Status st = applyPortfolio(*dm, report_, appState().ActivePfID); !st)
        MessageDlgCtr(st.message());
    sortBuySell(report_, sort);
    showReport();
}

void TfrmMasterListBuySell::showReport()
{
    // The model is given the row count and callbacks into report_ for each row's cells and group.
    model_->setRows(int(report_.lines.size()), [this](int row) { return report_.cells(row); },
                    [this](int row) { return report_.lines[size_t(row)].group; });
    stbPanel[0]->setText(report_.viewText());
    stbPanel[1]->setText(report_.frequencyText());
    lblTotalValue->setText(report_.totalLine());
    print_->invalidate();
    // Print and Preview are disabled when there are no lines. Otherwise the first row becomes
    // current.
    const bool rows = !report_.lines.empty();
    mmPrint->setEnabled(rows);
    mmPrintPreview->setEnabled(rows);
    if (rows)
        OvcTableMLBuySell->setCurrentIndex(model_->index(0, 0));
    OvcTableMLBuySell->setFocus();
}

void TfrmMasterListBuySell::setWeekly(bool weekly)
{
    mmDaily->setChecked(!weekly);
    mmWeekly->setChecked(weekly);
    // A frequency change keeps the alphabetical setting and drops any sort.
    load(report_.alphabetical, weekly, BuySellSort::None);
}

// Flips the alphabetical setting, keeps the frequency and drops any sort.
void TfrmMasterListBuySell::toggleAlphabetical() { load(!report_.alphabetical, report_.weekly, BuySellSort::None); }

void TfrmMasterListBuySell::sortBy(BuySellSort sort)
{
    // Sorting by indicator or value works on an alphabetical load. From the first daily,
    // non-alphabetical view, sorting by value reloads the lines alphabetically and daily, and load
    // applies the sort.
    if (!report_.alphabetical) {
        load(true, report_.weekly, sort);
        return;
    }
    sortBuySell(report_, sort);
    showReport();
}

void TfrmMasterListBuySell::refreshPortfolio()
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The new portfolio's values are applied to the loaded lines. The title labels update even
    // when applying fails.
    const Status st = applyPortfolio(*dm, report_, appState().ActivePfID);
    QGuiApplication::restoreOverrideCursor();
    if (!st)
        MessageDlgCtr(st.message());
    lblTitle->setText(appState().ActivePfTitle);
    lblTaxID->setText(QStringLiteral("Tax ID:  ") + appState().ActivePfTaxID);
    // The lines keep their order; only the values and the total change.
    model_->setRows(int(report_.lines.size()), [this](int row) { return report_.cells(row); },
                    [this](int row) { return report_.lines[size_t(row)].group; });
    lblTotalValue->setText(report_.totalLine());
    print_->invalidate();
}

void TfrmMasterListBuySell::changeActivePortfolio()
{
    if (choosePortfolio) {
        choosePortfolio();
    } else {
        TfrmPfDirectory dir(TfrmPfDirectory::Mode::Directory, this);
        dir.pgcDirectory->setCurrentWidget(dir.tbsSelect);
        // The directory opens on its select tab with the multiple-selection tab hidden.
        if (const int second = dir.pgcDirectory->indexOf(dir.tbsMultiple); second >= 0)
            dir.pgcDirectory->setTabVisible(second, false);
        dir.exec();
    }
    // refreshPortfolio runs whatever the directory returns.
    refreshPortfolio();
}

void TfrmMasterListBuySell::showEvent(QShowEvent* event)
{
    ReportDialog::showEvent(event);
    // A load cancelled during construction left the window hidden. Once the window is shown, a
    // zero timer rejects it.
    if (report_.cancelled)
        QTimer::singleShot(0, this, &QDialog::reject);
}

}  // namespace orv
