/*
 * Shows the Master List sheet as a 100-column grid in which the user marks funds by double-click
 * or Enter. Bulk buttons can also mark every entry, a heading's column, or the entries held in one
 * or more portfolios. Marks live in the data module: each action calls a Master List routine that
 * changes them there. The dialog then updates or refreshes its own display_ copy, which
 * SelectFundsModel reads by reference to paint names and selected colours. Callers read the result
 * back from the data module through selectedMLIDs. In single-select mode one toggle accepts the
 * dialog at once. Showing the dialog clears all marks, so every use starts unmarked.
 */
#include "gui/select/SelectFunds.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/masterlist/Grid.h"
#include "core/masterlist/MasterListService.h"
#include "core/select/SelectRules.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/select/QuickMLReport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace orv {

namespace {
// Fixed number of sheet columns shown, headed and sized.
constexpr int kColumns = 100;
}

// The sheet: view row r is sheet row r + 1; 100 columns; cell texts and marks
// from the window's copy of MLDisplay.
class SelectFundsModel : public QAbstractTableModel {
public:
    SelectFundsModel(const TMLDisplayArray& display, QObject* parent) : QAbstractTableModel(parent), d_(display) {}

    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : kColumns; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // View rows are 0-based; sheet rows start at 1, so view row 0 reads sheet row 1.
        const int row = index.row() + 1, col = index.column();
        // Rows past the sheet's last row, or cells it lacks, paint blank and unmarked.
        const bool inSheet = row <= d_.maxRow() && d_.contains(row, col);
        switch (role) {
        case Qt::DisplayRole:
            return inSheet ? d_.at(row, col).shortName : QString();
        case Qt::BackgroundRole:
            // A selected but empty cell keeps default colours, so only named entries look marked.
            if (inSheet && d_.at(row, col).selected && !d_.at(row, col).shortName.isEmpty())
                return toQColor(appState().Config.MLTableOptionsCurrent.SelectedColor);
            return {};
        case Qt::ForegroundRole:
            if (inSheet && d_.at(row, col).selected && !d_.at(row, col).shortName.isEmpty())
                return toQColor(appState().Config.MLTableOptionsCurrent.SelectedTextColor);
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headings_.size())
            return headings_[section];
        if (o == Qt::Horizontal && role == Qt::FontRole) {
            QFont f = QApplication::font();
            f.setBold(true);
            return f;
        }
        if (o == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return {};
    }

    void reload(int rowLimit, QStringList headings)
    {
        beginResetModel();
        // Example: rowLimit 16 gives 15 view rows, sheet rows 1 to 15. A limit of 0 or less gives
        // no rows.
        rows_ = qMax(0, rowLimit - 1);
        headings_ = std::move(headings);
        endResetModel();
    }
    // Repaints every cell after bulk changes to the marks.
    void marksChanged() { emit dataChanged(index(0, 0), index(rows_ - 1, kColumns - 1)); }
    // Takes a sheet row and converts it to the view row.
    void cellChanged(int row, int col) { emit dataChanged(index(row - 1, col), index(row - 1, col)); }

private:
    // Refers to the dialog's display_, which must outlive this model.
    const TMLDisplayArray& d_;
    int rows_ = 0;
    QStringList headings_;
};

