/*
 * Implements the price entry grid. TPriceGridModel holds no rows: it reads and writes them through
 * the Source callbacks, showing the label in column 0 and the price in column 1. TPriceGrid views
 * it and edits column 1 with PriceDelegate. Typed text passes through readPrice, then setData,
 * then Source::setPrice, and a refused value makes the model emit dataChanged so the old value is
 * drawn again. Enter, Up and Down in the editor commit and close it, then move on through a
 * deferred goToRow. PriceStatusBar builds the label panel and progress bar that the price windows
 * drive.
 */
#include "gui/prices/PriceGrid.h"

#include "core/prices/PriceEntry.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <set>

namespace orv {

namespace {

// Edits a price as text; Enter takes the value and moves to the next row.
class PriceDelegate : public QStyledItemDelegate {
public:
    explicit PriceDelegate(TPriceGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* ed = new QLineEdit(parent);
        ed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ed->setFrame(false);
        return ed;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* ed = static_cast<QLineEdit*>(editor);
        const double v = index.data(Qt::EditRole).toDouble();
        // 'g' with 15 significant digits shows the stored value without the 6-decimal rounding
        // that priceText applies; the no-price marker opens as empty text.
        ed->setText(prices::isNoPrice(v) ? QString() : QString::number(v, 'g', 15));
        ed->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Empty or unreadable text sets nothing, so the cell keeps its previous value.
        const auto v = TPriceGrid::readPrice(static_cast<QLineEdit*>(editor)->text());
        if (v)
            model->setData(index, *v, Qt::EditRole);
    }
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Up and Down also commit here, so arrowing away from an edit takes the typed value
            // rather than dropping it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
                auto* ed = qobject_cast<QWidget*>(obj);
                emit commitData(ed);
                emit closeEditor(ed, QAbstractItemDelegate::NoHint);
                const int delta = key == Qt::Key_Up ? -1 : 1;
                TPriceGrid* g = grid_;
                // Runs on the next pass of the event loop, after the view has closed the editor,
                // and reads the row at that time; goToRow clamps, so Down on the last row stays
                // there.
                QTimer::singleShot(0, g, [g, delta] { g->goToRow(g->currentIndex().row() + delta); });
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(obj, e);
    }

private:
    TPriceGrid* grid_;
};

}  // namespace

TPriceGridModel::TPriceGridModel(QString labelHeader, bool labelRight, Source source, QObject* parent)
    : QAbstractTableModel(parent), header_(std::move(labelHeader)), labelRight_(labelRight), src_(std::move(source))
{
    // The count is taken here and changes only in reload(), keeping the view and the model in step
    // while rows_ behind Source change.
    shownRows_ = src_.count();
}

// The count the view was last told of: the rows behind it may change size before
// reload() announces it.
int TPriceGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }
int TPriceGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TPriceGridModel::data(const QModelIndex& index, int role) const
{
    // A row still shown but already gone from the source gives no data, so the callbacks are never
    // called past the source's count.
    if (!index.isValid() || index.row() >= shownRows_ || index.row() >= src_.count())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == 0 && !labelRight_ ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(src_.label(index.row())) : QVariant();
    if (role == Qt::DisplayRole)
        return TPriceGrid::priceText(src_.price(index.row()));
    if (role == Qt::EditRole)
        return src_.price(index.row());
    return {};
}

