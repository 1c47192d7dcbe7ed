/*
 * Shows the summary of the active portfolio (appState().ActivePfID) in a fixed-width dialog.
 * recompute passes view_ and asOf_ to computePortfolioSummary, stores the result in
 * PortfolioSummaryModel, and sets the count, total and print actions from it. The Options menu
 * changes view_ through setView, or asOf_ through the calendar and setAsOf. Change Active
 * Portfolio runs the Portfolio Directory, then refreshes the title labels before recomputing.
 * ReportPrint asks layout for output: a single job uses the summary in the grid, a
 * several-portfolio job builds one for the marked portfolios, and afterMultiple recomputes the
 * window's own rows afterwards.
 */
#include "gui/reports/RptPortfolioSummary.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/store/DataModule.h"
#include "gui/base/Calendar.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/portfolios/PfDirectory.h"
#include "gui/reports/ReportPrint.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orv {

// ---- The grid's model ----------------------------------------------------------

void PortfolioSummaryModel::setSummary(PortfolioSummary summary)
{
    // The reset brackets the swap so views drop their indexes into the old rows before summary_
    // changes.
    beginResetModel();
    summary_ = std::move(summary);
    endResetModel();
}

int PortfolioSummaryModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: child queries get no rows.
    return parent.isValid() ? 0 : int(summary_.rows.size());
}

int PortfolioSummaryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PortfolioSummary::columnCount;
}

QVariant PortfolioSummaryModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range indexes return an empty QVariant before cells is asked for a row that is not
    // there.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return summary_.cells(index.row()).value(index.column());
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    return {};
}

