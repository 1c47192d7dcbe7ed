/*
 * Shows the cross-reference report for the Master List entry in appState().CurMLID.
 * computeCrossReference builds a CrossReference for the chosen view, CrossRefModel holds it and
 * serves each row as two text lines a cell, and the dialog copies its title, totals and count into
 * labels. Picking Open, Closed or All, from the Options menu or through setView, stores view_ and
 * runs recompute again. ReportPrint asks for its layout through a lambda that reads the model's
 * reference at that moment, and recompute calls invalidate after each reload. Window placement is
 * restored at construction, initialised on show and saved in done.
 */
#include "gui/reports/RptPortfolioCrossRef.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"
#include "gui/reports/ReportPrint.h"
#include "gui/reports/ReportFileMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orv {

void CrossRefModel::setReference(CrossReference r)
{
    // The reset brackets the swap so attached views drop their indexes into the old rows before r_
    // changes; without it the grid could read the new reference under stale row counts.
    beginResetModel();
    r_ = std::move(r);
    endResetModel();
}

// A flat table: a valid parent is a child query and gets no rows or columns, and there are always
// four columns, matching the four widths set in the constructor.
int CrossRefModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(r_.rows.size()); }
int CrossRefModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant CrossRefModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range indexes return an empty QVariant before firstLine or secondLine is asked for a
    // row that is not there.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= 4)
        return {};
    if (role == Qt::DisplayRole) {
        // Each cell joins the same column of the row's first and second line; value() gives an
        // empty string for a missing entry, so a first line "Growth" with second "" shows one line
        // and with second "123" shows "Growth\n123".
        const QString second = r_.secondLine(index.row()).value(index.column());
        const QString first = r_.firstLine(index.row()).value(index.column());
        return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
    }
    if (role == Qt::TextAlignmentRole)
        return int((index.column() < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
    return {};
}

QVariant CrossRefModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside 0 to 3 fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= 4)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return CrossReference::headings().value(section);
    if (role == Qt::TextAlignmentRole)
        return int((section < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
    return {};
}

namespace {
// The dialog's fixed width; the column widths 254+88+100+130 = 572 plus the 4-pixel side margins
// fit inside it.
constexpr int kDesignWidth = 614;
}

TfrmRptPortfolioCrossRef::TfrmRptPortfolioCrossRef(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRptPortfolioCrossRef"));
    setWindowTitle(QStringLiteral("Portfolio Cross Reference Report"));
    setModal(true);

    auto* menu = new QMenuBar(this);
    const ReportFileMenu file = addReportFileMenu(this, menu);
    mmPrinterSetup = file.mmPrinterSetup;
    mmPrintPreview = file.mmPrintPreview;
    mmPrint = file.mmPrint;
    mmClose = file.mmClose;
    QMenu* options = menu->addMenu(QStringLiteral("&Options"));
    mmOpenAccounts = options->addAction(QStringLiteral("Open Accounts"));
    mmOpenAccounts->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    mmClosedAccounts = options->addAction(QStringLiteral("Closed Accounts"));
    mmClosedAccounts->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    mmAllAccounts = options->addAction(QStringLiteral("Open && Closed Accounts"));
    mmAllAccounts->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    auto* views = new QActionGroup(this);
    // The group makes the three views exclusive; setView still sets each check itself so a call
    // from code updates the menu too.
    for (QAction* a : {mmOpenAccounts, mmClosedAccounts, mmAllAccounts}) {
        a->setCheckable(true);
        views->addAction(a);
    }
    mmOpenAccounts->setChecked(true);
    // The option actions are also added to the dialog itself, so their shortcuts belong to this
    // window.
    for (QAction* a : {mmOpenAccounts, mmClosedAccounts, mmAllAccounts})
        addAction(a);

    toolBar = new QToolBar(this);
    addToolButton(toolBar, mmPrintPreview, QStringLiteral("Preview"), QStringLiteral("Print Preview"));
    addToolButton(toolBar, mmPrint, QStringLiteral("Print"), QStringLiteral("Print Report"));

    auto* title = new QWidget(this);
    auto* tl = new QVBoxLayout(title);
    lblSecurity = new QLabel(title);
    lblSecurity->setObjectName(QStringLiteral("lblSecurity"));
    // Names from the data are plain text: an "&" shows once.
    lblSecurity->setTextFormat(Qt::PlainText);
    lblSecurity->setAlignment(Qt::AlignCenter);
    QFont bold = lblSecurity->font();
    bold.setBold(true);
    lblSecurity->setFont(bold);
    lblTypeAndDate = new QLabel(title);
    lblTypeAndDate->setObjectName(QStringLiteral("lblTypeAndDate"));
    lblTypeAndDate->setAlignment(Qt::AlignCenter);
    tl->addWidget(lblSecurity);
    tl->addWidget(lblTypeAndDate);

    model_ = new CrossRefModel(this);
    OvcTablePfCrossRef = new QTableView(this);
    setupReportGrid(OvcTablePfCrossRef, model_, QStringLiteral("OvcTablePfCrossRef"));
    OvcTablePfCrossRef->setWordWrap(true);
    // Rows and the header fit two text lines plus 6 pixels, never under 33: a 13-pixel font gives
    // max(33, 32) = 33, a 15-pixel font gives 36.
    const int twoLines = std::max(33, 2 * OvcTablePfCrossRef->fontMetrics().height() + 6);
    OvcTablePfCrossRef->verticalHeader()->setDefaultSectionSize(twoLines);
    OvcTablePfCrossRef->horizontalHeader()->setFixedHeight(twoLines);
    const int widths[] = {254, 88, 100, 130};
    for (int c = 0; c < 4; ++c)
        OvcTablePfCrossRef->setColumnWidth(c, widths[c]);

    auto* totals = new QWidget(this);
    // Without autoFillBackground the white Window colour would not be painted behind the totals.
    totals->setAutoFillBackground(true);
    QPalette pal = totals->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    totals->setPalette(pal);
    auto* gl = new QGridLayout(totals);
    auto* caption = new QLabel(QStringLiteral("Total"), totals);
    caption->setFont(bold);
    lblTotalShares = new QLabel(totals);
    lblTotalValue = new QLabel(totals);
    for (QLabel* l : {lblTotalShares, lblTotalValue}) {
        l->setFont(bold);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Row 0 holds the caption and total shares, row 1 the total value in the same column; the
    // stretch on column 0 pushes the figures to the right edge.
    gl->addWidget(caption, 0, 0, Qt::AlignRight);
    gl->addWidget(lblTotalShares, 0, 1);
    gl->addWidget(lblTotalValue, 1, 1);
    gl->setColumnStretch(0, 1);
    gl->setColumnMinimumWidth(1, 130);

    stbCrossRef = new QStatusBar(this);
    stbCrossRef->setSizeGripEnabled(false);
    stbPanel = new QLabel(stbCrossRef);
    stbPanel->setFixedWidth(110);
    stbCrossRef->addWidget(stbPanel);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addWidget(title);
    lay->addWidget(OvcTablePfCrossRef, 1);
    lay->addWidget(totals);
    lay->addWidget(stbCrossRef);
    setMinimumWidth(kDesignWidth);
    setMaximumWidth(kDesignWidth);
    resize(kDesignWidth, 420);

    // The layout lambda ignores its flag, returns nothing while the model has no rows, and
    // otherwise builds from the model's current reference, so output follows whatever recompute
    // last stored.
    print_ = std::make_unique<ReportPrint>(
        this,
        ReportPrint::Options{QString::fromLatin1(CrossReferenceLayout::tempFileName),
                             QString::fromLatin1(CrossReferenceLayout::jobTitle), false, true, false},
        CrossReferenceLayout::pageSetup(), [this](bool) -> std::unique_ptr<report::LayoutEvents> {
            if (model_->reference().rows.empty())
                return nullptr;
            return std::make_unique<CrossReferenceLayout>(model_->reference());
        });
    connectReportOutput(file, *print_, OvcTablePfCrossRef);
    connect(mmOpenAccounts, &QAction::triggered, this, [this] { setView(CrossRefView::Open); });
    connect(mmClosedAccounts, &QAction::triggered, this, [this] { setView(CrossRefView::Closed); });
    connect(mmAllAccounts, &QAction::triggered, this, [this] { setView(CrossRefView::All); });

    // recompute runs inside the constructor, so the Open view is filled, and its empty message may
    // appear, before the dialog is first shown.
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    recompute();
}

TfrmRptPortfolioCrossRef::~TfrmRptPortfolioCrossRef() = default;

void TfrmRptPortfolioCrossRef::recompute()
{
    ORVDataModule* dm = session::dataModule();
    // With no data module nothing changes: model, labels and actions keep their current state.
    if (!dm)
        return;
    // Clearing first empties the grid while the wait cursor shows; if the computation fails the
    // grid stays empty, while the labels keep their earlier text.
    model_->setReference(CrossReference{});
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto r = computeCrossReference(*dm, appState().CurMLID, view_);
    QGuiApplication::restoreOverrideCursor();
    if (!r) {
        MessageDlgCtr(r.message());
        return;
    }
    model_->setReference(std::move(r.value()));
    const CrossReference& c = model_->reference();
    lblSecurity->setText(c.security);
    lblTypeAndDate->setText(c.viewLine());
    lblTotalShares->setText(c.totalSharesText());
    lblTotalValue->setText(c.totalValueText());
    stbPanel->setText(c.countText());
    // The new reference is in place before ReportPrint is told the data changed.
    print_->invalidate();
    const bool rows = !c.rows.empty();
    // Print and preview are disabled when there are no rows, the same case in which the layout
    // lambda returns nothing.
    mmPrint->setEnabled(rows);
    mmPrintPreview->setEnabled(rows);
    if (rows)
        OvcTablePfCrossRef->setCurrentIndex(model_->index(0, 0));
    OvcTablePfCrossRef->setFocus();
    // The empty message comes after labels, count and focus are set, so the empty result is
    // already on screen behind it.
    if (const auto m = c.emptyMessage())
        MessageDlgCtr(*m);  // with its beep
}

void TfrmRptPortfolioCrossRef::setView(CrossRefView view)
{
    // view_ is stored before recompute reads it.
    view_ = view;
    mmOpenAccounts->setChecked(view == CrossRefView::Open);
    mmClosedAccounts->setChecked(view == CrossRefView::Closed);
    mmAllAccounts->setChecked(view == CrossRefView::All);
    recompute();
}

void TfrmRptPortfolioCrossRef::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placement is initialised after the base show event, once the window is shown.
    InitWindowPlacement(this, objectName());
}

void TfrmRptPortfolioCrossRef::done(int r)
{
    // Accept and reject both end in done, so placement is saved on every close path, before the
    // base class hides the dialog.
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
