/*
 * Copies every Master List entry into an editable table and lets the dialog post one changed
 * record at a time. MLEntriesModel holds each entry as a row of values in field order: the visible
 * columns first, then the hidden fields. Typed values for a single row go into pending_, and
 * editRow_ marks that row until postEdit sends them to masterlist::editEntry and re-reads the
 * stored record. The dialog posts when the current row moves, and also on OK and on the
 * navigator's post button. A refused post sends the cursor back to the field at fault, using the
 * returning_ guard so the move does not post again. Cancel, delete and closing drop the pending
 * values.
 */
#include "gui/masterlist/EditTableEntries.h"

#include "core/config/AppState.h"
#include "core/masterlist/EntryRules.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/masterlist/DeleteEntry.h"
#include "gui/masterlist/EditTableEntriesView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

namespace {

// These fields follow the visible columns in every row. The constructor appends them so columnOf
// can find MLID for rowOfMLID and mlIDAt, and the window hides their columns.
const QStringList kHiddenFields{QStringLiteral("MLID"), QStringLiteral("RowNum"), QStringLiteral("ColNum"),
                                QStringLiteral("Selected")};

// Fields are matched by prefix, so every field whose name starts with MovAve gets the spin-box
// editor and right alignment.
bool isMovAve(const QString& field) { return field.startsWith(QLatin1String("MovAve")); }

// Editors of the table: the types as a drop-down list, moving-average lengths 1 to
// 999, texts limited to what may be typed.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Columns at or past kVisibleColumns get no editor, which matches flags, where they are not
    // editable.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() >= MLEntriesModel::kVisibleColumns)
            return nullptr;
        const EntryColumn& c = tableEntryColumns()[index.column()];
        if (c.field == QLatin1String("Type")) {
            auto* cb = new QComboBox(parent);
            cb->addItems(issueTypes());
            return cb;
        }
        if (isMovAve(c.field)) {
            auto* sb = new QSpinBox(parent);
            sb->setRange(kMovAveMin, kMovAveMax);
            sb->setButtonSymbols(QAbstractSpinBox::NoButtons);
            sb->setAlignment(Qt::AlignRight);
            return sb;
        }
        auto* ed = new QLineEdit(parent);
        // The line edit refuses input beyond the column's maxTyped characters.
        ed->setMaxLength(c.maxTyped);
        ed->setFrame(false);
        Q_UNUSED(option);
        return ed;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The stored type is trimmed before it is matched against the list items, so trailing
        // spaces still select the right item.
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            cb->setCurrentText(index.data(Qt::EditRole).toString().trimmed());
            return;
        }
        // Every other editor gets the EditRole value the default way.
        QStyledItemDelegate::setEditorData(editor, index);
    }
};

}  // namespace

// ---------------------------------------------------------------- model

MLEntriesModel::MLEntriesModel(ORVDataModule& dm, QObject* parent) : QAbstractTableModel(parent), dm_(dm)
{
    // Column c below kVisibleColumns holds the field of tableEntryColumns()[c]. headerData relies
    // on the same order.
    for (const EntryColumn& c : tableEntryColumns())
        fields_ << c.field;
    fields_ << kHiddenFields;
}

void MLEntriesModel::reload()
{
    beginResetModel();
    // Rows come in the order entriesByShortName returns them.
    std::vector<MasterListRec> entries = entriesByShortName(dm_);
    rows_.clear();
    for (const MasterListRec& e : entries) {
        // Each field is read from the record's field map in fields_ order. A field absent from the
        // map becomes an invalid QVariant.
        const QVariantMap values = store::toFields(e);
        QVariantList row;
        for (const QString& f : fields_)
            row << values.value(f);
        rows_ << row;
    }
    // The reset also drops any edit in progress, because its row number may no longer point at the
    // same entry.
    editRow_ = -1;
    pending_.clear();
    endResetModel();
}

// Linear search of the MLID column. Returns -1 when no row holds the id, and the window then opens
// on row 0.
int MLEntriesModel::rowOfMLID(int mlID) const
{
    const int c = columnOf(QStringLiteral("MLID"));
    for (int r = 0; r < rows_.size(); ++r)
        if (rows_[r][c].toInt() == mlID)
            return r;
    return -1;
}

int MLEntriesModel::mlIDAt(int row) const
{
    // Gives -1 for a row out of range, such as the -1 of a view with no current cell.
    if (row < 0 || row >= rows_.size())
        return -1;
    return rows_[row][columnOf(QStringLiteral("MLID"))].toInt();
}

QString MLEntriesModel::fieldAt(int column) const { return fields_.value(column); }

// The table is flat: a valid parent has no rows or columns.
int MLEntriesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int MLEntriesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fields_.size()); }

