/*
 * Serves a read-only table to Qt views from a row count, a row function and an optional bold-row
 * function, all set together by setRows; cell texts are asked for on every data() call and never
 * stored. The headings give the column count, and leftColumns_ sets the alignment of both cells
 * and headings. A heading change of the same length only repaints the header, while a change of
 * length resets the model so views take the new column count.
 */
#include "gui/reports/ReportCellsModel.h"

#include <QFont>

namespace orv {

ReportCellsModel::ReportCellsModel(QStringList headings, QObject* parent)
    : QAbstractTableModel(parent), headings_(std::move(headings))
{
}

void ReportCellsModel::setRows(int count, Cells cells, BoldRow bold)
{
    beginResetModel();
    // A null row function means no rows whatever count is passed, so data() never reaches an empty
    // function.
    count_ = cells ? count : 0;
    cells_ = std::move(cells);
    bold_ = std::move(bold);
    endResetModel();
}

void ReportCellsModel::setHeadings(QStringList headings)
{
    // A new column count needs a reset; with the same count the columns stay and only the header
    // texts are redrawn.
    if (headings.size() != headings_.size()) {
        beginResetModel();
        headings_ = std::move(headings);
        endResetModel();
        return;
    }
    headings_ = std::move(headings);
    // With no headings there is no section range to report, since 0 to -1 is not a span.
    if (!headings_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(headings_.size()) - 1);
}

int ReportCellsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

int ReportCellsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant ReportCellsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // value() gives an empty string when the row function returns fewer texts than there are
        // headings, e.g. 3 texts under 5 headings leave columns 3 and 4 blank.
        return cells_(index.row()).value(index.column());
    case Qt::TextAlignmentRole:
        // With leftColumns_ at 2, columns 0 and 1 are left-aligned and every column from 2 on is
        // right-aligned.
        return int((index.column() < leftColumns_ ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::FontRole:
        if (bold_ && bold_(index.row())) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant ReportCellsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections get the base class defaults.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return headings_.value(section);
    if (role == Qt::TextAlignmentRole)
        return int((section < leftColumns_ ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    return {};
}

}  // namespace orv
