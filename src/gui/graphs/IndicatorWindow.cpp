/*
 * Builds a modal indicator report window and drives its refreshes. The window holds menus and
 * speed buttons, a column chooser, a two-row header grid (headings, then the benchmark row) set
 * exactly above a list grid, an averages row and status panels. The figures come from the report's
 * own members: relist, compute, rowCount, cells, headings, benchmarkCells, sortBy,
 * computeBenchmark and showFigures. A column choice relists, then recompute runs compute under the
 * status window, then refresh pushes rows into both cell models and marks the printout stale. A
 * cancelled computation sets cancelled_, and the window rejects itself at once or as soon as it is
 * shown.
 */
#include "gui/graphs/IndicatorWindow.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/graphs/IndicatorFrame.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/ReportStatus.h"
#include "gui/base/WindowPlacement.h"
#include "gui/reports/ReportCellsModel.h"
#include "gui/reports/ReportPrint.h"
#include "gui/select/SelectFunds.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace orv {

// The whole widget tree is built here, so every member pointer is set once construction returns.
IndicatorReportWindow::IndicatorReportWindow(const Setup& setup, QWidget* parent) : ReportDialog(parent), setup_(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setModal(true);
    buildWindow(setup);
}

IndicatorReportWindow::~IndicatorReportWindow() = default;

// Can be null: buildWindow then offers only "All Issues", and changeBenchmark does nothing.
ORVDataModule* IndicatorReportWindow::dataModule() const { return session::dataModule(); }