QVariant MLEntriesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString& field = fields_[index.column()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // The row in edit shows its typed values field by field. Fields not typed into still come
        // from rows_.
        if (index.row() == editRow_ && pending_.contains(field))
            return pending_.value(field);
        return rows_[index.row()][index.column()];
    }
    if (role == Qt::TextAlignmentRole)
        return isMovAve(field) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant MLEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Row indicator: the record in edit state.
        if (role == Qt::DisplayRole)
            return section == editRow_ ? QStringLiteral("I") : QString();
        return {};
    }
    if (section < 0 || section >= fields_.size())
        return {};
    // Hidden columns answer only with their field name.
    if (section >= kVisibleColumns)
        return role == Qt::DisplayRole ? QVariant(fields_.value(section)) : QVariant();
    if (role == Qt::DisplayRole) {
        // Two-line headings: Qt breaks header lines at '\n'.
        QString h = twoLineHeading(tableEntryColumns()[section].heading);
        // Carriage returns in the heading become line feeds.
        h.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return h;
    }
    if (role == Qt::TextAlignmentRole)
        return section < 7 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags MLEntriesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only visible columns are editable, which agrees with the delegate and setData.
    if (index.isValid() && index.column() < kVisibleColumns)
        f |= Qt::ItemIsEditable;
    return f;
}

void MLEntriesModel::rowChanged(int row)
{
    // The whole row repaints, the vertical header re-reads its edit marker, and the window
    // refreshes its status line.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    Q_EMIT editStateChanged();
}

bool MLEntriesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        index.column() >= kVisibleColumns)
        return false;
    const int row = index.row();
    const QString& field = fields_[index.column()];
    // The typed value passes through entryFieldValue before it is compared and stored.
    const QVariant v = masterlist::entryFieldValue(field, value);
    if (editRow_ != row && data(index, Qt::EditRole) == v)
        return true;  // nothing typed: the record does not enter edit state
    // Another record is in edit: the window posts it when the cursor leaves its row.
    if (editRow_ >= 0 && editRow_ != row)
        return false;
    // The first real change makes this row the edit row. A later change to the same field
    // overwrites its pending value.
    editRow_ = row;
    pending_.insert(field, v);
    rowChanged(row);
    return true;
}

masterlist::EntryCheck MLEntriesModel::postEdit()
{
    // With no row in edit, nothing is posted and a default-constructed EntryCheck is returned.
    if (editRow_ < 0)
        return {};
    const int row = editRow_;
    const int mlID = mlIDAt(row);
    // Only the typed fields are sent, keyed by field name, together with the row's MLID.
    masterlist::EntryCheck r = masterlist::editEntry(dm_, mlID, pending_);
    if (!r)
        return r;  // the record stays in edit
    // After a successful post the row is re-read from the store, so values editEntry changed are
    // shown. If the record cannot be read, the row keeps its old values.
    if (const std::optional<MasterListRec> stored = store::masterListEntry(dm_, mlID)) {
        const QVariantMap values = store::toFields(*stored);
        for (int c = 0; c < fields_.size(); ++c)
            rows_[row][c] = values.value(fields_[c]);
    }
    editRow_ = -1;
    pending_.clear();
    rowChanged(row);
    return r;
}

void MLEntriesModel::cancelEdit()
{
    // The row is saved before the edit state is cleared, so the signals name the right row. No
    // signal is sent when nothing was in edit.
    const int row = editRow_;
    editRow_ = -1;
    pending_.clear();
    if (row >= 0)
        rowChanged(row);
}

// ---------------------------------------------------------------- window

