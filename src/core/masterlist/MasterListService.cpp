// The Master List write service.
#include "core/masterlist/MasterListService.h"

#include "core/base/DbMessages.h"
#include "core/masterlist/AllocAssignments.h"
#include "core/masterlist/EntryRules.h"
#include "core/masterlist/Grid.h"
#include "core/store/DataModule.h"

#include <optional>

namespace orv::masterlist {

using store::TableId;

namespace {

// Field names shared by the queries and field maps below.
const QString kMLID = QStringLiteral("MLID");
const QString kRowNum = QStringLiteral("RowNum");
const QString kColNum = QStringLiteral("ColNum");
const QString kShortName = QStringLiteral("ShortName");

QString table(TableId id) { return ORVDataModule::qualified(id); }

// The first row id a query gives, none, or the read error.
Result<std::optional<qint64>> firstRowid(Query& q)
{
    // Only the first row is read, from column 0. That column holds an MLID in entryAt, so the
    // helper serves any single-id query. No row with no failure gives an empty optional, not an
    // error.
    if (q.next())
        return std::optional<qint64>(q.int64(0));
    if (q.failed())
        return databaseError(q.error());
    return std::optional<qint64>();
}

Result<std::optional<qint64>> valueRow(ORVDataModule& dm, int mlID, int allocID)
{
    // Ordering by rowid means that when duplicate rows exist for one MLID and AllocID, the oldest
    // is the one read and written.
    Query q = dm.query(QStringLiteral("SELECT rowid FROM %1 WHERE MLID = ? AND AllocID = ? ORDER BY rowid")
                           .arg(table(TableId::AssetAllocValues)));
    q.bind(1, mlID).bind(2, allocID);
    return firstRowid(q);
}

Result<std::optional<qint64>> hdrRow(ORVDataModule& dm, int allocID)
{
    Query q = dm.query(
        QStringLiteral("SELECT rowid FROM %1 WHERE AllocID = ? ORDER BY rowid").arg(table(TableId::AssetAllocHdrs)));
    q.bind(1, allocID);
    return firstRowid(q);
}

// An allocation row of the issue with all ten percentages 0.
QVariantMap zeroValues(int mlID, int allocID)
{
    // Example: with kAllocSubs sub-categories this map holds MLID, AllocID and kAllocSubs
    // percentage fields, each 0.0.
    QVariantMap fields{{kMLID, mlID}, {QStringLiteral("AllocID"), allocID}};
    for (int s = 1; s <= kAllocSubs; ++s)
        fields.insert(pctField(s), 0.0);
    return fields;
}

// MLID of the entry at a cell, none, or the read error.
Result<std::optional<qint64>> entryAt(ORVDataModule& dm, int col, int row)
{
    // If several entries share a cell, the lowest MLID is returned. A returned MLID of 0 is read
    // by callers as a blank cell.
    Query q = dm.query(QStringLiteral("SELECT MLID FROM %1 WHERE ColNum = ? AND RowNum = ? ORDER BY MLID LIMIT 1")
                           .arg(table(TableId::MasterList)));
    q.bind(1, col).bind(2, row);
    return firstRowid(q);
}

Status placeAt(ORVDataModule& dm, qint64 mlID, int col, int row)
{
    // The issue is noted before the update, whether or not the update succeeds.
    dm.noteIssue(int(mlID));
    return store::updateRow(dm, TableId::MasterList, mlID, {{kColNum, col}, {kRowNum, row}});
}

// The sheet's cells follow a committed change of an entry's name or cell, so the
// name checks of the next edit see it even before the sheet is loaded again.
void showOnSheet(TMLDisplayArray& display, const MasterListRec& before, const MasterListRec& after)
{
    // The old cell is cleared first. When the cell is unchanged, the second branch fills it again,
    // so a rename alone keeps the cell. The name is cut to the 16 characters a cell shows.
    if (display.contains(before.RowNum, before.ColNum))
        display.at(before.RowNum, before.ColNum).shortName.clear();
    if (display.contains(after.RowNum, after.ColNum)) {
        TMLDisplayCell& cell = display.at(after.RowNum, after.ColNum);
        cell.shortName = after.ShortName.left(kShortNameLen);
        cell.selected = after.Selected;
    }
}

// Runs body in a transaction of its own and commits when it succeeds.
template <typename T, typename Fn>
Result<T> inTransaction(ORVDataModule& dm, Fn&& body)
{
    Transaction tx(dm);
    // The body never runs when no transaction could be started.
    if (!tx.started())
        return transactionNotStarted();
    Result<T> r = body();
    // A failed body returns without calling commit.
    if (!r)
        return r;
    // A commit failure replaces the body's result with its message.
    if (const Status st = tx.commit(); !st)
        return st.message();
    return r;
}

template <typename Fn>
Status inTransaction(ORVDataModule& dm, Fn&& body)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    if (const Status st = body(); !st)
        return st;
    return tx.commit();
}

}  // namespace

