// Guards the graph's series and figures: points outside the display range or
// off the weekly Fridays, moving averages that start too late or average the
// wrong records, relative strength that does not start at 1.0 or is built
// against a benchmark with a shorter history, axis ranges (empty series, flat
// series, linear types, zoom, the shared logarithmic span of side-by-side views),
// the values panel and the growth of $10,000, and the net additions and tics of
// the investment status.
#include "GraphFixture.h"
#include "core/base/Format.h"
#include "core/graphs/GraphValues.h"

#include <QtTest>
#include <cmath>

using namespace orv;
using namespace orv::graphs;
using orvtest::day;
using orvtest::issueOf;
using orvtest::shownModel;
using orvtest::weekdayPrices;

namespace {

// Price for the i-th value asked for: 10.0 rising by 0.01 each step, so record 100 is 11.0. Any
// series over these prices is strictly increasing, which lets zoomedExtremes take its lowest and
// highest points as its first and last.
double rising(int i) { return 10.0 + i * 0.01; }

// The plain average of the n adjusted prices ending at record `end`, stepping by `step`.
double naiveAverage(const std::vector<PriceRec>& recs, std::size_t end, int n, int step)
{
    // The sum runs over records end, end-step, end-2*step and so on, n of them. With n=4, step=5
    // and end=20 it averages records 20, 15, 10 and 5. end must be at least (n-1)*step and n must
    // be positive.
    double s = 0;
    for (int k = 0; k < n; ++k)
        s += recs[end - std::size_t(k * step)].AdjPrice;
    return s / n;
}

// Linear search for an exact date match. It returns recs.size() when the date is absent, so
// callers pass dates they expect to find among the records.
std::size_t indexOf(const std::vector<PriceRec>& recs, Day d)
{
    for (std::size_t i = 0; i < recs.size(); ++i)
        if (recs[i].Date == d)
            return i;
    return recs.size();
}

}  // namespace