TfrmMLEditTableEntries::TfrmMLEditTableEntries(ORVDataModule& dm, int mlID, QWidget* parent)
    : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmMLEditTableEntries"));
    setWindowTitle(QStringLiteral("Edit Master List - Table Entries"));
    model_ = new MLEntriesModel(dm_, this);
    // The model is loaded before the view gets it, so goToRow at the end finds rows.
    model_->reload();

    OvcTableMasterList = new EntryTableView(this);
    OvcTableMasterList->setObjectName(QStringLiteral("OvcTableMasterList"));
    OvcTableMasterList->setModel(model_);
    OvcTableMasterList->setItemDelegate(new EntryDelegate(OvcTableMasterList));
    OvcTableMasterList->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing in a cell start an edit without a double click.
    OvcTableMasterList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed);
    for (int c = MLEntriesModel::kVisibleColumns; c < model_->columnCount(); ++c)
        OvcTableMasterList->setColumnHidden(c, true);
    // Widths of the ten visible columns in order. Column 0 is widened below to at least the width
    // a short name needs.
    const int widths[MLEntriesModel::kVisibleColumns] = {120, 190, 125, 65, 85, 95, 72, 72, 72, 72};
    for (int c = 0; c < MLEntriesModel::kVisibleColumns; ++c)
        OvcTableMasterList->setColumnWidth(c, widths[c]);
    // Whole short names in the font in use.
    OvcTableMasterList->setColumnWidth(0, std::max(widths[0], shortNameColumnWidth(OvcTableMasterList)));
    OvcTableMasterList->verticalHeader()->setDefaultSectionSize(22);
    OvcTableMasterList->verticalHeader()->setMinimumWidth(18);
    OvcTableMasterList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ApplyReportTableOptions(OvcTableMasterList);

    // Record navigator.
    auto* nav = new QHBoxLayout;
    nav->setSpacing(0);
    // The navigator buttons take no focus, so the focus stays in the table when one is clicked.
    auto navButton = [&](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        return b;
    };
    navFirst = navButton("navFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("First record"));
    navPrior = navButton("navPrior", QStyle::SP_MediaSeekBackward, QStringLiteral("Prior record"));
    navNext = navButton("navNext", QStyle::SP_MediaSeekForward, QStringLiteral("Next record"));
    navLast = navButton("navLast", QStyle::SP_MediaSkipForward, QStringLiteral("Last record"));
    navPost = navButton("navPost", QStyle::SP_DialogApplyButton, QStringLiteral("Post edit"));
    navCancel = navButton("navCancel", QStyle::SP_DialogCancelButton, QStringLiteral("Cancel edit"));
    nav->addStretch();

    bbtnOK = new QPushButton(QStringLiteral("&OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    bbtnDeleteRecord = new QPushButton(QStringLiteral("&Delete Record"), this);
    bbtnDeleteRecord->setObjectName(QStringLiteral("bbtnDeleteRecord"));
    // None of the buttons acts as the dialog's default, so Enter reaches the table and moves the
    // cursor between cells.
    for (QPushButton* b : {bbtnOK, bbtnCancel, bbtnDeleteRecord})
        b->setAutoDefault(false);
    nav->addWidget(bbtnDeleteRecord);
    nav->addSpacing(24);
    nav->addWidget(bbtnOK);
    nav->addWidget(bbtnCancel);

    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(true);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 0);
    top->addWidget(OvcTableMasterList, 1);
    top->addLayout(nav);
    top->addWidget(stbStatus);
    resize(1010, 460);

    connect(navFirst, &QToolButton::clicked, this, [this] { goToRow(0); });
    // Prior and Next stay within the first and last rows. With no current row (-1), both go to row
    // 0.
    connect(navPrior, &QToolButton::clicked, this,
            [this] { goToRow(qMax(0, OvcTableMasterList->currentIndex().row() - 1)); });
    connect(navNext, &QToolButton::clicked, this, [this] {
        goToRow(qMin(model_->rowCount() - 1, OvcTableMasterList->currentIndex().row() + 1));
    });
    connect(navLast, &QToolButton::clicked, this, [this] { goToRow(model_->rowCount() - 1); });
    // The open cell editor is committed first, so its text is in pending_ before posting. On a
    // refusal, post has already placed the focus.
    connect(navPost, &QToolButton::clicked, this, [this] {
        OvcTableMasterList->finishEdit(true);
        if (post())
            OvcTableMasterList->setFocus();
    });
    // The editor closes without writing, then the typed values of the row are dropped.
    connect(navCancel, &QToolButton::clicked, this, [this] {
        OvcTableMasterList->finishEdit(false);
        model_->cancelEdit();
        OvcTableMasterList->setFocus();
    });
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmMLEditTableEntries::bbtnOKClick);
    connect(bbtnCancel, &QPushButton::clicked, this, &TfrmMLEditTableEntries::bbtnCancelClick);
    connect(bbtnDeleteRecord, &QPushButton::clicked, this, &TfrmMLEditTableEntries::bbtnDeleteRecordClick);
    // A change of current row is where a record in edit gets posted.
    connect(OvcTableMasterList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmMLEditTableEntries::currentRowChanged);
    connect(model_, &MLEntriesModel::editStateChanged, this, &TfrmMLEditTableEntries::refreshStatus);

    // The default opens the Delete Entry window modally and reports whether it was accepted.
    openDeleteEntry = [this](int id) {
        TfrmMLDeleteEntry w(dm_, id, this);
        return w.exec() == QDialog::Accepted;
    };

    // The window opens on the row of mlID, or on row 0 when mlID is not found.
    const int row = model_->rowOfMLID(mlID);
    goToRow(row >= 0 ? row : 0);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

TfrmMLEditTableEntries::~TfrmMLEditTableEntries() = default;

bool TfrmMLEditTableEntries::post()
{
    const int row = model_->editRow();
    const masterlist::EntryCheck r = model_->postEdit();
    if (r)
        return true;
    MessageDlgCtr(r.status.message());
    // A field not in the table, or a hidden one, leaves the cursor where it is.
    const int col = model_->columnOf(r.field);
    if (row >= 0 && col >= 0 && col < MLEntriesModel::kVisibleColumns) {
        // returning_ makes currentRowChanged ignore this move, so the record is not posted a
        // second time from inside post.
        returning_ = true;
        OvcTableMasterList->setCurrentIndex(model_->index(row, col));
        returning_ = false;
    }
    OvcTableMasterList->setFocus();
    return false;
}

void TfrmMLEditTableEntries::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Window placement is set up after the base show, and the grid then takes the focus.
    InitWindowPlacement(this, objectName());
    OvcTableMasterList->setFocus();
}

