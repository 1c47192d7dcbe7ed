/*
 * Writes the Transactions table and keeps TransxSummary in step with it. Each public operation
 * opens a Transaction guard and writes or deletes rows through small helpers. It collects the
 * (PfID, MLID) holdings it touched in a std::set and recomputes each once through
 * UpdateHoldingsSummary before committing. Rows to insert or change pass checkTransaction first,
 * which also rewrites them into their stored form. LastTxBookmark is written only after a
 * successful commit.
 */
#include "core/portfolios/Ledger.h"

#include "core/base/DbMessages.h"
#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/base/Progress.h"
#include "core/distributions/Distributions.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/portfolios/TxRules.h"
#include "core/store/DataModule.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <set>
#include <utility>

namespace orv::ledger {

using store::TableId;

namespace {

using Holding = std::pair<int, int>;  // PfID, MLID

QString txTable() { return ORVDataModule::qualified(TableId::Transactions); }
QString sumTable() { return ORVDataModule::qualified(TableId::TransxSummary); }

// The list follows the column order of the INSERT in insertChecked and of the SET clause in
// changeTransaction, which appends Sequence for its WHERE. An absent SharePrice and an empty
// Comment become NULL, and Date is bound as a double.
QVariantList valuesOf(const TransactionRec& r)
{
    return {r.PfID,       r.MLID,     double(r.Date), r.BuySell, r.Shares, r.Amount,
            r.SharePrice ? QVariant(*r.SharePrice) : QVariant(),   r.Commission, r.Fee1, r.Fee2,
            r.Type,       r.Comment.isEmpty() ? QVariant() : QVariant(r.Comment)};
}

// Written directly rather than through the generic writer: the usual type is
// stored as empty text, which the generic writer would take for a missing
// required field.
Result<qint64> insertChecked(ORVDataModule& dm, const TransactionRec& r)
{
    const Status st = dm.exec(QStringLiteral("INSERT INTO %1 (PfID, MLID, Date, BuySell, Shares, Amount, SharePrice, "
                                             "Commission, Fee1, Fee2, Type, Comment) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                  .arg(txTable()),
                              valuesOf(r));
    if (!st)
        return st.message();
    const qint64 seq = dm.lastInsertRowId();
    dm.touch(TableId::Transactions);
    return seq;
}

// Recomputes each holding once, in a stable order.
Status summarize(ORVDataModule& dm, const std::set<Holding>& holdings)
{
    // The set orders pairs by PfID then MLID and holds each pair once, so a holding named twice is
    // recomputed once; the first failure stops the loop.
    for (const auto& [pf, ml] : holdings)
        if (const Status st = UpdateHoldingsSummary(dm, pf, ml); !st)
            return st;
    return Status::success();
}

// Rows of a query of (Sequence, PfID, MLID, Type).
struct TxKey {
    qint64 seq = 0;
    int pfID = 0, mlID = 0;
    QString type;
};

Result<std::vector<TxKey>> keysOf(ORVDataModule& dm, const QString& where, const QVariantList& binds,
                                  const QString& order)
{
    // where must be empty or start with a blank, as in " WHERE MLID = ?"; its placeholders are
    // filled from binds in order.
    Query q = dm.query(QStringLiteral("SELECT Sequence, PfID, MLID, Type FROM %1%2 ORDER BY %3").arg(txTable(), where, order));
    q.bindAll(binds);
    std::vector<TxKey> out;
    while (q.next())
        out.push_back({q.int64(0), int(q.int64(1)), int(q.int64(2)), q.text(3).trimmed()});
    if (q.failed())
        return databaseError(q.error());
    return out;
}

Status deleteOne(ORVDataModule& dm, qint64 sequence)
{
    const Status st = dm.exec(QStringLiteral("DELETE FROM %1 WHERE Sequence = ?").arg(txTable()), {sequence});
    if (st)
        dm.touch(TableId::Transactions);
    return st;
}

QString portfolioName(ORVDataModule& dm, int pfID)
{
    const auto pf = store::portfolio(dm, pfID);
    return pf ? pf->ShortName : QString();
}

}  // namespace

// Adds new transactions (their Sequences ignored), all or none, and recomputes
// each touched holding once; LastTxBookmark ends on the last one.
static Result<std::vector<qint64>> addRows(ORVDataModule& dm, std::vector<TransactionRec> rows)
{
    // An empty batch returns no Sequences without opening a transaction, so LastTxBookmark keeps
    // its value and seqs.back() is never reached on an empty vector.
    if (rows.empty())
        return std::vector<qint64>();
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();
    std::vector<qint64> seqs;
    std::set<Holding> touched;
    for (TransactionRec& one : rows) {
        // Zeroing Sequence makes each row a new insert whatever the caller passed.
        // checkTransaction then normalises BuySell and Type in place, so the stored form is what
        // gets written.
        one.Sequence = 0;
        if (const Status st = checkTransaction(dm, one); !st)
            return st.message();
        const auto seq = insertChecked(dm, one);
        if (!seq)
            return seq.message();
        seqs.push_back(*seq);
        touched.insert({one.PfID, one.MLID});
    }
    // Holdings are recomputed after all inserts, so a batch of five rows into one holding
    // recomputes it once.
    if (const Status st = summarize(dm, touched); !st)
        return st.message();
    if (const Status st = guard.commit(); !st)
        return st.message();
    dm.LastTxBookmark = seqs.back();
    return seqs;
}

Status checkTransaction(ORVDataModule& dm, TransactionRec& r)
{
    if (!dm.isOpen())
        return Message::error(QStringLiteral("The tables are not open."));
    if (!store::portfolio(dm, r.PfID))
        return Message::error(QStringLiteral("Portfolio %1 not found.").arg(r.PfID));
    const auto ml = store::masterListEntry(dm, r.MLID);
    if (!ml)
        return Message::error(QStringLiteral("Security %1 not found in the Master List.").arg(r.MLID));
    if (issueTypeOf(ml->Type) == IssueType::Linear)
        return Message::error(QStringLiteral("No transactions allowed for Linear Type."));
    // The parsed side replaces r.BuySell, so the spelling written is the normalised one.
    const auto side = tx::parseBuySell(r.BuySell);
    if (!side)
        return Message::error(QStringLiteral("Buy/Sell must be \"Buy\" or \"Sell\"."));
    r.BuySell = *side;
    if (r.Date == kNoDay)
        return Message::error(QStringLiteral("The date must not be blank."));
    // An empty stored type is accepted without further checks; any other type is run through
    // parseShownType, refused when it does not parse and replaced by its result.
    r.Type = tx::storedType(r.Type);
    if (!r.Type.isEmpty()) {
        const auto type = tx::parseShownType(r.Type);
        if (!type)
            return Message::error(QStringLiteral("Type must be Usual, Income or CapGain."));
        r.Type = *type;
    }
    // The limit counts QString UTF-16 code units, so a character outside the Basic Multilingual
    // Plane counts as two.
    if (r.Comment.size() > 40)
        return Message::error(QStringLiteral("Comment can hold at most 40 characters."));
    return Status::success();
}

Result<qint64> addTransaction(ORVDataModule& dm, TransactionRec r)
{
    auto seqs = addToPortfolios(dm, r, {r.PfID});
    if (!seqs)
        return seqs.message();
    return seqs->front();
}

Result<std::vector<qint64>> addToPortfolios(ORVDataModule& dm, const TransactionRec& r, const std::vector<int>& pfIDs)
{
    std::vector<TransactionRec> rows;
    // One copy of r is made per entry of pfIDs, in that order; a repeated PfID yields two
    // identical transactions, and an empty pfIDs writes nothing.
    for (int pfID : pfIDs) {
        rows.push_back(r);
        rows.back().PfID = pfID;
    }
    return addRows(dm, std::move(rows));
}

Status changeTransaction(ORVDataModule& dm, TransactionRec r)
{
    const auto old = tx::transaction(dm, r.Sequence);
    if (!old)
        return Message::error(QStringLiteral("Transaction %1 not found.").arg(r.Sequence));
    // The check runs before the transaction opens and may rewrite r into its stored form before
    // the UPDATE.
    if (const Status st = checkTransaction(dm, r); !st)
        return st;
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();
    QVariantList binds = valuesOf(r);
    binds << r.Sequence;
    if (const Status st = dm.exec(QStringLiteral("UPDATE %1 SET PfID = ?, MLID = ?, Date = ?, BuySell = ?, Shares = ?, "
                                                 "Amount = ?, SharePrice = ?, Commission = ?, Fee1 = ?, Fee2 = ?, "
                                                 "Type = ?, Comment = ? WHERE Sequence = ?")
                                      .arg(txTable()),
                                  binds);
        !st)
        return st;
    dm.touch(TableId::Transactions);
    // Both the new and the old holding are recomputed. When neither PfID nor MLID changed, the set
    // holds one pair and the holding is recomputed once.
    if (const Status st = summarize(dm, {{r.PfID, r.MLID}, {old->PfID, old->MLID}}); !st)
        return st;
    if (const Status st = guard.commit(); !st)
        return st;
    dm.LastTxBookmark = r.Sequence;
    return Status::success();
}

Status deleteTransaction(ORVDataModule& dm, qint64 sequence)
{
    // The row is read before the delete, because its PfID and MLID are needed to recompute its
    // holding afterwards.
    const auto old = tx::transaction(dm, sequence);
    if (!old)
        return Message::error(QStringLiteral("Transaction %1 not found.").arg(sequence));
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();
    if (const Status st = deleteOne(dm, sequence); !st)
        return st;
    if (const Status st = UpdateHoldingsSummary(dm, old->PfID, old->MLID); !st)
        return st;
    return guard.commit();
}

Result<int> deleteScope(ORVDataModule& dm, std::optional<int> pfID, std::optional<int> mlID, Progress& progress)
{
    QStringList conds;
    QVariantList binds;
    if (pfID) {
        conds << QStringLiteral("PfID = ?");
        binds << *pfID;
    }
    if (mlID) {
        conds << QStringLiteral("MLID = ?");
        binds << *mlID;
    }
    // Example: pfID 3 alone gives " WHERE PfID = ?" with binds {3}, and neither gives no WHERE, so
    // every row goes. The same clause and binds serve both Transactions and TransxSummary, which
    // share PfID and MLID.
    const QString where = conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    int count = 0;
    {
        Query q = dm.query(QStringLiteral("SELECT count(*) FROM %1%2").arg(txTable(), where));
        q.bindAll(binds);
        if (q.next())
            count = int(q.int64(0));
        if (q.failed())
            return databaseError(q.error());
    }
    progress.setRange(count);
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();
    // The holdings that lose their records, named to the listeners.
    std::set<Holding> holdings;
    {
        // The holdings are listed before their summary rows are deleted, since afterwards there is
        // nothing left to read them from.
        Query q = dm.query(QStringLiteral("SELECT PfID, MLID FROM %1%2").arg(sumTable(), where));
        q.bindAll(binds);
        while (q.next())
            holdings.insert({int(q.int64(0)), int(q.int64(1))});
        if (q.failed())
            return databaseError(q.error());
    }
    // One statement for the rows; the progress bar shows the count deleted.
    if (const Status st = dm.exec(QStringLiteral("DELETE FROM %1%2").arg(txTable(), where), binds); !st)
        return st.message();
    // changes() is read straight after the Transactions delete, before the TransxSummary delete
    // replaces its value.
    const int deleted = dm.changes();
    progress.step(deleted);
    // No holding is recomputed: every transaction in the scope is gone, so its summary rows are
    // simply removed.
    if (const Status st = dm.exec(QStringLiteral("DELETE FROM %1%2").arg(sumTable(), where), binds); !st)
        return st.message();
    dm.touch(TableId::Transactions);
    dm.touch(TableId::TransxSummary);
    for (const auto& [pf, ml] : holdings) {
        dm.notePortfolio(pf);
        dm.noteIssue(ml);
    }
    if (pfID)
        dm.notePortfolio(*pfID);
    if (mlID)
        dm.noteIssue(*mlID);
    // With no scope, every portfolio and issue is noted, since the holdings set only covers pairs
    // that had summary rows.
    if (!pfID && !mlID) {
        dm.noteAllPortfolios();
        dm.noteAllIssues();
    }
    if (const Status st = guard.commit(); !st)
        return st.message();
    return deleted;
}

Status removeIssue(ORVDataModule& dm, int mlID, Progress& progress)
{
    // Keys are read before the transaction opens, in date then insertion order, and deleted one by
    // one so each deletion steps the progress.
    const auto rows = keysOf(dm, QStringLiteral(" WHERE MLID = ?"), {mlID}, QStringLiteral("Date, rowid"));
    if (!rows)
        return rows.message();
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();
    progress.setRange(int(rows->size()));
    for (const TxKey& k : *rows) {
        if (const Status st = deleteOne(dm, k.seq); !st)
            return st;
        dm.notePortfolio(k.pfID);
        progress.step();
    }
    {
        Query q = dm.query(QStringLiteral("SELECT PfID FROM %1 WHERE MLID = ?").arg(sumTable()));
        q.bind(1, mlID);
        while (q.next())
            dm.notePortfolio(int(q.int64(0)));
        if (q.failed())
            return databaseError(q.error());
    }
    // The summary rows are deleted outright rather than recomputed, as the issue has no
    // transactions left.
    if (const Status st = dm.exec(QStringLiteral("DELETE FROM %1 WHERE MLID = ?").arg(sumTable()), {mlID}); !st)
        return st;
    dm.touch(TableId::TransxSummary);
    dm.noteIssue(mlID);
    return guard.commit();
}

Result<int> deleteDistributionEntries(ORVDataModule& dm, int mlID, const std::vector<Day>& days, Progress& bar,
                                      bool perTransaction)
{
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();
    if (const Status st = ClearPfSelections(dm); !st)
        return st.message();
    std::set<Holding> touched;
    int deleted = 0;
    QHash<int, QString> names;  // each portfolio's name read once for the status line
    // Each day is queried separately. With day 45000 the window runs from 44999.5 to 45000.5 with
    // both ends excluded, so a row dated 45000.3 matches and one dated 45000.5 does not.
    for (Day day : days) {
        // Days are whole numbers; a stored date matches a day within half a day.
        const auto rows = keysOf(dm, QStringLiteral(" WHERE MLID = ? AND Date > ? - 0.5 AND Date < ? + 0.5"),
                                 {mlID, double(day), double(day)}, QStringLiteral("MLID, Date, rowid"));
        if (!rows)
            return rows.message();
        // With perTransaction the range is reset for each day to that day's row count, so the bar
        // restarts per day.
        if (perTransaction)
            bar.setRange(int(rows->size()));
        else
            bar.setStatus(QStringLiteral("For ") + fmtDate(day));
        for (const TxKey& r : *rows) {
            // The bar steps for every row of the day, including rows skipped below because their
            // type is neither "Income" nor "CapGain".
            if (perTransaction) {
                auto name = names.find(r.pfID);
                if (name == names.end())
                    name = names.insert(r.pfID, portfolioName(dm, r.pfID));
                bar.setStatus(QStringLiteral("Delete for: ") + *name);
                bar.step();
            }
            if (r.type != QLatin1String("Income") && r.type != QLatin1String("CapGain"))
                continue;
            if (const Status st = deleteOne(dm, r.seq); !st)
                return st.message();
            ++deleted;
            // The pair uses the call's mlID, which equals the row's MLID through the WHERE clause.
            touched.insert({r.pfID, mlID});
        }
    }
    bar.setStatus(dsb::updatingSummariesText());
    bar.setRange(int(touched.size()));
    for (const auto& [pf, ml] : touched) {
        if (const Status st = UpdateHoldingsSummary(dm, pf, ml); !st)
            return st.message();
        bar.step();
    }
    if (const Status st = ClearPfSelections(dm); !st)
        return st.message();
    if (const Status st = guard.commit(); !st)
        return st.message();
    bar.setStatus(QString());
    return deleted;
}

Result<int> addReinvestmentEntries(ORVDataModule& dm, int pfID, int mlID, const std::vector<TransactionRec>& rows)
{
    return appendToHolding(dm, pfID, mlID, rows);
}

Result<int> appendToHolding(ORVDataModule& dm, int pfID, int mlID, const std::vector<TransactionRec>& rows)
{
    // The caller's rows are copied so their PfID and MLID can be overwritten; an empty list writes
    // nothing and returns 0.
    std::vector<TransactionRec> entries = rows;
    for (TransactionRec& t : entries) {
        t.PfID = pfID;
        t.MLID = mlID;
    }
    const auto seqs = addRows(dm, std::move(entries));
    if (!seqs)
        return seqs.message();
    return int(seqs->size());
}

Status setHoldingParameters(ORVDataModule& dm, int pfID, int mlID, const QString& reinvest,
                            const QString& accountNumber, const QString& phone)
{
    // A holding that store::holding does not find is refused before any transaction opens.
    if (!store::holding(dm, pfID, mlID))
        return Message{MsgType::Custom, tx::noTransactionYetText(), Btn::OK, false, 0};
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();
    if (const Status st =
            dm.exec(QStringLiteral("UPDATE %1 SET Reinvest = ?, AccountNumber = ?, Phone = ? WHERE PfID = ? AND MLID = ?")
                        .arg(sumTable()),
                    {reinvest, accountNumber.isEmpty() ? QVariant() : QVariant(accountNumber),
                     phone.isEmpty() ? QVariant() : QVariant(phone), pfID, mlID});
        !st)
        return st;
    dm.touch(TableId::TransxSummary);
    dm.notePortfolio(pfID);
    dm.noteIssue(mlID);
    return guard.commit();
}

}  // namespace orv::ledger
