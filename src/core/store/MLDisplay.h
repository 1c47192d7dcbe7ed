#pragma once
// The main window's sheet of Master List cells, row 0..MaxRow by column
// 0..MaxCol. The grid draws from it and the Master List post rule reads it to
// find duplicate short names.

#include "core/base/Message.h"

#include <QString>
#include <QVector>
#include <vector>

namespace orv {

class ORVDataModule;

// Bounds of the sheet. Columns 0..99. A new entry or a move takes rows 1 to the
// sheet's MaxRow + 10 (the rows the grid shows), never beyond kMaxRowNum; a stored
// entry is placed when its row lies in 0..kMaxRowNum (row 0 is the heading row:
// such an entry is kept for the name checks but not shown). The fixed bound keeps
// a mistaken row number from sizing the sheet and its cell array.
constexpr int kSheetColumns = 100;
constexpr int kMaxRowNum = 9999;
inline bool storedCellInBounds(qint64 row, qint64 col)
{
    return col >= 0 && col < kSheetColumns && row >= 0 && row <= kMaxRowNum;
}
// The last row a new entry or a move may take when the highest used row is
// maxRow: the last row the grid shows (maxRow + 10), at most kMaxRowNum.
int lastEnterableRow(int maxRow);
// Column 0..99 and row 1..lastEnterableRow(maxRow).
bool enterableCell(qint64 col, qint64 row, int maxRow);
// "Column <col + 1>, row <row> is not a cell of the Master List: columns run from
// 1 to 100 and rows from 1 to <lastRow>.\r\rChoose a cell the sheet shows."
Message cellOutsideSheetMessage(qint64 col, qint64 row, int lastRow);

struct TMLDisplayCell {
    QString shortName;  // at most 16 characters; empty for a blank cell
    bool selected = false;
    bool held = false;    // the active portfolio holds or held the issue (current view)
    quint8 marker = 0;    // 0 none, 1 open account, 2 closed account
};

class TMLDisplayArray {
public:
    // Resizes to rows 0..maxRow and columns 0..maxCol (held to the sheet's bounds)
    // and clears every cell.
    void reset(int maxRow, int maxCol);
    int maxRow() const { return maxRow_; }
    int maxCol() const { return maxCol_; }
    bool contains(qint64 row, qint64 col) const { return row >= 0 && row <= maxRow_ && col >= 0 && col <= maxCol_; }
    // Callers check contains() first.
    TMLDisplayCell& at(int row, int col) { return cells_[row * (maxCol_ + 1) + col]; }
    const TMLDisplayCell& at(int row, int col) const { return cells_[row * (maxCol_ + 1) + col]; }
    void clearMarks();

private:
    int maxRow_ = -1;
    int maxCol_ = -1;
    QVector<TMLDisplayCell> cells_;
};

// An entry whose stored cell lies outside the sheet's bounds.
struct MLOutsideEntry {
    qint64 MLID = 0;
    QString ShortName;
    qint64 ColNum = 0, RowNum = 0;  // as stored
};

struct MLGridSize {
    int MaxRow = 5;       // highest RowNum, 5 for an empty Master List
    int MaxCol = 4;       // highest ColNum, 4 for an empty Master List
    qint64 highestMLID = 0;
    std::vector<MLOutsideEntry> outside;  // not placed, in MLID order
};

// The highest row and column of the entries stored within the sheet's bounds
// (5 and 4 when there is none): what the sheet is sized by.
MLGridSize sheetSize(ORVDataModule& dm);

// Steps 1-4 of the grid load: MaxRow and MaxCol of the entries within the sheet's
// bounds (the highest RowNum and ColNum), the array resized and cleared, every
// such entry placed in its cell (first 16 characters of ShortName, Selected), the
// MasterList auto-increment counter set to the highest MLID. Entries stored
// outside the bounds are not placed and are listed in `outside`; they size
// nothing. Leaves MasterList on IndxColRow without a range.
MLGridSize fillMLDisplay(ORVDataModule& dm, TMLDisplayArray& display);

}  // namespace orv
