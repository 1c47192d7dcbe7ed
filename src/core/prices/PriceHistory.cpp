#include "core/prices/PriceHistory.h"

#include "core/base/DbMessages.h"
#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

namespace orv::prices {

using store::TableId;

namespace {

// Steps of the write pass are reported in blocks, so that a GUI adapter that
// processes events on every step does not dominate the pass.
constexpr int kStepBlock = 256;

Day roundDay(double raw) { return Day(std::floor(raw + 0.5)); }

QString pricesTable() { return ORVDataModule::qualified(TableId::Prices); }
QString dsbTable() { return ORVDataModule::qualified(TableId::Distributions); }

// Days are whole numbers; a stored ex-date matches a day within half a day.
const char* kOnDay = "ExDate > ? - 0.5 AND ExDate < ? + 0.5";

// Every write of an issue's rows reports the table to the open cursors and the
// issue to the change listeners.
void wrote(ORVDataModule& dm, TableId table, int mlID)
{
    dm.touch(table);
    dm.noteIssue(mlID);
}

// One issue's rows as read: the history and, in parallel, each record's row id.
struct IssueRows {
    History h;
    std::vector<qint64> rowids;
};

// The statements of a pass, prepared (or taken from the module's cache) once and
// reused for every issue and every record of the pass, and the buffers of the
// issue being worked on, kept for the next one.
struct Pass {
    explicit Pass(ORVDataModule& d)
        : dm(d),
          prices(dm.query(QStringLiteral("SELECT rowid, Date, Price, AdjPrice FROM %1 WHERE MLID = ? "
                                         "ORDER BY MLID, Date, rowid")
                              .arg(pricesTable()))),
          pricesFrom(dm.query(QStringLiteral("SELECT rowid, Date, Price, AdjPrice FROM %1 WHERE MLID = ? AND "
                                             "Date >= ? ORDER BY MLID, Date, rowid")
                                  .arg(pricesTable()))),
          lastPriced(dm.query(QStringLiteral("SELECT Date FROM %1 WHERE MLID = ? AND Date < ? AND Price IS NOT NULL "
                                             "ORDER BY MLID DESC, Date DESC LIMIT 1")
                                  .arg(pricesTable()))),
          dsbs(dm.query(QStringLiteral("SELECT ExDate, Total, ReinvestPri FROM %1 WHERE MLID = ? "
                                       "ORDER BY MLID, ExDate DESC, rowid")
                            .arg(dsbTable()))),
          type(dm.query(QStringLiteral("SELECT Type FROM %1 WHERE MLID = ?")
                            .arg(ORVDataModule::qualified(TableId::MasterList)))),
          // ?2 new records, taken in date order from the batch (date, price, adjusted price).
          insertBatch(dm.query(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                              "WHERE i + 1 < ?2) "
                                              "INSERT INTO %1 (MLID, Date, Price, AdjPrice) SELECT ?1, "
                                              "batch_value(i, 0), batch_value(i, 1), batch_value(i, 2) FROM n")
                                   .arg(pricesTable()))),
          // The records from day ?2 to day ?3 whose row id is in the batch (row id,
          // price, adjusted price) take its values; the others are not written.
          updateRun(dm.query(QStringLiteral("UPDATE %1 SET Price = batch_keyed(rowid, 1, Price), "
                                            "AdjPrice = batch_keyed(rowid, 2, AdjPrice) "
                                            "WHERE MLID = ?1 AND Date > ?2 - 0.5 AND Date < ?3 + 0.5 "
                                            "AND batch_keyed(rowid, 0, NULL) IS NOT NULL")
                                 .arg(pricesTable())))
    {
    }
    ORVDataModule& dm;
    Query prices, pricesFrom, lastPriced, dsbs, type, insertBatch, updateRun;
    IssueRows rows;  // as read
    History now;     // as computed
    std::vector<double> runRows, newRows, sorted;  // the batches of writeChanges
    std::vector<size_t> order;
    std::vector<std::pair<Day, double>> byDay;  // imported prices put in date order
};

// Runs f (reads and writes of one issue) in one transaction: committed when f
// succeeds, rolled back when it fails.
template <typename F>
Status inTransaction(ORVDataModule& dm, F f)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    const Status st = f();
    if (!st)
        return st;  // the guard rolls back
    return tx.commit();
}

