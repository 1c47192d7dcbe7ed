/*
 * Shows a searchable dialog for choosing one Master List entry from a three-column table of short
 * name, ticker and ICDI number. Each time the dialog is shown it reloads the entries through the
 * optional filter and places the current cell on the entry whose short name matches the starting
 * search text. The edit and the table drive each other. Typing searches the table's active column
 * by prefix and moves the current cell. Moving the cell copies that column's value into the edit,
 * and signals are blocked while code moves the cell so neither side echoes back. OK or a
 * double-click copies the current row into chosen_ and accepts.
 */
#include "gui/select/MasterListSelectSingle.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/masterlist/EntryRules.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

namespace {
// Maps a table column to its record field: 1 is ticker, 2 is ICDI number, and 0 or any other index
// falls back to the short name.
const QString& columnValue(const MasterListRec& r, int col)
{
    switch (col) {
    case 1: return r.Ticker;
    case 2: return r.ICDINumber;
    default: return r.ShortName;
    }
}
}  // namespace

TfrmMasterListSelectSingle::TfrmMasterListSelectSingle(QWidget* parent)
    : QDialog(parent), dm_(session::dataModule())
{
    setObjectName(QStringLiteral("frmMasterListSelectSingle"));
    setWindowTitle(QStringLiteral("Select Security"));

    auto* lbl = new QLabel(QStringLiteral("Auto Search:"), this);
    edtAutoSearch = new QLineEdit(this);
    edtAutoSearch->setObjectName(QStringLiteral("edtAutoSearch"));
    // Caps the typed search text at 16 characters.
    edtAutoSearch->setMaxLength(16);
    lbl->setBuddy(edtAutoSearch);
    // The filter lets Up and Down in the edit move through the table (see eventFilter).
    edtAutoSearch->installEventFilter(this);
    // textEdited fires only on user edits, so the setText in currentCellChanged does not start a
    // new search.
    connect(edtAutoSearch, &QLineEdit::textEdited, this, [this](const QString& t) { autoSearch(t); });

    OvcTableML = new QTableWidget(this);
    OvcTableML->setObjectName(QStringLiteral("OvcTableML"));
    OvcTableML->setColumnCount(3);
    OvcTableML->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Ticker"), QStringLiteral("ICDI")});
    OvcTableML->verticalHeader()->hide();
    OvcTableML->verticalHeader()->setDefaultSectionSize(20);
    OvcTableML->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OvcTableML->setSelectionBehavior(QAbstractItemView::SelectItems);
    OvcTableML->setSelectionMode(QAbstractItemView::SingleSelection);
    // Whole short names; Ticker as wide as its heading (ICDI takes the rest).
    OvcTableML->setColumnWidth(0, shortNameColumnWidth(OvcTableML));
    // Ticker gets at least 65 pixels, or wider if its fitted width asks for more.
    OvcTableML->setColumnWidth(1, std::max(65, fittedColumnWidth(OvcTableML, 1)));
    OvcTableML->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OvcTableML->horizontalHeader()->setStretchLastSection(true);
    ApplyReportTableOptions(OvcTableML);
    connect(OvcTableML, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { currentCellChanged(row, col); });
    connect(OvcTableML, &QTableWidget::cellDoubleClicked, this, [this](int, int) { bbtnOKClick(); });

    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });

    auto* search = new QHBoxLayout;
    search->addWidget(lbl);
    search->addWidget(edtAutoSearch, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(OvcTableML, 1);
    layout->addLayout(buttons);
    // Example: name column 180 and ticker 65 give 345 pixels, above the 310 minimum, with 100 left
    // for the ICDI column and frame.
    resize(std::max(310, OvcTableML->columnWidth(0) + OvcTableML->columnWidth(1) + 100), 360);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

TfrmMasterListSelectSingle::EntryFilter TfrmMasterListSelectSingle::notLinearTypeFilter()
{
    return [](const MasterListRec& r) { return issueTypeOf(r.Type) != IssueType::Linear; };
}

void TfrmMasterListSelectSingle::setFilter(EntryFilter filter)
{
    filter_ = std::move(filter);
}

void TfrmMasterListSelectSingle::setSearchText(const QString& text)
{
    edtAutoSearch->setText(text.trimmed());
}

QString TfrmMasterListSelectSingle::searchText() const
{
    return edtAutoSearch->text();
}

void TfrmMasterListSelectSingle::load()
{
    // rows_ is cleared first, so with no data module the dialog searches and returns nothing.
    rows_.clear();
    if (!dm_)
        return;
    // Short-name order, entry order among equal names.
    std::vector<MasterListRec> entries = entriesByShortName(*dm_);
    for (MasterListRec& r : entries) {
        // An empty filter keeps every entry.
        if (filter_ && !filter_(r))
            continue;
        // Trimmed values are what the table shows, what prefix search compares and what chosen()
        // returns.
        r.ShortName = r.ShortName.trimmed();
        r.Ticker = r.Ticker.trimmed();
        r.ICDINumber = r.ICDINumber.trimmed();
        r.CUSIP = r.CUSIP.trimmed();
        rows_.push_back(std::move(r));
    }

    // Blocks currentCellChanged while the table is rebuilt, so refilling does not overwrite the
    // search text.
    const QSignalBlocker block(OvcTableML);
    OvcTableML->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r)
        for (int c = 0; c < 3; ++c)
            OvcTableML->setItem(r, c, new QTableWidgetItem(columnValue(rows_[size_t(r)], c)));
    OvcTableML->setColumnWidth(0, shortNameColumnWidth(OvcTableML, 0));
}

