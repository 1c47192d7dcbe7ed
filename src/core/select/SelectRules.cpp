/*
 * Reads and changes the Selected marks of Master List entries and portfolios for Select Funds. A
 * sheet cell is mapped to its entry by ColNum and RowNum. Writes go through the masterlist
 * service, while the reads query the data module directly. refreshSelectedFlags copies the table's
 * marks into the in-memory sheet after a change.
 */
#include "core/select/SelectRules.h"

#include "core/masterlist/MasterListService.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <cmath>

namespace orv {

namespace {
const QString& mlTable()
{
    // The qualified table name is built once, on first use.
    static const QString t = ORVDataModule::qualified(store::TableId::MasterList);
    return t;
}
}  // namespace

std::optional<MasterListRec> entryAtCell(ORVDataModule& dm, int col, int row)
{
    // If two entries share a cell, the first one found is used.
    auto q = dm.query(QStringLiteral("SELECT MLID FROM ") + mlTable()
                      + QStringLiteral(" WHERE ColNum = ?1 AND RowNum = ?2 LIMIT 1"));
    q.bind(1, col).bind(2, row);
    if (!q.next())
        return std::nullopt;
    const int id = int(q.int64(0));
    // The full record is read again by MLID, so it can still be nullopt.
    return store::masterListEntry(dm, id);
}

Result<std::optional<bool>> toggleSelectedAt(ORVDataModule& dm, int col, int row)
{
    auto e = entryAtCell(dm, col, row);
    // A blank cell is a success holding an empty optional, not an error.
    if (!e)
        return std::optional<bool>();
    const bool now = !e->Selected;
    if (const Status st = masterlist::setSelected(dm, e->MLID, now); !st)
        return st.message();
    return std::optional<bool>(now);
}

Result<int> selectHeldEntries(ORVDataModule& dm, int pfID, bool openOnly)
{
    std::vector<int> ids;
    for (const TransxSummaryRec& h : store::holdingsOf(dm, pfID))
        if (!openOnly || std::fabs(h.Shares) > kSharesZero)
            ids.push_back(h.MLID);
    return masterlist::selectEntries(dm, ids);
}

std::vector<PfName> selectedPortfolioNames(ORVDataModule& dm)
{
    std::vector<PfName> out;
    for (const PortfolioRec& p : store::portfolios(dm))
        if (p.Selected)
            out.push_back({p.PfID, p.ShortName.trimmed()});
    return out;
}

std::vector<int> selectedMLIDs(ORVDataModule& dm)
{
    std::vector<int> out;
    for (const MasterListRec& r : store::masterList(dm))
        if (r.Selected)
            out.push_back(r.MLID);
    return out;
}

void refreshSelectedFlags(ORVDataModule& dm, TMLDisplayArray& display)
{
    // All cells are cleared first, so a cell with no table row ends up unselected.
    for (int r = 0; r <= display.maxRow(); ++r)
        for (int c = 0; c <= display.maxCol(); ++c)
            display.at(r, c).selected = false;
    auto q = dm.query(QStringLiteral("SELECT RowNum, ColNum, Selected FROM ") + mlTable());
    while (q.next()) {
        const qint64 row = q.int64(0), col = q.int64(1);
        // Rows whose RowNum or ColNum lie outside the sheet are skipped before the narrowing
        // casts.
        if (display.contains(row, col))
            display.at(int(row), int(col)).selected = q.int64(2) != 0;
    }
}

QString colRowText(int col, int row)
{
    // Columns are shown 1-based and rows as stored: column 0, row 5 gives " Col:Row  1:5".
    return QStringLiteral(" Col:Row  %1:%2").arg(col + 1).arg(row);
}

}  // namespace orv