// ---------------------------------------------------------------- entries

Result<int> addEntry(ORVDataModule& dm, const MasterListRec& prepared)
{
    // The cell is checked against the sheet, then for an occupant, before anything is written. A
    // taken cell gives the blank-cell refusal.
    if (const Status st = grid::checkEnteredCell(dm, prepared.ColNum, prepared.RowNum); !st)
        return st.message();
    const auto occupant = entryAt(dm, prepared.ColNum, prepared.RowNum);
    if (!occupant)
        return occupant.message();
    if (occupant.value())
        return blankCellMessage();
    return inTransaction<int>(dm, [&]() -> Result<int> {
        MasterListRec r = prepared;
        // The prepared record's id is not carried into the insert; the id used afterwards is the
        // one insertRow returns.
        r.MLID = 0;
        const Result<qint64> id = store::insertRow(dm, TableId::MasterList, store::toFields(r));
        if (!id)
            return id.message();
        dm.noteIssue(int(id.value()));
        // The allocation rows are made inside the same outer transaction, so a failure there
        // returns before the entry is committed.
        if (const Status st = createAllocationRows(dm, int(id.value())); !st)
            return st.message();
        return int(id.value());
    });
}

QVariant entryFieldValue(const QString& field, const QVariant& value)
{
    // Only the first five characters are kept; for example, an eight-character typed text keeps
    // its first five.
    if (field == QLatin1String("ICDINumber"))
        return value.toString().left(kICDILen);  // the field holds five characters
    if (field.startsWith(QLatin1String("MovAve")))
        return qBound(kMovAveMin, value.toInt(), kMovAveMax);
    return value;
}

