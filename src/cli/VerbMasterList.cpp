// orvane-cli masterlist: the Master List as the main window's sheet places it, and
// moving an entry to another cell by the sheet's drag-and-drop rule.
#include "cli/OpenData.h"

#include "core/config/Session.h"
#include "core/masterlist/Grid.h"
#include "core/masterlist/MasterListService.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <optional>

namespace orv::cli {

namespace {

// Shuts the session down first, then returns `rc` when there is no error. With an error, `rc` is
// ignored and `fail`'s own result is returned.
int finish(Context& ctx, int rc, const QString& error = QString())
{
    session::shutdown();
    return error.isEmpty() ? rc : fail(ctx, error);
}

// Lists every entry through `TableWriter` in the order `forEachMasterListEntry` yields them, then
// warns about entries stored outside the sheet.
int runList(Context& ctx)
{
    if (!ctx.args.isEmpty())
        return fail(ctx, QStringLiteral("usage: masterlist [--tsv]"));
    if (int rc = openData(ctx))
        return rc;
    // One flag per header; `true` marks the numeric columns: MLID, Col, Row and the four
    // moving-average lengths.
    TableWriter table(ctx,
                      {QStringLiteral("MLID"), QStringLiteral("Col"), QStringLiteral("Row"), QStringLiteral("ShortName"),
                       QStringLiteral("LongName"), QStringLiteral("Type"), QStringLiteral("Ticker"),
                       QStringLiteral("ICDINumber"), QStringLiteral("CUSIP"), QStringLiteral("MovAveDaily1"),
                       QStringLiteral("MovAveDaily2"), QStringLiteral("MovAveWeekly1"), QStringLiteral("MovAveWeekly2")},
                      {true, true, true, false, false, false, false, false, false, true, true, true, true});
    const Status read = store::forEachMasterListEntry(*session::dataModule(), [&](const MasterListRec& r) {
        // `ColNum` is stored from 0, so 1 is added; for example, `ColNum` 0 prints as column 1,
        // while `RowNum` prints as stored.
        table.row({QString::number(r.MLID), QString::number(r.ColNum + 1), QString::number(r.RowNum), r.ShortName,
                   r.LongName, r.Type, r.Ticker, r.ICDINumber, r.CUSIP, QString::number(r.MovAveDaily1),
                   QString::number(r.MovAveDaily2), QString::number(r.MovAveWeekly1), QString::number(r.MovAveWeekly2)});
    });
    // The table is finished before the read status is checked, so rows already written are closed
    // off even when reading stopped partway.
    const bool printed = table.finish();
    if (!read)
        return finish(ctx, 1, read.message().text);
    // Entries stored outside the sheet are listed above with their stored cell;
    // the window does not show them.
    const MLGridSize size = sheetSize(*session::dataModule());
    if (!size.outside.empty())
        fail(ctx, grid::outsideSheetWarning(size.outside).text);
    return finish(ctx, printed ? 0 : 1);
}

// Trims the text before converting it. `*value` is written even when parsing fails, which leaves 0
// there.
bool parseInt(const QString& text, int* value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

// Arguments are read by hand: `--col` and `--row` each take the next word, and the first bare word
// is the name. A second bare word or any other option gives the usage message.
int runMove(Context& ctx)
{
    const QString usage = QStringLiteral("usage: masterlist move NAME --col C --row R");
    QString name, colText, rowText;
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString& a = ctx.args[i];
        QString* target = nullptr;
        if (a == QLatin1String("--col"))
            target = &colText;
        else if (a == QLatin1String("--row"))
            target = &rowText;
        else if (!a.startsWith(QLatin1String("--")) && name.isEmpty()) {
            name = a;
            continue;
        } else
            return fail(ctx, usage);
        // An option as the last word has no value and is refused.
        if (i + 1 >= ctx.args.size())
            return fail(ctx, usage);
        *target = ctx.args[++i];
    }
    int col = 0, row = 0;
    // The name, column and row are all required; whether the cell is in range is left to
    // `moveEntry`.
    if (name.trimmed().isEmpty() || !parseInt(colText, &col) || !parseInt(rowText, &row))
        return fail(ctx, usage);
    if (int rc = openData(ctx))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    const QString wanted = name.trimmed();
    const std::optional<MasterListRec> found = entryNamed(dm, wanted);
    if (!found)
        return finish(ctx, 1, grid::noEntryAtMessage(wanted).text);
    // The grid numbers columns from 1; ColNum counts from 0.
    Result<masterlist::MoveResult> moved = masterlist::moveEntry(dm, found->ColNum, found->RowNum, col - 1, row);
    if (!moved.ok())
        return finish(ctx, 1, moved.message().text);
    // Moving onto the entry's own cell changes nothing and still exits 0.
    if (!moved.value().changed) {
        ctx.out << found->ShortName << " is already at column " << col << ", row " << row << '\n';
        return finish(ctx, 0);
    }
    // `found` still holds the pre-move record, so its `ColNum`/`RowNum` name the cell the
    // displaced entry took. For example, moving from column 2, row 3 onto an occupied cell reports
    // the other entry now at column 2, row 3.
    if (moved.value().swapped) {
        ctx.out << "Moved " << found->ShortName << " to column " << col << ", row " << row << "; the entry there "
                << "moved to column " << found->ColNum + 1 << ", row " << found->RowNum << '\n';
    } else {
        ctx.out << "Moved " << found->ShortName << " to column " << col << ", row " << row << '\n';
    }
    return finish(ctx, 0);
}

}  // namespace

ORV_CLI_VERB("masterlist", "masterlist [--tsv]",
             "every Master List entry with its cell (column 1 is the first column), names, codes and "
             "moving-average lengths, in grid order",
             runList);
ORV_CLI_VERB("masterlist move", "masterlist move NAME --col C --row R",
             "move an entry to another cell, swapping with the entry there", runMove);

}  // namespace orv::cli
