/*
 * Shows the cost-basis report of one security. CostBasisModel wraps a single CostBasis value.
 * recompute builds a new report for the active portfolio, installs it with setReport, drops stale
 * print output, and updates the labels and actions. ReportPrint gets its pages from layout(), for
 * the active portfolio or for several marked ones, and recompute runs again after a
 * several-portfolio job. Export writes a ".prn" file after the program's own replace question. The
 * function members replace the file, portfolio and directory dialogs when set.
 */
#include "gui/reports/CostBasis.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/reports/PageFile.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/portfolios/PfDirectory.h"
#include "gui/reports/ReportPrint.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {

// ---- The grid's model ----------------------------------------------------------

void CostBasisModel::setReport(CostBasis report)
{
    // The whole report is replaced, so views drop their current index; recompute sets it again
    // afterwards.
    beginResetModel();
    report_ = std::move(report);
    endResetModel();
}

int CostBasisModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(report_.rows.size());
}

int CostBasisModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CostBasis::columnCount;
}

QVariant CostBasisModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return report_.cells(index.row()).value(index.column());
    // Every cell is right-aligned, the text columns included.
    case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // Only column 1 is coloured, based on the row's label as classified by typeColour.
        if (index.column() != 1)
            return {};
        switch (CostBasis::typeColour(report_.rows[size_t(index.row())].label)) {
        // One case answers both roles: white text on a red background.
        case CostTypeColour::WhiteOnRed: return QColor(role == Qt::ForegroundRole ? Qt::white : Qt::red);
        // Red text on the default background.
        case CostTypeColour::RedText: return role == Qt::ForegroundRole ? QVariant(QColor(Qt::red)) : QVariant();
        case CostTypeColour::Plain: return {};
        }
        // Covers values outside the listed enumerators.
        return {};
    }
    default: return {};
    }
}