// Qt Test class: each private slot is one test, and each _data slot supplies the rows for the test
// of the same name. initTestCase runs once before all of them.
class TestGraphSeries : public QObject {
    Q_OBJECT
private slots:
    // Sets the shared formats to US English before any test runs, so expected strings such as
    // "$15,000", "50.00%" and "03/30/2007" match.
    void initTestCase() { initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void dailyRangeSeries();
    void weeklySeries();
    void weeklyWithoutFridaysIsEmpty();
    void issueEndingBeforeRange();
    void movingAverage_data();
    void movingAverage();
    void relativeStrength_data();
    void relativeStrength();
    void relativeStrengthWithoutBase();
    void margins_data();
    void margins();
    void zoomedExtremes();
    void sideBySideSpan_data();
    void sideBySideSpan();
    void linearType();
    void valuesPanelViews_data();
    void valuesPanelViews();
    void growthOfTenThousand();
    void investment_data();
    void investment();
    void tics();
};

// Daily model for the two years ending 2006. 2005 and 2006 each have 260 weekdays, giving 520
// points from Mon 2005-01-03 to Fri 2006-12-29.
void TestGraphSeries::dailyRangeSeries()
{
    auto recs = weekdayPrices(day(2003, 6, 2), day(2007, 3, 30), rising);
    // Only the closing price is cleared. The adjusted price stays, so G keeps a value on that day
    // while the NAV series shows kNullPrice.
    recs[indexOf(recs, day(2006, 6, 2))].Price.reset();  // an empty closing price
    const GraphModel m = shownModel(issueOf(recs), true, 2006, 2);
    QCOMPARE(dateFromDay(m.G.firstDay()), QDate(2005, 1, 3));
    QCOMPARE(dateFromDay(m.G.lastDay()), QDate(2006, 12, 29));
    QCOMPARE(m.G.days.size(), std::size_t(520));
    // The NAV series keeps a point for every day of G, including the day with no closing price.
    QCOMPARE(m.GNAV.days.size(), m.G.days.size());
    QCOMPARE(*m.G.valueAt(day(2006, 6, 2), true), recs[indexOf(recs, day(2006, 6, 2))].AdjPrice);
    QCOMPARE(*m.GNAV.valueAt(day(2006, 6, 2), true), kNullPrice);
    // On the next weekday the NAV point is again expected at half the adjusted price.
    QCOMPARE(*m.GNAV.valueAt(day(2006, 6, 5), true), recs[indexOf(recs, day(2006, 6, 5))].AdjPrice * 0.5);
    QCOMPARE(m.G.title, QStringLiteral("FUND"));
    // The first moving average covers the range from its first day.
    QCOMPARE(m.MV1.firstDay(), m.G.firstDay());
    QCOMPARE(m.MV1.lastDay(), m.G.lastDay());
    // The daily first average is titled by its length in days.
    QCOMPARE(m.MV1.title, QStringLiteral("20 Day MovAve"));
}

// Weekly model for the ten years ending 2006. 1997-01-01 is a Wednesday, so the first Friday is
// 1997-01-03; the last is 2006-12-29.
void TestGraphSeries::weeklySeries()
{
    const auto recs = weekdayPrices(day(1995, 1, 2), day(2007, 6, 29), rising);
    const GraphModel m = shownModel(issueOf(recs), false, 2006, 10);
    QCOMPARE(dateFromDay(m.G.firstDay()), QDate(1997, 1, 3));
    QCOMPARE(dateFromDay(m.G.lastDay()), QDate(2006, 12, 29));
    // Every point must fall on a Friday, exactly 7 days after the one before, so no week is
    // skipped.
    for (std::size_t i = 0; i < m.G.days.size(); ++i) {
        QCOMPARE(weekday(m.G.days[i]), int(Wd::Friday));
        if (i > 0)
            QCOMPARE(m.G.days[i] - m.G.days[i - 1], 7);
    }
    QCOMPARE(m.MV1.title, QStringLiteral("4 Wk MovAve"));
    QCOMPARE(m.MV1.firstDay(), m.G.firstDay());
    // A weekly read finds the Friday point by counting weeks.
    const Day fri = day(2003, 5, 9);
    QCOMPARE(*m.G.valueAt(fri, false), recs[indexOf(recs, fri)].AdjPrice);
}

// Without any Friday record, neither the weekly issue series nor its 4-week average has a point,
// and neither falls back to another weekday.
void TestGraphSeries::weeklyWithoutFridaysIsEmpty()
{
    std::vector<PriceRec> recs;
    for (const PriceRec& r : weekdayPrices(day(2005, 1, 3), day(2006, 12, 29), rising))
        if (weekday(r.Date) != Wd::Friday)
            recs.push_back(r);
    const IssueSeries s = loadIssueSeries(recs, displayRange(2006, 5, false), false);
    QVERIFY(s.adj.empty());
    QVERIFY(graphs::movingAverage(recs, 4, displayRange(2006, 5, false), false).empty());
}

// The history ends in 2003, before the 2005–2006 range, so both the price series and its average
// are empty.
void TestGraphSeries::issueEndingBeforeRange()
{
    const auto recs = weekdayPrices(day(2001, 1, 1), day(2003, 12, 31), rising);
    GraphModel m = shownModel(issueOf(recs), true, 2006, 2);
    QVERIFY(m.G.empty());
    QVERIFY(m.MV1.empty());
    // An empty series scales as 1 to 100.
    const AxisRange expect = logMargins(Extremes{1.0, 100.0, false});
    QCOMPARE(m.scale.left.lo, expect.lo);
    QCOMPARE(m.scale.left.hi, expect.hi);
    // Every readout of the three rows shows "N/A", and the padded growth and ratio fields show
    // their N/A forms.
    const ValuesPanel p = valuesPanel(m, QStringLiteral("mm/dd/yyyy"));
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(p.row[std::size_t(r)].left, QStringLiteral("N/A"));
        QCOMPARE(p.row[std::size_t(r)].right, QStringLiteral("N/A"));
    }
    QCOMPARE(p.tenK1, QStringLiteral("    N/A "));
    QCOMPARE(p.ratio1, QStringLiteral("   N/A "));
}

void TestGraphSeries::movingAverage_data()
{
    QTest::addColumn<bool>("daily");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("historyStart");  // first price day
    QTest::addColumn<int>("firstPoint");    // expected first point of the average
    // dr is the daily range for the two years ending 2006 and wr the weekly range for five; the
    // expected first points are taken from them.
    const DisplayRange dr = displayRange(2006, 2, true);
    const DisplayRange wr = displayRange(2006, 5, false);
    // Daily history from 2003 gives 200 records before the range starts, so the average begins on
    // the range's first day.
    QTest::newRow("daily, history before the range") << true << 200 << day(2003, 1, 1) << dr.first;
    // History starting inside the range: the first point is the n-th record.
    QTest::newRow("daily, short history") << true << 10 << day(2005, 3, 7) << day(2005, 3, 18);
    // Four weekdays before the range plus its first day make the 5 records needed on that first
    // day.
    QTest::newRow("daily, exactly n-1 weekdays before") << true << 5 << AddWeekdays(dr.first, -4) << dr.first;
    // With only three weekdays before, the first day holds 4 records, so the fifth comes one
    // weekday later.
    QTest::newRow("daily, one weekday short") << true << 5 << AddWeekdays(dr.first, -3) << AddWeekdays(dr.first, 1);
    // A length-one average is the price itself, so it covers the range from its start.
    QTest::newRow("daily, length one") << true << 1 << day(2004, 1, 1) << dr.first;
    QTest::newRow("weekly, history before the range") << false << 39 << day(1999, 1, 1) << wr.first;
    // 2003-03-03 is a Monday. The Fridays Mar 7, 14, 21 and 28 make Mar 28 the fourth weekly
    // record.
    QTest::newRow("weekly, short history") << false << 4 << day(2003, 3, 3) << day(2003, 3, 28);
}