// Reads the issue's price records in date order into p.rows; with fromRaw, only
// those whose stored date is not earlier than it.
Status readIssue(Pass& p, int mlID, const double* fromRaw = nullptr)
{
    Query& q = fromRaw ? p.pricesFrom : p.prices;
    q.reset();
    if (!q.prepared())
        return databaseError(q.error());
    q.bind(1, mlID);
    if (fromRaw)
        q.bind(2, *fromRaw);
    IssueRows& r = p.rows;
    r.h.clear();
    r.rowids.clear();
    while (q.next()) {
        r.rowids.push_back(q.int64(0));
        PricePoint pt;
        pt.date = roundDay(q.real(1));
        if (!q.isNull(2))
            pt.price = q.real(2);
        pt.adjPrice = q.real(3);
        r.h.push_back(pt);
    }
    if (q.failed())
        return databaseError(q.error());
    return Status::success();
}

Result<std::vector<Dsb>> readDsbs(Pass& p, int mlID)
{
    Query& q = p.dsbs;
    q.reset();
    if (!q.prepared())
        return databaseError(q.error());
    q.bind(1, mlID);
    std::vector<Dsb> out;
    while (q.next())
        out.push_back({roundDay(q.real(0)), q.real(1), q.real(2)});
    if (q.failed())
        return databaseError(q.error());
    return out;
}

// Whether the issue is a money market fund; false when it has no entry.
bool moneyMarketIssue(Pass& p, int mlID)
{
    Query& q = p.type;
    q.reset();
    q.bind(1, mlID);
    return q.next() && issueTypeOf(q.text(0)) == IssueType::MoneyMarketFund;
}

bool sameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool samePrice(const std::optional<double>& a, const std::optional<double>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameDouble(*a, *b);
}

double priceValue(const std::optional<double>& price) { return price ? *price : std::nan(""); }

// Writes the difference between the rows as read and the computed history; the
// caller holds the transaction. The computation only inserts records (on days
// that had none) and changes values, so both sequences pair up by date in order.
//
// Changed records are written in runs: records close together in date order (at
// most kRunGap unchanged ones between two changed ones) are updated by one
// statement that walks their dates on the index and takes each changed record's
// values by its row id from a batch (see ORVDataModule::execBatch); the unchanged
// ones in between are passed over, not written. The new records are inserted by
// one statement from a batch. A full rewrite after a distribution or an import
// thus costs a few statements per issue instead of one per record.
constexpr size_t kRunGap = 32;

Status writeChanges(Pass& p, int mlID, const IssueRows& old, const History& now, Progress& bar)
{
    bar.setRange(int(now.size()));
    auto& runRows = p.runRows;    // row id, price, adjusted price
    auto& newRows = p.newRows;    // date, price, adjusted price
    newRows.clear();
    runRows.clear();
    size_t runFirst = 0, runLast = 0;  // positions in old of the run's first and last change
    int written = 0;
    int stepped = 0;  // records reported to the bar
    int pending = 0;  // records written and not yet reported
    const auto flushRun = [&]() -> Status {
        if (runRows.empty())
            return Status::success();
        const size_t n = runRows.size() / 3;
        // The batch is looked up by row id: sort its rows on it.
        std::vector<size_t>& order = p.order;
        order.resize(n);
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return runRows[a * 3] < runRows[b * 3]; });
        std::vector<double>& sorted = p.sorted;
        sorted.resize(runRows.size());
        for (size_t j = 0; j < n; ++j)
            std::copy_n(runRows.begin() + ptrdiff_t(order[j] * 3), 3, sorted.begin() + ptrdiff_t(j * 3));
        p.updateRun.reset()
            .bind(1, mlID)
            .bind(2, double(old.h[runFirst].date))
            .bind(3, double(old.h[runLast].date));
        if (const Status st = p.dm.execBatch(p.updateRun, RowBatch{sorted, 3}); !st)
            return st;
        written += int(n);
        pending += int(runLast - runFirst + 1);
        if (pending >= kStepBlock) {
            bar.step(pending);
            stepped += pending;
            pending = 0;
        }
        runRows.clear();
        return Status::success();
    };
    size_t i = 0;
    for (const PricePoint& pt : now) {
        if (i < old.h.size() && old.h[i].date == pt.date) {
            const PricePoint& o = old.h[i];
            if (!samePrice(o.price, pt.price) || !sameDouble(o.adjPrice, pt.adjPrice)) {
                if (!runRows.empty() && i - runLast > kRunGap)
                    if (const Status st = flushRun(); !st)
                        return st;  // the caller's guard rolls back
                if (runRows.empty())
                    runFirst = i;
                runLast = i;
                runRows.insert(runRows.end(), {double(old.rowids[i]), priceValue(pt.price), pt.adjPrice});
            }
            ++i;
        } else {
            newRows.insert(newRows.end(), {double(pt.date), priceValue(pt.price), pt.adjPrice});
        }
    }
    if (i != old.h.size())  // cannot happen: the engine never drops a record
        return databaseError(QStringLiteral("price records of issue %1 were lost in the computation.").arg(mlID));
    if (const Status st = flushRun(); !st)
        return st;
    if (!newRows.empty()) {
        const qint64 n = qint64(newRows.size() / 3);
        p.insertBatch.reset().bind(1, mlID).bind(2, n);
        if (const Status st = p.dm.execBatch(p.insertBatch, RowBatch{newRows, 3}); !st)
            return st;
        written += int(n);
    }
    if (int(now.size()) > stepped)
        bar.step(int(now.size()) - stepped);
    if (written)
        wrote(p.dm, TableId::Prices, mlID);
    return Status::success();
}