QVariant CostBasisModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= CostBasis::columnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return CostBasis::headings().value(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// ---- The window ------------------------------------------------------------------

TfrmCostBasis::TfrmCostBasis(int mlID, QWidget* parent) : QDialog(parent), mlID_(mlID)
{
    setObjectName(QStringLiteral("frmCostBasis"));
    setWindowTitle(QStringLiteral("Cost Basis Report"));
    setModal(true);

    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    mmPrinterSetup = file->addAction(QStringLiteral("Printer Set&up..."));
    mmPrintPreview = file->addAction(QStringLiteral("Print Pre&view"));
    mmPrint = file->addAction(QStringLiteral("&Print..."));
    mmPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    file->addSeparator();
    mmExport = file->addAction(QStringLiteral("Export To Spreadsheet..."));
    mmChangeActivePf = file->addAction(QStringLiteral("Change Active Portfolio..."));
    file->addSeparator();
    mmClose = file->addAction(QStringLiteral("&Close"));
    // Escape runs Close, which accepts; so Esc ends the dialog with accept rather than reject.
    mmClose->setShortcut(Qt::Key_Escape);
    for (QAction* a : {mmPrinterSetup, mmPrintPreview, mmPrint, mmExport, mmChangeActivePf, mmClose})
        addAction(a);

    toolBar = new QToolBar(this);
    addReportButton(toolBar, mmPrintPreview, QStringLiteral("Print Preview"));
    addReportButton(toolBar, mmPrint, QStringLiteral("Print Report"));
    toolBar->addSeparator();
    addReportButton(toolBar, mmExport, QStringLiteral("Export To Spreadsheet"));
    addReportButton(toolBar, mmChangeActivePf, QStringLiteral("Change Active Portfolio"));

    lblSecurity = new QLabel(this);
    lblSecurity->setObjectName(QStringLiteral("lblSecurity"));
    lblSecurity->setAlignment(Qt::AlignCenter);
    // Names from the data are shown as they are: with no accelerator on the
    // label an "&" is a plain character.
    lblSecurity->setTextFormat(Qt::PlainText);
    QFont bold = lblSecurity->font();
    bold.setBold(true);
    lblSecurity->setFont(bold);
    lblPortfolio = new QLabel(this);
    lblPortfolio->setObjectName(QStringLiteral("lblPortfolio"));
    lblPortfolio->setAlignment(Qt::AlignCenter);
    lblPortfolio->setTextFormat(Qt::PlainText);

    model_ = new CostBasisModel(this);
    OvcTableCostBasis = new QTableView(this);
    OvcTableCostBasis->setObjectName(QStringLiteral("OvcTableCostBasis"));
    OvcTableCostBasis->setModel(model_);
    OvcTableCostBasis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OvcTableCostBasis->setSelectionMode(QAbstractItemView::SingleSelection);
    OvcTableCostBasis->verticalHeader()->hide();
    OvcTableCostBasis->horizontalHeader()->setHighlightSections(false);
    OvcTableCostBasis->setWordWrap(false);
    ApplyReportTableOptions(OvcTableCostBasis);
    OvcTableCostBasis->verticalHeader()->setDefaultSectionSize(OvcTableCostBasis->fontMetrics().height() + 6);
    // Each column keeps its widest text whole: a date with the longest month
    // name, the longest label, figures in the millions.
    const QFontMetrics fm = OvcTableCostBasis->fontMetrics();
    const QStringList widest{fmtDate(dayFromDate(QDate(2026, 9, 28))), QStringLiteral("Reinvest CapGain "),
                             QStringLiteral("$9,999,999.99"), QStringLiteral("99,999.999"),
                             QStringLiteral("-999,999.9999"), QStringLiteral("9,999,999.9999"),
                             QStringLiteral("$99,999,999.99"), QStringLiteral("99,999.999"),
                             QStringLiteral("$9,999,999.99"), QStringLiteral("-$9,999,999.99")};
    int total = 0;
    for (int c = 0; c < CostBasis::columnCount; ++c) {
        // Each width is the larger of the sample and the heading, plus 14 pixels. Example: a
        // 80-pixel sample and a 60-pixel heading give a width of 94.
        const int w = std::max(fm.horizontalAdvance(widest[c]), fm.horizontalAdvance(CostBasis::headings()[c])) + 14;
        OvcTableCostBasis->setColumnWidth(c, w);
        total += w;
    }

    stbCostBasis = new QStatusBar(this);
    stbCostBasis->setSizeGripEnabled(false);
    stbPanel = new QLabel(stbCostBasis);
    stbPanel->setTextFormat(Qt::PlainText);
    stbCostBasis->addWidget(stbPanel, 1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 0, 6, 0);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addWidget(lblSecurity);
    lay->addWidget(lblPortfolio);
    lay->addWidget(OvcTableCostBasis, 1);
    lay->addWidget(stbCostBasis);
    // Column widths plus margin, both frame edges and the scroll bar, so every column fits at the
    // start without horizontal scrolling.
    resize(total + 12 + OvcTableCostBasis->frameWidth() * 2 + OvcTableCostBasis->verticalScrollBar()->sizeHint().width(), 520);

    print_ = std::make_unique<ReportPrint>(
        this,
        ReportPrint::Options{QString::fromLatin1(CostBasisLayout::tempFileName),
                             QString::fromLatin1(CostBasisLayout::jobTitle), true, false, true},
        CostBasisLayout::pageSetup(), [this](bool multiple) { return layout(multiple); });
    // After a several-portfolio job, the report is rebuilt for the active portfolio.
    print_->afterMultiple = [this] { recompute(); };

    connect(mmPrinterSetup, &QAction::triggered, this, [this] { print_->printerSetup(); });
    connect(mmPrintPreview, &QAction::triggered, this, [this] {
        print_->printPreview();
        OvcTableCostBasis->setFocus();
    });
    connect(mmPrint, &QAction::triggered, this, [this] {
        print_->print();
        OvcTableCostBasis->setFocus();
    });
    connect(mmExport, &QAction::triggered, this, &TfrmCostBasis::exportToSpreadsheet);
    connect(mmChangeActivePf, &QAction::triggered, this, &TfrmCostBasis::changeActivePortfolio);
    connect(mmClose, &QAction::triggered, this, &QDialog::accept);

    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    // The report exists before the first show, where showEvent checks it for an empty message.
    recompute();
}

TfrmCostBasis::~TfrmCostBasis() = default;

void TfrmCostBasis::recompute()
{
    ORVDataModule* dm = session::dataModule();
    CostBasis c;
    if (dm) {
        // Without an active portfolio there are no rows, only the security.
        PortfolioRec pf;
        pf.PfID = appState().ActivePfID;
        if (pf.PfID >= 0)
            if (auto found = store::portfolio(*dm, pf.PfID))
                pf = *found;
        // The wait cursor covers only the computation and is restored before any message box.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        auto r = computeCostBasis(*dm, pf, mlID_);
        QGuiApplication::restoreOverrideCursor();
        // On failure c stays a default report, but it still receives the portfolio title.
        if (r)
            c = std::move(r.value());
        else
            MessageDlgCtr(r.message());
        c.pfTitle = appState().ActivePfTitle;
    }
    model_->setReport(std::move(c));
    // Drops print output built from the previous report, so it is not reused.
    print_->invalidate();
    lblSecurity->setText(report().securityName);
    lblPortfolio->setText(report().pfTitle);
    stbPanel->setText(report().statusLine());
    const bool rows = !report().rows.empty();
    // Printing and export need rows; Change Active Portfolio stays enabled so another portfolio
    // can be tried.
    mmPrint->setEnabled(rows);
    mmPrintPreview->setEnabled(rows);
    mmExport->setEnabled(rows);
    if (rows)
        OvcTableCostBasis->setCurrentIndex(model_->index(0, 0));
}

void TfrmCostBasis::exportToSpreadsheet()
{
    const QString offered = QDir(appState().TempPath).filePath(report().exportFileName());
    QString path;
    // When set, the test hook replaces the file dialog; an empty result means cancelled.
    if (chooseExportFile) {
        path = chooseExportFile(offered);
    } else {
        QFileDialog dlg(this, QStringLiteral("Export To Spreadsheet"), offered);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setNameFilters({QStringLiteral("*.prn"), QStringLiteral("*.*")});
        dlg.setDefaultSuffix(QStringLiteral("prn"));
        // The replace question is the program's own, asked below.
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        dlg.selectFile(offered);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            path = dlg.selectedFiles().first();
    }
    // Blank input after trimming counts as a cancel.
    path = path.trimmed();
    if (path.isEmpty())
        return;  // cancelled: nothing written
    // A directory does not count as an existing file, so it gets no replace question.
    const bool exists = QFileInfo::exists(path) && !QFileInfo(path).isDir();
    if (exists && MessageDlgCtr(replaceExportQuestion(QDir::toNativeSeparators(path))) != MR::Yes)
        return;
    if (const Status st = writeCostBasisExport(report(), path, exists); !st)
        MessageDlgCtr(st.message());
    OvcTableCostBasis->setFocus();
}

void TfrmCostBasis::changeActivePortfolio()
{
    if (changePortfolio) {
        changePortfolio();
    } else {
        TfrmPfDirectory dir(TfrmPfDirectory::Mode::Directory, this);
        dir.exec();
    }
    // Runs even if the directory dialog was cancelled, because the active portfolio may have
    // changed.
    recompute();
}

std::unique_ptr<report::LayoutEvents> TfrmCostBasis::layout(bool multiple)
{
    ORVDataModule* dm = session::dataModule();
    // Without a data module, ReportPrint is given no layout.
    if (!dm)
        return nullptr;
    if (multiple) {
        // An empty vector (cancelled or nothing marked) falls through to the single-portfolio
        // layout.
        if (std::vector<PortfolioRec> pfs = markPortfoliosForJob(this, choosePortfolios); !pfs.empty()) {
            auto error = std::make_shared<Status>();
            auto l = CostBasisLayout::forPortfolios(*dm, std::move(pfs), mlID_, error);
            // The error is checked once, just after forPortfolios returns; the layout is returned
            // even when a message was shown.
            if (!error->ok())
                MessageDlgCtr(error->message());
            return l;
        }
        // Cancelled (or nothing marked): the active portfolio only.
    }
    // The single layout is built from the report currently shown in the grid.
    return std::make_unique<CostBasisLayout>(report());
}

void TfrmCostBasis::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitWindowPlacement(this, objectName());
    if (shown_)
        return;
    shown_ = true;
    // Nothing to show: say so once the window is up, then close it.
    if (const auto m = report().emptyMessage())
        QTimer::singleShot(0, this, [this, msg = *m] {
            MessageDlgCtr(msg);
            reject();
        });
}

void TfrmCostBasis::done(int r)
{
    // Covers every way the dialog closes: Close, Esc and the window's close button.
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