void TestGraphSeries::movingAverage()
{
    QFETCH(bool, daily);
    QFETCH(int, n);
    QFETCH(int, historyStart);
    QFETCH(int, firstPoint);
    // The sine term makes the prices rise and fall, so an average taken over the wrong records
    // would differ from the naive one.
    const auto recs = weekdayPrices(historyStart, day(2007, 3, 30), [](int i) { return 5.0 + std::sin(i * 0.1) + i * 0.002; });
    const DisplayRange r = daily ? displayRange(2006, 2, true) : displayRange(2006, 5, false);
    const Series s = graphs::movingAverage(recs, n, r, daily);
    QVERIFY(!s.empty());
    QCOMPARE(dateFromDay(s.firstDay()), dateFromDay(firstPoint));
    QCOMPARE(s.lastDay(), r.last);
    // The record step is the distance in records between points of the average. naiveAverage uses
    // it to pick the same records the average should use.
    const int step = stepsFor(daily).record;
    // Every 37th point is checked against the naive average of the n records ending on that
    // point's date.
    for (std::size_t k = 0; k < s.days.size(); k += 37) {
        const std::size_t at = indexOf(recs, s.days[k]);
        QVERIFY(std::abs(s.values[k] - naiveAverage(recs, at, n, step)) < 1e-9);
    }
    // Consecutive points: one per weekday (per Friday).
    QCOMPARE(position(s.lastDay(), s.firstDay(), daily), int(s.days.size()) - 1);
    // A length of zero yields no series.
    QVERIFY(graphs::movingAverage(recs, 0, r, daily).empty());
}

void TestGraphSeries::relativeStrength_data()
{
    QTest::addColumn<bool>("daily");
    QTest::addColumn<int>("benchFirst");
    QTest::addColumn<int>("benchLast");
    QTest::addColumn<int>("rsFirst");
    QTest::addColumn<int>("rsLast");
    const DisplayRange dr = displayRange(2006, 2, true);
    QTest::newRow("benchmark covers the range") << true << day(2000, 1, 3) << day(2008, 1, 4) << dr.first << dr.last;
    QTest::newRow("benchmark with a shorter history")
        << true << day(2006, 3, 1) << day(2008, 1, 4) << day(2006, 3, 1) << dr.last;
    QTest::newRow("benchmark ending inside the range")
        << true << day(2000, 1, 3) << day(2006, 5, 10) << dr.first << day(2006, 5, 10);
    // Weekly benchmark from Mon 2004-03-01: the first Friday it covers is 2004-03-05, and the
    // series runs to the range's last Friday.
    QTest::newRow("weekly, shorter history")
        << false << day(2004, 3, 1) << day(2008, 1, 4) << day(2004, 3, 5) << day(2006, 12, 29);
}

void TestGraphSeries::relativeStrength()
{
    QFETCH(bool, daily);
    QFETCH(int, benchFirst);
    QFETCH(int, benchLast);
    QFETCH(int, rsFirst);
    QFETCH(int, rsLast);
    const auto issueRecs = weekdayPrices(day(1999, 1, 4), day(2007, 12, 31), rising);
    const auto bench = weekdayPrices(benchFirst, benchLast, [](int i) { return 50.0 + i * 0.05; }, 2);
    GraphModel m = shownModel(issueOf(issueRecs), daily, 2006, daily ? 2 : 5);
    // No comparison issue is passed, only the benchmark, since this view uses the benchmark alone.
    QVERIFY(setView(m, View::RelStrBenchmark, IssueData{}, issueOf(bench, QStringLiteral("BENCH"))).ok());
    QCOMPARE(m.view, View::RelStrBenchmark);
    QCOMPARE(dateFromDay(m.RS.firstDay()), dateFromDay(rsFirst));
    QCOMPARE(dateFromDay(m.RS.lastDay()), dateFromDay(rsLast));
    // Relative strength is based on its first point, so it starts at exactly 1.0.
    QCOMPARE(m.RS.values.front(), 1.0);
    QCOMPARE(m.RS.title, QStringLiteral("Rel Str of FUND"));
    // Issue growth over benchmark growth since the first point.
    const Day s0 = m.RS.firstDay(), d = m.RS.days[m.RS.days.size() / 2];
    const double ib = issueRecs[indexOf(issueRecs, s0)].AdjPrice, id = issueRecs[indexOf(issueRecs, d)].AdjPrice;
    const double bb = bench[indexOf(bench, s0)].AdjPrice, bd = bench[indexOf(bench, d)].AdjPrice;
    // At the middle point the value must equal the issue's growth divided by the benchmark's, both
    // measured from the first point.
    QVERIFY(std::abs(*m.RS.valueAt(d, daily) - (id / ib) / (bd / bb)) < 1e-12);
    // Its average: the plain mean of the last n points, from the n-th point.
    const int n = m.movAve1;
    // The average's first point is the n-th relative-strength point, index n-1.
    QCOMPARE(m.RSmv1.firstDay(), m.RS.days[std::size_t(n - 1)]);
    double sum = 0;
    for (int k = 0; k < n; ++k)
        sum += m.RS.values[std::size_t(n - 1 + 3 - k)];
    QVERIFY(std::abs(m.RSmv1.values[3] - sum / n) < 1e-12);
}

