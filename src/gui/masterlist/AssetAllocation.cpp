/*
 * Lets the user edit the current entry's asset allocation. The tree has one top-level item per
 * category header, with kAllocSubs children for its sub-categories, and each item carries its
 * category's AllocID and sub-category number in custom roles. Selecting any item loads that
 * category's header and this entry's values into AllocValuesModel, which feeds the assignment
 * table. Percentage edits are written through masterlist::setAllocPercent, and refusals are
 * signalled to the view. Renaming an item in the tree stores the new title, puts the stored text
 * back into the tree and into hdrs_, then reloads the table; filling_ keeps the dialog's own tree
 * changes from being taken as renames.
 */
#include "gui/masterlist/AssetAllocation.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/masterlist/AllocAssignments.h"
#include "core/masterlist/MasterListService.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/masterlist/EditTableEntriesView.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// These roles sit above Qt::UserRole so they never clash with the tree's display or edit data.
// Every item, category or sub-category alike, holds its category's AllocID, so selecting either
// kind of item shows the same category.
constexpr int kRoleAllocID = Qt::UserRole + 1;
// Sub-category items store 1 to kAllocSubs: the same 1-based number that setAllocSubTitle
// receives.
constexpr int kRoleSub = Qt::UserRole + 2;  // 0 for a category node

// Percentages as "####.##" limited to 0 to 100.
class PercentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The spin box is bounded by kAllocPctMin and kAllocPctMax, so out-of-range input is clamped
    // before setData sees it. With no buttons and no frame it fits inside the fixed 22-pixel row.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* sb = new QDoubleSpinBox(parent);
        sb->setRange(kAllocPctMin, kAllocPctMax);
        sb->setDecimals(2);
        sb->setButtonSymbols(QAbstractSpinBox::NoButtons);
        sb->setAlignment(Qt::AlignRight);
        sb->setFrame(false);
        return sb;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The editor starts from the raw double (EditRole), not from the formatted display text.
        static_cast<QDoubleSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toDouble());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* sb = static_cast<QDoubleSpinBox*>(editor);
        // interpretText parses text that is still being typed. Without it the spin box's previous
        // value could be written instead of what the user entered.
        sb->interpretText();
        model->setData(index, sb->value(), Qt::EditRole);
    }
};

// Builds a sunken, framed label. Plain-text format makes a name containing "<" or "&" show
// literally.
QLabel* panel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

// ---------------------------------------------------------------- model

AllocValuesModel::AllocValuesModel(ORVDataModule& dm, int mlID, QObject* parent)
    : QAbstractTableModel(parent), dm_(dm), mlID_(mlID)
{
}

// The reset is needed because the row labels, the column-0 heading and the values all change
// together. The values are fetched for this entry and the chosen category. The header signal then
// refreshes the title heading, and totalChanged updates the window's total panel.
void AllocValuesModel::setCategory(int allocID, const AssetAllocHdrRec& hdr)
{
    beginResetModel();
    allocID_ = allocID;
    hdr_ = hdr;
    values_ = allocValues(dm_, mlID_, allocID);
    endResetModel();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 1);
    Q_EMIT totalChanged();
}

// The total is taken from the cached values, not read again from the store.
double AllocValuesModel::total() const { return allocTotal(values_); }

// Until setCategory gives a non-zero AllocID the table has no rows. After that it has kAllocSubs
// rows, and row r is sub-category r + 1.
int AllocValuesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || !allocID_ ? 0 : kAllocSubs; }
int AllocValuesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

// Column 0 shows the sub-category title from the header. Column 1 shows the percentage formatted
// as "###0.00" (12.5 shows as "12.50") and hands the raw double to the editor.
QVariant AllocValuesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const size_t r = size_t(index.row());
    if (index.column() == 0) {
        if (role == Qt::DisplayRole)
            return subCategoryLabel(hdr_.Sub[r]);
        return {};
    }
    if (role == Qt::DisplayRole)
        return fmtNumber(values_.Pct[r], QStringLiteral("###0.00"));
    if (role == Qt::EditRole)
        return values_.Pct[r];
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Column 0's heading is the category title, so renaming the category changes this heading once the
// table is reloaded.
QVariant AllocValuesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? hdr_.Title : QStringLiteral("Value");
    if (role == Qt::TextAlignmentRole)
        return section == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Only the percentage column can be edited; the labels change only through the tree.
Qt::ItemFlags AllocValuesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 1)
        f |= Qt::ItemIsEditable;
    return f;
}

