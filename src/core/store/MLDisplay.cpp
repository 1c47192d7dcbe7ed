#include "core/store/MLDisplay.h"

#include "core/store/DataModule.h"

#include <algorithm>

namespace orv {

void TMLDisplayArray::reset(int maxRow, int maxCol)
{
    maxRow_ = qBound(0, maxRow, kMaxRowNum);
    maxCol_ = qBound(0, maxCol, kSheetColumns - 1);
    cells_.clear();
    cells_.resize(qsizetype(maxRow_ + 1) * (maxCol_ + 1));
}

void TMLDisplayArray::clearMarks()
{
    for (auto& c : cells_) {
        c.held = false;
        c.marker = 0;
    }
}

int lastEnterableRow(int maxRow)
{
    // The grid shows data rows 1..MaxRow + 10.
    return std::min(std::max(maxRow, 0) + 10, kMaxRowNum);
}

bool enterableCell(qint64 col, qint64 row, int maxRow)
{
    return col >= 0 && col < kSheetColumns && row >= 1 && row <= lastEnterableRow(maxRow);
}

Message cellOutsideSheetMessage(qint64 col, qint64 row, int lastRow)
{
    return Message::error(QStringLiteral("Column %1, row %2 is not a cell of the Master List: columns run from 1 to "
                                         "%3 and rows from 1 to %4.\r\rChoose a cell the sheet shows.")
                              .arg(col + 1)
                              .arg(row)
                              .arg(kSheetColumns)
                              .arg(lastRow));
}

MLGridSize sheetSize(ORVDataModule& dm)
{
    MLGridSize g;
    bool any = false;
    // Columns are read as stored (any SQLite integer), so that no value is cut to
    // int before it is compared with the bounds.
    Query q = dm.query(QStringLiteral("SELECT MLID, ShortName, RowNum, ColNum FROM %1 ORDER BY MLID")
                           .arg(ORVDataModule::qualified(store::TableId::MasterList)));
    while (q.next()) {
        g.highestMLID = qMax(g.highestMLID, q.int64(0));
        const qint64 row = q.int64(2), col = q.int64(3);
        if (q.isNull(2) || q.isNull(3) || !storedCellInBounds(row, col)) {
            g.outside.push_back({q.int64(0), q.text(1), col, row});
            continue;
        }
        g.MaxRow = any ? qMax(g.MaxRow, int(row)) : int(row);
        g.MaxCol = any ? qMax(g.MaxCol, int(col)) : int(col);
        any = true;
    }
    return g;
}

MLGridSize fillMLDisplay(ORVDataModule& dm, TMLDisplayArray& display)
{
    Table& ml = dm.fftblMasterList();
    if (ml.state() != TableState::Browse)
        ml.cancel();
    const MLGridSize g = sheetSize(dm);
    display.reset(g.MaxRow, g.MaxCol);

    // Read every entry in one pass rather than through the cursor.
    Query q = dm.query(QStringLiteral("SELECT MLID, ShortName, Selected, RowNum, ColNum FROM %1")
                           .arg(ORVDataModule::qualified(store::TableId::MasterList)));
    while (q.next()) {
        const qint64 row = q.int64(3), col = q.int64(4);
        if (q.isNull(3) || q.isNull(4) || !storedCellInBounds(row, col) || !display.contains(row, col))
            continue;
        TMLDisplayCell& cell = display.at(int(row), int(col));
        cell.shortName = q.text(1).left(16);
        cell.selected = q.int64(2) != 0;
    }
    // The index is one of the table's own: a refusal here is a fault of the
    // program, kept in the log; the sheet is filled all the same.
    if (const Status st = ml.setIndexName(QStringLiteral("IndxColRow")); !st)
        qWarning("%s", qPrintable(st.message().text));
    ml.setAutoIncCounter(g.highestMLID);
    ml.first();
    return g;
}

}  // namespace orv
