#include "core/prices/AdjPrices.h"

#include "core/base/Format.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <cmath>

namespace orv {

using prices::Dsb;
using prices::History;
using prices::PricePoint;
using store::TableId;

namespace {

// Steps of the write pass are reported in blocks, so that a GUI adapter that
// processes events on every step does not dominate the pass.
constexpr int kStepBlock = 256;

Day roundDay(double raw) { return Day(std::floor(raw + 0.5)); }

QString pricesTable() { return ORVDataModule::qualified(TableId::Prices); }
QString dsbTable() { return ORVDataModule::qualified(TableId::Distributions); }

Status dbError(const QString& what)
{
    return Message::error(QStringLiteral("Database error: %1").arg(what));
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
          insert(dm.query(
              QStringLiteral("INSERT INTO %1 (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)").arg(pricesTable()))),
          updateAdj(dm.query(QStringLiteral("UPDATE %1 SET AdjPrice = ? WHERE rowid = ?").arg(pricesTable()))),
          updateBoth(
              dm.query(QStringLiteral("UPDATE %1 SET Price = ?, AdjPrice = ? WHERE rowid = ?").arg(pricesTable())))
    {
    }
    ORVDataModule& dm;
    Query prices, pricesFrom, lastPriced, dsbs, type, insert, updateAdj, updateBoth;
    IssueRows rows;  // as read
    History now;     // as computed
};

// Runs f (reads and writes of one issue) in one transaction: committed when f
// succeeds, rolled back when it fails.
template <typename F>
Status inTransaction(ORVDataModule& dm, F f)
{
    Transaction tx(dm);
    if (!tx.started())
        return dbError(QStringLiteral("the transaction could not be started."));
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
        return dbError(q.error());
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
        return dbError(q.error());
    return Status::success();
}

Result<std::vector<Dsb>> readDsbs(Pass& p, int mlID)
{
    Query& q = p.dsbs;
    q.reset();
    if (!q.prepared())
        return dbError(q.error()).message();
    q.bind(1, mlID);
    std::vector<Dsb> out;
    while (q.next())
        out.push_back({roundDay(q.real(0)), q.real(1), q.real(2)});
    if (q.failed())
        return dbError(q.error()).message();
    return out;
}

// Whether the issue is a money market fund; false when it has no entry.
bool moneyMarketIssue(Pass& p, int mlID)
{
    Query& q = p.type;
    q.reset();
    q.bind(1, mlID);
    return q.next() && prices::isMoneyMarket(q.text(0));
}

bool sameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool samePrice(const std::optional<double>& a, const std::optional<double>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameDouble(*a, *b);
}

QVariant priceValue(const std::optional<double>& price) { return price ? QVariant(*price) : QVariant(); }

// Writes the difference between the rows as read and the computed history; the
// caller holds the transaction. The computation only inserts records (on days
// that had none) and changes values, so both sequences pair up by date in order.
Status writeChanges(Pass& p, int mlID, const IssueRows& old, const History& now, Progress& bar)
{
    bar.setRange(int(now.size()));
    int written = 0;
    size_t i = 0;
    int sinceStep = 0;
    for (const PricePoint& pt : now) {
        Query* q = nullptr;
        if (i < old.h.size() && old.h[i].date == pt.date) {
            const PricePoint& o = old.h[i];
            const qint64 rowid = old.rowids[i];
            ++i;
            if (!samePrice(o.price, pt.price)) {
                q = &p.updateBoth;
                q->reset().bind(1, priceValue(pt.price)).bind(2, pt.adjPrice).bind(3, rowid);
            } else if (!sameDouble(o.adjPrice, pt.adjPrice)) {
                q = &p.updateAdj;
                q->reset().bind(1, pt.adjPrice).bind(2, rowid);
            }
        } else {
            q = &p.insert;
            q->reset().bind(1, mlID).bind(2, double(pt.date)).bind(3, priceValue(pt.price)).bind(4, pt.adjPrice);
        }
        if (q) {
            const Status st = q->exec();
            if (!st)
                return st;  // the caller's guard rolls back
            ++written;
        }
        if (++sinceStep == kStepBlock) {
            bar.step(sinceStep);
            sinceStep = 0;
        }
    }
    if (i != old.h.size())  // cannot happen: the engine never drops a record
        return dbError(QStringLiteral("price records of issue %1 were lost in the computation.").arg(mlID));
    if (sinceStep)
        bar.step(sinceStep);
    if (written)
        p.dm.touch(TableId::Prices);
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
        *err = dbError(q.error());
        return std::nullopt;
    }
    q.bind(1, mlID).bind(2, double(day) + 0.5);
    if (q.next())
        return q.real(0);
    if (q.failed())
        *err = dbError(q.error());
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

}  // namespace

QString fillStatusText() { return QStringLiteral("Checking holes / resetting adj prices..."); }
QString adjustStatusText() { return QStringLiteral("Adjusting for distributions..."); }
QString holesStatusText() { return QStringLiteral("Filling in holes..."); }

Message futurePriceMessage(Day date)
{
    Message m = Message::warning(QStringLiteral("A closing price cannot be entered for ") + fmtDate(date) +
                                 QStringLiteral(", a day after today.\r\rCheck the date and try again."));
    m.beep = true;
    return m;
}

bool priceDateAllowed(Day date)
{
    return date <= today();
}

Status StorePrice(ORVDataModule& dm, int mlID, double price, Day date)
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
    return store::storePriceRow(dm, r);
}