void TestGraphSeries::relativeStrengthWithoutBase()
{
    // A zero benchmark price on the first day gives no base: no series rather than
    // endless ratios.
    const auto issueRecs = weekdayPrices(day(2004, 1, 5), day(2007, 12, 31), rising);
    auto bench = weekdayPrices(day(2004, 1, 5), day(2007, 12, 31), [](int i) { return 50.0 + i; }, 2);
    const DisplayRange r = displayRange(2006, 2, true);
    // Only the benchmark's adjusted price on the range's first day is zeroed.
    bench[indexOf(bench, r.first)].AdjPrice = 0.0;
    const GraphModel m = shownModel(issueOf(issueRecs), true, 2006, 2);
    // The dates still overlap, so the overlap counts as usable; it is the zero base alone that
    // leaves the relative strength empty.
    const Overlap ov = benchmarkOverlap(m.issue.first, m.issue.last, bench);
    QVERIFY(ov.usable);
    QVERIFY(graphs::relativeStrength(m.G, bench, ov, r, true).empty());
    // A benchmark whose prices end before the issue's begin is unusable.
    const auto early = weekdayPrices(day(2001, 1, 1), day(2003, 12, 31), rising, 2);
    QVERIFY(!benchmarkOverlap(m.issue.first, m.issue.last, early).usable);
    // Works on a copy, so the failed view change cannot alter m.
    GraphModel v = m;
    const Status st = setView(v, View::RelStrComparison, IssueData{}, issueOf(early));
    // The refusal carries this message and puts the view back to Default.
    QCOMPARE(st.message().text,
             QStringLiteral("Benchmark:  No data entered to chart, or data does not overlap selected issue data."));
    QCOMPARE(v.view, View::Default);
}

void TestGraphSeries::margins_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<bool>("linear");
    QTest::addColumn<double>("axisLo");
    QTest::addColumn<double>("axisHi");
    // Span 10 with 0.11 of it added each side: 10-1.1=8.9 and 20+1.1=21.1.
    QTest::newRow("linear") << 10.0 << 20.0 << true << 8.9 << 21.1;
    // A flat linear series gets 0.1 either side here, so the axis does not collapse to one value.
    QTest::newRow("linear flat") << 5.0 << 5.0 << true << 4.9 << 5.1;
    // On a log axis each side moves by 0.02 of the log span, ln 2 ≈ 0.693. That gives lo ≈ 9.862
    // and hi ≈ 20.28.
    QTest::newRow("log doubling") << 10.0 << 20.0 << false << std::exp(std::log(10.0) - 0.02 * std::log(2.0))
                                  << std::exp(std::log(20.0) + 0.02 * std::log(2.0));
    // A flat series gets room above it: the top is 1.1 times the value.
    QTest::newRow("log flat") << 8.0 << 8.0 << false << 8.0 << 8.8;
    // Values not above zero cannot lie on a logarithmic axis.
    QTest::newRow("log with zero") << 0.0 << 10.0 << false << -1.1 << 11.1;
}

void TestGraphSeries::margins()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(bool, linear);
    QFETCH(double, axisLo);
    QFETCH(double, axisHi);
    const Extremes e{lo, hi, true};
    const AxisRange a = linear ? linearMargins(e) : logMargins(e);
    QVERIFY(std::abs(a.lo - axisLo) < 1e-9);
    QVERIFY(std::abs(a.hi - axisHi) < 1e-9);
    // The axis is logarithmic only when a log axis was asked for and the low value is above zero.
    QCOMPARE(a.log, !linear && lo > 0);
}

