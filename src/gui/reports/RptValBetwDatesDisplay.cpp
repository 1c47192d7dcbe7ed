/*
 * Shows a computed portfolio gain/loss report in a modal dialog, on one of three grid pages chosen
 * by the report's mode, with a panel of period totals beneath. GainLossTxModel gives
 * per-transaction rows whose fee headings can change, and GainLossSummaryModel gives four-column
 * issue summaries; the dialog creates only the one its mode needs. Fee headings and hide flags are
 * written straight into the application config, and refreshFees then updates menus, captions,
 * model headings and hidden columns. ReportPrint rebuilds its layout from the report and
 * layoutOptions() after each invalidate. Transaction column widths are read from and written back
 * to the config.
 */
#include "gui/reports/RptValBetwDatesDisplay.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "gui/base/ErrorLog.h"
#include "gui/base/InputNumber.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/reports/PrintDialog.h"
#include "gui/reports/ReportPrint.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>

namespace orv {

using namespace report;

namespace {
// Headings of a fee field are kept to this length.
constexpr int kFeeHeadingLength = 16;
// The first columns of the settings' transaction-list widths: PfID, MLID,
// Portfolio, Security, ... Comment. The grids show them from "Portfolio" or "Security".
constexpr int kWidthColumns = 14;
}  // namespace

// ---- The grids' models -------------------------------------------------------------

GainLossTxModel::GainLossTxModel(const GainLossReport& report, QObject* parent)
    : QAbstractTableModel(parent), report_(report)
{
    const ConfigRecord& cfg = appState().Config;
    // Headings start from the config's fee names; setFeeHeadings replaces them when the user edits
    // those names.
    headings_ = GainLossReport::transactionHeadings(report_.severalPortfolios, cfg.Fee1Heading, cfg.Fee2Heading);
}

void GainLossTxModel::setFeeHeadings(const QString& fee1, const QString& fee2)
{
    headings_ = GainLossReport::transactionHeadings(report_.severalPortfolios, fee1, fee2);
    // Only the range from the first to the second fee column is announced as changed, since only
    // fee headings differ between calls.
    emit headerDataChanged(Qt::Horizontal, fee1Column(), fee2Column());
}

// The fee columns sit one place further right when several portfolios add a leading column, as the
// security index 1 versus 0 in data() also shows.
int GainLossTxModel::fee1Column() const { return report_.severalPortfolios ? 8 : 7; }

int GainLossTxModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent index has no children.
    return parent.isValid() ? 0 : int(report_.transactions.size());
}

int GainLossTxModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(headings_.size()); }

QVariant GainLossTxModel::data(const QModelIndex& index, int role) const
{
    // rowCount() and columnCount() are called with the default root parent, so the bounds check
    // uses the table's real size.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return report_.transactionCells(index.row()).value(index.column());
    if (role == Qt::TextAlignmentRole) {
        const int security = report_.severalPortfolios ? 1 : 0;
        // Identifying columns and the last two are left-aligned, numbers right-aligned. With one
        // portfolio and 12 columns, columns 0, 10 and 11 are left; with several portfolios column
        // 1 is left as well.
        const bool text = index.column() <= security || index.column() >= columnCount() - 2;
        return int((text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    return {};
}

QVariant GainLossTxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headings_.size())
        return headings_.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

GainLossSummaryModel::GainLossSummaryModel(const GainLossReport& report, QObject* parent)
    : QAbstractTableModel(parent), report_(report)
{
}

int GainLossSummaryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(report_.issues.size());
}

// Four fixed columns; headerData and the constructor's widths assume this count.
int GainLossSummaryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant GainLossSummaryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return report_.summaryCells(index.row()).value(index.column());
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    return {};
}