PriceDateRange GetPriceDateRange(ORVDataModule& dm, int mlID)
{
    Query q = dm.query(
        QStringLiteral("SELECT min(Date), max(Date), count(*) FROM %1 WHERE MLID = ?").arg(pricesTable()));
    q.bind(1, mlID);
    PriceDateRange r;
    if (q.next() && q.int64(2) > 0) {
        r.hasPrices = true;
        r.first = roundDay(q.real(0));
        r.last = roundDay(q.real(1));
    }
    return r;
}

LatestExDate GetLatestExDate(ORVDataModule& dm, int mlID)
{
    Query q = dm.query(QStringLiteral("SELECT max(ExDate), count(*) FROM %1 WHERE MLID = ?").arg(dsbTable()));
    q.bind(1, mlID);
    LatestExDate r;
    if (q.next() && q.int64(1) > 0) {
        r.hasDsbs = true;
        r.exDate = roundDay(q.real(0));
    }
    return r;
}

Status TrimNullPriceEnds(ORVDataModule& dm, int mlID)
{
    Transaction tx(dm);
    if (!tx.started())
        return dbError(QStringLiteral("the transaction could not be started."));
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
    const int removed = dm.changes();
    st = tx.commit();
    if (!st)
        return st;
    if (removed)
        dm.touch(TableId::Prices);
    return Status::success();
}

Status DeleteDsbsAfterDate(ORVDataModule& dm, int mlID, Day date)
{
    Transaction tx(dm);
    if (!tx.started())
        return dbError(QStringLiteral("the transaction could not be started."));
    // Rounded as the engine rounds: floor(x + 0.5) > date  <=>  x >= date + 0.5.
    Status st = dm.exec(QStringLiteral("DELETE FROM %1 WHERE MLID = ? AND ExDate >= ?").arg(dsbTable()),
                        {mlID, double(date) + 0.5});
    if (!st)
        return st;
    const int removed = dm.changes();
    st = tx.commit();
    if (!st)
        return st;
    if (removed)
        dm.touch(TableId::Distributions);
    return Status::success();
}

Status ResetAdjPrices(ORVDataModule& dm, int mlID, Progress& bar)
{
    Pass p(dm);
    return inTransaction(dm, [&] {
        return rewriteIssue(p, mlID, bar, [](History& h) {
            prices::ResetAdjPrices(h);
            return Status::success();
        });
    });
}

Status FillHoles(ORVDataModule& dm, int mlID, Progress& bar, Day first, Day last)
{
    if (first > last)
        return Status::success();
    return fillFrom(dm, mlID, bar, first, last, false);
}

Status FillHolesAndResetAdjPrices(ORVDataModule& dm, int mlID, Progress& bar)
{
    Pass p(dm);
    return inTransaction(dm, [&] {
        const bool mm = moneyMarketIssue(p, mlID);
        return rewriteIssue(p, mlID, bar, [&](History& h) {
            prices::FillHolesAndResetAdjPrices(h, mm);
            return Status::success();
        });
    });
}

Status AdjustForDsbs(ORVDataModule& dm, int mlID, Progress& bar)
{
    Pass p(dm);
    return inTransaction(dm, [&] {
        auto dsbs = readDsbs(p, mlID);
        if (!dsbs)
            return Status(dsbs.message());
        if (dsbs->empty())
            return Status::success();
        return rewriteIssue(p, mlID, bar, [&](History& h) {
            prices::AdjustForDsbs(h, *dsbs);
            return Status::success();
        });
    });
}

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

Status UpdateAfterPricesStored(ORVDataModule& dm, int mlID, const PriceDateRange& before, Day minDay, Day maxDay,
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

Result<int> RebuildIssues(ORVDataModule& dm, const std::vector<int>& mlIDs, Progress& bar)
{
    Pass p(dm);  // one set of statements for every issue
    int done = 0;
    for (int id : mlIDs) {
        if (bar.cancelled())
            break;
        const Status st = rebuildIssue(p, id, bar, fillStatusText(), adjustStatusText());
        bar.setStatus(QString());
        if (!st)
            return st.message();
        ++done;
    }
    return done;
}

}  // namespace orv