void IndicatorReportWindow::buildWindow(const Setup& setup)
{
    auto* menu = new QMenuBar(this);
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const reportwin::FileMenu file = reportwin::addFileMenu(this, menu, toolBar, QStringLiteral("Print"));
    mmPrinterSetup = file.printerSetup;
    mmPrintPreview = file.printPreview;
    mmPrint = file.print;
    mmClose = file.close;

    editMenu = menu->addMenu(QStringLiteral("&Edit"));
    mmChangeBenchmark = editMenu->addAction(QStringLiteral("Change &Benchmark"));
    mmChangeBenchmark->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    QMenu* sort = menu->addMenu(QStringLiteral("&Sort"));
    mmSortAscending = sort->addAction(QStringLiteral("Sort Active Column...&Ascending"));
    mmSortAscending->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+A")));
    mmSortDescending = sort->addAction(QStringLiteral("Sort Active Column...&Descending"));
    mmSortDescending->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    // Added to the window itself so that their shortcuts work while focus is in the grids.
    for (QAction* a : {mmChangeBenchmark, mmSortAscending, mmSortDescending})
        addAction(a);
    addReportButton(toolBar, mmSortAscending, QStringLiteral("Sort Ascending"), QStringLiteral("Sort Ascending"));
    addReportButton(toolBar, mmSortDescending, QStringLiteral("Sort Descending"), QStringLiteral("Sort Descending"));
    // The column choice (and a report's own controls) on a row under the buttons.
    topRow_ = new QHBoxLayout;
    topRow_->setContentsMargins(0, 0, 0, 2);

    cboxColumn = new QComboBox(this);
    cboxColumn->setObjectName(QStringLiteral("cboxColumn"));
    cboxColumn->setToolTip(QStringLiteral("Show report for which Master List table columns"));
    cboxColumn->setMinimumWidth(150);
    cboxColumn->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboxColumn->setMinimumContentsLength(14);
    if (ORVDataModule* dm = dataModule())
        cboxColumn->addItems(indicators::columnChoices(*dm));
    else
        cboxColumn->addItem(QStringLiteral("All Issues"));
    cboxColumn->setCurrentIndex(0);
    topRow_->addWidget(cboxColumn);

    // The header grid: the headings, then the benchmark row.
    headerModel_ = new ReportCellsModel(setup.headings, this);
    headerModel_->setLeftColumns(setup.leftColumns);
    OvcTableHeader = reportwin::reportGrid(this, QStringLiteral("OvcTableHeader"), headerModel_);
    OvcTableHeader->horizontalHeader()->hide();
    OvcTableHeader->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OvcTableHeader->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OvcTableHeader->setFocusPolicy(Qt::NoFocus);
    OvcTableHeader->setSelectionMode(QAbstractItemView::NoSelection);

    listModel_ = new ReportCellsModel(setup.headings, this);
    listModel_->setLeftColumns(setup.leftColumns);
    listGrid = reportwin::reportGrid(this, setup.listName, listModel_);
    listGrid->horizontalHeader()->hide();
    listGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    listGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The design's column widths hold their texts in a smaller font; a text
    // that still does not fit is drawn smaller still, never shortened with dots.
    for (QTableView* g : {OvcTableHeader, listGrid}) {
        QFont f = g->font();
        // One and a half points smaller, never below 7: a 9 pt font becomes 7.5 pt, and an 8 pt
        // font is clamped to 7 rather than 6.5.
        f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1.5));
        g->setFont(f);
        g->setTextElideMode(Qt::ElideNone);
        // Row height follows the reduced font plus 6 pixels of padding, so both grids get the same
        // rows.
        g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    }
    // Both grids get each design width, and total is their sum: widths 100, 60 and 60 give 220.
    int total = 0;
    for (int c = 0; c < int(setup.columnWidths.size()); ++c) {
        OvcTableHeader->setColumnWidth(c, setup.columnWidths[size_t(c)]);
        listGrid->setColumnWidth(c, setup.columnWidths[size_t(c)]);
        total += setup.columnWidths[size_t(c)];
    }
    const int rowHeight = listGrid->verticalHeader()->defaultSectionSize();
    // Exactly two rows tall, for the headings and the benchmark row, with no scroll bars, so it
    // never scrolls away from the list.
    OvcTableHeader->setFixedHeight(2 * rowHeight + 2 * OvcTableHeader->frameWidth());
    // The header grid lines up with the list, whose scroll bar takes room on the right.
    OvcTableHeader->setFixedWidth(total + 2 * OvcTableHeader->frameWidth());
    // The list's vertical scroll bar is always on, so its extent is added here; the header stays
    // total wide and its columns line up with the list's.
    listGrid->setFixedWidth(total + 2 * listGrid->frameWidth() + listGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    averageRow_ = new QHBoxLayout;
    averageRow_->setContentsMargins(0, 2, 0, 2);
    lblAveText = new QLabel(this);
    lblAveText->setObjectName(QStringLiteral("lblAveText"));
    lblAveText->setTextFormat(Qt::PlainText);
    // In the grids' font, so that the averages line up with their columns.
    QFont bold = listGrid->font();
    bold.setBold(true);
    lblAveText->setFont(bold);
    averageRow_->addWidget(lblAveText);

    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    for (int i = 0; i < setup.statusPanels; ++i) {
        auto* p = new QLabel(statusBar);
        p->setTextFormat(Qt::PlainText);
        p->setObjectName(QStringLiteral("stbPanel%1").arg(i));
        panels.push_back(p);
        // Only the last panel gets stretch 1 and takes the remaining width; the others keep their
        // text width.
        statusBar->addWidget(p, i + 1 == setup.statusPanels ? 1 : 0);
    }

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 0, 6, 0);
    lay->setSpacing(2);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addLayout(topRow_);
    lay->addWidget(OvcTableHeader, 0, Qt::AlignLeft);
    lay->addWidget(listGrid, 1, Qt::AlignLeft);
    lay->addLayout(averageRow_);
    lay->addWidget(statusBar);
    reportwin::fixWidth(this, setup.width, setup.height);

    // Layout is produced on demand by layout(), and statusRows reports rowCount() for the print
    // status.
    print_ = std::make_unique<ReportPrint>(this, ReportPrint::Options{setup.tempFileName, setup.jobTitle, false, true, false},
                                          setup.pageSetup,
                                          [this](bool) -> std::unique_ptr<report::LayoutEvents> { return layout(); });
    print_->statusRows = [this] { return rowCount(); };

    connect(mmPrinterSetup, &QAction::triggered, this, [this] { print_->printerSetup(); });
    // Focus goes back to the list after a preview or print so the keys keep working in the grid.
    connect(mmPrintPreview, &QAction::triggered, this, [this] {
        print_->printPreview();
        listGrid->setFocus();
    });
    connect(mmPrint, &QAction::triggered, this, [this] {
        print_->print();
        listGrid->setFocus();
    });
    connect(mmChangeBenchmark, &QAction::triggered, this, &IndicatorReportWindow::changeBenchmark);
    connect(mmSortAscending, &QAction::triggered, this, [this] { sortActive(true); });
    connect(mmSortDescending, &QAction::triggered, this, [this] { sortActive(false); });
    connect(cboxColumn, &QComboBox::activated, this, &IndicatorReportWindow::chooseColumn);
    // Only clicks on row 0, the headings, reach headingClicked; clicks on the benchmark row are
    // ignored.
    connect(OvcTableHeader, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.row() == 0)
            headingClicked(i.column());
    });

    // Done last, after the layout and fixed sizes are in place.
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

QString IndicatorReportWindow::choiceText() const { return cboxColumn->currentText(); }

// The column of the current list cell, or the sort column when no cell is current.
int IndicatorReportWindow::activeColumn() const
{
    const QModelIndex i = listGrid->currentIndex();
    return i.isValid() ? i.column() : sortColumn();
}

QLabel* IndicatorReportWindow::addAverageLabel(const QString& objectName, int width)
{
    auto* l = new QLabel(this);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFont(lblAveText->font());
    // A width of 0 or less leaves the label free to size to its text.
    if (width > 0)
        l->setFixedWidth(width);
    averageRow_->addWidget(l);
    return l;
}