// Reads the issue, applies compute to its history and writes the changes; the
// caller holds the transaction.
template <typename F>
Status rewriteIssue(Pass& p, int mlID, Progress& bar, F compute, const double* fromRaw = nullptr)
{
    Status st = readIssue(p, mlID, fromRaw);
    if (!st)
        return st;
    p.now.assign(p.rows.h.begin(), p.rows.h.end());
    st = compute(p.now);
    if (!st)
        return st;
    return writeChanges(p, mlID, p.rows, p.now, bar);
}

// The stored date of the last priced record of the issue on or before day, to
// start a partial read from; none when there is no such record.
std::optional<double> lastPricedOnOrBefore(Pass& p, int mlID, Day day, Status* err)
{
    Query& q = p.lastPriced;
    q.reset();
    if (!q.prepared()) {
        *err = databaseError(q.error());
        return std::nullopt;
    }
    q.bind(1, mlID).bind(2, double(day) + 0.5);
    if (q.next())
        return q.real(0);
    if (q.failed())
        *err = databaseError(q.error());
    return std::nullopt;
}

// FillStretch (or FillHoles alone) on the part of the issue that can change: from
// the last priced record on or before `from` to the end.
Status fillFrom(ORVDataModule& dm, int mlID, Progress& bar, Day from, Day to, bool continueNulls)
{
    Pass p(dm);
    return inTransaction(dm, [&] {
        Status err;
        const std::optional<double> anchor = lastPricedOnOrBefore(p, mlID, from, &err);
        if (!err)
            return err;
        const bool mm = moneyMarketIssue(p, mlID);
        return rewriteIssue(
            p, mlID, bar,
            [&](History& h) {
                if (continueNulls)
                    prices::FillStretch(h, from, to, mm);
                else
                    prices::FillHoles(h, from, to, mm);
                return Status::success();
            },
            anchor ? &*anchor : nullptr);
    });
}

// The full rebuild of one issue on the statements of a pass: its type,
// distributions and prices read and the changes written in one transaction.
Status rebuildIssue(Pass& p, int mlID, Progress& bar, const QString& fillText, const QString& adjustText)
{
    bar.setStatus(fillText);
    return inTransaction(p.dm, [&] {
        auto dsbs = readDsbs(p, mlID);
        if (!dsbs)
            return Status(dsbs.message());
        const bool mm = moneyMarketIssue(p, mlID);
        return rewriteIssue(p, mlID, bar, [&](History& h) {
            prices::FillHolesAndResetAdjPrices(h, mm);
            if (!dsbs->empty()) {
                bar.setStatus(adjustText);
                prices::AdjustForDsbs(h, *dsbs);
            }
            return Status::success();
        });
    });
}


Status storePrice(ORVDataModule& dm, int mlID, double price, Day date)
{
    if (!std::isfinite(price))
        return Message::error(QStringLiteral("The price is not a number."));
    if (!priceDateAllowed(date))
        return futurePriceMessage(date);
    PriceRec r;
    r.MLID = mlID;
    r.Date = date;
    r.Price = price;
    r.AdjPrice = price;
    Query q = dm.query(QStringLiteral("SELECT rowid FROM %1 WHERE MLID = ? AND Date = ? ORDER BY rowid LIMIT 1")
                           .arg(pricesTable()));
    q.bind(1, mlID).bind(2, double(date));
    Status st;
    if (q.next()) {
        st = store::updateRow(dm, TableId::Prices, q.int64(0), store::toFields(r));
    } else if (q.failed()) {
        st = databaseError(q.error());
    } else {
        const auto id = store::insertRow(dm, TableId::Prices, store::toFields(r));
        st = id ? Status::success() : Status(id.message());
    }
    if (st)
        wrote(dm, TableId::Prices, mlID);
    return st;
}

