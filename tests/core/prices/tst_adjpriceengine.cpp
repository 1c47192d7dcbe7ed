// Guards the adjusted-price computations on an in-memory history against:
// wrong reinvestment factors (the record on an older ex-date taking its own
// factor, an ex-date without a price record dropping its factor, splits not
// halving), holes left unfilled or filled on weekends, money market holes not
// priced 1.0, a rebuild that changes the data when run again (weekend records or
// money market holes adjusted twice), trimming that keeps null ends, and an
// incremental update after new prices that leaves the data different from a full
// rebuild.
#include "HistoryGen.h"
#include "core/prices/AdjPriceEngine.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

using namespace orv;
using namespace orv::prices;
using namespace orvtest;

namespace {

// "a*b/c..." -> value.
double evalProduct(const QString& expr)
{
    // The running value starts at 1 with a pending '*', so the first number is multiplied into 1;
    // for "10*10/11" the steps give 10, then 100, then 100/11 ≈ 9.0909.
    double v = 1.0;
    QChar op = QLatin1Char('*');
    QString num;
    // Folds the digits gathered since the last operator into v, using the operator that came
    // before them, then empties the buffer for the next number.
    auto apply = [&] {
        const double x = num.toDouble();
        v = op == QLatin1Char('*') ? v * x : v / x;
        num.clear();
    };
    for (const QChar c : expr) {
        // An operator ends the current number; op is replaced only after apply, so the new
        // operator acts on the following number, not on the one just read.
        if (c == QLatin1Char('*') || c == QLatin1Char('/')) {
            apply();
            op = c;
        } else {
            num += c;
        }
    }
    // The last number has no operator after it, so it is folded in here.
    apply();
    return v;
}

// "0:10 1:- 3:12/11.5": day offset from base(), price or "-" for null, and an
// optional "/adj" (a product such as 10*10/11).
History parseHistory(const QString& s)
{
    History h;
    for (const QString& tok : s.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList dp = tok.split(QLatin1Char(':'));
        PricePoint p;
        // Days are written as offsets from base(), so 0 is Monday and 5 and 6 are the weekend.
        p.date = base() + dp[0].toInt();
        const QStringList pa = dp[1].split(QLatin1Char('/'));
        // "-" leaves price unset, giving a null record.
        if (pa[0] != QLatin1String("-"))
            p.price = pa[0].toDouble();
        // Without a "/adj" part the record keeps whatever adjusted price a default PricePoint has.
        if (pa.size() > 1)
            p.adjPrice = evalProduct(dp[1].mid(pa[0].size() + 1));
        h.push_back(p);
    }
    return h;
}

// "5:10:1 12:20:1": ex-date offset, ReinvestPri, Total.
std::vector<Dsb> parseDsbs(const QString& s)
{
    std::vector<Dsb> out;
    for (const QString& tok : s.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList f = tok.split(QLatin1Char(':'));
        // The third string field (Total) is passed before the second (ReinvestPri) in the brace
        // list.
        out.push_back({base() + f[0].toInt(), f[2].toDouble(), f[1].toDouble()});
    }
    return out;
}

// ------------------------------------------------------------- plain reference
// Written independently of the engine: days are enumerated one by one, and each
// record's factor is the product over all distributions, taken one at a time.
History referenceRebuild(const History& in, const std::vector<Dsb>& dsbs, bool moneyMarket)
{
    // Starts from a copy so existing records, null ones included, keep their place; missing
    // weekdays are appended and sorted in afterwards.
    History out = in;
    if (!in.empty()) {
        // The span comes from the front and back records, which relies on the input already being
        // in date order.
        const Day first = in.front().date, last = in.back().date;
        // Every calendar day of the span is visited, both ends included; weekends are skipped so
        // no weekend record is created, while weekend records already present stay.
        for (Day d = first; d <= last; ++d) {
            if (weekday(d) == Wd::Saturday || weekday(d) == Wd::Sunday)
                continue;
            bool found = false;
            // Linear search over the original records; quadratic, but the histories here are at
            // most a few hundred days.
            for (const auto& p : in)
                found = found || p.date == d;
            if (!found) {
                PricePoint p;
                p.date = d;
                // A money market hole gets price 1.0; any other hole stays null and only carries
                // the previous price.
                if (moneyMarket)
                    p.price = 1.0;
                out.push_back(p);
            }
        }
    }
    // Stable sort: records sharing a date keep their input order.
    std::stable_sort(out.begin(), out.end(), [](const PricePoint& a, const PricePoint& b) { return a.date < b.date; });
    // Starts at 0, so null records before the first price get an adjusted price of 0.
    double lastKnown = 0.0;
    for (auto& p : out) {
        if (p.price)
            lastKnown = *p.price;
        double factor = 1.0;
        // The factor multiplies every distribution whose ex-date is strictly after the record; for
        // the row "3:10:1 1:20:1", day 0 gets 10/11·20/21, days 1 and 2 get only 10/11, and days 3
        // and 4 get 1.
        for (const Dsb& d : dsbs) {
            const double r = d.reinvestPri, sum = d.reinvestPri + d.total;
            // A distribution with no positive reinvestment price or a non-positive sum is skipped;
            // a 2-for-1 split has total = r, so sum = 2r and the factor is 1/2.
            if (r > 0 && sum > 0 && d.exDate > p.date)
                factor *= r / sum;
        }
        p.adjPrice = lastKnown * factor;
    }
    return out;
}

// Stores a price like StorePrice: the day's record, or a new one in date order.
void store(History& h, Day d, double price)
{
    // A day that already has a record is overwritten in place, with the adjusted price reset to
    // the raw price.
    for (auto& p : h)
        if (p.date == d) {
            p.price = price;
            p.adjPrice = price;
            return;
        }
    // upper_bound on a date-sorted history finds the first later record, so the insert keeps the
    // order.
    auto it = std::upper_bound(h.begin(), h.end(), d, [](Day x, const PricePoint& p) { return x < p.date; });
    PricePoint p;
    p.date = d;
    p.price = price;
    p.adjPrice = price;
    h.insert(it, p);
}

}  // namespace

class TestAdjPriceEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every expected weekend and weekday in the data rows assumes base() is a Monday.
    void initTestCase() { QCOMPARE(weekday(base()), Wd::Monday); }

    // Full rebuild of small histories, against values worked out by hand.
    void rebuild_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("dsbs");
        QTest::addColumn<bool>("mm");
        // Expected histories use the same syntax, with the adjusted price written as the product
        // worked out by hand.
        QTest::addColumn<QString>("expected");

        QTest::newRow("one distribution 10/11")
            << "0:10 1:11 2:12 3:13" << "2:10:1" << false << "0:10/10*10/11 1:11/11*10/11 2:12/12 3:13/13";
        QTest::newRow("two distributions, record on older ex-date takes only the newer factor")
            << "0:10 1:10 2:10 3:10 4:10" << "3:10:1 1:20:1" << false
            << "0:10/10*10/11*20/21 1:10/10*10/11 2:10/10*10/11 3:10/10 4:10/10";
        // Reinvestment price 20 with total 20 gives 20/(20+20) = 1/2, so both 40s on days 0 and 1
        // adjust to 20.
        QTest::newRow("2-for-1 split halves older prices")
            << "0:40 1:40 2:20 3:21" << "2:20:20" << false << "0:40/20 1:40/20 2:20/20 3:21/21";
        QTest::newRow("Monday and Thursday: Tuesday and Wednesday carry Monday")
            << "0:10 3:12" << "" << false << "0:10/10 1:-/10 2:-/10 3:12/12";
        QTest::newRow("money market holes are priced 1.0")
            << "0:1 3:1.01" << "" << true << "0:1/1 1:1/1 2:1/1 3:1.01/1.01";
        // Day 4 is Friday and day 8 Tuesday: days 5 and 6 stay absent, and only Monday (7) is
        // filled, carrying 10.
        QTest::newRow("no weekend record is created")
            << "4:10 8:11" << "" << false << "4:10/10 7:-/10 8:11/11";
        QTest::newRow("weekend record is kept, carried and adjusted once")
            << "4:10 5:10.5 7:11" << "7:10:1" << false << "4:10/10*10/11 5:10.5/10.5*10/11 7:11/11";
        // Day 5 is a Saturday with no record; the records on days 3 and 4 are still before the
        // ex-date and take 10/11.
        QTest::newRow("ex-date on a Saturday without record still adjusts older records")
            << "3:10 4:10 7:12" << "5:10:1" << false << "3:10/10*10/11 4:10/10*10/11 7:12/12";
        QTest::newRow("ex-date after the last price adjusts every record")
            << "0:10 1:10" << "9:10:1" << false << "0:10/10*10/11 1:10/10*10/11";
        QTest::newRow("ex-date before the first price adjusts nothing")
            << "7:10 8:10" << "2:10:1" << false << "7:10/10 8:10/10";
        QTest::newRow("two distributions on one ex-date both apply before it")
            << "0:10 1:10 2:10" << "1:10:1 1:20:1" << false << "0:10/10*10/11*20/21 1:10/10 2:10/10";
        QTest::newRow("distribution without reinvestment price is skipped")
            << "0:10 1:10 2:10" << "2:0:1 1:10:1" << false << "0:10/10*10/11 1:10/10 2:10/10";
        // Nothing precedes the day-0 null, so its adjusted price is 0; the day-2 null carries 10.
        QTest::newRow("leading null record has no price to carry")
            << "0:- 1:10 2:-" << "" << false << "0:-/0 1:10/10 2:-/10";
        QTest::newRow("stale adjusted prices are replaced")
            << "0:10/99 1:-/98 2:12/97" << "" << false << "0:10/10 1:-/10 2:12/12";
    }
    void rebuild()
    {
        QFETCH(QString, history);
        QFETCH(QString, dsbs);
        QFETCH(bool, mm);
        QFETCH(QString, expected);
        History h = parseHistory(history);
        RebuildHistory(h, parseDsbs(dsbs), mm);
        const History want = parseHistory(expected);
        // Compared within tolerance because the engine may multiply the factors in a different
        // order than the hand-written products.
        QVERIFY2(sameHistory(h, want, false), qPrintable(show(h) + QStringLiteral("  expected  ") + show(want)));
    }

    // FillHoles over a part of the history: records outside the stretch keep their
    // values, the carried price comes from before the stretch.
    void fillHolesStretch_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("expected");
        // Only days 1 to 8 are touched: day 0 keeps its stale 5, day 1 is reset to 11, days 2–4
        // and 7 are inserted carrying 11, and the weekend 5–6 stays absent.
        QTest::newRow("gap after the old end")
            << "0:10/5 1:11/5 8:12/12" << 1 << 8 << "0:10/5 1:11/11 2:-/11 3:-/11 4:-/11 7:-/11 8:12/12";
        QTest::newRow("stretch starting on a null record takes the price before it")
            << "0:10/10 1:-/0 3:12/1" << 1 << 3 << "0:10/10 1:-/10 2:-/10 3:12/12";
        QTest::newRow("stretch starting on a weekend")
            << "4:10/10 9:12/0" << 5 << 9 << "4:10/10 7:-/10 8:-/10 9:12/12";
        // first after last means an empty stretch.
        QTest::newRow("empty stretch changes nothing") << "0:10/3 3:12/4" << 3 << 1 << "0:10/3 3:12/4";
    }
    void fillHolesStretch()
    {
        QFETCH(QString, history);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, expected);
        History h = parseHistory(history);
        FillHoles(h, base() + first, base() + last, false);
        const History want = parseHistory(expected);
        QVERIFY2(sameHistory(h, want, false), qPrintable(show(h) + QStringLiteral("  expected  ") + show(want)));
    }

    void resetCarriesWithoutInserting()
    {
        // Days 2, 3 and 5–7 are missing, and ResetAdjPrices must not insert them; it only
        // re-carries the last price through the records it has, leaving 0 on the leading null.
        History h = parseHistory("0:- 1:10/3 4:-/3 8:12/1 9:-/0");
        ResetAdjPrices(h);
        // No factors are involved, so exact equality is required.
        QVERIFY(sameHistory(h, parseHistory("0:-/0 1:10/10 4:-/10 8:12/12 9:-/12"), true));
    }

    void trimNullPriceEnds_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("expected");
        // Only null runs at the ends go; the interior null on day 3 stays.
        QTest::newRow("both ends") << "0:- 1:- 2:10 3:- 4:11 7:- 8:-" << "2:10 3:- 4:11";
        QTest::newRow("all null") << "0:- 1:- 2:-" << "";
        QTest::newRow("nothing to trim") << "0:10 1:- 2:11" << "0:10 1:- 2:11";
        QTest::newRow("empty") << "" << "";
    }
    void trimNullPriceEnds()
    {
        QFETCH(QString, history);
        QFETCH(QString, expected);
        History h = parseHistory(history);
        TrimNullPriceEnds(h);
        QVERIFY2(sameHistory(h, parseHistory(expected), true), qPrintable(show(h)));
    }

    void dateRanges()
    {
        QCOMPARE(GetPriceDateRange(History{}).hasPrices, false);
        QCOMPARE(GetPriceDateRange(History{}).first, -1);
        QCOMPARE(GetPriceDateRange(History{}).last, -1);
        // The range spans the end records even when they are null, so it is 1 to 5, not 3.
        const PriceDateRange r = GetPriceDateRange(parseHistory("1:- 3:10 5:-"));
        QVERIFY(r.hasPrices);
        QCOMPARE(r.first, base() + 1);
        QCOMPARE(r.last, base() + 5);
        QCOMPARE(GetLatestExDate({}).hasDsbs, false);
        QCOMPARE(GetLatestExDate({}).exDate, -1);
        // The latest ex-date is the largest one, not the last in the list.
        const LatestExDate e = GetLatestExDate(parseDsbs("3:10:1 9:10:1 5:10:1"));
        QVERIFY(e.hasDsbs);
        QCOMPARE(e.exDate, base() + 9);
    }

    // Which path the update rule takes after prices were written.
    void plan_data()
    {
        QTest::addColumn<bool>("hadPrices");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("latestEx");  // -1: no distribution
        QTest::addColumn<int>("minDay");
        QTest::addColumn<int>("maxDay");
        // In every row, a full rebuild is expected exactly when the latest ex-date falls after the
        // planned from day; for example, ex-date 12 after from 10 rebuilds, while ex-date 10 does
        // not.
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("after the end, no distribution") << true << 0 << 10 << -1 << 14 << 14 << false << 10 << 14;
        QTest::newRow("after the end, older distribution") << true << 0 << 10 << 5 << 14 << 15 << false << 10 << 15;
        QTest::newRow("after the end, distribution on the old end") << true << 0 << 10 << 10 << 14 << 14 << false << 10 << 14;
        QTest::newRow("after the end, distribution in the gap") << true << 0 << 10 << 12 << 14 << 14 << true << 10 << 14;
        QTest::newRow("inside, distribution later") << true << 0 << 10 << 7 << 4 << 4 << true << 4 << 4;
        QTest::newRow("inside, distribution on that day") << true << 0 << 10 << 4 << 4 << 4 << false << 4 << 4;
        // Before the start, the stretch runs from the first new price to the old first day (1 to
        // 7), so the gap up to the old records is filled.
        QTest::newRow("before the start, no distribution") << true << 7 << 10 << -1 << 1 << 2 << false << 1 << 7;
        QTest::newRow("before the start, distribution later") << true << 7 << 10 << 9 << 1 << 2 << true << 1 << 7;
        QTest::newRow("first prices of the issue") << false << -1 << -1 << -1 << 3 << 8 << false << 3 << 8;
        QTest::newRow("first prices, distribution inside them") << false << -1 << -1 << 5 << 3 << 8 << true << 3 << 8;
    }
    void plan()
    {
        QFETCH(bool, hadPrices);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, latestEx);
        QFETCH(int, minDay);
        QFETCH(int, maxDay);
        QFETCH(bool, full);
        QFETCH(int, from);
        QFETCH(int, to);
        const PriceDateRange before =
            hadPrices ? PriceDateRange{true, base() + first, base() + last} : PriceDateRange{};
        const LatestExDate latest = latestEx < 0 ? LatestExDate{} : LatestExDate{true, base() + latestEx};
        const UpdatePlan p = PlanPriceUpdate(before, latest, base() + minDay, base() + maxDay);
        QCOMPARE(p.kind == UpdatePlan::Kind::FullRebuild, full);
        QCOMPARE(p.from, base() + from);
        QCOMPARE(p.to, base() + to);
    }

    // A price written inside the range with no later distribution: the filled holes
    // after it must carry the new price (as a rebuild would), up to the next price.
    void incrementalInsideRangeRecarriesHoles()
    {
        History h = parseHistory("0:10 3:12 4:13");
        // After the rebuild, days 1 and 2 are filled holes carrying 10.
        RebuildHistory(h, {}, false);
        // Only day 0's record changes to 11; the holes after it still hold 10 until the plan is
        // applied.
        store(h, base() + 0, 11);
        const UpdatePlan p = PlanPriceUpdate({true, base(), base() + 4}, {}, base(), base());
        QCOMPARE(p.kind, UpdatePlan::Kind::FillStretch);
        ApplyPlan(h, p, {}, false);
        // Days 1 and 2 must now carry 11, and the carry must stop at the price on day 3.
        QVERIFY2(sameHistory(h, parseHistory("0:11/11 1:-/11 2:-/11 3:12/12 4:13/13"), true), qPrintable(show(h)));
    }

    // Generated histories: the rebuild equals the plain reference, is unchanged by a
    // second rebuild, and an update after stored prices equals a full rebuild.
    void generatedHistories()
    {
        // A fixed seed makes every round, and any failure message naming it, reproducible.
        QRandomGenerator rng(20261211);
        int incremental = 0, full = 0;
        for (int round = 0; round < 1500; ++round) {
            const Generated g = generate(rng);
            History h = g.h;
            RebuildHistory(h, g.dsbs, g.mm);
            const History ref = referenceRebuild(g.h, g.dsbs, g.mm);
            QVERIFY2(sameHistory(h, ref, false),
                     qPrintable(QStringLiteral("round %1\n got %2\nwant %3").arg(round).arg(show(h), show(ref))));
            // The rebuilt history must stay in date order, since the stretch search and store()
            // rely on it.
            for (size_t i = 1; i < h.size(); ++i)
                QVERIFY(h[i - 1].date <= h[i].date);

            History again = h;
            RebuildHistory(again, g.dsbs, g.mm);
            // The second rebuild must give exactly the same values, so weekend records and money
            // market holes cannot be adjusted twice.
            QVERIFY2(sameHistory(again, h, true), qPrintable(QStringLiteral("round %1 second rebuild").arg(round)));

            // New prices: after the end, before the start, or inside the range
            // (weekend days included), one to four of them.
            const PriceDateRange before = GetPriceDateRange(h);
            // A generated history can have only null records or none at all; days 0 to 20 then
            // stand in for the range, so the placement below still works.
            const Day lo = before.hasPrices ? before.first : base(), hi = before.hasPrices ? before.last : base() + 20;
            Day a;
            switch (rng.bounded(3)) {
            case 0: a = hi + 1 + int(rng.bounded(15)); break;
            case 1: a = lo - 15 + int(rng.bounded(15)); break;
            // max(1, ...) keeps the bound positive.
            default: a = lo + int(rng.bounded(std::max(1, hi - lo + 1))); break;
            }
            const int count = 1 + int(rng.bounded(4));
            History updated = h;
            Day minDay = 0, maxDay = 0;
            for (int k = 0; k < count; ++k) {
                // New days can repeat or land on weekends; a repeat overwrites the earlier stored
                // price.
                const Day d = a + int(rng.bounded(6));
                // The first day seeds both bounds, since 0 is not a neutral start for min and max.
                if (k == 0)
                    minDay = maxDay = d;
                store(updated, d, g.mm ? 1.0 : 1.0 + rng.generateDouble() * 30.0);
                minDay = std::min(minDay, d);
                maxDay = std::max(maxDay, d);
            }
            History rebuilt = updated;
            RebuildHistory(rebuilt, g.dsbs, g.mm);
            // The plan uses the range from before the stores, as the update rule sees it after
            // prices were written.
            const UpdatePlan plan = PlanPriceUpdate(before, GetLatestExDate(g.dsbs), minDay, maxDay);
            (plan.kind == UpdatePlan::Kind::FillStretch ? incremental : full)++;
            ApplyPlan(updated, plan, g.dsbs, g.mm);
            // The update must match a full rebuild bit for bit, whichever path the plan took.
            QVERIFY2(sameHistory(updated, rebuilt, true),
                     qPrintable(QStringLiteral("round %1 update from %2 to %3\n got %4\nwant %5")
                                    .arg(round)
                                    .arg(plan.from - base())
                                    .arg(plan.to - base())
                                    .arg(show(updated), show(rebuilt))));
        }
        // Both paths of the update rule were exercised.
        QVERIFY(incremental > 300);
        // With 1500 rounds, more than 300 of each kind shows that both the stretch path and the
        // full rebuild were checked against the rebuild.
        QVERIFY(full > 300);
    }
};

// Generates main() for a test run without a GUI application.
QTEST_GUILESS_MAIN(TestAdjPriceEngine)
#include "tst_adjpriceengine.moc"