bool TPriceGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the price column can be written.
    if (role != Qt::EditRole || index.column() != 1 || !index.isValid())
        return false;
    bool ok = false;
    const double v = value.toDouble(&ok);
    // setPrice returns false when the window's rule refuses the value; the row is not
    // range-checked here.
    if (!ok || !src_.setPrice(index.row(), v)) {
        emit dataChanged(index, index);  // shows the previous content again
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TPriceGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;  // the root is no cell
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TPriceGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? header_ : QStringLiteral("Prices");
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

void TPriceGridModel::reload()
{
    // A reset of a scrolled view loses its scroll position and active row: the
    // rows on screen are then not the rows a click reaches. Same-size reloads
    // (a delete, a save) therefore only refresh the contents.
    const int n = src_.count();
    if (n == shownRows_) {
        // With zero rows there is no index range to report, so nothing is emitted.
        if (n > 0)
            emit dataChanged(index(0, 0), index(n - 1, 1));
        return;
    }
    beginResetModel();
    shownRows_ = n;
    endResetModel();
}

TPriceGrid::TPriceGrid(TPriceGridModel* model, QWidget* parent) : QTableView(parent), model_(model)
{
    setModel(model);
    // The delegate's parent is the grid, which therefore owns it.
    setItemDelegateForColumn(1, new PriceDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // AnyKeyPressed lets typing a digit on a cell start an edit at once.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(false);
    setColumnWidth(0, 150);
    // Tab leaves the grid instead of stepping between cells.
    setTabKeyNavigation(false);
}

std::vector<int> TPriceGrid::highlightedRows() const
{
    // A set drops duplicates and sorts, so highlighted rows 5 and 2 with active row 2 give {2, 5}.
    std::set<int> rows;
    if (selectionModel())
        for (const QModelIndex& i : selectionModel()->selectedRows())
            rows.insert(i.row());
    if (currentIndex().isValid())
        rows.insert(currentIndex().row());
    return {rows.begin(), rows.end()};
}

void TPriceGrid::goToRow(int row)
{
    const int n = model_->rowCount();
    // An empty model has no row to go to.
    if (n == 0)
        return;
    // Rows 12 and -1 on a ten-row grid become 9 and 0.
    row = std::clamp(row, 0, n - 1);
    const QModelIndex i = model_->index(row, 1);
    // ClearAndSelect with Rows drops any dragged highlight and leaves only the new row
    // highlighted, with the active cell in column 1.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

void TPriceGrid::endEdit()
{
    if (state() == QAbstractItemView::EditingState) {
        // Commits and closes an open editor as Enter would, so a value typed but not yet confirmed
        // is in the rows before they are read.
        if (QWidget* ed = indexWidget(currentIndex())) {
            commitData(ed);
            closeEditor(ed, QAbstractItemDelegate::NoHint);
        }
    }
}

QString TPriceGrid::priceText(double v)
{
    if (prices::isNoPrice(v))
        return {};
    QLocale loc;
    // The default options keep group separators; for example, 1234.5 shows as "1,234.500000" in an
    // English locale.
    loc.setNumberOptions(QLocale::DefaultNumberOptions);
    return loc.toString(v, 'f', 6);
}

std::optional<double> TPriceGrid::readPrice(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    QLocale loc;
    // The current locale is tried first. If it fails, the C locale is tried with every comma
    // removed, so "1,234.5" still reads as 1234.5.
    double v = loc.toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(QString(t).remove(QLatin1Char(',')), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

void TPriceGrid::keyPressEvent(QKeyEvent* e)
{
    // Outside an edit, Enter moves down a row just like the down arrow.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        goToRow(currentIndex().row() + 1);
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void TPriceGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A click in the label column gets moved back to column 1 on the same row. This waits until
    // the view has finished the current change, and it runs only if that row is still current and
    // the column is still not 1.
    if (current.isValid() && current.column() != 1) {
        const QModelIndex i = model_->index(current.row(), 1);
        QTimer::singleShot(0, this, [this, i] {
            if (i.isValid() && currentIndex().row() == i.row() && currentIndex().column() != 1)
                selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        });
    }
}

void PriceStatusBar::build(QWidget* owner, int firstPanelWidth)
{
    bar = new QStatusBar(owner);
    bar->setSizeGripEnabled(true);
    panel1 = new QLabel(bar);
    panel1->setObjectName(QStringLiteral("StatusPanel1"));
    panel1->setMinimumWidth(firstPanelWidth);
    panel1->setFrameShape(QFrame::Panel);
    panel1->setFrameShadow(QFrame::Sunken);
    progress = new QProgressBar(bar);
    progress->setObjectName(QStringLiteral("ProgressBar"));
    progress->setTextVisible(false);
    // The bar runs from 0 to 100 and starts empty.
    progress->setRange(0, 100);
    progress->setValue(0);
    // Its height is capped at the panel's, so the bar grows no taller than the text panel.
    progress->setMaximumHeight(panel1->sizeHint().height());
    bar->addWidget(panel1, 0);
    // Stretch 1 gives the progress bar all the width the panel does not take.
    bar->addWidget(progress, 1);
}

void PriceStatusBar::clear()
{
    panel1->clear();
    progress->setValue(0);
}

}  // namespace orv