Status trimNullPriceEnds(ORVDataModule& dm, int mlID)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    const QString t = pricesTable();
    // Without any priced record both bounds are null and every record goes.
    Status st = dm.exec(QStringLiteral("DELETE FROM %1 WHERE MLID = ?1 AND Price IS NULL AND "
                                       "(Date < (SELECT min(Date) FROM %1 WHERE MLID = ?1 AND Price IS NOT NULL) OR "
                                       " Date > (SELECT max(Date) FROM %1 WHERE MLID = ?1 AND Price IS NOT NULL) OR "
                                       " NOT EXISTS (SELECT 1 FROM %1 WHERE MLID = ?1 AND Price IS NOT NULL))")
                            .arg(t),
                        {mlID});
    if (!st)
        return st;
    if (dm.changes() > 0)
        wrote(dm, TableId::Prices, mlID);
    return tx.commit();
}

Status deleteDsbsAfterDate(ORVDataModule& dm, int mlID, Day date)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    // Rounded as the engine rounds: floor(x + 0.5) > date  <=>  x >= date + 0.5.
    Status st = dm.exec(QStringLiteral("DELETE FROM %1 WHERE MLID = ? AND ExDate >= ?").arg(dsbTable()),
                        {mlID, double(date) + 0.5});
    if (!st)
        return st;
    if (dm.changes() > 0)
        wrote(dm, TableId::Distributions, mlID);
    return tx.commit();
}

Status resetAdjPrices(ORVDataModule& dm, int mlID, Progress& bar)
{
    Pass p(dm);
    return inTransaction(dm, [&] {
        return rewriteIssue(p, mlID, bar, [](History& h) {
            prices::ResetAdjPrices(h);
            return Status::success();
        });
    });
}

Status updateAfterPricesStored(ORVDataModule& dm, int mlID, const PriceDateRange& before, Day minDay, Day maxDay,
                               Progress& bar)
{
    if (minDay > maxDay)
        std::swap(minDay, maxDay);
    const prices::UpdatePlan plan = prices::PlanPriceUpdate(before, GetLatestExDate(dm, mlID), minDay, maxDay);
    Status st;
    if (plan.kind == prices::UpdatePlan::Kind::FillStretch) {
        bar.setStatus(holesStatusText());
        st = fillFrom(dm, mlID, bar, plan.from, plan.to, true);
    } else {
        st = RebuildIssue(dm, mlID, bar);
    }
    bar.setStatus(QString());
    return st;
}

// Deletes the issue's record on the day when it has a price; true when one went.
Result<bool> deletePricedRecord(ORVDataModule& dm, int mlID, Day day)
{
    const Status st = dm.exec(QStringLiteral("DELETE FROM %1 WHERE MLID = ? AND Date >= ? AND Date < ? "
                                             "AND Price IS NOT NULL")
                                  .arg(pricesTable()),
                              {mlID, double(day) - 0.5, double(day) + 0.5});
    if (!st)
        return st.message();
    const bool gone = dm.changes() > 0;
    if (gone)
        wrote(dm, TableId::Prices, mlID);
    return gone;
}

// After records were deleted: unpriced ends go, and so do the distributions later
// than the new last price (every one of them when no price is left).
Status trimAndCascade(ORVDataModule& dm, int mlID)
{
    Status st = trimNullPriceEnds(dm, mlID);
    if (!st)
        return st;
    const PriceDateRange r = GetPriceDateRange(dm, mlID);
    return deleteDsbsAfterDate(dm, mlID, r.hasPrices ? r.last : -1);
}

// Deletes the priced records of the issue on the days, trims and cascades; the
// caller holds the transaction and rebuilds the issue.
Result<int> deletePricesOn(ORVDataModule& dm, int mlID, const std::vector<Day>& days)
{
    int deleted = 0;
    for (Day d : days) {
        const auto gone = deletePricedRecord(dm, mlID, d);
        if (!gone)
            return gone.message();
        deleted += *gone ? 1 : 0;
    }
    const Status st = trimAndCascade(dm, mlID);
    if (!st)
        return st.message();
    return deleted;
}