EntryCheck editEntry(ORVDataModule& dm, int mlID, const QVariantMap& changes)
{
    const std::optional<MasterListRec> before = store::masterListEntry(dm, mlID);
    if (!before)
        return {Message::error(QStringLiteral("There is no Master List entry %1.").arg(mlID)), {}};
    // An existing entry with no changes succeeds without writing.
    if (changes.isEmpty())
        return {};
    MLEditMemo memo;
    memo.RowNum = before->RowNum;
    memo.ColNum = before->ColNum;
    memo.oldType = before->Type.trimmed();
    // The first four characters of the old trimmed name go to the rule check, which is the length
    // of "[Pf]".
    memo.oldPrefix = before->ShortName.trimmed().left(4);

    // after is the stored record overlaid with the changes, so the checks see the entry as it
    // would be. The Q_ASSERT on unknown keys acts only in debug builds.
    QVariantMap after = store::toFields(*before);
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        Q_ASSERT_X(after.contains(it.key()) || it.key() == kMLID, "masterlist::editEntry", qPrintable(it.key()));
        after.insert(it.key(), it.value());
    }
    const qint64 newRow = after.value(kRowNum).toLongLong();
    const qint64 newCol = after.value(kColNum).toLongLong();
    // A cell refusal is tied to ColNum when the column changed, else to RowNum.
    const QString cellField = newCol != memo.ColNum ? kColNum : kRowNum;
    if (const Status cell = checkMasterListCell(memo, newRow, newCol, dm.MLDisplay); !cell)
        return {cell, cellField};
    // The occupant check runs only when the cell changes, so the entry's own cell never counts as
    // taken.
    if (newRow != memo.RowNum || newCol != memo.ColNum) {
        // Two entries in one cell would hide one of them.
        const auto occupant = entryAt(dm, int(newCol), int(newRow));
        if (!occupant)
            return {occupant.message(), cellField};
        if (occupant.value())
            return {blankCellMessage(), cellField};
    }
    QString ruleField;
    if (const Status post = checkMasterListPost(memo, after.value(QStringLiteral("Type")).toString(),
                                                after.value(kShortName).toString(), dm.MLDisplay, &ruleField);
        !post)
        return {post, ruleField};

    const Status stored = inTransaction(dm, [&] {
        dm.noteIssue(mlID);
        // Only the changed fields are written, not the whole merged record.
        return store::updateRow(dm, TableId::MasterList, mlID, changes);
    });
    if (!stored) {
        // The store names the field it refused ("Field 'Ticker' ...").
        QString field;
        // The first changed key whose quoted name appears in the refusal text wins. Keys are tried
        // in QVariantMap order, which is alphabetical.
        for (auto it = changes.begin(); it != changes.end() && field.isEmpty(); ++it)
            if (stored.message().text.contains(QLatin1Char('\'') + it.key() + QLatin1Char('\'')))
                field = it.key();
        return {stored, field};
    }
    // The record is read back so the sheet shows exactly what was stored.
    if (const std::optional<MasterListRec> now = store::masterListEntry(dm, mlID))
        showOnSheet(dm.MLDisplay, *before, *now);
    return {};
}

Result<MoveResult> moveEntry(ORVDataModule& dm, int srcCol, int srcRow, int dstCol, int dstRow)
{
    const auto sourceAt = entryAt(dm, srcCol, srcRow);
    if (!sourceAt)
        return sourceAt.message();
    // A blank source cell reads as MLID 0.
    const qint64 source = sourceAt.value().value_or(0);
    // A blank source is a cell of the sheet too (its entry comes from the target).
    if (!source)
        if (Status st = grid::checkEnteredCell(dm, srcCol, srcRow); !st.ok())
            return st.message();
    if (Status st = grid::checkEnteredCell(dm, dstCol, dstRow); !st.ok())
        return st.message();
    MoveResult r;
    // Same source and target give an unchanged result.
    if (srcCol == dstCol && srcRow == dstRow)
        return r;
    const auto targetAt = entryAt(dm, dstCol, dstRow);
    if (!targetAt)
        return targetAt.message();
    const qint64 target = targetAt.value().value_or(0);
    if (!source && !target)
        return r;
    // An entry stored outside the sheet comes in only to a blank cell: a swap
    // would send the other entry out.
    if (source && target && !grid::isDataCell(srcCol, srcRow))
        return Message::error(QStringLiteral("The entry at column %1, row %2 lies outside the sheet and can only be "
                                             "moved to a blank cell.\r\rChoose a blank cell.")
                                  .arg(qint64(srcCol) + 1)  // a stored column may be INT_MAX
                                  .arg(srcRow));

    return inTransaction<MoveResult>(dm, [&]() -> Result<MoveResult> {
        Status st;
        // Example: A at (2,3) and B at (5,1) gives A to (0,0), then B to (2,3), then A to (5,1).
        // Row 0 is never a data cell, so parking there collides with no entry on the sheet.
        if (source && target) {
            // The source waits in the unused cell 0/0 while the target takes its place.
            st = placeAt(dm, source, 0, 0);
            if (st.ok())
                st = placeAt(dm, target, srcCol, srcRow);
            if (st.ok())
                st = placeAt(dm, source, dstCol, dstRow);
            r.swapped = true;
        } else if (source) {
            st = placeAt(dm, source, dstCol, dstRow);
        } else {
            st = placeAt(dm, target, srcCol, srcRow);
        }
        if (!st.ok())
            return st.message();
        r.changed = true;
        return r;
    });
}