void TestGraphSeries::zoomedExtremes()
{
    const auto recs = weekdayPrices(day(2003, 1, 1), day(2007, 3, 30), rising);
    GraphModel m = shownModel(issueOf(recs), true, 2006, 2);
    // With rising prices the whole series' low and high are its first and last values.
    const Extremes whole = extremes(m.G, Zoom{}, true);
    QCOMPARE(whole.lo, m.G.values.front());
    QCOMPARE(whole.hi, m.G.values.back());
    // The two date lines are set and switched on.
    m.lines = {day(2006, 3, 1), day(2006, 4, 3), true};
    zoomToLines(m);
    // Zooming to the lines widens the window by 7 days on each side.
    QCOMPARE(m.zoom.first, day(2006, 3, 1) - 7);
    QCOMPARE(m.zoom.last, day(2006, 4, 3) + 7);
    const Extremes z = extremes(m.G, m.zoom, true);
    QCOMPARE(z.lo, *m.G.valueAt(m.zoom.first, true));
    QCOMPARE(z.hi, *m.G.valueAt(m.zoom.last, true));
    // The zoomed extremes are narrower than the whole series, so the left axis top drops below the
    // whole series' high.
    QVERIFY(m.scale.left.hi < whole.hi);
    // Zoom kept within the bottom axis at the ends.
    m.lines = {m.range.first, m.range.last, true};
    zoomToLines(m);
    // Widening by 7 days at the range ends would pass the bottom axis, so the zoom is clamped to
    // the axis minimum and maximum.
    QCOMPARE(m.zoom.first, m.range.axisMin());
    QCOMPARE(m.zoom.last, m.range.axisMax());
    // A zoom that holds no point of the series takes the whole series.
    const Extremes outside = extremes(m.G, Zoom{true, day(2010, 1, 1), day(2010, 2, 1)}, true);
    QCOMPARE(outside.lo, whole.lo);
    QCOMPARE(outside.hi, whole.hi);
    // Reset turns the zoom off.
    zoomReset(m);
    QVERIFY(!m.zoom.on);
}

void TestGraphSeries::sideBySideSpan_data()
{
    // Growth added to the comparison's price per record, measured against the issue's 0.01 on a
    // base of 10.
    QTest::addColumn<double>("compGrowth");  // per record
    QTest::addColumn<bool>("ticsRight");
    // 0.001 on a base of 3 is about 0.03% per record against the issue's 0.1%. The issue spans
    // more, so tics stay on the left.
    QTest::newRow("issue moves more") << 0.001 << false;
    // 0.1 on a base of 3 is about 3.3% per record, so the comparison has the wider span and tics
    // move to the right axis.
    QTest::newRow("comparison moves more") << 0.1 << true;
}

void TestGraphSeries::sideBySideSpan()
{
    QFETCH(double, compGrowth);
    QFETCH(bool, ticsRight);
    const auto recs = weekdayPrices(day(2003, 1, 1), day(2007, 3, 30), rising);
    // The comparison's lambda captures compGrowth by value.
    const auto comp = weekdayPrices(day(2003, 1, 1), day(2007, 3, 30), [=](int i) { return 3.0 + i * compGrowth; }, 2);
    GraphModel m = shownModel(issueOf(recs), true, 2006, 2);
    QVERIFY(setView(m, View::Comparison, issueOf(comp, QStringLiteral("COMP")), IssueData{}).ok());
    QCOMPARE(m.scale.ticsRight, ticsRight);
    // Both axes span the same logarithmic width, so equal moves look equal.
    const double wl = std::log(m.scale.left.hi / m.scale.left.lo), wr = std::log(m.scale.right.hi / m.scale.right.lo);
    QVERIFY(std::abs(wl - wr) < 1e-9);
    // The axis that carries the tics has the tic span inside it.
    const AxisRange t = ticAxis(m);
    // The tic axis range must strictly contain the tic span at both ends.
    QVERIFY(t.lo < m.scale.ticSpan.lo && m.scale.ticSpan.hi < t.hi);
    QCOMPARE(m.C.title, QStringLiteral("COMP"));
    // The comparison view shown again is switched off.
    QVERIFY(setView(m, View::Comparison, issueOf(comp), IssueData{}).ok());
    QCOMPARE(m.view, View::Default);
    // A comparison without prices is refused and the view stays.
    const Status st = setView(m, View::Comparison, IssueData{}, IssueData{});
    QVERIFY(!st.ok());
    QCOMPARE(st.message().text, QStringLiteral("Comparison:  No data entered to chart."));
    QCOMPARE(m.view, View::Default);
}