bool hasDistributionOn(ORVDataModule& dm, int mlID, Day day)
{
    Query q = dm.query(QStringLiteral("SELECT 1 FROM %1 WHERE MLID = ? AND %2 LIMIT 1")
                           .arg(dsbTable(), QLatin1String(kOnDay)));
    q.bind(1, mlID).bind(2, double(day)).bind(3, double(day));
    return q.next();
}

// Sets every field of the issue's distribution of `day` to those of r (the
// ex-date included); dm.changes() then tells whether there was one.
Status updateDistributionOn(ORVDataModule& dm, const DistributionRec& r, Day day)
{
    const QVariantMap f = store::toFields(r);
    QStringList sets;
    QVariantList binds;
    for (auto it = f.begin(); it != f.end(); ++it) {
        sets << it.key() + QStringLiteral(" = ?");
        binds << it.value();
    }
    binds << r.MLID << double(day) << double(day);
    return dm.exec(QStringLiteral("UPDATE %1 SET %2 WHERE MLID = ? AND %3")
                       .arg(dsbTable(), sets.join(QStringLiteral(", ")), QLatin1String(kOnDay)),
                   binds);
}

// Passes the status texts of the update on and keeps the bar on its row count.
class StatusOnly final : public Progress {
public:
    explicit StatusOnly(Progress& outer) : outer_(outer) {}
    void setRange(int) override {}
    void setStatus(const QString& text) override { outer_.setStatus(text); }
    void step(int) override {}
    bool cancelled() const override { return false; }

private:
    Progress& outer_;
};

}  // namespace

// ---- Closing prices ----------------------------------------------------------------

Status StorePricesAndUpdate(ORVDataModule& dm, int mlID, const std::vector<std::pair<Day, double>>& prices,
                            Progress& bar)
{
    if (prices.empty())
        return Status::success();
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    const PriceDateRange before = GetPriceDateRange(dm, mlID);
    Day minDay = prices.front().first, maxDay = prices.front().first;
    for (const auto& [day, price] : prices) {
        const Status st = storePrice(dm, mlID, price, day);
        if (!st)
            return st;
        minDay = std::min(minDay, day);
        maxDay = std::max(maxDay, day);
    }
    const Status st = updateAfterPricesStored(dm, mlID, before, minDay, maxDay, bar);
    if (!st)
        return st;
    return tx.commit();
}

Status SaveYearRows(ORVDataModule& dm, int mlID, const std::vector<YearRow>& rows, Progress& bar)
{
    if (const int future = futureYearRow(rows); future >= 0)
        return futurePriceMessage(rows[size_t(future)].date);
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    bar.setRange(kYearRowsMax);
    for (const YearRow& r : rows) {
        if (!isNoPrice(r.price)) {
            const Status st = storePrice(dm, mlID, r.price, r.date);
            if (!st)
                return st;
        }
        bar.step();
    }
    const Status st = RebuildIssue(dm, mlID, bar, QStringLiteral("Re-assigning adjusted prices"),
                                   QStringLiteral("Adjusting all prices for distributions"));
    bar.setStatus(QString());
    if (!st)
        return st;
    return tx.commit();
}

Result<int> DeletePricesOn(ORVDataModule& dm, int mlID, const std::vector<Day>& days, Progress& bar)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    const auto deleted = deletePricesOn(dm, mlID, days);
    if (!deleted)
        return deleted;
    const Status st = RebuildIssue(dm, mlID, bar);
    bar.setStatus(QString());
    if (!st)
        return st.message();
    if (const Status c = tx.commit(); !c)
        return c.message();
    return deleted;
}

Result<int> DeleteYearRows(ORVDataModule& dm, int mlID, const std::vector<Day>& days,
                           const std::vector<YearRow>& rows, Progress& bar)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    const auto deleted = deletePricesOn(dm, mlID, days);
    if (!deleted)
        return deleted;
    // The prices left are stored again and the issue rebuilt, as a Save would.
    if (const Status st = SaveYearRows(dm, mlID, rows, bar); !st)
        return st.message();
    if (const Status c = tx.commit(); !c)
        return c.message();
    return deleted;
}

