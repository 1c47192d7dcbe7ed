#pragma once
// The Master List write service: every statement that writes MasterList,
// MasterListColHdrs, AssetAllocHdrs and AssetAllocValues is here. Each operation
// runs in its own transaction (nested in the caller's when there is one), keeps
// the allocation rows of every entry complete, notes the issues it changed for
// the module's change listeners, and returns its refusal; a refusal part-way
// leaves every table as it was.

#include "core/base/Message.h"
#include "core/store/Records.h"

#include <QString>
#include <QVariantMap>
#include <array>
#include <vector>

namespace orv {

class ORVDataModule;

namespace masterlist {

// ---- Entries -------------------------------------------------------------------

// Adds a prepared entry (see prepareNewEntry) and its ten allocation rows. The cell
// (RowNum, ColNum) must be one the sheet shows (grid::checkEnteredCell) and blank
// (refused with blankCellMessage()). Returns the new MLID.
Result<int> addEntry(ORVDataModule& dm, const MasterListRec& prepared);

// The outcome of an edit: the refusal and the field it concerns (empty when the
// refusal names no field).
struct EntryCheck {
    Status status;
    QString field;
    bool ok() const { return status.ok(); }
    explicit operator bool() const { return ok(); }
};

// Writes the changed fields (field name -> new value) of entry mlID, after the
// Master List post rule: checkMasterListCell (and a new cell must be blank:
// blankCellMessage), then checkMasterListPost against the module's sheet
// (MLDisplay), then the field checks of the store. The refusal
// names the field at fault: ShortName, Type, RowNum or ColNum, or the field the
// store refused. Once stored, the sheet's cell shows the new name at once, so the
// next edit is judged against it.
EntryCheck editEntry(ORVDataModule& dm, int mlID, const QVariantMap& changes);

// An edited value as the entry holds it: the ICDI number cut to five characters,
// a moving-average length held to kMovAveMin..kMovAveMax; other fields unchanged.
QVariant entryFieldValue(const QString& field, const QVariant& value);

struct MoveResult {
    bool changed = false;  // false: same cell, or both cells blank
    bool swapped = false;  // both cells were occupied
};
// The drag-and-drop rule from cell (srcCol, srcRow) to (dstCol, dstRow): an occupied
// source moves to a blank target; a blank source takes the target's entry; two
// entries swap through the unused cell ColNum 0, RowNum 0. Refused (nothing
// changed) for a target outside the cells the sheet shows (checkEnteredCell), and
// for such a source when it is blank. An entry stored outside the sheet may be
// moved into a blank cell of it.
Result<MoveResult> moveEntry(ORVDataModule& dm, int srcCol, int srcRow, int dstCol, int dstRow);

// Removes entry mlID and its allocation rows (the Master List part of the Delete
// Entry cascade). An unknown entry is refused.
Status removeEntry(ORVDataModule& dm, int mlID);

// ---- Asset allocation ------------------------------------------------------------

// For AllocID 1 to 10: the row is found or inserted and all ten
// percentages set to 0.
Status createAllocationRows(ORVDataModule& dm, int mlID);

// Adds any of the ten category rows the table lacks ("Category n" with
// sub-categories "Sub-category 1" to "Sub-category 10"). Rows present are left alone.
Status ensureAllocHdrs(ORVDataModule& dm);

// Renames a category (text cut to 24 characters) or one of its sub-categories
// (sub 1 to 10, cut to 16); returns the stored text.
Result<QString> setAllocTitle(ORVDataModule& dm, int allocID, const QString& text);
Result<QString> setAllocSubTitle(ORVDataModule& dm, int allocID, int sub, const QString& text);

// Stores one percentage (sub 1 to 10) as a 32-bit float; a value outside 0 to 100
// is refused (allocPercentRangeMessage). The row is created when missing.
Status setAllocPercent(ORVDataModule& dm, int mlID, int allocID, int sub, double value);

// ---- Column headings -------------------------------------------------------------

// Appends the missing heading rows (ColNum from the row count + 1 up to 100, each
// "Column " and its number). A ColNum already present is not added twice.
Status ensureHeadingRows(ORVDataModule& dm);

// Sets the heading of ColNum (1 to 100), cut to 16 characters; the row is added
// when missing.
Status setColumnHeading(ORVDataModule& dm, int colNum, const QString& text);

// ---- Selection marks -------------------------------------------------------------

// Every entry's Selected flag to `selected`.
Status setAllSelected(ORVDataModule& dm, bool selected);
// One entry's flag.
Status setSelected(ORVDataModule& dm, int mlID, bool selected);

// ---- Moving-average lengths ---------------------------------------------------

// One entry's four moving-average lengths (daily 1 and 2, weekly 1 and 2, each
// 1 to 999), and, when asked, its daily or weekly pair for every entry: all in
// one transaction, so a failure leaves every length as it was.
Status setMovAveLengths(ORVDataModule& dm, int mlID, const std::array<int, 4>& lengths, bool allDaily,
                        bool allWeekly);
// Selects every entry of sheet column `col`; returns how many.
Result<int> selectColumn(ORVDataModule& dm, int col);
// Selects the entries listed (an id may appear twice, an unknown id is skipped);
// returns how many of the ids named an entry.
Result<int> selectEntries(ORVDataModule& dm, const std::vector<int>& mlIDs);

}  // namespace masterlist
}  // namespace orv