QVariant GainLossSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < 4) {
        if (role == Qt::DisplayRole)
            return summaryHeadings(report_).value(section);
        if (role == Qt::TextAlignmentRole)
            return int((section == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- The window -----------------------------------------------------------------------

TfrmRptValBetwDatesDisplay::TfrmRptValBetwDatesDisplay(const GainLossReport& report, GainLossNames names,
                                                       QWidget* parent)
    : QDialog(parent), report_(report), names_(std::move(names)), mode_(gainLossMode(report)),
      irr_(report.totals.irr)
{
    // The object name is the key used by RestoreWindowPlacement, InitWindowPlacement and
    // SaveWindowPlacement.
    setObjectName(QStringLiteral("frmRptValBetwDatesDisplay"));
    setWindowTitle(QStringLiteral("Portfolio Gain/Loss Between Dates - Display"));
    setModal(true);
    const ConfigRecord& cfg = appState().Config;

    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    mmPrinterSetup = file->addAction(QStringLiteral("Printer Set&up..."));
    mmPrintPreview = file->addAction(QStringLiteral("Print Pre&view"));
    mmPrint = file->addAction(QStringLiteral("&Print..."));
    mmPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    file->addSeparator();
    mmClose = file->addAction(QStringLiteral("&Close"));
    // Escape triggers Close, which is connected to accept and so goes through done() and saves
    // widths and placement.
    mmClose->setShortcut(Qt::Key_Escape);
    QMenu* edit = menu->addMenu(QStringLiteral("&Edit"));
    // These four texts stay empty until refreshFees fills them from the configured fee headings.
    mmEditFee1Heading = edit->addAction(QString());
    mmEditFee2Heading = edit->addAction(QString());
    QMenu* view = menu->addMenu(QStringLiteral("&View"));
    mmHideFee1 = view->addAction(QString());
    mmHideFee2 = view->addAction(QString());
    mmHideFee1->setCheckable(true);
    mmHideFee2->setCheckable(true);
    view->addSeparator();
    mmErrorLog = view->addAction(QStringLiteral("Error Log"));
    QMenu* options = menu->addMenu(QStringLiteral("&Options"));
    mmPrintSummary = options->addAction(QStringLiteral("Print summary values only"));
    mmPrintSummary->setCheckable(true);
    mmTryAnotherIRR = options->addAction(QStringLiteral("Try Another IRR"));
    // Adding every action to the dialog keeps its shortcut active while the dialog has focus.
    for (QAction* a : {mmPrinterSetup, mmPrintPreview, mmPrint, mmClose, mmEditFee1Heading, mmEditFee2Heading,
                       mmHideFee1, mmHideFee2, mmErrorLog, mmPrintSummary, mmTryAnotherIRR})
        addAction(a);

    toolBar = new QToolBar(this);
    // Toolbar buttons are separate actions that only forward to trigger() on the menu action, so
    // each handler is connected in one place.
    const auto button = [this](QAction* a, const QString& text) {
        auto* b = new QAction(text, this);
        b->setToolTip(text);
        connect(b, &QAction::triggered, a, &QAction::trigger);
        toolBar->addAction(b);
    };
    button(mmPrintPreview, QStringLiteral("Print Preview"));
    button(mmPrint, QStringLiteral("Print Report"));

    // The notebook: only the page of the mode is enabled and shown.
    const auto makeGrid = [this](const QString& name) {
        auto* g = new QTableView(this);
        g->setObjectName(name);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setHighlightSections(false);
        g->setWordWrap(false);
        ApplyReportTableOptions(g);
        g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
        return g;
    };
    OvcNotebookTxDisplay = new QTabWidget(this);
    OvcNotebookTxDisplay->setObjectName(QStringLiteral("OvcNotebookTxDisplay"));
    OvcTableIndividualTx = makeGrid(QStringLiteral("OvcTableIndividualTx"));
    OvcTableIndividualSum = makeGrid(QStringLiteral("OvcTableIndividualSum"));
    OvcTableMultiplePf = makeGrid(QStringLiteral("OvcTableMultiplePf"));
    QString pfCaption = appState().ActivePfCaption;
    // A lone '&' would mark a mnemonic in the tab text. Doubling it, "A&B" becomes "A&&B", shows
    // the ampersand literally.
    pfCaption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    OvcNotebookTxDisplay->addTab(OvcTableIndividualTx, pfCaption + QStringLiteral(" - Individual Transactions"));
    OvcNotebookTxDisplay->addTab(OvcTableIndividualSum, pfCaption + QStringLiteral(" - Individual Issue Summaries"));
    OvcNotebookTxDisplay->addTab(OvcTableMultiplePf, QStringLiteral("Multiple Portfolios"));
    // int(mode_) is used as the tab index, so the order of the three addTab calls must match the
    // order of GainLossMode's values. Only that page is enabled and visible.
    const int page = int(mode_);
    for (int i = 0; i < 3; ++i) {
        OvcNotebookTxDisplay->setTabEnabled(i, i == page);
        OvcNotebookTxDisplay->tabBar()->setTabVisible(i, i == page);
    }
    OvcNotebookTxDisplay->setCurrentIndex(page);

    // Only one model is created: sumModel_ for issue summaries, txModel_ otherwise. The other
    // stays null, which refreshFees and saveColumnWidths check.
    if (mode_ == GainLossMode::IssueSummaries) {
        sumModel_ = new GainLossSummaryModel(report_, this);
        OvcTableIndividualSum->setModel(sumModel_);
        OvcTableIndividualSum->setWordWrap(true);
        // Summary rows wrap, so rows are taller and the header leaves room for three lines of
        // heading text.
        OvcTableIndividualSum->verticalHeader()->setDefaultSectionSize(46);
        const int widths[] = {260, 150, 150, 90};
        for (int c = 0; c < 4; ++c)
            OvcTableIndividualSum->setColumnWidth(c, widths[c]);
        OvcTableIndividualSum->horizontalHeader()->setMinimumHeight(3 * fontMetrics().height() + 8);
    } else {
        txModel_ = new GainLossTxModel(report_, this);
        grid()->setModel(txModel_);
        // Runs after setModel because it reads the model's headings and column count.
        restoreColumnWidths();
    }

    // The bottom panel: values right-aligned, captions beside them.
    const auto value = [this](const QString& name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(90);
        return l;
    };
    const auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    lblDateBegin = value(QStringLiteral("lblDateBegin"));
    lblDateEnd = value(QStringLiteral("lblDateEnd"));
    lblSharesBegin = value(QStringLiteral("lblSharesBegin"));
    lblSharesEnd = value(QStringLiteral("lblSharesEnd"));
    lblValueBegin = value(QStringLiteral("lblValueBegin"));
    lblValueEnd = value(QStringLiteral("lblValueEnd"));
    lblNetAdditions = value(QStringLiteral("lblNetAdditions"));
    lblGainLoss = value(QStringLiteral("lblGainLoss"));
    lblIRR = value(QStringLiteral("lblIRR"));
    lblIncome = value(QStringLiteral("lblIncome"));
    lblCapGain = value(QStringLiteral("lblCapGain"));
    lblCommission = value(QStringLiteral("lblCommission"));
    lblFee1 = value(QStringLiteral("lblFee1"));
    lblFee2 = value(QStringLiteral("lblFee2"));
    // Fee captions are filled by refreshFees, which also hides them along with their values.
    lblFee1Caption = caption(QString());
    lblFee2Caption = caption(QString());
    QFont bold = lblDateBegin->font();
    bold.setBold(true);
    lblDateBegin->setFont(bold);
    lblDateEnd->setFont(bold);

    auto* panel = new QGridLayout;
    panel->setHorizontalSpacing(8);
    // Left: the period's income, gains, commissions and fees.
    panel->addWidget(lblIncome, 0, 0);
    panel->addWidget(caption(QStringLiteral("Income")), 0, 1);
    panel->addWidget(lblCapGain, 1, 0);
    panel->addWidget(caption(QStringLiteral("CapGain")), 1, 1);
    panel->addWidget(lblCommission, 2, 0);
    panel->addWidget(caption(QStringLiteral("Commission")), 2, 1);
    panel->addWidget(lblFee1, 3, 0);
    panel->addWidget(lblFee1Caption, 3, 1);
    panel->addWidget(lblFee2, 4, 0);
    panel->addWidget(lblFee2Caption, 4, 1);
    // Columns 2 and 6 stay empty and only keep the three groups apart.
    panel->setColumnMinimumWidth(2, 24);
    // Middle: the two dates with shares and values.
    lblSharesCaption = caption(QStringLiteral("Shares"));
    panel->addWidget(lblDateBegin, 0, 4);
    panel->addWidget(lblDateEnd, 0, 5);
    panel->addWidget(lblSharesCaption, 1, 3);
    panel->addWidget(lblSharesBegin, 1, 4);
    panel->addWidget(lblSharesEnd, 1, 5);
    panel->addWidget(caption(QStringLiteral("Value")), 2, 3);
    panel->addWidget(lblValueBegin, 2, 4);
    panel->addWidget(lblValueEnd, 2, 5);
    panel->setColumnMinimumWidth(6, 24);
    // Right: net additions, gain/loss and the IRR.
    panel->addWidget(caption(QStringLiteral("Net Additions")), 0, 7);
    panel->addWidget(lblNetAdditions, 0, 8);
    panel->addWidget(caption(QStringLiteral("Gain/Loss")), 1, 7);
    panel->addWidget(lblGainLoss, 1, 8);
    panel->addWidget(caption(QStringLiteral("IRR")), 2, 7);
    panel->addWidget(lblIRR, 2, 8);
    // Column 9 takes all extra width, so the groups stay packed to the left.
    panel->setColumnStretch(9, 1);

    btnViewErrorLog = new QPushButton(QStringLiteral("View Error Log"), this);
    btnViewErrorLog->setObjectName(QStringLiteral("btnViewErrorLog"));
    btnTryAnotherIRR = new QPushButton(QStringLiteral("Try Another IRR"), this);
    btnTryAnotherIRR->setObjectName(QStringLiteral("btnTryAnotherIRR"));
    chkbxPrintSummary = new QCheckBox(QStringLiteral("Print summary values only"), this);
    chkbxPrintSummary->setObjectName(QStringLiteral("chkbxPrintSummary"));
    for (QPushButton* b : {btnViewErrorLog, btnTryAnotherIRR})
        b->setAutoDefault(false);
    auto* side = new QVBoxLayout;
    side->addWidget(btnViewErrorLog);
    side->addWidget(btnTryAnotherIRR);
    side->addWidget(chkbxPrintSummary);
    side->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(panel, 1);
    bottom->addLayout(side);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 0, 6, 6);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addWidget(OvcNotebookTxDisplay, 1);
    lay->addLayout(bottom);
    // Issue summaries have four fixed columns and need a narrower window than the transaction
    // grids.
    resize(mode_ == GainLossMode::IssueSummaries ? 720 : 1040, 560);

    // Without pricing problems there is no log to view.
    const bool log = !report_.errorLog.isEmpty();
    // Both the button and the menu action open the same viewer, so both follow whether the log has
    // lines.
    btnViewErrorLog->setVisible(log);
    mmErrorLog->setEnabled(log);

    // The page starts in landscape when the mode needs it or the print dialog remembers landscape.
    // The options carry only the mode's own requirement.
    const bool landscape = gainLossLandscape(mode_) ||
                           TfrmPrint::instance().rememberedOrientation() == TfrmPrint::Orientation::Landscape;
    print_ = std::make_unique<ReportPrint>(
        this,
        ReportPrint::Options{QString::fromLatin1(GainLossLayout::tempFileName),
                             QString::fromLatin1(GainLossLayout::jobTitle), gainLossLandscape(mode_), true, false},
        GainLossLayout::pageSetup(landscape),
        [this](bool) -> std::unique_ptr<LayoutEvents> { return layoutGainLoss(report_, layoutOptions()); });
    print_->invalidate();

    connect(mmPrinterSetup, &QAction::triggered, this, [this] { print_->printerSetup(); });
    connect(mmPrintPreview, &QAction::triggered, this, [this] {
        print_->printPreview();
        grid()->setFocus();
    });
    connect(mmPrint, &QAction::triggered, this, [this] {
        print_->print();
        grid()->setFocus();
    });
    connect(mmClose, &QAction::triggered, this, &QDialog::accept);
    connect(mmEditFee1Heading, &QAction::triggered, this, [this] { editFeeHeading(1); });
    connect(mmEditFee2Heading, &QAction::triggered, this, [this] { editFeeHeading(2); });
    connect(mmHideFee1, &QAction::triggered, this, [this] { toggleHideFee(1); });
    connect(mmHideFee2, &QAction::triggered, this, [this] { toggleHideFee(2); });
    connect(mmErrorLog, &QAction::triggered, this, &TfrmRptValBetwDatesDisplay::viewErrorLog);
    connect(btnViewErrorLog, &QPushButton::clicked, this, &TfrmRptValBetwDatesDisplay::viewErrorLog);
    // The menu action and the check box both go through setPrintSummary, which keeps the two in
    // step.
    connect(mmPrintSummary, &QAction::triggered, this, [this](bool on) { setPrintSummary(on); });
    connect(chkbxPrintSummary, &QCheckBox::clicked, this, [this](bool on) { setPrintSummary(on); });
    connect(mmTryAnotherIRR, &QAction::triggered, this, &TfrmRptValBetwDatesDisplay::tryAnotherIrr);
    connect(btnTryAnotherIRR, &QPushButton::clicked, this, &TfrmRptValBetwDatesDisplay::tryAnotherIrr);

    RestoreWindowPlacement(this, objectName(), cfg.SaveWindowPositions);
    // refreshFees dereferences print_, so it must run after print_ is created above.
    refreshFees();
    refreshPanel();
    if (grid()->model() && grid()->model()->rowCount() > 0)
        grid()->setCurrentIndex(grid()->model()->index(0, 0));
}

TfrmRptValBetwDatesDisplay::~TfrmRptValBetwDatesDisplay() = default;

QTableView* TfrmRptValBetwDatesDisplay::grid() const
{
    // Transactions, and any value not listed, uses the individual-transactions grid.
    switch (mode_) {
    case GainLossMode::IssueSummaries:
        return OvcTableIndividualSum;
    case GainLossMode::MultiplePortfolios:
        return OvcTableMultiplePf;
    case GainLossMode::Transactions:
        break;
    }
    return OvcTableIndividualTx;
}

GainLossLayoutOptions TfrmRptValBetwDatesDisplay::layoutOptions() const
{
    const ConfigRecord& cfg = appState().Config;
    // Built fresh for each layout, so the layout always reflects the config and the dialog state
    // at that moment.
    GainLossLayoutOptions o;
    o.fee1Heading = cfg.Fee1Heading;
    o.fee2Heading = cfg.Fee2Heading;
    o.hideFee1 = cfg.HideFee1;
    o.hideFee2 = cfg.HideFee2;
    o.summaryOnly = printSummary_;
    o.names = names_;
    o.irr = irr_;
    return o;
}

void TfrmRptValBetwDatesDisplay::refreshFees()
{
    const ConfigRecord& cfg = appState().Config;
    mmEditFee1Heading->setText(cfg.Fee1Heading + QStringLiteral(" Heading"));
    mmEditFee2Heading->setText(cfg.Fee2Heading + QStringLiteral(" Heading"));
    mmHideFee1->setText(QStringLiteral("Hide ") + cfg.Fee1Heading + QStringLiteral(" field"));
    mmHideFee2->setText(QStringLiteral("Hide ") + cfg.Fee2Heading + QStringLiteral(" field"));
    mmHideFee1->setChecked(cfg.HideFee1);
    mmHideFee2->setChecked(cfg.HideFee2);
    lblFee1Caption->setText(cfg.Fee1Heading);
    lblFee2Caption->setText(cfg.Fee2Heading);
    lblFee1->setVisible(!cfg.HideFee1);
    lblFee1Caption->setVisible(!cfg.HideFee1);
    lblFee2->setVisible(!cfg.HideFee2);
    lblFee2Caption->setVisible(!cfg.HideFee2);
    // Only the transaction grids have fee columns. In summary mode the menus and panel still
    // follow the config.
    if (txModel_) {
        txModel_->setFeeHeadings(cfg.Fee1Heading, cfg.Fee2Heading);
        // Hidden columns are skipped by saveColumnWidths, so their stored widths survive hiding.
        grid()->setColumnHidden(txModel_->fee1Column(), cfg.HideFee1);
        grid()->setColumnHidden(txModel_->fee2Column(), cfg.HideFee2);
    }
    grid()->viewport()->update();
    print_->invalidate();  // the report file holds the old headings and columns
}

void TfrmRptValBetwDatesDisplay::refreshPanel()
{
    // Only this call fills the whole panel. After a new IRR, tryAnotherIrr updates only lblIRR.
    const GainLossPanel p = gainLossPanel(report_, irr_);
    lblDateBegin->setText(p.dateBegin);
    lblDateEnd->setText(p.dateEnd);
    lblSharesBegin->setText(p.sharesBegin);
    lblSharesEnd->setText(p.sharesEnd);
    // The shares row, caption included, appears only when the panel data asks for it.
    for (QWidget* w : {static_cast<QWidget*>(lblSharesBegin), static_cast<QWidget*>(lblSharesEnd),
                       static_cast<QWidget*>(lblSharesCaption)})
        w->setVisible(p.showShares);
    lblValueBegin->setText(p.valueBegin);
    lblValueEnd->setText(p.valueEnd);
    lblNetAdditions->setText(p.netAdditions);
    lblGainLoss->setText(p.gainLoss);
    lblIRR->setText(p.irr);
    lblIncome->setText(p.income);
    lblCapGain->setText(p.capGain);
    lblCommission->setText(p.commission);
    lblFee1->setText(p.fee1);
    lblFee2->setText(p.fee2);
}

void TfrmRptValBetwDatesDisplay::editFeeHeading(int fee)
{
    ConfigRecord& cfg = appState().Config;
    // The reference binds to the config field itself, so the assignment below writes the new
    // heading into the config.
    QString& heading = fee == 1 ? cfg.Fee1Heading : cfg.Fee2Heading;
    const QString prompt = fee == 1 ? QStringLiteral("Enter a heading for the 1st Fee field")
                                    : QStringLiteral("Enter a heading for the 2nd Fee field");
    std::optional<QString> answer;
    // When the askHeading hook is set it replaces the input dialog; an empty result means
    // cancelled.
    if (askHeading) {
        answer = askHeading(prompt, heading);
    } else {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, QStringLiteral("Edit Fee Heading"), prompt, QLineEdit::Normal, heading, &ok);
        if (ok)
            answer = text;
    }
    if (!answer)
        return;
    // Headings are cut to kFeeHeadingLength: a 20-character entry keeps its first 16. An empty
    // answer is accepted as an empty heading.
    heading = answer->left(kFeeHeadingLength);
    refreshFees();
}

void TfrmRptValBetwDatesDisplay::toggleHideFee(int fee)
{
    ConfigRecord& cfg = appState().Config;
    bool& hide = fee == 1 ? cfg.HideFee1 : cfg.HideFee2;
    // Flips the shared config flag; refreshFees then hides or shows the column, the value and its
    // caption.
    hide = !hide;
    refreshFees();
}

void TfrmRptValBetwDatesDisplay::setPrintSummary(bool on)
{
    printSummary_ = on;
    mmPrintSummary->setChecked(on);
    chkbxPrintSummary->setChecked(on);
    print_->invalidate();
}

void TfrmRptValBetwDatesDisplay::tryAnotherIrr()
{
    // The current IRR is offered as the start only when it is above kIrrShownLimit; otherwise the
    // prompt starts at 0.
    const double start = irr_ > kIrrShownLimit ? double(irr_) : 0.0;
    std::optional<double> rate;
    if (askIrrStart) {
        rate = askIrrStart(start);
    } else {
        TfrmInputNumber dlg(this);
        dlg.setCaptionText(QStringLiteral("Try a different IRR"));
        // Rates below -100 are refused; there is no upper bound other than the largest double.
        dlg.edtNumber->setRange(-100, DBL_MAX);
        dlg.setValue(start);
        if (dlg.exec() == QDialog::Accepted)
            rate = dlg.value();
    }
    if (!rate)
        return;
    // The number is the solver's starting rate; per-security IRRs stay as they are.
    irr_ = report_.irrFrom(*rate);
    // Only the IRR label changes; the other panel values do not depend on the starting rate.
    lblIRR->setText(irrText(irr_));
    print_->invalidate();
}

void TfrmRptValBetwDatesDisplay::viewErrorLog()
{
    TfrmErrorLog log(this);
    // Shows the report's error log in its own modal viewer.
    log.addLines(report_.errorLog);
    log.exec();
}

void TfrmRptValBetwDatesDisplay::restoreColumnWidths()
{
    const ConfigRecord& cfg = appState().Config;
    // Grid column c uses config entry first + c. With one portfolio (first = 3), grid columns
    // 0..10 use entries 3..13. With several (first = 2), grid columns 0..11 use entries 2..13.
    const int first = report_.severalPortfolios ? 2 : 3;
    // Stored widths, but never narrower than the heading, a date or a whole
    // short name needs.
    const QFontMetrics header = grid()->horizontalHeader()->fontMetrics();
    const int security = report_.severalPortfolios ? 1 : 0;
    // Columns whose config index would reach kWidthColumns keep the view's default width.
    for (int c = 0; c < txModel_->columnCount() && first + c < kWidthColumns; ++c) {
        int need = header.horizontalAdvance(txModel_->headerData(c, Qt::Horizontal).toString()) + 16;
        // The column right after the security is measured against the formatted end date, plus 12
        // pixels.
        if (c == security + 1)
            need = std::max(need, grid()->fontMetrics().horizontalAdvance(fmtDate(report_.end)) + 12);
        else if (c == security)
            need = std::max(need, shortNameColumnWidth(grid()));
        else if (c < security)
            need = std::max(need, shortNameColumnWidth(grid(), -1, 12));
        else if (c == txModel_->columnCount() - 2)  // "Type"
            need = std::max(need, cellTextWidth(grid(), QStringLiteral("CapGain")));
        // Stored widths are kept between the needed width and 600. A stored 40 with a need of 70
        // gives 70; a stored 900 gives 600.
        grid()->setColumnWidth(c, std::clamp(int(cfg.TxColWidths[size_t(first + c)]), need, 600));
    }
}

void TfrmRptValBetwDatesDisplay::saveColumnWidths()
{
    // Summary mode has no transaction model and writes no widths.
    if (!txModel_)
        return;
    ConfigRecord& cfg = appState().Config;
    const int first = report_.severalPortfolios ? 2 : 3;
    for (int c = 0; c < txModel_->columnCount() && first + c < kWidthColumns; ++c)
        if (!grid()->isColumnHidden(c) && grid()->columnWidth(c) > 0)
            cfg.TxColWidths[size_t(first + c)] = grid()->columnWidth(c);
}

void TfrmRptValBetwDatesDisplay::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base show event, once the dialog is on screen.
    InitWindowPlacement(this, objectName());
    grid()->setFocus();
}

void TfrmRptValBetwDatesDisplay::done(int r)
{
    // done() runs for accept and reject alike, so widths and placement are saved however the
    // dialog closes, Escape included.
    saveColumnWidths();
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