Result<int> SaveDateRows(ORVDataModule& dm, std::vector<DateRow>& rows, Day day, Progress& bar,
                         const std::function<void(const DateRow&)>& showRow)
{
    if (!priceDateAllowed(day))
        return futurePriceMessage(day);
    SetMoneyMarketRows(rows);
    const int count = int(std::count_if(rows.begin(), rows.end(), [](const DateRow& r) { return rowChanged(r); }));
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    std::vector<DateRow*> written;
    bar.setRange(count);
    for (DateRow& r : rows) {
        if (!rowChanged(r))
            continue;
        if (showRow)
            showRow(r);
        StatusOnly inner(bar);  // the bar counts rows, not records
        const Status st = StorePricesAndUpdate(dm, r.MLID, {{day, r.price}}, inner);
        bar.setStatus(QString());
        if (!st)
            return st.message();
        written.push_back(&r);
        bar.step();
    }
    if (const Status c = tx.commit(); !c)
        return c.message();
    for (DateRow* r : written)
        r->loadedPrice = r->price;
    return int(written.size());
}

Result<bool> DeleteDateRow(ORVDataModule& dm, DateRow& row, Day day, Progress& bar)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    const auto gone = deletePricedRecord(dm, row.MLID, day);
    if (!gone)
        return gone.message();
    if (*gone) {
        const Status st = trimAndCascade(dm, row.MLID);
        if (!st)
            return st.message();
    }
    const Status st = RebuildIssue(dm, row.MLID, bar, QStringLiteral("Re-assigning adjusted prices: ") + row.shortName,
                                   QStringLiteral("Adjusting for distributions: ") + row.shortName);
    bar.setStatus(QString());
    if (!st)
        return st.message();
    const Status c = tx.commit();
    if (!c)
        return c.message();
    row.price = NoPrice;
    row.loadedPrice = NoPrice;
    return *gone;
}

Status StoreImportedPrices(ORVDataModule& dm, const std::vector<IssuePrices>& issues, Progress& bar)
{
    const Day latest = today();  // read once: the clock is slow to ask
    for (const IssuePrices& issue : issues)
        for (const auto& [day, price] : issue.prices) {
            if (!std::isfinite(price))
                return Message::error(QStringLiteral("The price is not a number."));
            if (day > latest)
                return futurePriceMessage(day);
        }
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    Pass p(dm);
    for (const IssuePrices& issue : issues) {
        if (issue.prices.empty())
            continue;
        const int mlID = issue.mlID;
        if (const Status st = readIssue(p, mlID); !st)
            return st;
        auto dsbs = readDsbs(p, mlID);
        if (!dsbs)
            return dsbs.message();
        const bool mm = moneyMarketIssue(p, mlID);
        const History& old = p.rows.h;
        const PriceDateRange before = prices::GetPriceDateRange(old);

        // The last price of each day; a day already stored updates its first record.
        // A file usually lists each day once in date order: then the prices are
        // taken as they are.
        const auto& in = issue.prices;
        std::span<const std::pair<Day, double>> byDay(in);
        if (std::adjacent_find(in.begin(), in.end(), [](const auto& a, const auto& b) { return a.first >= b.first; }) !=
            in.end()) {
            auto& sorted = p.byDay;
            sorted.assign(in.rbegin(), in.rend());
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            sorted.erase(std::unique(sorted.begin(), sorted.end(),
                                     [](const auto& a, const auto& b) { return a.first == b.first; }),
                         sorted.end());
            byDay = sorted;
        }
        History& now = p.now;
        now.clear();
        now.reserve(old.size() + byDay.size());
        size_t i = 0;
        for (const auto& [day, price] : byDay) {
            while (i < old.size() && old[i].date < day)
                now.push_back(old[i++]);
            if (i < old.size() && old[i].date == day) {
                now.push_back({day, price, price});
                ++i;
                while (i < old.size() && old[i].date == day)
                    now.push_back(old[i++]);
            } else {
                now.push_back({day, price, price});
            }
        }
        while (i < old.size())
            now.push_back(old[i++]);

        const prices::UpdatePlan plan =
            prices::PlanPriceUpdate(before, prices::GetLatestExDate(*dsbs), byDay.front().first, byDay.back().first);
        bar.setStatus(plan.kind == prices::UpdatePlan::Kind::FillStretch ? holesStatusText() : fillStatusText());
        prices::ApplyPlan(now, plan, *dsbs, mm);
        if (const Status st = writeChanges(p, mlID, p.rows, now, bar); !st)
            return st;
    }
    bar.setStatus(QString());
    return tx.commit();
}