void TestGraphSeries::linearType()
{
    // Prices start at -20 and pass through zero, which a logarithmic axis could not show.
    const auto recs = weekdayPrices(day(2003, 1, 1), day(2007, 3, 30), [](int i) { return -20.0 + i * 0.05; });
    GraphModel m = shownModel(issueOf(recs, QStringLiteral("LIN"), true), true, 2006, 2);
    QVERIFY(m.G.linear);
    QVERIFY(!m.scale.left.log && !m.scale.right.log);
    const Extremes e = extremes(m.G, Zoom{}, true);
    // The left axis is scaled over the issue and its first average together, so the margins are
    // taken from the widened group.
    Extremes group = e;
    group.widen(extremes(m.MV1, Zoom{}, true));
    QCOMPARE(m.scale.left.lo, linearMargins(group).lo);
    const ValuesPanel p = valuesPanel(m, QStringLiteral("mm/dd/yyyy"));
    // A linear type shows no $10,000 growth caption or figure.
    QVERIFY(p.tenKCaption.isEmpty());
    QVERIFY(p.tenK1.isEmpty());
    // The ratio field shows the plain difference between the values at the right and left lines,
    // not a percentage.
    QCOMPARE(p.ratio1, fmtPrice(*m.G.valueAt(m.lines.right, true) - *m.G.valueAt(m.lines.left, true)));
    // Both relative-strength views are refused for a linear type.
    const auto bench = weekdayPrices(day(2000, 1, 3), day(2008, 1, 4), rising, 2);
    // Each refused view leaves the model on Default, so the next view in the loop starts from the
    // same state.
    for (View v : {View::RelStrBenchmark, View::RelStrComparison}) {
        const Status st = setView(m, v, IssueData{}, issueOf(bench));
        QVERIFY(!st.ok());
        QCOMPARE(st.message().text, QStringLiteral("Can't display relative strength for linear types."));
        QCOMPARE(m.view, View::Default);
    }
}

void TestGraphSeries::valuesPanelViews_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("rightReadouts");
    QTest::addColumn<QString>("row1Name");
    QTest::addColumn<QString>("row3Name");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("tenK");
    // Default view: three rows with the fourth caption empty, and the $10,000 caption shown.
    QTest::newRow("default") << int(View::Default) << 3 << false << "" << ""
                             << QStringList{" Price ", "Adj Pri", "Mov Ave", ""} << true;
    QTest::newRow("2nd average") << int(View::MovAve2) << 4 << false << "" << ""
                                 << QStringList{" Price ", "Adj Pri", "Mov Ave", "2nd Ave"} << true;
    QTest::newRow("comparison") << int(View::Comparison) << 4 << true << "FUND" << "COMP"
                                << QStringList{" Price ", "Adj Pri", " Price ", "Adj Pri"} << false;
    QTest::newRow("rel str to benchmark") << int(View::RelStrBenchmark) << 4 << false << "FUND" << "Rel To: BENCH"
                                          << QStringList{" Price ", "Adj Pri", "Rel Str", "Mov Ave"} << false;
    QTest::newRow("rel str as comparison") << int(View::RelStrComparison) << 3 << true << "" << "Rel To: BENCH"
                                           << QStringList{" Price ", "Adj Pri", "Rel Str", ""} << true;
}

void TestGraphSeries::valuesPanelViews()
{
    QFETCH(int, view);
    QFETCH(int, rows);
    QFETCH(bool, rightReadouts);
    QFETCH(QString, row1Name);
    QFETCH(QString, row3Name);
    QFETCH(QStringList, captions);
    QFETCH(bool, tenK);
    const auto recs = weekdayPrices(day(2003, 1, 1), day(2007, 3, 30), rising);
    const auto other = weekdayPrices(day(2003, 1, 1), day(2007, 3, 30), [](int i) { return 7.0 + i * 0.003; }, 2);
    GraphModel m = shownModel(issueOf(recs), true, 2006, 2);
    // The same prices serve as both the comparison "COMP" and the benchmark "BENCH"; each view
    // uses whichever issue it needs.
    QVERIFY(setView(m, View(view), issueOf(other, QStringLiteral("COMP")), issueOf(other, QStringLiteral("BENCH"))).ok());
    const ValuesPanel p = valuesPanel(m, QStringLiteral("mm/dd/yyyy"));
    QCOMPARE(p.rows, rows);
    QCOMPARE(p.rightReadouts, rightReadouts);
    QCOMPARE(p.row1Name, row1Name);
    QCOMPARE(p.row3Name, row3Name);
    // All four captions are checked, including the empty caption of an unused fourth row.
    for (int r = 0; r < 4; ++r)
        QCOMPARE(p.row[std::size_t(r)].caption, captions[r]);
    QCOMPARE(p.tenKCaption, tenK ? QStringLiteral("$10,000") : QString());
    const Day L = m.lines.left, R = m.lines.right;
    QCOMPARE(p.row[1].right, fmtPrice(recs[indexOf(recs, R)].AdjPrice));
    // Row 0 is the closing price, expected at half the adjusted price at the left line.
    QCOMPARE(p.row[0].left, fmtPrice(recs[indexOf(recs, L)].AdjPrice * 0.5));
    // The left date puts the weekday before the date and the right date puts it after.
    QCOMPARE(p.dateLeft, fmtDatePattern(L, QStringLiteral("ddd mm/dd/yyyy")));
    QCOMPARE(p.dateRight, fmtDatePattern(R, QStringLiteral("mm/dd/yyyy ddd")));
    // The third row reads the comparison's NAV in the comparison view, relative strength in either
    // relative-strength view, and otherwise the first moving average.
    const Series* third = View(view) == View::Comparison ? &m.CNAV
                          : (View(view) == View::RelStrBenchmark || View(view) == View::RelStrComparison) ? &m.RS
                                                                                                         : &m.MV1;
    QCOMPARE(p.row[2].right, fmtPrice(*third->valueAt(R, true)));
    // The issue's growth shows except beside the relative strength alone; the
    // comparison's only in the comparison view.
    QCOMPARE(p.tenK1.isEmpty(), View(view) == View::RelStrBenchmark);
    QCOMPARE(p.tenK3.isEmpty(), View(view) != View::Comparison);
}