// Nothing is written while no category is loaded, or when the value is not a number. Row r is
// stored as sub-category r + 1. After a refusal the cached value is left untouched and false is
// returned, so the cell goes back to its old number.
bool AllocValuesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != 1 || !allocID_)
        return false;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return false;
    if (const Status st = masterlist::setAllocPercent(dm_, mlID_, allocID_, index.row() + 1, v); !st) {
        Q_EMIT refused(index, st.message());
        return false;
    }
    // The cache keeps allocPercent(v), not v itself, and the display and total are drawn from that
    // cached value.
    values_.Pct[size_t(index.row())] = allocPercent(v);
    Q_EMIT dataChanged(index, index);
    Q_EMIT totalChanged();
    return true;
}

// ---------------------------------------------------------------- window

TfrmMLEditAllocations::TfrmMLEditAllocations(ORVDataModule& dm, int mlID, const QString& shortName, QWidget* parent)
    : QDialog(parent), dm_(dm)
{
    // The object name is the key under which the window placement is restored and saved.
    setObjectName(QStringLiteral("frmMLEditAllocations"));
    setWindowTitle(QStringLiteral("Edit Master List - Asset Allocation"));
    model_ = new AllocValuesModel(dm_, mlID, this);

    QFont bold = font();
    bold.setBold(true);
    lblEditCategories = new QLabel(QStringLiteral("Edit Categories"), this);
    lblEditCategories->setObjectName(QStringLiteral("lblEditCategories"));
    lblEditCategories->setFont(bold);
    tvCategories = new QTreeWidget(this);
    tvCategories->setObjectName(QStringLiteral("tvCategories"));
    tvCategories->setHeaderHidden(true);
    tvCategories->setColumnCount(1);
    // Items are renamed only with the edit key or the Edit button, so a click just selects.
    tvCategories->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tvCategories->setMinimumWidth(230);
    btnEdit = new QPushButton(QStringLiteral("Edit"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    // With auto-default off, pressing Enter in a table editor does not also press this button.
    btnEdit->setAutoDefault(false);

    lblEditAssignments = new QLabel(QStringLiteral("Edit Assignments"), this);
    lblEditAssignments->setObjectName(QStringLiteral("lblEditAssignments"));
    lblEditAssignments->setFont(bold);
    OvcTableAssignments = new EntryTableView(this);
    OvcTableAssignments->setObjectName(QStringLiteral("OvcTableAssignments"));
    OvcTableAssignments->setModel(model_);
    OvcTableAssignments->setItemDelegateForColumn(1, new PercentDelegate(OvcTableAssignments));
    // Enter commits a percentage and moves to the next sub-category.
    OvcTableAssignments->setEnterMove(EntryTableView::EnterMove::NextRow);
    OvcTableAssignments->setSelectionMode(QAbstractItemView::SingleSelection);
    OvcTableAssignments->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed);
    OvcTableAssignments->verticalHeader()->hide();
    OvcTableAssignments->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    OvcTableAssignments->verticalHeader()->setDefaultSectionSize(22);
    OvcTableAssignments->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    OvcTableAssignments->horizontalHeader()->setSectionsClickable(false);
    OvcTableAssignments->setColumnWidth(0, 190);
    OvcTableAssignments->setColumnWidth(1, 80);
    OvcTableAssignments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OvcTableAssignments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ApplyReportTableOptions(OvcTableAssignments);
    {
        // Heading row plus ten rows, exactly.
        const int h = OvcTableAssignments->horizontalHeader()->sizeHint().height() + 10 * 22 +
                      2 * OvcTableAssignments->frameWidth();
        // The width is the two fixed column widths plus the frame on both sides (190 + 80 + 2 =
        // 272 for a 1-pixel frame). With both scroll bars off, the whole table shows without
        // scrolling.
        OvcTableAssignments->setFixedSize(190 + 80 + 2 * OvcTableAssignments->frameWidth(), h);
    }

    pnlTotalCaption = new QLabel(QStringLiteral("Total "), this);
    pnlTotalCaption->setObjectName(QStringLiteral("pnlTotalCaption"));
    pnlTotalCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The total starts empty and is filled by refreshTotal when the first category is set.
    pnlTotal = panel(this, "pnlTotal", QString());
    pnlTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlTotal->setMinimumWidth(80);
    pnlCaption = panel(this, "pnlCaption", shortName);
    pnlCaption->setAlignment(Qt::AlignCenter);
    pnlCaption->setFont(bold);
    btnExit = new QPushButton(QStringLiteral("E&xit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(lblEditCategories);
    left->addWidget(tvCategories, 1);
    left->addWidget(btnEdit, 0, Qt::AlignLeft);

    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(pnlTotalCaption);
    totalRow->addWidget(pnlTotal);
    auto* right = new QVBoxLayout;
    right->addWidget(lblEditAssignments);
    right->addWidget(OvcTableAssignments);
    right->addLayout(totalRow);
    right->addStretch();
    right->addWidget(pnlCaption);
    auto* exitRow = new QHBoxLayout;
    exitRow->addStretch();
    exitRow->addWidget(btnExit);
    right->addLayout(exitRow);

    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addSpacing(12);
    top->addLayout(right);
    resize(600, 440);

    // The headers are ensured before fillTree so that there is something to list. A failure is
    // reported, but the window still opens with whatever allocHdrs returns.
    if (const Status st = masterlist::ensureAllocHdrs(dm_); !st)
        MessageDlgCtr(st.message());
    fillTree();

    connect(btnEdit, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* item = tvCategories->currentItem())
            tvCategories->editItem(item, 0);
    });
    // Any item, whether a category or a sub-category, shows its category in the table.
    connect(tvCategories, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { showCategoryOf(current); });
    // The tree emits itemChanged for programmatic changes too; itemChanged filters these with
    // filling_.
    connect(tvCategories, &QTreeWidget::itemChanged, this, &TfrmMLEditAllocations::itemChanged);
    connect(model_, &AllocValuesModel::totalChanged, this, &TfrmMLEditAllocations::refreshTotal);
    connect(model_, &AllocValuesModel::refused, OvcTableAssignments, &EntryTableView::showRefusal);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);

    // Selecting the first item runs showCategoryOf, then setCategory, then refreshTotal. It
    // therefore has to come after the connections for the table and the total to fill.
    if (tvCategories->topLevelItemCount() > 0)
        tvCategories->setCurrentItem(tvCategories->topLevelItem(0));
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

// filling_ stays set while items are created and flagged, so itemChanged ignores them. hdrs_ is
// the cached header list that showCategoryOf reads and itemChanged updates.
void TfrmMLEditAllocations::fillTree()
{
    filling_ = true;
    tvCategories->clear();
    hdrs_ = allocHdrs(dm_);
    for (const AssetAllocHdrRec& h : hdrs_) {
        auto* cat = new QTreeWidgetItem(tvCategories, QStringList{h.Title});
        cat->setData(0, kRoleAllocID, h.AllocID);
        cat->setData(0, kRoleSub, 0);
        cat->setFlags(cat->flags() | Qt::ItemIsEditable);
        for (int s = 0; s < kAllocSubs; ++s) {
            auto* sub = new QTreeWidgetItem(cat, QStringList{h.Sub[size_t(s)]});
            sub->setData(0, kRoleAllocID, h.AllocID);
            sub->setData(0, kRoleSub, s + 1);
            sub->setFlags(sub->flags() | Qt::ItemIsEditable);
        }
    }
    filling_ = false;
}

// A null item occurs when the tree is cleared. A pending percentage is stored before the model
// switches categories, so it lands in the category it was typed for. If no cached header has the
// AllocID, the table keeps showing its previous category.
void TfrmMLEditAllocations::showCategoryOf(QTreeWidgetItem* item)
{
    if (!item)
        return;
    OvcTableAssignments->finishEdit(true);
    const int allocID = item->data(0, kRoleAllocID).toInt();
    for (const AssetAllocHdrRec& h : hdrs_)
        if (h.AllocID == allocID)
            model_->setCategory(allocID, h);
}

// Only text changes made by the user in column 0 are handled. A category item (sub 0) renames the
// title; any other item renames sub-category number sub. On success the store returns the text it
// kept, which can differ from what was typed.
void TfrmMLEditAllocations::itemChanged(QTreeWidgetItem* item, int column)
{
    if (filling_ || column != 0)
        return;
    const int allocID = item->data(0, kRoleAllocID).toInt();
    const int sub = item->data(0, kRoleSub).toInt();
    const Result<QString> stored = sub == 0 ? masterlist::setAllocTitle(dm_, allocID, item->text(0))
                                            : masterlist::setAllocSubTitle(dm_, allocID, sub, item->text(0));
    // setText below emits itemChanged again. filling_ stops that nested call from storing the
    // title a second time.
    filling_ = true;
    if (!stored) {
        MessageDlgCtr(stored.message());
    } else {
        item->setText(0, stored.value());
        // Updating hdrs_ makes the reloaded table show the new name in its heading or row label.
        for (AssetAllocHdrRec& h : hdrs_)
            if (h.AllocID == allocID) {
                if (sub == 0)
                    h.Title = stored.value();
                else
                    h.Sub[size_t(sub - 1)] = stored.value();
            }
    }
    filling_ = false;
    // Reloading the current category makes the renamed title or label visible in the table.
    showCategoryOf(tvCategories->currentItem());
}

void TfrmMLEditAllocations::refreshTotal() { pnlTotal->setText(formatAllocTotal(model_->total())); }

// The placement is applied after the base show, and the focus starts in the tree.
void TfrmMLEditAllocations::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitWindowPlacement(this, objectName());
    tvCategories->setFocus();
}

// Accept and reject both pass through here, so a percentage still being typed is stored whichever
// way the window closes, and the placement is saved.
void TfrmMLEditAllocations::done(int r)
{
    OvcTableAssignments->finishEdit(true);
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
