#pragma once
// A read-only grid model over a report's rows as the report gives their texts:
// the row count, a function giving a row's cells, the headings (a two-line
// heading shows both lines), which columns are left-aligned and which rows are
// bold (group heading lines). The report keeps the figures; the model only
// reads them, so grid, printout and files show the same texts.

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

namespace orv {

class ReportCellsModel : public QAbstractTableModel {
public:
    using Cells = std::function<QStringList(int row)>;
    using BoldRow = std::function<bool(int row)>;

    explicit ReportCellsModel(QStringList headings, QObject* parent = nullptr);
    // New rows (and headings, when given): the views reset.
    void setRows(int count, Cells cells, BoldRow bold = {});
    void setHeadings(QStringList headings);
    // Columns before this one are left-aligned, the others right-aligned.
    void setLeftColumns(int n) { leftColumns_ = n; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList headings_;
    int count_ = 0;
    Cells cells_;
    BoldRow bold_;
    int leftColumns_ = 0;
};

}  // namespace orv