void TestGraphSeries::growthOfTenThousand()
{
    Series s;
    const Day mon = day(2006, 1, 2);
    // Ten weekday points valued 10 through 19, starting on Mon 2006-01-02.
    for (int i = 0; i < 10; ++i)
        s.add(AddWeekdays(mon, i), 10.0 + i);
    // From 10 to 15 the ratio is 1.5: $10,000 grows to $15,000, a 50.00% gain.
    auto [tenK, ratio] = growth(s, mon, AddWeekdays(mon, 5), true);
    QCOMPARE(tenK, QStringLiteral("$15,000"));
    QCOMPARE(ratio, QStringLiteral("50.00%"));
    // From 15 to 19 the ratio is 1.26667: $12,667 and 26.67%.
    std::tie(tenK, ratio) = growth(s, AddWeekdays(mon, 5), AddWeekdays(mon, 9), true);
    QCOMPARE(tenK, QStringLiteral("$12,667"));
    QCOMPARE(ratio, QStringLiteral("26.67%"));
    // A line outside the points.
    std::tie(tenK, ratio) = growth(s, mon - 3, AddWeekdays(mon, 5), true);
    QCOMPARE(tenK, QStringLiteral("    N/A "));
    QCOMPARE(ratio, QStringLiteral("   N/A "));
    // Twelve weekdays on lies past the last point (the ninth after mon), so the ratio is N/A.
    std::tie(tenK, ratio) = growth(s, mon, AddWeekdays(mon, 12), true);
    QCOMPARE(ratio, QStringLiteral("   N/A "));
    // A fall.
    std::tie(tenK, ratio) = growth(s, AddWeekdays(mon, 9), AddWeekdays(mon, 9), true);
    QCOMPARE(tenK, QStringLiteral("$10,000"));
    // A zero start has no ratio.
    s.values[0] = 0.0;
    std::tie(tenK, ratio) = growth(s, mon, AddWeekdays(mon, 5), true);
    QCOMPARE(tenK, QStringLiteral("    N/A "));
}

void TestGraphSeries::investment_data()
{
    QTest::addColumn<QString>("reinvest");
    QTest::addColumn<QString>("distType");
    QTest::addColumn<QString>("netAdditions");
    // A buy of 1,000 plus 10 commission, then a distribution buy of 50.
    QTest::newRow("income, gains reinvested") << "CapGain" << "Income" << "$1,060.00";
    // With everything reinvested, the distribution is not an addition, leaving 1,000 + 10.
    QTest::newRow("income, all reinvested") << "All" << "Income" << "$1,010.00";
    // A reinvested gain distribution is not an addition either.
    QTest::newRow("gain, gains reinvested") << "CapGain" << "CapGain" << "$1,010.00";
    // With nothing reinvested, the gain distribution is added: 1,060.
    QTest::newRow("gain, none reinvested") << "None" << "CapGain" << "$1,060.00";
}