QVariant PortfolioSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= PortfolioSummary::columnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return PortfolioSummary::headings().value(section);
    if (role == Qt::TextAlignmentRole)
        return int((section == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    return {};
}

// ---- The window ------------------------------------------------------------------

namespace {
constexpr int kDesignWidth = 810;  // the window keeps this width; only its height changes
}

TfrmRptPortfolioSummary::TfrmRptPortfolioSummary(bool fromTransactions, QWidget* parent)
    : QDialog(parent), fromTransactions_(fromTransactions)
{
    setObjectName(QStringLiteral("frmRptPortfolioSummary"));
    setWindowTitle(QStringLiteral("Portfolio Summary Report"));
    setModal(true);

    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    mmPrinterSetup = file->addAction(QStringLiteral("Printer Set&up..."));
    mmPrintPreview = file->addAction(QStringLiteral("Print Pre&view"));
    mmPrint = file->addAction(QStringLiteral("&Print..."));
    mmPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    file->addSeparator();
    mmChangeActivePf = file->addAction(QStringLiteral("Change Active Portfolio..."));
    file->addSeparator();
    mmClose = file->addAction(QStringLiteral("&Close"));
    mmClose->setShortcut(Qt::Key_Escape);
    QMenu* options = menu->addMenu(QStringLiteral("&Options"));
    mmOpenAccounts = options->addAction(QStringLiteral("Open Accounts"));
    mmOpenAccounts->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    mmClosedAccounts = options->addAction(QStringLiteral("Closed Accounts"));
    mmClosedAccounts->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    mmAllAccounts = options->addAction(QStringLiteral("Open && Closed Accounts"));
    mmAllAccounts->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    options->addSeparator();
    mmChangeDate = options->addAction(QStringLiteral("Change Current Date"));
    mmChangeDate->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    auto* views = new QActionGroup(this);
    for (QAction* a : {mmOpenAccounts, mmClosedAccounts, mmAllAccounts}) {
        a->setCheckable(true);
        views->addAction(a);
    }
    mmOpenAccounts->setChecked(true);
    // All nine actions are also added to the dialog, so their shortcuts belong to this window.
    for (QAction* a : {mmPrinterSetup, mmPrintPreview, mmPrint, mmChangeActivePf, mmClose, mmOpenAccounts,
                       mmClosedAccounts, mmAllAccounts, mmChangeDate})
        addAction(a);

    toolBar = new QToolBar(this);
    addReportButton(toolBar, mmPrintPreview, QStringLiteral("Print Preview"));
    addReportButton(toolBar, mmPrint, QStringLiteral("Print Report"));
    toolBar->addSeparator();
    addReportButton(toolBar, mmChangeActivePf, QStringLiteral("Change Active Portfolio"));
    addReportButton(toolBar, mmChangeDate, QStringLiteral("Change Current Date"));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    // Names from the data are shown as they are: with no accelerator on the
    // label an "&" is a plain character.
    lblTitle->setTextFormat(Qt::PlainText);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblTaxID = new QLabel(this);
    lblTaxID->setObjectName(QStringLiteral("lblTaxID"));
    lblTaxID->setAlignment(Qt::AlignCenter);
    lblTaxID->setTextFormat(Qt::PlainText);

    model_ = new PortfolioSummaryModel(this);
    OvcTablePfSummary = new QTableView(this);
    OvcTablePfSummary->setObjectName(QStringLiteral("OvcTablePfSummary"));
    OvcTablePfSummary->setModel(model_);
    OvcTablePfSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OvcTablePfSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    OvcTablePfSummary->setSelectionMode(QAbstractItemView::SingleSelection);
    OvcTablePfSummary->verticalHeader()->hide();
    OvcTablePfSummary->horizontalHeader()->setHighlightSections(false);
    OvcTablePfSummary->setWordWrap(false);
    ApplyReportTableOptions(OvcTablePfSummary);
    // One text line plus 6 pixels a row, since word wrap is off.
    OvcTablePfSummary->verticalHeader()->setDefaultSectionSize(OvcTablePfSummary->fontMetrics().height() + 6);
    // The columns fit the window's fixed width; a date ("27 Nov 2026") and a
    // value in the millions keep their whole text.
    const int widths[] = {196, 92, 92, 92, 70, 74, 88, 92};
    // The array has eight entries, so columnCount must not exceed eight; they sum to 796, leaving
    // 14 of the 810 pixels for the 6-pixel side margins.
    for (int c = 0; c < PortfolioSummary::columnCount; ++c)
        OvcTablePfSummary->setColumnWidth(c, widths[c]);

    lblTotalValue = new QLabel(this);
    lblTotalValue->setObjectName(QStringLiteral("lblTotalValue"));
    lblTotalValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalValue->setFont(bold);

    stbSummary = new QStatusBar(this);
    stbSummary->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        stbPanel[i] = new QLabel(stbSummary);
        stbPanel[i]->setTextFormat(Qt::PlainText);
    }
    // The count takes a fixed 660 pixels; the second panel takes the rest and shows the as-of date
    // once setAsOf runs, and stays blank while the report is valued today.
    stbPanel[0]->setFixedWidth(660);
    stbSummary->addWidget(stbPanel[0]);
    stbSummary->addWidget(stbPanel[1], 1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 0, 6, 0);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addWidget(lblTitle);
    lay->addWidget(lblTaxID);
    lay->addWidget(OvcTablePfSummary, 1);
    lay->addWidget(lblTotalValue);
    lay->addWidget(stbSummary);

    setMinimumWidth(kDesignWidth);
    setMaximumWidth(kDesignWidth);
    resize(kDesignWidth, 480);

    // The lambda passes ReportPrint's multiple flag straight to layout, which chooses between one
    // portfolio and several.
    print_ = std::make_unique<ReportPrint>(
        this,
        ReportPrint::Options{QString::fromLatin1(PortfolioSummaryLayout::tempFileName),
                             QString::fromLatin1(PortfolioSummaryLayout::jobTitle), true, false, true},
        PortfolioSummaryLayout::pageSetup(), [this](bool multiple) { return layout(multiple); });
    // After a several-portfolio job the grid's rows are computed again for the active portfolio.
    print_->afterMultiple = [this] { recompute(); };

    connect(mmPrinterSetup, &QAction::triggered, this, [this] { print_->printerSetup(); });
    connect(mmPrintPreview, &QAction::triggered, this, [this] {
        // Focus goes back to the grid once the preview returns.
        print_->printPreview();
        OvcTablePfSummary->setFocus();
    });
    // A several-portfolio job computes its portfolios apart from the grid, so
    // the grid keeps showing (and repainting) the window's own rows meanwhile.
    connect(mmPrint, &QAction::triggered, this, [this] {
        print_->print();
        OvcTablePfSummary->setFocus();
    });
    connect(mmChangeActivePf, &QAction::triggered, this, &TfrmRptPortfolioSummary::changeActivePortfolio);
    connect(mmClose, &QAction::triggered, this, &QDialog::accept);
    connect(mmOpenAccounts, &QAction::triggered, this, [this] { setView(SummaryView::Open); });
    connect(mmClosedAccounts, &QAction::triggered, this, [this] { setView(SummaryView::Closed); });
    connect(mmAllAccounts, &QAction::triggered, this, [this] { setView(SummaryView::All); });
    connect(mmChangeDate, &QAction::triggered, this, &TfrmRptPortfolioSummary::changeCurrentDate);
    // Opened from Transactions the active portfolio is fixed, so this action, and its toolbar
    // button that shares it, is disabled.
    mmChangeActivePf->setEnabled(!fromTransactions_);

    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    // Labels come before recompute so the title and tax ID name the portfolio whose rows are
    // computed.
    refreshLabels();
    recompute();
}