Status removeEntry(ORVDataModule& dm, int mlID)
{
    if (!store::masterListEntry(dm, mlID))
        return Message::error(QStringLiteral("There is no Master List entry %1.").arg(mlID));
    return inTransaction(dm, [&]() -> Status {
        dm.noteIssue(mlID);
        // The entry row goes first, then its allocation rows; each table is touched only after its
        // DELETE succeeds.
        for (const TableId t : {TableId::MasterList, TableId::AssetAllocValues}) {
            if (const Status st = dm.exec(QStringLiteral("DELETE FROM %1 WHERE MLID = ?").arg(table(t)), {mlID}); !st)
                return st;
            dm.touch(t);
        }
        return Status::success();
    });
}

// ---------------------------------------------------------------- allocation

Status createAllocationRows(ORVDataModule& dm, int mlID)
{
    return inTransaction(dm, [&]() -> Status {
        dm.noteIssue(mlID);
        // Each of the kAllocCategories categories ends with one row of zeros. An existing row is
        // reset, so calling this again wipes the issue's percentages.
        for (int allocID = 1; allocID <= kAllocCategories; ++allocID) {
            const auto row = valueRow(dm, mlID, allocID);
            if (!row)
                return row.message();
            const QVariantMap fields = zeroValues(mlID, allocID);
            if (row.value()) {
                if (const Status st = store::updateRow(dm, TableId::AssetAllocValues, *row.value(), fields); !st)
                    return st;
            } else if (const auto id = store::insertRow(dm, TableId::AssetAllocValues, fields); !id) {
                return id.message();
            }
        }
        return Status::success();
    });
}

// Only missing category headers are added, titled "Category n" with "Sub-category s" names.
// Existing headers are left untouched.
Status ensureAllocHdrs(ORVDataModule& dm)
{
    return inTransaction(dm, [&]() -> Status {
        for (int allocID = 1; allocID <= kAllocCategories; ++allocID) {
            const auto row = hdrRow(dm, allocID);
            if (!row)
                return row.message();
            if (row.value())
                continue;
            QVariantMap fields{{QStringLiteral("AllocID"), allocID},
                               {QStringLiteral("Title"), QStringLiteral("Category %1").arg(allocID)}};
            for (int s = 1; s <= kAllocSubs; ++s)
                fields.insert(subField(s), QStringLiteral("Sub-category %1").arg(s));
            if (const auto id = store::insertRow(dm, TableId::AssetAllocHdrs, fields); !id)
                return id.message();
        }
        return Status::success();
    });
}

namespace {

// The header row must already exist; nothing is inserted here. The text written, as cut by the
// caller, is returned.
Result<QString> setHdrField(ORVDataModule& dm, int allocID, const QString& field, const QString& text)
{
    const auto row = hdrRow(dm, allocID);
    if (!row)
        return row.message();
    if (!row.value())
        return Message::error(QStringLiteral("There is no allocation category %1.").arg(allocID));
    return inTransaction<QString>(dm, [&]() -> Result<QString> {
        if (const Status st = store::updateRow(dm, TableId::AssetAllocHdrs, *row.value(), {{field, text}}); !st)
            return st.message();
        return text;
    });
}

}  // namespace

Result<QString> setAllocTitle(ORVDataModule& dm, int allocID, const QString& text)
{
    return setHdrField(dm, allocID, QStringLiteral("Title"), text.left(kAllocTitleLen));
}

Result<QString> setAllocSubTitle(ORVDataModule& dm, int allocID, int sub, const QString& text)
{
    // Sub-categories are 1..kAllocSubs; others are refused before any read.
    if (sub < 1 || sub > kAllocSubs)
        return Message::error(QStringLiteral("There is no sub-category %1.").arg(sub));
    return setHdrField(dm, allocID, subField(sub), text.left(kAllocSubLen));
}