Status StoreImportedDistributions(ORVDataModule& dm, int mlID, const std::vector<DistributionRec>& rows,
                                  Progress& bar)
{
    if (rows.empty())
        return Status::success();
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();
    for (DistributionRec r : rows) {
        r.MLID = mlID;
        if (const Status st = updateDistributionOn(dm, r, r.ExDate); !st)
            return st;
        if (dm.changes() == 0)
            if (const auto id = store::insertRow(dm, TableId::Distributions, store::toFields(r)); !id)
                return id.message();
    }
    wrote(dm, TableId::Distributions, mlID);
    bar.setStatus(fillStatusText());
    if (const Status st = ResetAndAdjustForDsbs(dm, mlID, bar); !st)
        return st;
    bar.setStatus(QString());
    return guard.commit();
}

Status StorePortfolioValues(ORVDataModule& dm, int mlID, const std::vector<PriceRec>& rows, Progress& bar)
{
    for (const PriceRec& r : rows)
        if (!r.Price || !std::isfinite(*r.Price) || !std::isfinite(r.AdjPrice))
            return Message::error(QStringLiteral("The price is not a number."));
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    Query del = dm.query(QStringLiteral("DELETE FROM %1 WHERE MLID = ?").arg(pricesTable()));
    del.bind(1, mlID);
    if (const Status st = del.exec(); !st)
        return st;
    Query insert = dm.query(
        QStringLiteral("INSERT INTO %1 (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)").arg(pricesTable()));
    if (!insert.prepared())
        return databaseError(insert.error());
    bar.setRange(int(rows.size()));
    for (const PriceRec& r : rows) {
        insert.reset();
        insert.bind(1, mlID).bind(2, double(r.Date)).bind(3, *r.Price).bind(4, r.AdjPrice);
        if (const Status st = insert.exec(); !st)
            return st;
        bar.step();
    }
    wrote(dm, TableId::Prices, mlID);
    return tx.commit();
}

// ---- Adjusted prices ---------------------------------------------------------------

Status RebuildIssue(ORVDataModule& dm, int mlID, Progress& bar, const QString& fillText, const QString& adjustText)
{
    Pass p(dm);
    return rebuildIssue(p, mlID, bar, fillText, adjustText);
}

Status ResetAndAdjustForDsbs(ORVDataModule& dm, int mlID, Progress& bar)
{
    Pass p(dm);
    return inTransaction(dm, [&] {
        auto dsbs = readDsbs(p, mlID);
        if (!dsbs)
            return Status(dsbs.message());
        return rewriteIssue(p, mlID, bar, [&](History& h) {
            prices::ResetAdjPrices(h);
            prices::AdjustForDsbs(h, *dsbs);
            return Status::success();
        });
    });
}

Result<int> RebuildIssues(ORVDataModule& dm, const std::vector<int>& mlIDs, Progress& bar,
                          const std::function<void(int)>& issueStarts)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    Pass p(dm);  // one set of statements for every issue
    int done = 0;
    for (int id : mlIDs) {
        if (issueStarts)
            issueStarts(id);  // may let the user press Stop
        if (bar.cancelled())
            break;
        const Status st = rebuildIssue(p, id, bar, fillStatusText(), adjustStatusText());
        bar.setStatus(QString());
        if (!st)
            return st.message();
        ++done;
    }
    if (const Status c = tx.commit(); !c)
        return c.message();
    return done;
}

// ---- Distributions -----------------------------------------------------------------