TfrmRptPortfolioSummary::~TfrmRptPortfolioSummary() = default;

void TfrmRptPortfolioSummary::refreshLabels()
{
    lblTitle->setText(appState().ActivePfTitle);
    lblTaxID->setText(QStringLiteral("Tax ID:  ") + appState().ActivePfTaxID);
}

void TfrmRptPortfolioSummary::recompute()
{
    ORVDataModule* dm = session::dataModule();
    // s starts as an empty summary with the current view and date, so no data module, no active
    // portfolio (ActivePfID < 0) or a failed computation still resets the grid to no rows under
    // that view and date.
    PortfolioSummary s;
    s.view = view_;
    s.asOf = asOf_;
    if (dm && appState().ActivePfID >= 0) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        auto r = computePortfolioSummary(*dm, appState().ActivePfID, view_, asOf_);
        QGuiApplication::restoreOverrideCursor();
        if (r)
            s = std::move(r.value());
        else
            MessageDlgCtr(r.message());
    }
    model_->setSummary(std::move(s));
    // The model is replaced before output is invalidated and before summary() is read, since
    // summary() returns the model's copy.
    print_->invalidate();
    stbPanel[0]->setText(summary().countLine());
    lblTotalValue->setText(summary().totalLine());
    const bool rows = !summary().rows.empty();
    mmPrint->setEnabled(rows);
    mmPrintPreview->setEnabled(rows);
    // With rows the first row is selected; with none, a beep and the empty message follow when the
    // summary supplies one.
    if (rows) {
        OvcTablePfSummary->setCurrentIndex(model_->index(0, 0));
    } else if (auto m = summary().emptyMessage()) {
        QApplication::beep();
        MessageDlgCtr(*m);
    }
}

void TfrmRptPortfolioSummary::setView(SummaryView view)
{
    view_ = view;
    mmOpenAccounts->setChecked(view == SummaryView::Open);
    mmClosedAccounts->setChecked(view == SummaryView::Closed);
    mmAllAccounts->setChecked(view == SummaryView::All);
    recompute();
}

void TfrmRptPortfolioSummary::setAsOf(Day day)
{
    // The date is stored and shown in the second status panel before recompute values the holdings
    // as of it.
    asOf_ = day;
    stbPanel[1]->setText(fmtDate(day));
    recompute();
}

void TfrmRptPortfolioSummary::changeCurrentDate()
{
    // The calendar opens on the current as-of date, or on kNoDay while the report is valued today.
    const Day start = asOf_ ? *asOf_ : kNoDay;
    std::optional<Day> chosen;
    // The chooseDate hook replaces the calendar; an empty answer, like Cancel, leaves the date and
    // rows unchanged.
    if (chooseDate) {
        chosen = chooseDate(start);
    } else {
        TfrmCalendar cal(this);
        cal.setDate(start);
        if (cal.exec() == QDialog::Accepted)
            chosen = cal.date();
    }
    if (chosen)
        setAsOf(*chosen);
}

void TfrmRptPortfolioSummary::changeActivePortfolio()
{
    {
        TfrmPfDirectory dir(TfrmPfDirectory::Mode::Directory, this);
        dir.exec();
    }
    refreshLabels();
    recompute();
}

std::unique_ptr<report::LayoutEvents> TfrmRptPortfolioSummary::layout(bool multiple)
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return nullptr;
    if (multiple) {
        // markPortfoliosForJob receives the choosePortfolios hook; the marked portfolios are
        // sorted by short name, the order the job gets them in.
        std::vector<PortfolioRec> pfs = sortedByShortName(markPortfoliosForJob(this, choosePortfolios));
        if (!pfs.empty()) {
            // The shared status lets forPortfolios report a failure; one already recorded when it
            // returns is shown here, and the layout is returned either way.
            auto error = std::make_shared<Status>();
            auto l = PortfolioSummaryLayout::forPortfolios(*dm, std::move(pfs), view_, asOf_, error);
            if (!error->ok())
                MessageDlgCtr(error->message());
            return l;
        }
        // Cancelled (or nothing marked): the active portfolio only.
    }
    // A single job, or a several-portfolio job with none marked, prints the active portfolio from
    // the summary the grid shows, without computing it again.
    return std::make_unique<PortfolioSummaryLayout>(
        SummaryGroup{appState().ActivePfTitle, appState().ActivePfTaxID, summary()});
}

void TfrmRptPortfolioSummary::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placement is initialised after the base show event, once the window is shown.
    InitWindowPlacement(this, objectName());
}

void TfrmRptPortfolioSummary::done(int r)
{
    // Accept and reject both end in done, so placement is saved on every close path, before the
    // base class hides the dialog.
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
