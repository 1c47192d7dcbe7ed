/*
 * Reads the Master List sheet out of the store and shapes it for the main window. LoadGrid fills
 * the display array through fillMLDisplay, takes the row limit from the largest stored row, then
 * runs MarkAccounts. MarkAccounts makes one joined query over the portfolio's holdings and uses
 * markFor to pick each cell's marker from its net shares. Headings are read either as a fixed list
 * of 100 or as the raw rows. eraseAllData replaces the data tables with templates and resets the
 * settings file.
 */
#include "core/masterlist/Grid.h"

#include "core/base/TBXSubs.h"
#include "core/config/ConfigFile.h"
#include "core/store/DataFiles.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <algorithm>
#include <cmath>

namespace orv::grid {

using store::TableId;

// Only the absolute value counts, so a short holding marks like a long one. Example for view Both:
// shares -3 gives s 3, which is above kSharesZero, so marker 1 (open); shares 0 gives marker 2
// (closed). Open and Closed mark only their own kind, and any other view number marks nothing.
Mark markFor(double shares, int view)
{
    const double s = std::fabs(shares);
    switch (view) {
    case ViewOpen:
        if (s > kSharesZero)
            return {true, 1};
        return {};
    case ViewClosed:
        if (s < kSharesZero)
            return {true, 2};
        return {};
    case ViewBoth:
        return {true, quint8(s <= kSharesZero ? 2 : 1)};
    default:
        return {};
    }
}

void ClearMarks(TMLDisplayArray& display)
{
    display.clearMarks();
}

void MarkAccounts(ORVDataModule& dm, TMLDisplayArray& display, int pfID, int view)
{
    // Neither pfID -1 nor view None touches the display; the caller's marks stay as they are.
    if (pfID == -1 || view == ViewNone)
        return;
    Query q = dm.query(QStringLiteral("SELECT m.RowNum, m.ColNum, t.Shares FROM %1 t JOIN %2 m ON m.MLID = t.MLID "
                                      "WHERE t.PfID = ?")
                           .arg(ORVDataModule::qualified(TableId::TransxSummary),
                                ORVDataModule::qualified(TableId::MasterList)));
    q.bind(1, pfID);
    while (q.next()) {
        // Holdings whose entry has no cell, or a cell outside the display array, are skipped.
        if (q.isNull(0) || q.isNull(1))
            continue;
        const qint64 row = q.int64(0), col = q.int64(1);
        if (!display.contains(row, col))
            continue;
        const Mark m = markFor(q.real(2), view);
        if (!m.held)
            continue;
        TMLDisplayCell& cell = display.at(int(row), int(col));
        cell.held = true;
        cell.marker = m.marker;
    }
}

LoadResult LoadGrid(ORVDataModule& dm, TMLDisplayArray& display, int pfID, int view)
{
    LoadResult r;
    r.size = fillMLDisplay(dm, display);
    r.rowLimit = rowLimit(r.size.MaxRow);
    MarkAccounts(dm, display, pfID, view);
    return r;
}

WinColor ClosedAccountColor(WinColor selectedColor)
{
    int h = 0, s = 0, l = 0;
    // The mask keeps only the low 24 RGB bits. Example: a saturation of 200 on the 240 scale
    // becomes 100, with hue and lightness kept.
    RGBToHSLScaled(selectedColor & 0xFFFFFF, 240, h, s, l);
    return HSLToRGBScaled(240, h, s / 2, l);
}

QString colRowText(int col, int row)
{
    // The column is widened to 64 bits before adding 1, so a stored INT_MAX cannot overflow.
    // Example: col 4, row 7 gives " Col:Row  5:7".
    return QStringLiteral(" Col:Row  %1:%2").arg(qint64(col) + 1).arg(row);
}

QStringList loadHeadings(ORVDataModule& dm)
{
    QStringList headings;
    // Starting from 100 empty strings means a column with no stored row gets an empty heading.
    // Stored ColNum values outside 1..100 are ignored.
    headings.reserve(kHeadingCount);
    for (int i = 0; i < kHeadingCount; ++i)
        headings.append(QString());
    Query q = dm.query(QStringLiteral("SELECT ColNum, Heading FROM %1")
                           .arg(ORVDataModule::qualified(TableId::MasterListColHdrs)));
    while (q.next()) {
        const qint64 n = q.int64(0);
        if (n >= 1 && n <= kHeadingCount)
            headings[int(n - 1)] = q.text(1);
    }
    return headings;
}

std::vector<ColHdrRec> headingRows(ORVDataModule& dm)
{
    std::vector<ColHdrRec> rows;
    Query q = dm.query(QStringLiteral("SELECT ColNum, Heading FROM %1 ORDER BY ColNum, rowid")
                           .arg(ORVDataModule::qualified(TableId::MasterListColHdrs)));
    while (q.next())
        rows.push_back({int(q.int64(0)), q.text(1)});
    // On a failed read the partial list is dropped, so callers get no headings rather than only
    // some of them.
    if (q.failed()) {
        dm.noteFailedRead(q.error());
        rows.clear();
    }
    return rows;
}

bool isDataCell(int col, int row)
{
    return col >= 0 && col < kColumnCount && row >= 1 && row <= kMaxRowNum;
}

Status checkEnteredCell(ORVDataModule& dm, int col, int row)
{
    const int maxRow = sheetSize(dm).MaxRow;
    if (!enterableCell(col, row, maxRow))
        return cellOutsideSheetMessage(col, row, lastEnterableRow(maxRow));
    return Status::success();
}

Message eraseTableQuestion()
{
    Message m = Message::warning(QStringLiteral("(Suggestion:  Backup your data first.)\r\r"
                                                "Are you sure you want to DELETE all your data?"));
    m.buttons = Btn::OK | Btn::Cancel;
    m.defaultButton = Btn::Cancel;  // Enter keeps the data
    return m;
}

Message blankQuickReportMessage()
{
    return Message::warning(QStringLiteral("No data on blank entry."));
}

Message noEntryAtMessage(const QString& shortName)
{
    return Message::error(QStringLiteral("No Master List entry is named %1.").arg(shortName));
}

Message outsideSheetWarning(const std::vector<MLOutsideEntry>& entries)
{
    QStringList lines;
    for (const MLOutsideEntry& e : entries)
        lines << QStringLiteral("%1 (column %2, row %3)").arg(e.ShortName.trimmed()).arg(e.ColNum + 1).arg(e.RowNum);
    return Message::warning(
        QStringLiteral("These Master List entries are stored outside the sheet (columns 1 to %1, rows 1 to %2) "
                       "and are not shown:\r")
            .arg(kColumnCount)
            .arg(kMaxRowNum) +
        lines.join(QLatin1Char('\r')) +
        QStringLiteral("\r\rDelete them in Edit Table Entries, or move each to a blank cell with "
                       "orvane-cli masterlist move NAME --col C --row R."));
}

Status eraseAllData(ORVDataModule& dm, const QString& templateDir, const QString& configPath,
                    const QString& fmtDate, ConfigRecord& config)
{
    const QString dataPath = dm.dataPath();
    // Nothing is copied while a table cannot be closed.
    if (const Status closed = dm.SetTablesActive(false); !closed)
        return closed;
    dm.closeDatabase();
    const Status copied = store::copyAllTemplates(dataPath, templateDir);
    // The database is reopened whatever the copy gave, so a failed copy leaves the old tables in
    // use. A copy failure is reported before an open failure.
    Status opened = dm.openDatabase();
    if (opened.ok())
        opened = dm.SetTablesActive(true);
    if (!copied.ok())
        return copied;
    if (!opened.ok())
        return opened;
    dm.touchAll();
    if (Status st = WriteDefaultConfig(configPath, today(), fmtDate); !st.ok())
        return st;
    ConfigLoad loaded = ReadConfig(configPath, fmtDate);
    // config takes the record read back even when a warning comes with it; the warning is then the
    // result.
    config = loaded.record;
    if (loaded.warning)
        return *loaded.warning;
    return Status::success();
}

}  // namespace orv::grid