void TestGraphSeries::investment()
{
    QFETCH(QString, reinvest);
    QFETCH(QString, distType);
    QFETCH(QString, netAdditions);
    const auto recs = weekdayPrices(day(2003, 1, 1), day(2007, 3, 30), rising);
    const GraphModel m = shownModel(issueOf(recs), true, 2006, 2);
    TransxSummaryRec h;
    // A holding of 100 shares, so the value is 100 times the last closing price.
    h.Shares = 100;
    h.Reinvest = reinvest;
    TransactionRec b;
    b.BuySell = QStringLiteral("Buy");
    b.Date = day(2005, 6, 1);
    b.Amount = 1000;
    b.Commission = 10;
    b.Type = QStringLiteral("Usual");
    TransactionRec d = b;
    d.Date = day(2005, 12, 1);
    d.Amount = 50;
    d.Commission = 0;
    d.Type = distType;
    const InvestmentStatus st = investmentStatusOf(h, {b, d}, recs.back(), QStringLiteral("IRA"), m,
                                                   QStringLiteral("mm/dd/yyyy"));
    QVERIFY(st.hasTransactions);
    QCOMPARE(st.portfolio, QStringLiteral("Portfolio:  IRA"));
    QCOMPARE(st.netAdditions, netAdditions);
    QCOMPARE(st.shares, fmtPrice4(100));
    QCOMPARE(st.value, fmtMoney(*recs.back().Price * 100) + QStringLiteral("   "));
    QCOMPARE(st.asOf, QStringLiteral("As Of:  03/30/2007"));
    const double net = st.netAdditionsValue;
    // Gain is (value − net additions) × 100 / net additions, formatted to one decimal, followed by
    // "%" and two spaces.
    QCOMPARE(st.gain, fmtNumber((*recs.back().Price * 100 - net) * 100 / net, QStringLiteral("##0.0")) + "%  ");
    QCOMPARE(st.txLines.size(), 2);
    // Each transaction line starts with its side and date, padded to a fixed width.
    QVERIFY(st.txLines[0].startsWith(QStringLiteral("Buy 06/01/2005      ")));
}

void TestGraphSeries::tics()
{
    const auto recs = weekdayPrices(day(2003, 1, 1), day(2007, 3, 30), rising);
    const GraphModel m = shownModel(issueOf(recs), true, 2006, 2);
    TransxSummaryRec h;
    // Everything reinvested, so the income buy adds nothing to the net.
    h.Reinvest = QStringLiteral("All");
    auto tx = [](const char* side, const char* type, double amount) {
        TransactionRec t;
        t.BuySell = QString::fromLatin1(side);
        t.Type = QString::fromLatin1(type);
        t.Amount = amount;
        t.Date = day(2006, 2, 1);
        return t;
    };
    // 500 bought and 500 sold leave net additions of zero, so the gain percentage has no base.
    const InvestmentStatus st = investmentStatusOf(
        h, {tx("Buy", "Usual", 500), tx("Buy", "Income", 20), tx("Sell", "Usual", 500)}, recs.back(),
        QStringLiteral("IRA"), m, QStringLiteral("mm/dd/yyyy"));
    // Sold what was paid in (the reinvested income is no addition): no gain figure.
    QCOMPARE(st.gain, QStringLiteral("N/A   "));
    // The income buy still draws a tic, giving two buy tics and one sell tic.
    QCOMPARE(st.buyTics.size(), std::size_t(2));
    QCOMPARE(st.sellTics.size(), std::size_t(1));
    const AxisRange axis = ticAxis(m);
    // A buy tic rises from the bottom of the tic axis to the lower end of the tic span.
    QCOMPARE(st.buyTics[0].from, axis.lo);
    QCOMPARE(st.buyTics[0].to, m.scale.ticSpan.lo);
    QVERIFY(st.buyTics[1].half);
    // The income buy is a half tic that ends at the geometric mean of the axis bottom and the
    // span's low end, halfway on a log axis: with 9 and 16 it ends at 12.
    QVERIFY(std::abs(st.buyTics[1].to - std::sqrt(axis.lo * m.scale.ticSpan.lo)) < 1e-12);
    // A sell tic hangs from the top of the tic axis down to the upper end of the tic span.
    QCOMPARE(st.sellTics[0].from, axis.hi);
    QCOMPARE(st.sellTics[0].to, m.scale.ticSpan.hi);
    // No holding: the caption replaces the figures.
    const InvestmentStatus none = investmentStatusOf(std::nullopt, {}, recs.back(), QStringLiteral("IRA"), m,
                                                     QStringLiteral("mm/dd/yyyy"));
    // Without a holding, the status carries the caption instead of figures.
    QVERIFY(!none.hasTransactions);
    QCOMPARE(none.noTransactions, QStringLiteral("No Transactions Entered.  Press Ctrl-I for chart values."));
}

// Builds a main that runs the tests without creating an application object: initTestCase first,
// then each slot in turn.
QTEST_APPLESS_MAIN(TestGraphSeries)
#include "tst_graphseries.moc"