// An index outside the panels created from setup.statusPanels is ignored.
void IndicatorReportWindow::setPanel(int panel, const QString& text)
{
    if (panel >= 0 && panel < int(panels.size()))
        panels[size_t(panel)]->setText(text);
}

// Returns false when compute does not finish, so callers skip their follow-up steps. The status
// window is told rowCount() as its total and is closed on both paths.
bool IndicatorReportWindow::recompute()
{
    TfrmReportStatus& rs = frmReportStatus();
    rs.start(setup_.statusCaption, rowCount());
    GuiProgress progress(rs);
    const bool done = compute(progress);
    rs.close();
    if (!done) {
        cancelled_ = true;
        // The window closes once it is up (or at once when it already is).
        if (isVisible())
            QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    refresh();
    return true;
}

void IndicatorReportWindow::refresh()
{
    // The rows are replaced by a relisting before the grid hears of it, and the
    // status window repaints in between: a row past the new count reads empty.
    listModel_->setRows(rowCount(), [this](int row) { return row < rowCount() ? cells(row) : QStringList(); });
    // Row 0 is the headings and row 1 the benchmark; the third function is true only for row 0.
    headerModel_->setRows(2, [this](int row) { return row == 0 ? headings() : benchmarkCells(); },
                          [](int row) { return row == 0; });
    showFigures();
    // The next print or preview lays the page out again from the new rows.
    print_->invalidate();
    const bool rows = rowCount() > 0;
    mmPrint->setEnabled(rows);
    mmPrintPreview->setEnabled(rows);
    // Selecting row 0 in the sort column gives activeColumn and the keyboard a starting cell.
    if (rows)
        listGrid->setCurrentIndex(listModel_->index(0, sortColumn()));
    listGrid->setFocus();
}

// A refused relist shows its message and sets the chooser back to the previous column's item. When
// recomputeAfterRefusal asks for it, the previous column is relisted and recomputed. On success,
// column_ is stored before recompute. A message from afterColumnChoice is shown and then closes
// the window.
void IndicatorReportWindow::chooseColumn(int item)
{
    const int previous = column_;
    const int wanted = indicators::columnOfChoice(item);
    if (const Status st = relist(wanted); !st.ok()) {
        MessageDlgCtr(st.message());
        cboxColumn->setCurrentIndex(indicators::choiceOfColumn(previous));
        if (recomputeAfterRefusal() && relist(previous).ok())
            recompute();
        return;
    }
    column_ = wanted;
    cboxColumn->setCurrentIndex(item);
    if (!recompute())
        return;
    if (const auto m = afterColumnChoice()) {
        MessageDlgCtr(*m);
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

void IndicatorReportWindow::sortActive(bool ascending)
{
    // The refresh that follows moves the current cell back to row 0 of the sort column.
    sortBy(activeColumn(), ascending);
    refresh();
}

void IndicatorReportWindow::changeBenchmark()
{
    ORVDataModule* dm = dataModule();
    if (!dm)
        return;
    std::optional<int> id;
    // The test hook replaces the selection dialog; an empty result leaves the benchmark as it was.
    if (chooseBenchmarkIssue) {
        id = chooseBenchmarkIssue();
        if (!id)
            return;
    } else {
        TfrmSelectFunds w(this);
        w.setSingleSelect(true);
        w.hideAccountButtons();
        w.bbtnSelectAll->hide();
        w.bbtnClearAll->hide();
        w.setWindowTitle(QStringLiteral("Select Benchmark"));
        QString prompt = QStringLiteral("Current Benchmark Choice:  ");
        const int current = appState().Config.GraphBenchmarkMLID;
        // The prompt names the current benchmark only when GraphBenchmarkMLID is not negative and
        // the data module has that master list entry.
        if (current >= 0)
            if (const auto e = store::masterListEntry(*dm, current))
                prompt += e->ShortName;
        w.setStatusPrompt(prompt);
        if (w.exec() != QDialog::Accepted)
            return;
        id = w.selectedMLID();
    }
    // A refused entry shows its message and leaves the configured benchmark unchanged.
    const Result<int> chosen = indicators::benchmarkFromEntry(*dm, id);
    if (!chosen.ok()) {
        MessageDlgCtr(chosen.message());
        return;
    }
    appState().Config.GraphBenchmarkMLID = *chosen;
    // The benchmark figures are recomputed before refresh so the header's benchmark row shows the
    // new choice.
    computeBenchmark();
    refresh();
}

void IndicatorReportWindow::showEvent(QShowEvent* event)
{
    ReportDialog::showEvent(event);
    // A recompute cancelled before the window appeared closes it as soon as it is shown.
    if (cancelled_)
        QTimer::singleShot(0, this, &QDialog::reject);
}

}  // namespace orv