Status setAllocPercent(ORVDataModule& dm, int mlID, int allocID, int sub, double value)
{
    if (sub < 1 || sub > kAllocSubs || allocID < 1 || allocID > kAllocCategories)
        return Message::error(QStringLiteral("There is no allocation category %1, sub-category %2.").arg(allocID).arg(sub));
    // Every comparison with NaN is false, so a NaN fails this check.
    if (!(value >= kAllocPctMin && value <= kAllocPctMax))  // also refuses NaN
        return allocPercentRangeMessage();
    // The stored value is what allocPercent makes of the input, not the input itself.
    const double pct = allocPercent(value);
    return inTransaction(dm, [&]() -> Status {
        dm.noteIssue(mlID);
        auto row = valueRow(dm, mlID, allocID);
        if (!row)
            return row.message();
        if (!row.value()) {
            // A category row the issue lacks: made with all percentages 0, the
            // issue's other rows left as they are.
            const auto id = store::insertRow(dm, TableId::AssetAllocValues, zeroValues(mlID, allocID));
            if (!id)
                return id.message();
            row = std::optional<qint64>(id.value());
        }
        return store::updateRow(dm, TableId::AssetAllocValues, *row.value(), {{pctField(sub), pct}});
    });
}

// ---------------------------------------------------------------- headings

Status ensureHeadingRows(ORVDataModule& dm)
{
    // Only ColNum values from count + 1 to 100 are checked. Example: 97 stored rows means 98, 99
    // and 100 are each inserted as "Column n" unless a row for that number exists. A count of 100
    // or more writes nothing.
    const QString hdrs = table(TableId::MasterListColHdrs);
    int rows = 0;
    {
        Query count = dm.query(QStringLiteral("SELECT count(*) FROM %1").arg(hdrs));
        rows = count.next() ? int(count.int64(0)) : 0;
        if (count.failed())
            return databaseError(count.error());
    }
    if (rows >= kHeadingCount)
        return Status::success();
    return inTransaction(dm, [&]() -> Status {
        for (int n = rows + 1; n <= kHeadingCount; ++n) {
            Query has = dm.query(QStringLiteral("SELECT rowid FROM %1 WHERE ColNum = ?").arg(hdrs));
            has.bind(1, n);
            const auto present = firstRowid(has);
            if (!present)
                return present.message();
            if (present.value())
                continue;
            const Result<qint64> ins = store::insertRow(dm, TableId::MasterListColHdrs,
                                                        store::toFields(ColHdrRec{n, QStringLiteral("Column %1").arg(n)}));
            if (!ins)
                return ins.message();
        }
        return Status::success();
    });
}

Status setColumnHeading(ORVDataModule& dm, int colNum, const QString& text)
{
    // Headings are numbered 1..100, one above the 0-based grid column; the text is cut to 16
    // characters.
    if (colNum < 1 || colNum > kHeadingCount)
        return Message::error(QStringLiteral("There is no column %1.").arg(colNum));
    const QString heading = text.left(kHeadingLen);
    const auto row = [&] {
        Query q = dm.query(
            QStringLiteral("SELECT rowid FROM %1 WHERE ColNum = ? ORDER BY rowid").arg(table(TableId::MasterListColHdrs)));
        q.bind(1, colNum);
        return firstRowid(q);
    }();
    if (!row)
        return row.message();
    return inTransaction(dm, [&]() -> Status {
        // The oldest row for the column is updated; if none exists, one is inserted.
        if (row.value())
            return store::updateRow(dm, TableId::MasterListColHdrs, *row.value(), {{QStringLiteral("Heading"), heading}});
        const Result<qint64> id = store::insertRow(dm, TableId::MasterListColHdrs, store::toFields(ColHdrRec{colNum, heading}));
        return id ? Status::success() : Status(id.message());
    });
}

// ---------------------------------------------------------------- selection marks

namespace {

// Runs one UPDATE of the Selected flags; returns the number of rows it matched.
Result<int> markSelected(ORVDataModule& dm, const QString& where, const QVariantList& binds)
{
    // where is appended after the Selected placeholder, so the Selected value is always the first
    // bind and the WHERE values follow it.
    const Status st = dm.exec(QStringLiteral("UPDATE %1 SET Selected = ?%2").arg(table(TableId::MasterList), where), binds);
    if (!st)
        return st.message();
    dm.touch(TableId::MasterList);
    // The count is taken right after the UPDATE, so it reflects that statement.
    return dm.changes();
}

}  // namespace