TfrmSelectFunds::TfrmSelectFunds(QWidget* parent) : QDialog(parent), dm_(session::dataModule())
{
    setObjectName(QStringLiteral("frmSelectFunds"));
    setWindowTitle(QStringLiteral("Select Funds"));

    // The main sheet's cells (the main window keeps MLDisplay filled; fill our
    // copy ourselves when it is not).
    QStringList headings;
    for (int c = 0; c < kColumns; ++c)
        headings << QString();
    if (dm_) {
        // maxRow() below 0 means the data module's copy has never been filled, so a private copy
        // is built instead.
        if (dm_->MLDisplay.maxRow() >= 0)
            display_ = dm_->MLDisplay;
        else
            fillMLDisplay(*dm_, display_);
        const QStringList stored = grid::loadHeadings(*dm_);
        // Stored headings are trimmed. Columns beyond the stored list keep empty headings.
        for (int c = 0; c < kColumns && c < stored.size(); ++c)
            headings[c] = stored[c].trimmed();
    }
    // An empty sheet still shows rows, as if it had 5.
    const int maxRow = display_.maxRow() >= 0 ? display_.maxRow() : 5;

    model_ = new SelectFundsModel(display_, this);
    // Ten rows are added past the last filled row. Example: maxRow 5 gives 15 view rows.
    model_->reload(maxRow + 11, headings);

    OvcTableSelect = new QTableView(this);
    OvcTableSelect->setObjectName(QStringLiteral("OvcTableSelect"));
    OvcTableSelect->setModel(model_);
    OvcTableSelect->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OvcTableSelect->setSelectionMode(QAbstractItemView::SingleSelection);
    OvcTableSelect->setSelectionBehavior(QAbstractItemView::SelectItems);
    OvcTableSelect->verticalHeader()->hide();
    OvcTableSelect->verticalHeader()->setDefaultSectionSize(20);
    OvcTableSelect->horizontalHeader()->setHighlightSections(false);
    OvcTableSelect->horizontalHeader()->setSectionsClickable(true);
    const auto& widths = appState().Config.MLColWidths;
    const int name = shortNameColumnWidth(OvcTableSelect);
    for (int c = 0; c < kColumns; ++c)
        OvcTableSelect->setColumnWidth(c, grid::shownColumnWidth(widths[size_t(c)], name));
    ApplyTableOptions(OvcTableSelect, appState().Config.MLTableOptionsCurrent);
    OvcTableSelect->installEventFilter(this);
    // Key presses arrive at the view but mouse releases at its viewport, so both need the filter.
    OvcTableSelect->viewport()->installEventFilter(this);
    connect(OvcTableSelect, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { toggleCell(i.row() + 1, i.column()); });
    // Records the last pressed cell as a sheet position; bbtnOKClick uses it in single-select
    // mode.
    connect(OvcTableSelect, &QTableView::pressed, this, [this](const QModelIndex& i) {
        lastRow_ = i.row() + 1;
        lastCol_ = i.column();
    });
    connect(OvcTableSelect->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { selectHeadingColumn(col); });
    // Keyboard moves also update the last cell and the position panel.
    connect(OvcTableSelect->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid()) {
                    lastRow_ = i.row() + 1;
                    lastCol_ = i.column();
                }
                refreshStatus();
            });

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // No button becomes default on focus, leaving Enter in the table to eventFilter.
        b->setAutoDefault(false);
        return b;
    };
    bbtnSelectAll = button(QStringLiteral("&Select All"), "bbtnSelectAll");
    bbtnClearAll = button(QStringLiteral("&Clear All"), "bbtnClearAll");
    bbtnOpenAccounts = button(QStringLiteral("&Open Accounts"), "bbtnOpenAccounts");
    bbtnAllInvestments = button(QStringLiteral("All &Investments"), "bbtnAllInvestments");
    bbtnOK = button(QStringLiteral("OK"), "bbtnOK");
    bbtnCancel = button(QStringLiteral("Cancel"), "bbtnCancel");
    connect(bbtnSelectAll, &QPushButton::clicked, this, [this] { bbtnSelectAllClick(); });
    connect(bbtnClearAll, &QPushButton::clicked, this, [this] { bbtnClearAllClick(); });
    connect(bbtnOpenAccounts, &QPushButton::clicked, this, [this] { bbtnOpenAccountsClick(); });
    connect(bbtnAllInvestments, &QPushButton::clicked, this, [this] { bbtnAllInvestmentsClick(); });
    connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    stbSelect = new QStatusBar(this);
    stbSelect->setObjectName(QStringLiteral("stbSelect"));
    stbSelect->setSizeGripEnabled(true);
    // Panel 0 shows the cell position, panel 1 the portfolio, and panel 2 stretches for the
    // prompt.
    const int widths3[3] = {100, 110, 0};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(stbSelect);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        if (widths3[i] > 0)
            panels_[i]->setFixedWidth(widths3[i]);
        stbSelect->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    panels_[2]->setText(QStringLiteral("Double-Click Mouse or Press Enter to Select"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbtnSelectAll);
    buttons->addWidget(bbtnClearAll);
    buttons->addWidget(bbtnOpenAccounts);
    buttons->addWidget(bbtnAllInvestments);
    buttons->addStretch(1);
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(OvcTableSelect, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(stbSelect);
    resize(720, 460);

    // Sheet row 1, column 0, the top-left cell.
    setActiveCell(1, 0);
    refreshStatus();
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

TfrmSelectFunds::~TfrmSelectFunds() = default;

void TfrmSelectFunds::setSingleSelect(bool on)
{
    singleSelect_ = on;
}

void TfrmSelectFunds::setMultiPortfolio(bool on)
{
    multiPortfolio_ = on;
    // In multi-portfolio mode the portfolio panel is cleared rather than naming the active one.
    refreshStatus();
}

void TfrmSelectFunds::hideAccountButtons()
{
    bbtnOpenAccounts->hide();
    bbtnAllInvestments->hide();
}

void TfrmSelectFunds::setStatusPrompt(const QString& text)
{
    panels_[2]->setText(text);
}

QString TfrmSelectFunds::statusText(int panel) const
{
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

std::vector<int> TfrmSelectFunds::selectedMLIDs() const
{
    // Read from the data module's marks, not from display_.
    return dm_ ? orv::selectedMLIDs(*dm_) : std::vector<int>{};
}

std::optional<int> TfrmSelectFunds::selectedMLID() const
{
    const auto ids = selectedMLIDs();
    // The first ID in the returned order, or none when nothing is marked.
    if (ids.empty())
        return std::nullopt;
    return ids.front();
}

int TfrmSelectFunds::activeRow() const
{
    const QModelIndex i = OvcTableSelect->currentIndex();
    // Sheet row of the current cell; with no current cell it reports row 1, column 0.
    return i.isValid() ? i.row() + 1 : 1;
}

int TfrmSelectFunds::activeCol() const
{
    const QModelIndex i = OvcTableSelect->currentIndex();
    return i.isValid() ? i.column() : 0;
}

void TfrmSelectFunds::setActiveCell(int row, int col)
{
    const QModelIndex i = model_->index(row - 1, col);
    // A position outside the model is ignored.
    if (i.isValid())
        OvcTableSelect->setCurrentIndex(i);
}

void TfrmSelectFunds::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitWindowPlacement(this, objectName());
    // Clears every mark in the data module on each show.
    bbtnClearAllClick();
    OvcTableSelect->setFocus();
}

void TfrmSelectFunds::closeEvent(QCloseEvent* event)
{
    SaveWindowPlacement(this, objectName());
    QDialog::closeEvent(event);
}

bool TfrmSelectFunds::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == OvcTableSelect && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            lastRow_ = activeRow();
            lastCol_ = activeCol();
            // Consuming Enter keeps the view from acting on it.
            toggleCell(activeRow(), activeCol());
            return true;
        }
    }
    if (watched == OvcTableSelect->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton) {
            const QModelIndex i = OvcTableSelect->indexAt(m->position().toPoint());
            // Right-release on a cell opens the quick report for that sheet position. Off a cell
            // the release is still consumed.
            if (i.isValid())
                showQuickMLReportForCell(this, i.column(), i.row() + 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSelectFunds::toggleCell(int row, int col)
{
    if (!dm_)
        return;
    // The result holds an optional flag. An error stops here, and an empty flag means a blank
    // cell.
    auto toggled = toggleSelectedAt(*dm_, col, row);
    if (!toggled.ok()) {
        showError(toggled.message().text);
        return;
    }
    if (!toggled.value())
        return;  // a blank cell: nothing changes
    // Only cells in the local copy take the new flag. The model is told to repaint either way.
    if (display_.contains(row, col))
        display_.at(row, col).selected = *toggled.value();
    model_->cellChanged(row, col);
    if (singleSelect_) {
        accept();
        return;
    }
    // Moves down one row after a toggle. Example: with 15 view rows, toggling sheet row 14 moves
    // to 15, while toggling 15 stays put.
    if (row < model_->rowCount())
        setActiveCell(row + 1, col);
}

void TfrmSelectFunds::selectHeadingColumn(int col)
{
    // Heading clicks are ignored in single-select mode.
    if (singleSelect_ || !dm_)
        return;
    auto n = masterlist::selectColumn(*dm_, col);
    // An error is reported, but marks are still refreshed, since some may already have changed.
    if (!n.ok())
        showError(n.message().text);
    refreshMarks();
}

void TfrmSelectFunds::bbtnSelectAllClick()
{
    if (!dm_)
        return;
    Status st = masterlist::setAllSelected(*dm_, true);
    if (!st.ok())
        showError(st.message().text);
    refreshMarks();
}

void TfrmSelectFunds::bbtnClearAllClick()
{
    if (!dm_)
        return;
    Status st = masterlist::setAllSelected(*dm_, false);
    if (!st.ok())
        showError(st.message().text);
    refreshMarks();
}

void TfrmSelectFunds::bbtnOpenAccountsClick()
{
    selectHeld(true);
}

void TfrmSelectFunds::bbtnAllInvestmentsClick()
{
    selectHeld(false);
}

void TfrmSelectFunds::selectHeld(bool openOnly)
{
    if (!dm_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Multi-portfolio mode walks the selected portfolios; otherwise only the active one is used,
    // and -1 means none is active.
    if (multiPortfolio_) {
        for (const PfName& pf : selectedPortfolioNames(*dm_)) {
            panels_[1]->setText(pf.ShortName);
            // Repaints the portfolio name while user input stays blocked.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            auto n = selectHeldEntries(*dm_, pf.PfID, openOnly);
            if (!n.ok()) {
                // The wait cursor is dropped for the error box and set again, so the single
                // restore below still balances it. The first error ends the loop.
                QApplication::restoreOverrideCursor();
                showError(n.message().text);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                break;
            }
        }
        panels_[1]->clear();
    } else if (appState().ActivePfID != -1) {
        auto n = selectHeldEntries(*dm_, appState().ActivePfID, openOnly);
        if (!n.ok()) {
            QApplication::restoreOverrideCursor();
            showError(n.message().text);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    QApplication::restoreOverrideCursor();
    refreshMarks();
}

void TfrmSelectFunds::bbtnOKClick()
{
    if (singleSelect_ && dm_) {
        // The entry at the cell clicked last becomes the choice.
        auto toggled = toggleSelectedAt(*dm_, lastCol_, lastRow_);
        if (!toggled.ok()) {
            showError(toggled.message().text);
            return;
        }
    }
    SaveWindowPlacement(this, objectName());
    accept();
}

void TfrmSelectFunds::refreshMarks()
{
    // Copies the data module's marks into display_, then repaints every cell.
    if (dm_)
        refreshSelectedFlags(*dm_, display_);
    model_->marksChanged();
}

void TfrmSelectFunds::refreshStatus()
{
    // Position text built from the active column and sheet row.
    panels_[0]->setText(colRowText(activeCol(), activeRow()));
    panels_[1]->setText(multiPortfolio_ ? QString() : appState().ActivePfShortName.trimmed());
}

void TfrmSelectFunds::showError(const QString& text)
{
    MessageDlgCtr(Message::error(text));
}

}  // namespace orv
