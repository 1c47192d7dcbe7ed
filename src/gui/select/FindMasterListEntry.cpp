/*
 * Lists every master list entry in a four-column grid of name, ticker, ICDI number and CUSIP,
 * sorted by the field chosen in the radio group. On OK it finds the cell of the highlighted entry
 * in the data module. The constructor loads the entries once into entries_. setSortedField
 * re-sorts that array and fillGrid rewrites the rows in the new order, so row r always shows
 * entries_[r]. runFind checks canOpenFind, runs the dialog modally and returns the located cell,
 * or nothing on cancel, on refusal or without a data module.
 */
#include "gui/select/FindMasterListEntry.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

namespace {
constexpr int kFindWidth = 397;
}

TfrmFindMasterListEntry::TfrmFindMasterListEntry(ORVDataModule& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmFindMasterListEntry"));
    setWindowTitle(QStringLiteral("Find Master List Entry"));

    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("OvcTableFind"));
    grid->setColumnCount(4);
    // The column order matches FindField 0 to 3, so both column c and radio id i are cast to
    // FindField.
    grid->setHorizontalHeaderLabels({findFieldCaption(FindField::Name), findFieldCaption(FindField::Ticker),
                                     findFieldCaption(FindField::ICDINumber), findFieldCaption(FindField::CUSIP)});
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->horizontalHeader()->setStretchLastSection(true);
    ApplyReportTableOptions(grid);
    // A double click acts as OK on the current row.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { bbtnOKClick(); });

    auto* box = new QGroupBox(QStringLiteral("Sorted Field"), this);
    box->setObjectName(QStringLiteral("rgSortedField"));
    rgSortedField_ = new QButtonGroup(this);
    auto* boxLayout = new QHBoxLayout(box);
    for (int i = 0; i < 4; ++i) {
        rbSorted[i] = new QRadioButton(findFieldCaption(FindField(i)), box);
        // The button ids are FindField values, and idClicked hands them to setSortedField.
        rgSortedField_->addButton(rbSorted[i], i);
        boxLayout->addWidget(rbSorted[i]);
    }
    rbSorted[0]->setChecked(true);
    connect(rgSortedField_, &QButtonGroup::idClicked, this, [this](int id) { setSortedField(FindField(id)); });

    bbtnOK = new QPushButton(QStringLiteral("&OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addWidget(box);
    layout->addLayout(buttons);

    setFixedWidth(kFindWidth);  // the height stays free
    setMinimumHeight(250);
    resize(kFindWidth, 420);

    // Every entry, in table order, one row each.
    entries_ = loadMLEntryArray(dm_);
    // Sorting and filling come before the measuring, so the widths fit the real contents.
    setSortedField(field_);
    // The names are whole (the longest short name fits); Ticker, ICDI Number and
    // CUSIP take what their heading and contents need, the last one the rest. The
    // window grows past its usual width only when the font asks for more.
    grid->setColumnWidth(0, shortNameColumnWidth(grid, 0));
    // Column 3 is measured but its width is not set, because the stretched last section takes the
    // rest of the width.
    for (int c = 1; c < 3; ++c)
        grid->setColumnWidth(c, fittedColumnWidth(grid, c));
    const int columns = grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2) + fittedColumnWidth(grid, 3);
    const QMargins m = layout->contentsMargins();
    // Example: columns of 380, a frame of 1, a scroll bar of 17 and margins of 9 and 9 give 380 +
    // 2 + 17 + 18 = 417, which is more than 397, so the width becomes 417.
    const int needed = columns + 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width() + m.left() +
                       m.right();
    setFixedWidth(std::max(kFindWidth, needed));
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    // The width is fixed again after the restore, so a restored geometry cannot change the fitted
    // width.
    setFixedWidth(std::max(kFindWidth, needed));
}

void TfrmFindMasterListEntry::setSortedField(FindField field)
{
    field_ = field;
    // Checks the button only when it is not already checked, for calls that do not come from a
    // click.
    if (!rbSorted[int(field)]->isChecked())
        rbSorted[int(field)]->setChecked(true);
    sortMLEntryArray(entries_, field_, formatsLocale());
    fillGrid();
}

void TfrmFindMasterListEntry::fillGrid()
{
    // Existing items are reused and only missing ones are created.
    grid->setRowCount(int(entries_.size()));
    for (int r = 0; r < int(entries_.size()); ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* item = grid->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                grid->setItem(r, c, item);
            }
            item->setText(findFieldValue(entries_[size_t(r)], FindField(c)));
        }
    }
    // The chosen column becomes the active column; the active row stays.
    const int row = grid->currentRow() >= 0 ? grid->currentRow() : 0;
    if (!entries_.empty())
        grid->setCurrentCell(row, int(field_));
    grid->horizontalScrollBar()->setValue(0);  // the names stay in view
    grid->viewport()->update();
}

void TfrmFindMasterListEntry::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitWindowPlacement(this, objectName());
    // Each showing sorts and fills the grid again.
    setSortedField(field_);
    grid->setFocus();
}

void TfrmFindMasterListEntry::closeEvent(QCloseEvent* event)
{
    SaveWindowPlacement(this, objectName());
    QDialog::closeEvent(event);
}

void TfrmFindMasterListEntry::bbtnOKClick()
{
    const int row = grid->currentRow();
    // With no current row, OK does nothing and the dialog stays open.
    if (row < 0 || row >= int(entries_.size()))
        return;
    // The entry is found by its short name. When nothing is found, the dialog stays open with
    // located_ empty.
    located_ = locateEntryCell(dm_, entries_[size_t(row)].ShortName);
    if (!located_)
        return;
    // accept() does not go through closeEvent, so the placement is saved here first.
    SaveWindowPlacement(this, objectName());
    accept();
}

std::optional<MLCell> runFind(QWidget* parent)
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return std::nullopt;
    // A refusal from canOpenFind is shown, and the dialog never opens.
    Status allowed = canOpenFind(*dm);
    if (!allowed.ok()) {
        MessageDlgCtr(allowed.message());
        return std::nullopt;
    }
    TfrmFindMasterListEntry w(*dm, parent);
    if (w.exec() != QDialog::Accepted)
        return std::nullopt;
    return w.located();
}

}  // namespace orv