dsb::DsbCheck SaveDistribution(ORVDataModule& dm, DistributionRec& r, std::optional<Day> editedExDate, Progress& bar)
{
    using dsb::DsbCheck;
    using dsb::DsbField;
    for (double v : {r.Total, r.Income, r.CapGain, r.ReinvestPri, r.SplitFactor})
        if (!std::isfinite(v))
            return {Status(Message::error(QStringLiteral("Amounts must be numbers."))), DsbField::None};
    if (const DsbCheck c = dsb::CheckDistribution(dm, r); !c.ok())
        return c;

    Transaction guard(dm);
    if (!guard.started())
        return {transactionNotStarted(), DsbField::None};
    const bool sameDay = editedExDate && *editedExDate == r.ExDate;
    if (!sameDay && hasDistributionOn(dm, r.MLID, r.ExDate))
        return {Status(dsb::duplicateExDateMessage()), DsbField::ExDate};
    if (editedExDate) {
        if (const Status st = updateDistributionOn(dm, r, *editedExDate); !st)
            return {st, DsbField::None};
        if (dm.changes() == 0)
            return {Status(Message::error(QStringLiteral("The distribution to edit no longer exists."))),
                    DsbField::None};
    } else if (const auto id = store::insertRow(dm, TableId::Distributions, store::toFields(r)); !id) {
        return {Status(id.message()), DsbField::None};
    }
    wrote(dm, TableId::Distributions, r.MLID);
    bar.setStatus(dsb::resettingStatusText());
    bar.setStatus(dsb::adjustingStatusText());
    if (const Status st = ResetAndAdjustForDsbs(dm, r.MLID, bar); !st)
        return {st, DsbField::None};
    if (const Status st = guard.commit(); !st)
        return {st, DsbField::None};
    bar.setStatus(QString());
    return {};
}

Result<int> DeleteDistribution(ORVDataModule& dm, int mlID, Day exDate, bool withTransactions, Progress& bar)
{
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();
    if (const Status st = dm.exec(
            QStringLiteral("DELETE FROM %1 WHERE MLID = ? AND %2").arg(dsbTable(), QLatin1String(kOnDay)),
            {mlID, double(exDate), double(exDate)});
        !st)
        return st.message();
    wrote(dm, TableId::Distributions, mlID);
    bar.setStatus(dsb::resettingStatusText());
    if (GetLatestExDate(dm, mlID).hasDsbs)
        bar.setStatus(dsb::adjustingStatusText());
    if (const Status st = ResetAndAdjustForDsbs(dm, mlID, bar); !st)
        return st.message();
    int deleted = 0;
    if (withTransactions) {
        const auto n = dsb::DeleteDsbTransactions(dm, mlID, exDate, bar);
        if (!n)
            return n;
        deleted = *n;
    }
    if (const Status st = guard.commit(); !st)
        return st.message();
    bar.setStatus(QString());
    return deleted;
}

Result<DeletedDistributions> DeleteAllDistributions(ORVDataModule& dm, int mlID, bool withTransactions,
                                                    Progress& bar)
{
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();
    bar.setStatus(dsb::deletingAllText());
    DeletedDistributions out;
    for (const auto& d : store::distributionsOf(dm, mlID))
        out.exDates.push_back(d.ExDate);
    if (const Status st = dm.exec(QStringLiteral("DELETE FROM %1 WHERE MLID = ?").arg(dsbTable()), {mlID}); !st)
        return st.message();
    if (dm.changes() > 0)
        wrote(dm, TableId::Distributions, mlID);
    bar.setStatus(dsb::resettingStatusText());
    if (const Status st = resetAdjPrices(dm, mlID, bar); !st)
        return st.message();
    if (withTransactions && !out.exDates.empty()) {
        const auto n = dsb::DeleteAllDsbTransactions(dm, mlID, out.exDates, bar);
        if (!n)
            return n.message();
        out.transactions = *n;
    }
    if (const Status st = guard.commit(); !st)
        return st.message();
    bar.setStatus(QString());
    return out;
}

// ---- The issue as a whole ----------------------------------------------------------

Status removeIssue(ORVDataModule& dm, int mlID, Progress& progress, const std::function<void()>& pricesDone)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    const std::pair<TableId, QString> tables[] = {{TableId::Prices, QStringLiteral("Date, rowid")},
                                                  {TableId::Distributions, QStringLiteral("ExDate, rowid")}};
    for (const auto& [table, order] : tables) {
        std::vector<qint64> rowids;
        {
            Query q = dm.query(QStringLiteral("SELECT rowid FROM %1 WHERE MLID = ? ORDER BY %2")
                                   .arg(ORVDataModule::qualified(table), order));
            q.bind(1, mlID);
            while (q.next())
                rowids.push_back(q.int64(0));
            if (q.failed())
                return databaseError(q.error());
        }
        progress.setRange(int(rowids.size()));
        for (qint64 rowid : rowids) {
            if (const Status st = store::deleteRow(dm, table, rowid); !st)
                return st;
            progress.step();
        }
        if (!rowids.empty())
            wrote(dm, table, mlID);
        if (table == TableId::Prices && pricesDone)
            pricesDone();
    }
    return tx.commit();
}

}  // namespace orv::prices