std::optional<MasterListRec> TfrmMasterListSelectSingle::current() const
{
    const int row = OvcTableML->currentRow();
    // With no current cell (row -1) or a stale row there is no entry to return.
    if (row < 0 || row >= int(rows_.size()))
        return std::nullopt;
    return rows_[size_t(row)];
}

bool TfrmMasterListSelectSingle::autoSearch(const QString& text)
{
    // No current column (-1) searches the name column.
    const int col = qMax(0, OvcTableML->currentColumn());
    for (int r = 0; r < int(rows_.size()); ++r) {
        // The first match in row order wins, which is the shortest name in short-name order. Empty
        // text matches row 0.
        if (columnValue(rows_[size_t(r)], col).startsWith(text, Qt::CaseInsensitive)) {
            // Blocked so the edit keeps what the user typed rather than the full matched value.
            const QSignalBlocker block(OvcTableML);
            OvcTableML->setCurrentCell(r, col);
            OvcTableML->scrollToItem(OvcTableML->item(r, col), QAbstractItemView::PositionAtCenter);
            return true;
        }
    }
    // On no match the current cell stays where it was.
    return false;
}

void TfrmMasterListSelectSingle::currentCellChanged(int row, int col)
{
    if (row < 0 || row >= int(rows_.size()) || col < 0)
        return;
    edtAutoSearch->setText(columnValue(rows_[size_t(row)], col));
}

void TfrmMasterListSelectSingle::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitWindowPlacement(this, objectName());
    // Loading on every show is why setFilter must come before showing.
    load();
    const QString start = edtAutoSearch->text().trimmed();
    int row = 0;
    for (int r = 0; r < int(rows_.size()); ++r)
        if (rows_[size_t(r)].ShortName == start) {
            row = r;
            break;
        }
    if (!rows_.empty()) {
        const QSignalBlocker block(OvcTableML);
        OvcTableML->setCurrentCell(row, 0);
        OvcTableML->scrollToItem(OvcTableML->item(row, 0), QAbstractItemView::PositionAtCenter);
    }
    edtAutoSearch->setFocus();
    // Selecting the text lets the first keystroke replace it.
    edtAutoSearch->selectAll();
}

void TfrmMasterListSelectSingle::closeEvent(QCloseEvent* event)
{
    SaveWindowPlacement(this, objectName());
    QDialog::closeEvent(event);
}

bool TfrmMasterListSelectSingle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtAutoSearch && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Here signals are not blocked, so moving the cell copies its value into the edit. At
        // either end the row does not change, but the key is still consumed.
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            OvcTableML->setFocus();
            const int row = OvcTableML->currentRow() + (k->key() == Qt::Key_Up ? -1 : 1);
            if (row >= 0 && row < OvcTableML->rowCount())
                OvcTableML->setCurrentCell(row, qMax(0, OvcTableML->currentColumn()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMasterListSelectSingle::bbtnOKClick()
{
    chosen_ = current();
    // With no current row the dialog stays open and chosen_ stays empty.
    if (!chosen_)
        return;
    SaveWindowPlacement(this, objectName());
    accept();
}

}  // namespace orv
