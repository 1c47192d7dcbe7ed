// The price history service as a whole: after a generated sequence of its
// operations every issue's stored records are what a plain recomputation from its
// prices and distributions gives, and each change was announced for the issue it
// touched; an operation refused part-way leaves every table as it was and is not
// announced.
#include "../store/StoreFixture.h"
#include "HistoryGen.h"
#include "core/base/Progress.h"
#include "core/portfolios/Ledger.h"
#include "core/prices/PriceHistory.h"

#include <QtTest>
#include <cmath>
#include <map>

using namespace orv;
using namespace orv::prices;
using namespace orvtest;

namespace {

// Every change announced by the data module.
struct Announcements {
    ORVDataModule& dm;
    int id;
    std::vector<ChangeSet> heard;
    explicit Announcements(ORVDataModule& d) : dm(d)
    {
        // The lambda captures this, so an Announcements must stay where it was built while
        // subscribed. The destructor unsubscribes with the same id, so only changes made during
        // the object's lifetime are heard.
        id = dm.subscribe([this](const ChangeSet& c) { heard.push_back(c); });
    }
    ~Announcements() { dm.unsubscribe(id); }
};

// Every row of the nine tables, in row order, as text.
QStringList dumpAll(ORVDataModule& dm)
{
    QStringList out;
    for (int t = 0; t < store::kTableCount; ++t) {
        const store::TableId id = store::TableId(t);
        // Rows are ordered by rowid so two dumps of unchanged tables list the same rows in the
        // same order. Row order itself is part of what the comparison checks.
        Query q = dm.query(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(ORVDataModule::qualified(id)));
        // The rowid plus each field of the table's definition. For example, a table of five fields
        // gives six cells per row, on the assumption that SELECT * returns exactly those fields.
        const int n = 1 + int(store::tableDef(id).fields.size());
        while (q.next()) {
            QStringList cells;
            // NULL is written out so that a null cell and an empty text cell dump differently.
            for (int c = 0; c < n; ++c)
                cells << (q.isNull(c) ? QStringLiteral("NULL") : q.value(c).toString());
            // The table index leads each row, so equal rows from different tables stay distinct.
            out << QString::number(t) + QLatin1Char('|') + cells.join(QLatin1Char('|'));
        }
        // A failed query stops the whole run, rather than letting a partial dump compare equal to
        // another partial dump.
        if (q.failed())
            qFatal("dump failed: %s", qPrintable(q.error()));
    }
    return out;
}

History stored(ORVDataModule& dm, int mlID)
{
    History h;
    // Each record becomes a point of date, price and adjusted price, in the order store::pricesOf
    // returns them.
    for (const PriceRec& r : store::pricesOf(dm, mlID))
        h.push_back({r.Date, r.Price, r.AdjPrice});
    return h;
}

// What the issue's records must be: its priced records and its distributions,
// rebuilt by the engine from nothing else.
History recomputed(ORVDataModule& dm, int mlID, bool mm)
{
    History priced;
    // Only records with a price are kept, and their adjusted price is zeroed. The engine must then
    // derive every adjusted value and every hole itself, from the prices and distributions alone.
    for (const PricePoint& p : stored(dm, mlID))
        if (p.price)
            priced.push_back({p.date, p.price, 0.0});
    std::vector<Dsb> dsbs;
    for (const DistributionRec& d : store::distributionsOf(dm, mlID, true))
        dsbs.push_back({d.ExDate, d.Total, d.ReinvestPri});
    // RebuildHistory works on priced in place, with the money market flag deciding how it treats
    // the issue.
    RebuildHistory(priced, dsbs, mm);
    return priced;
}

// A weekday in the first 150 days.
Day weekdayIn(QRandomGenerator& rng)
{
    Day d = base() + int(rng.bounded(150));
    // The weekend is skipped forward, so the result can fall up to two days past the first 150.
    // For example, base()+149 on a Saturday gives base()+151.
    while (isWeekend(d))
        ++d;
    return d;
}

// The test's own record of one issue, compared after each step with what the store holds.
struct Issue {
    int mlID = 0;
    // Set for the money market issue, whose prices are always 1.0 and whose filled holes also read
    // 1.0.
    bool mm = false;
    std::map<Day, double> prices;  // what the operations stored, as the model
};

}  // namespace

class TestPriceHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void generatedSequence_data()
    {
        QTest::addColumn<quint32>("seed");
        // Each seed makes one reproducible sequence, and a failing row can be rerun alone by its
        // seed.
        for (quint32 seed : {3u, 11u, 2026u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void generatedSequence()
    {
        QFETCH(quint32, seed);
        // The generator is seeded from the data row, so every choice below repeats exactly for the
        // same seed.
        QRandomGenerator rng(seed);
        OpenStore s;
        ORVDataModule& dm = s.dm;
        std::vector<Issue> issues(2);
        issues[0].mlID = int(addML(dm, "Fund", 1, 0));
        issues[1].mlID = int(addML(dm, "$Cash", 2, 0, "Money Market Fund"));
        issues[1].mm = true;
        // Subscribing after both issues are added keeps their creation out of what is heard.
        Announcements news(dm);
        NullProgress none;
        int refused = 0, done = 0;

        for (int step = 0; step < 120; ++step) {
            Issue& is = issues[rng.bounded(2)];
            // op chooses the operation as follows. Below 40 stores prices (40%). From 40 to 54
            // deletes days (15%). From 55 to 79 adds a distribution (25%). From 80 to 96 changes
            // or deletes one (17%). From 97 to 99 deletes all distributions (3%).
            const int op = int(rng.bounded(100));
            QString what;
            bool ok = false;
            // Cleared before each step so the checks below see only this step's announcements.
            news.heard.clear();
            // An issue with no prices is always given some first. The delete and distribution
            // branches read begin() and rbegin() of its prices and need at least one.
            if (op < 40 || is.prices.empty()) {
                // A batch of prices, often with holes between them.
                std::vector<std::pair<Day, double>> batch;
                const int n = 1 + int(rng.bounded(6));
                for (int k = 0; k < n; ++k) {
                    // 5.00 to 54.99 in cents, since bounded(5000) gives 0 to 4999.
                    const double p = is.mm ? 1.0 : 5.0 + rng.bounded(5000) / 100.0;
                    // Days may repeat within a batch. The model keeps the last price given, and
                    // the later comparison expects the store to do the same.
                    batch.emplace_back(weekdayIn(rng), p);
                }
                what = QStringLiteral("store %1 prices").arg(n);
                ok = StorePricesAndUpdate(dm, is.mlID, batch, none).ok();
                QVERIFY2(ok, qPrintable(what));
                for (const auto& [d, p] : batch)
                    is.prices[d] = p;
            } else if (op < 55) {
                // Delete one to three priced days (sometimes a day without a price).
                std::vector<Day> days;
                const int n = 1 + int(rng.bounded(3));
                for (int k = 0; k < n; ++k) {
                    auto it = is.prices.begin();
                    // Picks an existing priced day at random from the model.
                    std::advance(it, rng.bounded(int(is.prices.size())));
                    // Four times in five an existing priced day is chosen, otherwise any weekday,
                    // which may have no price. The same day may also be chosen twice.
                    days.push_back(rng.bounded(5) ? it->first : weekdayIn(rng));
                }
                what = QStringLiteral("delete %1 days").arg(n);
                // Deleting must succeed even for days without a price or repeated days.
                const auto res = DeletePricesOn(dm, is.mlID, days, none);
                QVERIFY2(res.ok(), qPrintable(what));
                ok = true;
                for (Day d : days)
                    is.prices.erase(d);
            } else if (op < 80) {
                // A new distribution or split, on or before the last price.
                const Day last = is.prices.rbegin()->first;
                // The offset runs from 0 to the span between first and last price. For example,
                // first at base()+10 and last at base()+20 gives offsets 0 to 10.
                Day ex = is.prices.begin()->first + int(rng.bounded(std::max(1, last - is.prices.begin()->first + 1)));
                // All stored days are weekdays, so stepping back from a weekend never passes below
                // the first price.
                while (isWeekend(ex))
                    --ex;
                DistributionRec r = dsb::newDistribution(is.mlID, ex);
                r.ReinvestPri = 5.0 + rng.bounded(3000) / 100.0;
                // One time in four a split of 2.0 or 0.5 is made. Otherwise income is 0.01 to
                // 2.00, with the total equal to it.
                if (rng.bounded(4) == 0) {
                    r.SplitFactor = rng.bounded(2) ? 2.0 : 0.5;
                } else {
                    r.Income = rng.bounded(200) / 100.0 + 0.01;
                    r.Total = r.Income;
                }
                what = QStringLiteral("add a distribution on %1").arg(ex - base());
                // ok may be false here; the step then counts as refused and must announce nothing.
                ok = SaveDistribution(dm, r, std::nullopt, none).ok();  // a second on one ex-date is refused
            } else if (op < 97) {
                // Change or delete an existing distribution.
                const auto dsbs = store::distributionsOf(dm, is.mlID);
                // A step with no distribution to pick is skipped entirely, counted neither done
                // nor refused.
                if (dsbs.empty())
                    continue;
                DistributionRec r = dsbs[rng.bounded(int(dsbs.size()))];
                if (rng.bounded(2)) {
                    const Day was = r.ExDate;
                    r.ReinvestPri *= 1.1;
                    // A record whose split factor is below dsb::kMinSplitFactor also has its
                    // income, and its total with it, raised by 0.25.
                    if (r.SplitFactor < dsb::kMinSplitFactor)
                        r.Total = r.Income = r.Income + 0.25;
                    what = QStringLiteral("change the distribution of %1").arg(was - base());
                    // The old ex-date names the record being changed, and this save may be
                    // refused.
                    ok = SaveDistribution(dm, r, was, none).ok();
                } else {
                    what = QStringLiteral("delete the distribution of %1").arg(r.ExDate - base());
                    ok = DeleteDistribution(dm, is.mlID, r.ExDate, false, none).ok();
                    QVERIFY2(ok, qPrintable(what));
                }
            } else {
                what = QStringLiteral("delete all distributions");
                // Deleting all must succeed even when the issue has none.
                ok = DeleteAllDistributions(dm, is.mlID, false, none).ok();
                QVERIFY2(ok, qPrintable(what));
            }
            (ok ? done : refused)++;
            // No transaction may be left open after any step, whether it was done or refused.
            QCOMPARE(dm.transactionDepth(), 0);

            // Each change was announced once, for its issue and no other.
            if (!ok) {
                QVERIFY2(news.heard.empty(), qPrintable(what));
            } else {
                // Zero announcements are allowed for a done step; more than one are not.
                QVERIFY2(news.heard.size() <= 1, qPrintable(what));
                for (const ChangeSet& c : news.heard) {
                    QCOMPARE(c.issues, QSet<int>{is.mlID});
                    QVERIFY(c.touches(store::TableId::Prices) || c.touches(store::TableId::Distributions));
                }
            }
            // Storing a batch always changes the prices, so exactly one announcement is required.
            if (what.startsWith(QLatin1String("store")))
                QVERIFY2(news.heard.size() == 1, qPrintable(what));

            // Both issues: raw prices as stored by the operations, derived data as
            // recomputed from them.
            for (const Issue& x : issues) {
                std::map<Day, double> raw;
                for (const PricePoint& p : stored(dm, x.mlID))
                    if (p.price)
                        raw[p.date] = *p.price;
                // A money market fund's filled holes carry its price 1.0.
                if (x.mm)
                    for (auto it = raw.begin(); it != raw.end();)
                        it = !x.prices.count(it->first) && it->second == 1.0 ? raw.erase(it) : std::next(it);
                QVERIFY2(raw == x.prices, qPrintable(QStringLiteral("step %1 (%2): prices of issue %3")
                                                         .arg(step)
                                                         .arg(what)
                                                         .arg(x.mlID)));
                const History got = stored(dm, x.mlID);
                const History want = recomputed(dm, x.mlID, x.mm);
                // The issue's records as stored must match a rebuild from its own priced records
                // and distributions.
                QVERIFY2(sameHistory(got, want, false), qPrintable(QStringLiteral("step %1 (%2), issue %3\n got %4\nwant %5")
                                                                .arg(step)
                                                                .arg(what)
                                                                .arg(x.mlID)
                                                                .arg(show(got), show(want))));
                // No distribution lies after the last price.
                const PriceDateRange range = GetPriceDateRange(dm, x.mlID);
                const LatestExDate latest = GetLatestExDate(dm, x.mlID);
                // An issue with distributions must have prices, and its latest ex-date must be no
                // later than its last price.
                QVERIFY(!latest.hasDsbs || (range.hasPrices && latest.exDate <= range.last));
            }
        }
        // More than 60 of the 120 steps must succeed, so refusals and skips cannot hollow out the
        // test.
        QVERIFY2(done > 60, qPrintable(QStringLiteral("%1 done, %2 refused").arg(done).arg(refused)));
    }

    // An operation refused part-way: all nine tables exactly as before, nothing
    // announced, no transaction left open.
    void refusalPartWayLeavesAllTables_data()
    {
        QTest::addColumn<QString>("op");
        QTest::newRow("fifth price of a batch is not a number") << "batch";
        QTest::newRow("fifth price of a batch is after today") << "future";
        QTest::newRow("date view, the second row's write fails") << "date rows";
        QTest::newRow("year view delete, the save after it fails") << "year delete";
        QTest::newRow("distribution delete, its transactions fail") << "dsb delete";
        QTest::newRow("delete of all distributions, their transactions fail") << "dsb delete all";
        QTest::newRow("issue removal, a distribution row fails") << "remove issue";
    }
    void refusalPartWayLeavesAllTables()
    {
        QFETCH(QString, op);
        OpenStore s;
        ORVDataModule& dm = s.dm;
        NullProgress none;
        const int fund = int(addML(dm, "Fund", 1, 0));
        const int other = int(addML(dm, "Other", 2, 0));
        std::vector<std::pair<Day, double>> prices;
        // Forty days with a hole wherever d % 6 == 4, such as days 4, 10, 16 and 22. Day 22 is the
        // date the date-view case later saves.
        for (int d = 0; d < 40; ++d)
            if (!isWeekend(base() + d) && d % 6 != 4)
                prices.emplace_back(base() + d, 20.0 + d * 0.1);
        QVERIFY(StorePricesAndUpdate(dm, fund, prices, none).ok());
        QVERIFY(StorePricesAndUpdate(dm, other, prices, none).ok());
        const Day ex = base() + 14;
        DistributionRec r = dsb::newDistribution(fund, ex);
        r.Income = r.Total = 0.5;
        r.ReinvestPri = 21.4;
        QVERIFY(SaveDistribution(dm, r, std::nullopt, none).ok());
        PortfolioRec pf;
        pf.ShortName = QStringLiteral("P");
        // The row id is read through the optional returned by insertRow.
        const int pfID = int(*store::insertRow(dm, store::TableId::Portfolio, store::toFields(pf)));
        addTx(dm, pfID, fund, base(), QStringLiteral("Buy"), 100);
        // An Income transaction on the ex-date, so the distribution-delete cases have a
        // Transactions row whose deletion the fault can refuse.
        TransactionRec income;
        income.PfID = pfID;
        income.MLID = fund;
        income.Date = ex;
        income.BuySell = QStringLiteral("Buy");
        income.Shares = 2.3;
        income.Amount = 50;
        income.Type = QStringLiteral("Income");
        QVERIFY(ledger::addTransaction(dm, income).ok());

        // The faults: a trigger that refuses one kind of write.
        auto failOn = [&](const QString& what, const QString& table, const QString& when) {
            // The trigger is always named fault, so each test case installs at most one. It is
            // dropped by name before the tables are dumped again.
            QVERIFY(dm.exec(QStringLiteral("CREATE TEMP TRIGGER fault BEFORE %1 ON %2 %3 "
                                           "BEGIN SELECT RAISE(ABORT, 'injected fault'); END")
                                .arg(what, table, when))
                        .ok());
        };
        // The snapshot is taken after all setup and before any fault is installed.
        const QStringList before = dumpAll(dm);
        Announcements news(dm);
        QString error;
        if (op == QLatin1String("batch") || op == QLatin1String("future")) {
            // Four good prices, then a bad fifth and a good sixth. None of them may remain after
            // the refusal.
            std::vector<std::pair<Day, double>> batch{
                {base() + 43, 25.0}, {base() + 44, 25.5}, {base() + 45, 26.0}, {base() + 46, 26.5}};
            // Either a NaN price or a date three days after today.
            batch.emplace_back(op == QLatin1String("batch") ? std::pair<Day, double>{base() + 49, std::nan("")}
                                                            : std::pair<Day, double>{today() + 3, 27.0});
            batch.emplace_back(base() + 50, 27.5);
            const Status st = StorePricesAndUpdate(dm, fund, batch, none);
            QVERIFY(!st.ok());
            error = st.message().text;
        } else if (op == QLatin1String("date rows")) {
            std::vector<DateRow> rows = AlphaRows(dm);
            LoadDatePrices(dm, rows, base() + 22);
            for (DateRow& row : rows)
                row.price = 30.0;
            // Only updates to the second row's issue fail, so writes made for the first row must
            // be undone too.
            failOn(QStringLiteral("UPDATE"), QStringLiteral("Prices"), QStringLiteral("WHEN NEW.MLID = %1").arg(rows[1].MLID));
            const auto res = SaveDateRows(dm, rows, base() + 22, none);
            QVERIFY(!res.ok());
            error = res.message().text;
            // No row's loaded price may take the value 30.0 that was being saved.
            for (const DateRow& row : rows)
                QVERIFY(std::fabs(row.loadedPrice - 30.0) > 0.001);  // nothing counts as saved
        } else if (op == QLatin1String("year delete")) {
            std::vector<YearRow> rows = YearRows(dm, fund, 2024);
            rows[3].price = NoPrice;
            failOn(QStringLiteral("UPDATE"), QStringLiteral("Prices"), QStringLiteral("WHEN NEW.Date = %1").arg(double(base() + 30)));
            const auto res = DeleteYearRows(dm, fund, {rows[3].date}, rows, none);
            QVERIFY(!res.ok());
            error = res.message().text;
        } else if (op == QLatin1String("dsb delete")) {
            // Any delete from Transactions is refused.
            failOn(QStringLiteral("DELETE"), QStringLiteral("Transactions"), QString());
            const auto res = DeleteDistribution(dm, fund, ex, true, none);
            QVERIFY(!res.ok());
            error = res.message().text;
        } else if (op == QLatin1String("dsb delete all")) {
            failOn(QStringLiteral("DELETE"), QStringLiteral("Transactions"), QString());
            const auto res = DeleteAllDistributions(dm, fund, true, none);
            QVERIFY(!res.ok());
            error = res.message().text;
        } else {
            // Any delete from Distributions is refused, part-way through removing the issue.
            failOn(QStringLiteral("DELETE"), QStringLiteral("Distributions"), QString());
            const Status st = removeIssue(dm, fund, none);
            QVERIFY(!st.ok());
            error = st.message().text;
        }
        // Each refusal must carry a message.
        QVERIFY2(!error.isEmpty(), qPrintable(op));
        QCOMPARE(dm.transactionDepth(), 0);
        QVERIFY2(news.heard.empty(), qPrintable(op));
        QVERIFY(dm.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.fault")).ok());
        const QStringList after = dumpAll(dm);
        // Comparing sizes first gives a plainer failure when rows were added or lost.
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after, before);
    }

    // The Master List cascade: every price and distribution row of the issue
    // goes, a step per row, the other issue keeps its rows, and the issue is
    // announced once.
    void removeIssueDeletesItsRows()
    {
        OpenStore s;
        ORVDataModule& dm = s.dm;
        NullProgress none;
        const int fund = int(addML(dm, "Fund", 1, 0));
        const int other = int(addML(dm, "Other", 2, 0));
        // Days base() and base()+3 with two unpriced days between them.
        const std::vector<std::pair<Day, double>> prices{{base(), 10.0}, {base() + 3, 11.0}};
        QVERIFY(StorePricesAndUpdate(dm, fund, prices, none).ok());
        QVERIFY(StorePricesAndUpdate(dm, other, prices, none).ok());
        DistributionRec r = dsb::newDistribution(fund, base() + 2);
        r.Income = r.Total = 0.5;
        r.ReinvestPri = 10.5;
        QVERIFY(SaveDistribution(dm, r, std::nullopt, none).ok());

        // Records each range set and the total of all steps, and never cancels.
        struct Steps final : Progress {
            QList<int> ranges;
            int steps = 0;
            void setRange(int m) override { ranges << m; }
            void setStatus(const QString&) override {}
            void step(int by) override { steps += by; }
            bool cancelled() const override { return false; }
        } bar;
        Announcements news(dm);
        QVERIFY(removeIssue(dm, fund, bar).ok());
        QCOMPARE(bar.ranges, (QList<int>{4, 1}));  // four records (two holes filled), one distribution
        // Four price records plus one distribution.
        QCOMPARE(bar.steps, 5);
        QVERIFY(store::pricesOf(dm, fund).empty());
        QVERIFY(store::distributionsOf(dm, fund).empty());
        // The other issue keeps its two priced records and two filled holes.
        QCOMPARE(store::pricesOf(dm, other).size(), size_t(4));
        // The whole removal is announced once, for the removed issue only.
        QCOMPARE(news.heard.size(), size_t(1));
        QCOMPARE(news.heard[0].issues, QSet<int>{fund});
    }
};

QTEST_GUILESS_MAIN(TestPriceHistory)
#include "tst_pricehistory.moc"