void TfrmMLEditTableEntries::goToRow(int row)
{
    // Rows out of range are ignored, so an empty table does nothing.
    if (row < 0 || row >= model_->rowCount())
        return;
    // The current column is kept, or column 0 when there is none.
    const int col = qMax(0, OvcTableMasterList->currentIndex().column());
    OvcTableMasterList->setCurrentIndex(model_->index(row, col));
    // The status is refreshed directly because currentRowChanged fires only when the row differs.
    refreshStatus();
}

void TfrmMLEditTableEntries::currentRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous);
    if (returning_)
        return;
    const int editRow = model_->editRow();
    // Leaving the row in edit posts it. For example, with row 3 in edit, clicking row 5 posts row
    // 3, and a refusal brings the cursor back to row 3.
    if (editRow >= 0 && current.row() != editRow) {
        const masterlist::EntryCheck r = model_->postEdit();
        if (!r) {
            MessageDlgCtr(r.status.message());
            // The refused record keeps the cursor, on the field at fault.
            const int faultCol = model_->columnOf(r.field);
            // The move back is deferred to the next event loop pass so it does not happen inside
            // the selection model's own signal. returning_ stays true until then, so the move does
            // not post again.
            returning_ = true;
            QTimer::singleShot(0, this, [this, editRow, faultCol] {
                // A fault field outside the visible columns keeps the current column.
                const int col = faultCol >= 0 && faultCol < MLEntriesModel::kVisibleColumns
                                    ? faultCol
                                    : qMax(0, OvcTableMasterList->currentIndex().column());
                OvcTableMasterList->setCurrentIndex(model_->index(editRow, col));
                returning_ = false;
                refreshStatus();  // the record number of the row the cursor is back on
            });
        }
    }
    refreshStatus();
}

void TfrmMLEditTableEntries::refreshStatus()
{
    const int row = OvcTableMasterList->currentIndex().row();
    // The status shows the row number from 1; the first of 12 rows shows "Record 1 of 12".
    QString text = QStringLiteral("Record %1 of %2").arg(row + 1).arg(model_->rowCount());
    if (model_->editRow() >= 0)
        text += QStringLiteral("   (editing)");
    stbStatus->showMessage(text);
}

void TfrmMLEditTableEntries::bbtnOKClick()
{
    OvcTableMasterList->finishEdit(true);
    // A refused post keeps the dialog open with the cursor on the fault.
    if (!post())
        return;
    accept();
}

void TfrmMLEditTableEntries::bbtnCancelClick()
{
    // The edit is dropped before reject, so done finds no row in edit and lets the window close.
    OvcTableMasterList->finishEdit(false);
    model_->cancelEdit();
    reject();
}

void TfrmMLEditTableEntries::bbtnDeleteRecordClick()
{
    // Any typed changes are dropped before the entry is deleted.
    OvcTableMasterList->finishEdit(false);
    model_->cancelEdit();
    const int row = OvcTableMasterList->currentIndex().row();
    const int mlID = model_->mlIDAt(row);
    // CurMLID is set even when no row is current.
    appState().CurMLID = mlID;
    if (mlID > 0) {
        if (openDeleteEntry && openDeleteEntry(mlID)) {
            model_->reload();
            // The cursor stays on the same row number or moves to the new last row. For example,
            // deleting row index 11 of 12 gives 11 rows and goToRow(min(11, 10)) = 10.
            goToRow(qMin(row, model_->rowCount() - 1));
        }
    }
    OvcTableMasterList->setFocus();
}

void TfrmMLEditTableEntries::done(int r)
{
    // The OK path and the Cancel button have already settled the edit, so only other rejections
    // reach this check.
    if (r == QDialog::Rejected && isVisible()) {
        // Closing by the window's close box or Escape: a record in edit refuses it.
        OvcTableMasterList->finishEdit(true);
        if (model_->editRow() >= 0) {
            // Escape with typed changes drops them and keeps the window open; a second Escape then
            // closes it.
            model_->cancelEdit();
            MessageDlgCtr(editCancelledMessage());
            return;
        }
    }
    // Placement is saved on every close that gets this far.
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