Status setAllSelected(ORVDataModule& dm, bool selected)
{
    return inTransaction(dm, [&]() -> Status {
        dm.noteAllIssues();
        // An empty WHERE sets the flag on every entry.
        const Result<int> n = markSelected(dm, QString(), {selected ? 1 : 0});
        return n ? Status::success() : Status(n.message());
    });
}

Status setMovAveLengths(ORVDataModule& dm, int mlID, const std::array<int, 4>& lengths, bool allDaily,
                        bool allWeekly)
{
    // All four lengths are checked before any write, so one bad length changes nothing.
    for (int n : lengths)
        if (n < 1 || n > 999)
            return Message::error(QStringLiteral("A moving average length is from 1 to 999."));
    return inTransaction(dm, [&]() -> Status {
        dm.noteAllIssues();
        const QVariantMap own{{QStringLiteral("MovAveDaily1"), lengths[0]},
                              {QStringLiteral("MovAveDaily2"), lengths[1]},
                              {QStringLiteral("MovAveWeekly1"), lengths[2]},
                              {QStringLiteral("MovAveWeekly2"), lengths[3]}};
        if (const Status st = store::updateRow(dm, TableId::MasterList, mlID, own); !st)
            return st;
        const std::pair<bool, const char*> everyEntry[] = {{allDaily, "MovAveDaily1 = ?, MovAveDaily2 = ?"},
                                                           {allWeekly, "MovAveWeekly1 = ?, MovAveWeekly2 = ?"}};
        // Pair i writes lengths 2i and 2i+1: i 0 gives the daily pair from lengths 0 and 1, i 1
        // the weekly pair from lengths 2 and 3. Each chosen pair is set on every entry.
        for (std::size_t i = 0; i < 2; ++i) {
            if (!everyEntry[i].first)
                continue;
            const Status st =
                dm.exec(QStringLiteral("UPDATE %1 SET %2").arg(table(TableId::MasterList), everyEntry[i].second),
                        {lengths[2 * i], lengths[2 * i + 1]});
            if (!st)
                return st;
        }
        dm.touch(TableId::MasterList);
        return Status::success();
    });
}

Status setSelected(ORVDataModule& dm, int mlID, bool selected)
{
    return inTransaction(dm, [&]() -> Status {
        dm.noteIssue(mlID);
        const Result<int> n = markSelected(dm, QStringLiteral(" WHERE MLID = ?"), {selected ? 1 : 0, mlID});
        return n ? Status::success() : Status(n.message());
    });
}

Result<int> selectColumn(ORVDataModule& dm, int col)
{
    // The entries of the column are named in the notification.
    std::vector<int> ids;
    {
        // The column's ids are read before the transaction so each issue can be noted. col is
        // compared with ColNum as given.
        Query q = dm.query(QStringLiteral("SELECT MLID FROM %1 WHERE ColNum = ?").arg(table(TableId::MasterList)));
        q.bind(1, col);
        while (q.next())
            ids.push_back(int(q.int64(0)));
        if (q.failed())
            return databaseError(q.error());
    }
    return inTransaction<int>(dm, [&]() -> Result<int> {
        for (int id : ids)
            dm.noteIssue(id);
        // Entries are only marked selected here, never cleared; the result is the number of rows
        // matched.
        return markSelected(dm, QStringLiteral(" WHERE ColNum = ?"), {1, col});
    });
}

Result<int> selectEntries(ORVDataModule& dm, const std::vector<int>& mlIDs)
{
    return inTransaction<int>(dm, [&]() -> Result<int> {
        int n = 0;
        for (int id : mlIDs) {
            // Ids that match no entry are neither noted nor counted; a failed UPDATE ends the
            // whole selection.
            const Result<int> one = markSelected(dm, QStringLiteral(" WHERE MLID = ?"), {1, id});
            if (!one)
                return one.message();
            if (one.value() > 0) {
                dm.noteIssue(id);
                ++n;
            }
        }
        return n;
    });
}

}  // namespace orv::masterlist
