// The two performance reports of the graph window: the period starts, the
// performances and momentum of a row, the returns between the date lines and
// their annualizing, the averages, ranks and sorting, the printed pages, and
// the periods dialog's rules.
#include "core/graphs/Performance.h"

#include "core/config/ConfigRecord.h"
#include "core/reports/PageLayout.h"
#include "../../support/CancelAfter.h"
#include "../../support/EntryRows.h"
#include "../../support/SeedRows.h"
#include "../../support/SessionFixture.h"

#include <QtTest>

#include <cmath>
#include <map>

using namespace orv;
using namespace orv::graphs;
using orv::indicators::ListedIssue;

namespace {

// Keeps test dates readable by converting a calendar date to the Day serial through dayFromDate.
Day day(int y, int m, int d) { return dayFromDate(QDate(y, m, d)); }

// Prices by (MLID, day), and a count of the look-ups made.
struct Book {
    // Keyed by (issue id, day), so a look-up hits only an exact day, the same rule the reports are
    // expected to follow.
    std::map<std::pair<int, Day>, double> p;
    // Mutable because fn() is const but its lambda counts every call. The linear-entry check
    // relies on this count.
    mutable int lookups = 0;
    void set(int id, Day d, double v) { p[{id, d}] = v; }
    DayPrice fn() const
    {
        // The lambda captures this, so the Book must outlive every use of the returned function.
        return [this](int id, Day d) -> std::optional<double> {
            ++lookups;
            const auto it = p.find({id, d});
            return it == p.end() ? std::nullopt : std::optional<double>(it->second);
        };
    }
};

const Day kWed = day(2025, 1, 8);
// kMon is two days before kWed, in the same week.
const Day kMon = day(2025, 1, 6);

bool near(double a, double b, double tol = 1e-6) { return std::abs(a - b) <= tol; }

// Every text of a page, one string per line, the items of a line joined by "|".
QStringList pageLines(const report::Page& p)
{
    // std::map orders by line number, so lines come out top to bottom whatever order they were
    // laid out in. Items on one line keep their insertion order.
    std::map<int, QStringList> by;
    for (const auto& t : p.texts)
        by[t.line] << t.text;
    QStringList out;
    for (auto& [line, texts] : by)
        out << QStringLiteral("%1:%2").arg(line).arg(texts.join(QLatin1Char('|')));
    return out;
}

}  // namespace

class TestPerformance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void periodStart_data();
    void periodStart();
    void periodPerformanceEdges_data();
    void periodPerformanceEdges();
    void mppRow_data();
    void mppRow();
    void mppMissingStartDayIsNotSearched();
    void mppAnnualizedUsesCalendarDays();
    void mppReportAveragesAndSort();
    void mppHeadingsAndTexts();
    void returnsAnnualized_data();
    void returnsAnnualized();
    void perfReportRanksAndAverage();
    void perfSortTiesByName();
    void perfEmptyMessages();
    void mppPrintedPage();
    void perfPrintedPage();
    void coefsDialogRules_data();
    void coefsDialogRules();
    void readsFromTables();
};

// Daily lengths count weekdays back and skip weekends. From Wednesday, 5 weekdays are 7 days and 7
// weekdays cross one weekend, giving 9 days. From Monday, 1 weekday is the Friday 3 days back, and
// 25 weekdays are 35 days. Weekly lengths are simply 7 days each.
void TestPerformance::periodStart_data()
{
    QTest::addColumn<Day>("T");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("daily");
    QTest::addColumn<Day>("start");
    QTest::newRow("Wednesday, 5 weekdays: the Wednesday before") << kWed << 5 << true << kWed - 7;
    QTest::newRow("Wednesday, 1 weekday: Tuesday") << kWed << 1 << true << kWed - 1;
    QTest::newRow("Monday, 1 weekday: the Friday before") << kMon << 1 << true << kMon - 3;
    QTest::newRow("Monday, 25 weekdays: five weeks") << kMon << 25 << true << kMon - 35;
    QTest::newRow("Wednesday, 7 weekdays: over one weekend") << kWed << 7 << true << kWed - 9;
    QTest::newRow("weekly, 4 weeks: 28 days") << kWed << 4 << false << kWed - 28;
    QTest::newRow("weekly, 1 week") << kMon << 1 << false << kMon - 7;
}

void TestPerformance::periodStart()
{
    QFETCH(Day, T);
    QFETCH(int, length);
    QFETCH(bool, daily);
    QFETCH(Day, start);
    QCOMPARE(mppPeriodStart(T, length, daily), start);
}

// A performance is the percent change from the start price. Annualized, the price ratio is raised
// to 365 / days. A zero start price has no value. Zero days have no value when annualized, but
// still give the plain total.
void TestPerformance::periodPerformanceEdges_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("annualized");
    QTest::addColumn<bool>("has");
    QTest::addColumn<double>("value");
    QTest::newRow("plain rise") << 10.0 << 11.0 << 30 << false << true << 10.0;
    QTest::newRow("plain fall") << 20.0 << 15.0 << 30 << false << true << -25.0;
    QTest::newRow("one year annualized is the total") << 10.0 << 11.0 << 365 << true << true << 10.0;
    QTest::newRow("half year doubles about") << 100.0 << 110.0 << 182 << true << true
                                             << (std::pow(1.1, 365.0 / 182) - 1) * 100;
    QTest::newRow("zero start price: empty, not infinite") << 0.0 << 11.0 << 30 << false << false << 0.0;
    QTest::newRow("annualized over no days: empty") << 10.0 << 11.0 << 0 << true << false << 0.0;
    QTest::newRow("no days, not annualized: total return") << 10.0 << 11.0 << 0 << false << true << 10.0;
}

void TestPerformance::periodPerformanceEdges()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, days);
    QFETCH(bool, annualized);
    QFETCH(bool, has);
    QFETCH(double, value);
    const auto p = periodPerformance(from, to, days, annualized);
    QCOMPARE(p.has_value(), has);
    if (has)
        QVERIFY2(near(*p, value, 1e-9), qPrintable(QString::number(*p)));
}

// A daily row at T = Wednesday with lengths 5, 25, 100 and user intervals of
// its own; `present` says which of the needed records exist.
void TestPerformance::mppRow_data()
{
    QTest::addColumn<bool>("withT");
    QTest::addColumn<QList<bool>>("starts");  // periods 1-3 start records
    QTest::addColumn<QList<bool>>("intervals");  // periods 4-5 both ends
    QTest::addColumn<QList<float>>("weights");
    QTest::addColumn<QList<double>>("perf");  // -200 empty
    QTest::addColumn<double>("momentum");     // -1e9 empty

    // The default weights for the five periods, from period 1 down to period 5.
    const QList<float> dflt{5, 4, 3, 2, 1};
    // Every present period rises 10%.
    QTest::newRow("all present, default weights: momentum 10")
        << true << QList<bool>{true, true, true} << QList<bool>{true, true} << dflt
        << QList<double>{10, 10, 10, 10, 10} << 10.0;
    QTest::newRow("no record on T: periods 4 and 5 only")
        << false << QList<bool>{true, true, true} << QList<bool>{true, true} << dflt
        << QList<double>{-200, -200, -200, 10, 10} << 10.0;
    QTest::newRow("every weight 0: no momentum")
        << true << QList<bool>{true, true, true} << QList<bool>{true, true} << QList<float>{0, 0, 0, 0, 0}
        << QList<double>{10, 10, 10, 10, 10} << -1e9;
    // Only period 1 is computed, and its weight of 0.01 is too small for a momentum, so the row
    // has none.
    QTest::newRow("weights of computed periods 0.01 at most: no momentum")
        << true << QList<bool>{true, false, false} << QList<bool>{false, false}
        << QList<float>{0.01f, 4, 3, 2, 1} << QList<double>{10, -200, -200, -200, -200} << -1e9;
    QTest::newRow("missing starts leave their cells empty")
        << true << QList<bool>{false, true, false} << QList<bool>{true, false} << dflt
        << QList<double>{-200, 10, -200, 10, -200} << 10.0;
    QTest::newRow("nothing at all") << false << QList<bool>{false, false, false} << QList<bool>{false, false}
                                    << dflt << QList<double>{-200, -200, -200, -200, -200} << -1e9;
}

void TestPerformance::mppRow()
{
    QFETCH(bool, withT);
    QFETCH(QList<bool>, starts);
    QFETCH(QList<bool>, intervals);
    QFETCH(QList<float>, weights);
    QFETCH(QList<double>, perf);
    QFETCH(double, momentum);

    MPPSettings s;
    s.daily = true;
    s.lengths = {5, 25, 100};
    // Two user periods as pairs of days: entries 0 and 1 bound period 4, entries 2 and 3 bound
    // period 5.
    s.intervals = {day(2024, 1, 2), day(2024, 6, 3), day(2024, 7, 1), day(2024, 12, 2)};
    for (int k = 0; k < 5; ++k)
        s.weights[k] = weights[k];
    Book b;
    if (withT)
        b.set(7, kWed, 110);
    for (int k = 0; k < 3; ++k)
        if (starts[k])
            b.set(7, mppPeriodStart(kWed, s.lengths[k], true), 100);
    for (int k = 0; k < 2; ++k)
        if (intervals[k]) {
            b.set(7, s.intervals[2 * k], 50);
            b.set(7, s.intervals[2 * k + 1], 55);
        }
    const MPPValues v = computeMPP(7, kWed, s, b.fn());
    for (int k = 0; k < 5; ++k)
        QVERIFY2(near(v.perf[k], perf[k], 1e-9), qPrintable(QStringLiteral("period %1: %2").arg(k + 1).arg(v.perf[k])));
    QVERIFY2(near(v.momentum, momentum, 1e-4), qPrintable(QString::number(v.momentum)));
    // Momentum values from the data sit at -1e9 for "none", so -1e8 separates them from real
    // values.
    QCOMPARE(hasMomentum(v.momentum), momentum > -1e8);

    // A linear entry finds nothing and asks for nothing.
    b.lookups = 0;
    // Id -1 stands for a linear entry; the row must be computed without a single price look-up.
    const MPPValues none = computeMPP(-1, kWed, s, b.fn());
    QCOMPARE(b.lookups, 0);
    QVERIFY(!hasMomentum(none.momentum));
}

void TestPerformance::mppMissingStartDayIsNotSearched()
{
    // Weekly, 4 weeks back from a Wednesday: the record is on the Thursday
    // after the start day, which does not count.
    MPPSettings s;
    s.daily = false;
    s.lengths = {1, 4, 12};
    Book b;
    b.set(1, kWed, 120);
    // Periods of 1, 4 and 12 weeks start 7, 28 and 84 days back. The 4-week start has no record,
    // since the record at 27 days back does not count. So period 1 is 120 / 100 (+20) and period 3
    // is 120 / 60 (+100).
    b.set(1, kWed - 7, 100);
    b.set(1, kWed - 27, 100);
    b.set(1, kWed - 84, 60);
    const MPPValues v = computeMPP(1, kWed, s, b.fn());
    QVERIFY(near(v.perf[0], 20));
    QVERIFY(!hasPerformance(v.perf[1]));
    QVERIFY(near(v.perf[2], 100));
    // Momentum over periods 1 and 3 only: (5 x 20 + 3 x 100) / 8.
    QVERIFY(near(v.momentum, 50, 1e-4));
}

void TestPerformance::mppAnnualizedUsesCalendarDays()
{
    MPPSettings s;
    s.lengths = {5, 25, 100};
    s.annualized = true;
    // The first interval runs from a day to the same day, so it has a zero span. The second
    // interval runs from that day to the seventh record date at 10 then 11.
    s.intervals = {day(2024, 1, 2), day(2024, 1, 2), day(2024, 1, 2), day(2024, 7, 1)};
    Book b;
    b.set(1, kWed, 101);
    b.set(1, kWed - 7, 100);
    b.set(1, day(2024, 1, 2), 10);
    b.set(1, day(2024, 7, 1), 11);
    const MPPValues v = computeMPP(1, kWed, s, b.fn());
    // Five weekdays are seven days: the exponent is 365 / 7.
    QVERIFY(near(v.perf[0], (std::pow(1.01, 365.0 / 7) - 1) * 100, 1e-9));
    // An interval from a day to the same day has no year fraction: empty.
    QVERIFY(!hasPerformance(v.perf[3]));
    QVERIFY(near(v.perf[4], (std::pow(1.1, 365.0 / (day(2024, 7, 1) - day(2024, 1, 2))) - 1) * 100, 1e-9));
    // Momentum from periods 1 and 5 with weights 5 and 1.
    QVERIFY(near(v.momentum, (5 * v.perf[0] + 1 * v.perf[4]) / 6, std::abs(v.momentum) * 1e-6));
}

void TestPerformance::mppReportAveragesAndSort()
{
    MPPReport r;
    r.T = kWed;
    r.settings.lengths = {5, 25, 100};
    // The intervals are left at day 0, which has no records, so periods 4 and 5 stay empty for
    // every row.
    r.settings.intervals = {};  // day 0: no records
    Book b;
    // A rises 10% over period 1; B 30%; C has no record on T; the linear entry
    // and the benchmark (50%) have no say in the averages.
    b.set(1, kWed, 110);
    b.set(1, kWed - 7, 100);
    b.set(2, kWed, 130);
    b.set(2, kWed - 7, 100);
    b.set(3, kWed - 7, 100);
    b.set(9, kWed, 150);
    b.set(9, kWed - 7, 100);
    b.set(9, mppPeriodStart(kWed, 25, true), 100);
    // Issues are given in any order, plus an optional benchmark. The benchmark (id 9) is computed
    // but kept out of the counts and averages.
    r.setIssues({{3, "Cee"}, {-1, "Line"}, {1, "Ay"}, {2, "Bee"}}, ListedIssue{9, "Bench"});
    NullProgress np;
    QVERIFY(r.compute(b.fn(), np));

    // Ay's +10 and Bee's +30 average to 20. Cee has a start but no record on T, so it is not
    // counted.
    QCOMPARE(r.counts[0], 2);
    QVERIFY(near(r.averages[0], 20, 1e-5));
    // Only the benchmark has period 2: the column's average stays empty.
    QCOMPARE(r.counts[1], 0);
    // Average cells are shifted by one against the periods: cell 1 is period 1, and cell 2 is
    // period 2, empty here. The benchmark's 50 comes from 150 against the 25-weekday start at 100.
    QCOMPARE(r.averageCells().at(2), QString());
    QCOMPARE(r.averageCells().at(1), QStringLiteral("20"));
    QCOMPARE(r.benchmarkCells().at(2), QStringLiteral("50"));
    // Index 5 is the momentum column: Ay 10 and Bee 30 again average to 20.
    QCOMPARE(r.counts[5], 2);
    QVERIFY(near(r.averages[5], 20, 1e-5));

    auto names = [&] {
        QStringList n;
        for (const auto& row : r.rows)
            n << row.name;
        return n;
    };
    // Opening sort: period 1 descending, empties last (by name among themselves).
    QCOMPARE(names(), (QStringList{"Bee", "Ay", "Cee", "Line"}));
    // Momentum descending keeps rows without one last; the sort stays in force
    // over a recomputation with annualizing.
    r.sort(6, true);
    // Column 6 is momentum, and the true flag sorts descending, with rows lacking a momentum last.
    // With false, those rows come first, ordered by name.
    QCOMPARE(names(), (QStringList{"Bee", "Ay", "Cee", "Line"}));
    r.sort(6, false);
    QCOMPARE(names(), (QStringList{"Cee", "Line", "Ay", "Bee"}));
    r.settings.annualized = true;
    // Recomputing keeps sortColumn and re-applies its order instead of returning to the opening
    // sort.
    QVERIFY(r.compute(b.fn(), np));
    QCOMPARE(r.sortColumn, 6);
    QCOMPARE(names(), (QStringList{"Cee", "Line", "Ay", "Bee"}));
    QCOMPARE(r.returnsText(), QStringLiteral("Annualized"));

    // No benchmark: "Not chosen" and empty values.
    r.setIssues({{1, "Ay"}}, std::nullopt);
    QVERIFY(r.compute(b.fn(), np));
    // Seven cells: the name, five periods, then momentum, all empty without a benchmark.
    QCOMPARE(r.benchmarkCells(), (QStringList{"Not chosen", "", "", "", "", "", ""}));
}

void TestPerformance::mppHeadingsAndTexts()
{
    MPPReport r;
    r.dateFormat = QStringLiteral("mm/dd/yyyy");
    r.T = kWed;
    r.settings.daily = false;
    r.settings.lengths = {1, 4, 12};
    r.settings.intervals = {day(2024, 1, 5), day(2024, 6, 28), day(2024, 7, 5), day(2024, 12, 27)};
    const QStringList h = r.headings();
    // Weekly lengths read "Last n\nWeeks". Interval headings put the two dates, in dateFormat, on
    // two lines.
    QCOMPARE(h.at(1), QStringLiteral("Last 1\nWeeks"));
    QCOMPARE(h.at(3), QStringLiteral("Last 12\nWeeks"));
    QCOMPARE(h.at(4), QStringLiteral("01/05/2024\nto 06/28/2024"));
    QCOMPARE(h.at(6), QStringLiteral("Momentum"));
    r.sortColumn = 2;
    // The sorted text uses column 2's heading on one line.
    QCOMPARE(r.sortedText(), QStringLiteral("Sorted:  Last 4 Weeks"));
    QCOMPARE(r.asOfText(), QStringLiteral("As of:  01/08/2025"));
    // The position is zero-based in and one-based out.
    QCOMPARE(MPPReport::positionText(2, 12), QStringLiteral("3 / 12"));
    // Window picture: two decimals at most, no grouping; printed with grouping.
    QCOMPARE(mppCellText(12345.678), QStringLiteral("12345.68"));
    QCOMPARE(mppCellText(-3.5), QStringLiteral("-3.5"));
    QCOMPARE(printedValueText(12345.678), QStringLiteral("12,345.68"));
    QCOMPARE(printedValueText(0.5), QStringLiteral("0.50"));
    QCOMPARE(mppCellText(kNoPerformance), QString());
}

// Worked values: 1.21 raised to 365 / 730 is 1.1, so 10. 0.9 raised to 365 / 182 is about 0.8095,
// so -19.05.
void TestPerformance::returnsAnnualized_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("annual");
    QTest::newRow("365 days: unchanged") << 365 << 10.0 << 10.0;
    QTest::newRow("182 days: about 21.1") << 182 << 10.0 << 21.07;
    QTest::newRow("two years: a smaller figure") << 730 << 21.0 << 10.0;
    QTest::newRow("a loss") << 182 << -10.0 << -19.05;
}

void TestPerformance::returnsAnnualized()
{
    QFETCH(int, span);
    QFETCH(double, total);
    QFETCH(double, annual);
    const Day L = day(2024, 1, 2), R = L + span;
    const double a = convertReturn(total, L, R, true);
    QVERIFY2(near(a, annual, 0.01), qPrintable(QString::number(a)));
    // And back, to rounding (the exponents are single precision).
    QVERIFY(near(convertReturn(a, L, R, false), total, 1e-4));
    // The empty sentinel passes through annualizing unchanged.
    QCOMPARE(convertReturn(kNoPerformance, L, R, true), kNoPerformance);
    // Date lines on one day: nothing to scale by, the return stays.
    QCOMPARE(convertReturn(total, L, L, true), total);
}

void TestPerformance::perfReportRanksAndAverage()
{
    PerfReport r;
    r.L = day(2024, 1, 2);
    r.R = r.L + 182;
    Book b;
    // A +10, B +30, C has L but not R, D neither; the benchmark +50.
    for (auto [id, pl, pr] : {std::tuple{1, 100.0, 110.0}, {2, 10.0, 13.0}, {9, 2.0, 3.0}}) {
        b.set(id, r.L, pl);
        b.set(id, r.R, pr);
    }
    b.set(3, r.L, 5);
    r.setIssues({{3, "Cee"}, {4, "Dee"}, {1, "Ay"}, {2, "Bee"}}, ListedIssue{9, "Bench"});
    NullProgress np;
    QVERIFY(r.compute(b.fn(), np));
    // Only Ay and Bee have returns, so the count is 2 and the average is (10 + 30) / 2.
    QCOMPARE(r.count, 2);
    QCOMPARE(r.averageText(), QStringLiteral("20.00"));
    QCOMPARE(r.averageLabel(), QStringLiteral("All Issues Average"));
    // Cells are the name, the return with two decimals, and the rank.
    QCOMPARE(r.cells(0), (QStringList{"Bee", "30.00", "1"}));
    QCOMPARE(r.cells(1), (QStringList{"Ay", "10.00", "2"}));
    // Rows without a return rank after every computed row.
    QCOMPARE(r.cells(2), (QStringList{"Cee", "", "3"}));
    QCOMPARE(r.cells(3), (QStringList{"Dee", "", "4"}));
    QCOMPARE(r.benchmarkCells(), (QStringList{"Bench", "50.00", "Benchmark"}));

    // Annualized on then off: the same returns, ranks and order.
    r.setAnnualized(true);
    QCOMPARE(r.returnsText(), QStringLiteral("Annualized"));
    QVERIFY(near(r.rows[1].ret, (std::pow(1.1, 365.0 / 182) - 1) * 100, 1e-4));
    QVERIFY(near(r.total, r.rows[0].ret + r.rows[1].ret, 1e-9));
    QVERIFY(r.benchmark->ret > 100);
    r.setAnnualized(false);
    QVERIFY(near(r.rows[0].ret, 30, 1e-4));
    QVERIFY(near(r.rows[1].ret, 10, 1e-4));
    QVERIFY(near(r.benchmark->ret, 50, 1e-4));
    QCOMPARE(r.rows[0].rank, 1);
    QCOMPARE(r.cells(2), (QStringList{"Cee", "", "3"}));

    // Sorted by name, then computed again (as after a column choice): by
    // return and ranked again. Annualized at computing, the returns come
    // annualized.
    r.sort(0, false);
    QCOMPARE(r.rows[0].name, QStringLiteral("Ay"));
    QCOMPARE(r.rows[0].rank, 2);
    // Setting the field directly, unlike setAnnualized, applies at the next compute. That compute
    // also returns to the sort by return.
    r.annualized = true;
    QVERIFY(r.compute(b.fn(), np));
    QCOMPARE(r.rows[0].name, QStringLiteral("Bee"));
    QVERIFY(near(r.rows[1].ret, (std::pow(1.1, 365.0 / 182) - 1) * 100, 1e-4));
    QCOMPARE(r.sortedText(), QStringLiteral("Sorted: Return"));

    r.setIssues({{1, "Ay"}}, std::nullopt);
    QVERIFY(r.compute(b.fn(), np));
    // This report writes "Not Chosen", while the multiple-periods report writes "Not chosen".
    QCOMPARE(r.benchmarkCells(), (QStringList{"Not Chosen", "", "Benchmark"}));
}

void TestPerformance::perfSortTiesByName()
{
    PerfReport r;
    r.L = day(2024, 1, 2);
    r.R = day(2024, 3, 1);
    Book b;
    // All three issues return 10 over the same lines, so only the name tie-break decides their
    // order.
    for (int id : {1, 2, 3}) {
        b.set(id, r.L, 10);
        b.set(id, r.R, 11);
    }
    r.setIssues({{2, "zeta"}, {3, "Beta"}, {1, "alpha"}}, std::nullopt);
    NullProgress np;
    QVERIFY(r.compute(b.fn(), np));
    // Equal returns: by name ascending (case ignored) in both directions.
    QCOMPARE(r.cells(0).at(0), QStringLiteral("alpha"));
    QCOMPARE(r.cells(1).at(0), QStringLiteral("Beta"));
    QCOMPARE(r.cells(2).at(0), QStringLiteral("zeta"));
    // Sorting by return ascending still puts alpha first: ties stay name-ascending in both
    // directions.
    r.sort(1, false);
    QCOMPARE(r.cells(0).at(0), QStringLiteral("alpha"));
    // Column 2 is the rank; sorting it descending puts rank 3 first.
    r.sort(2, true);  // ranks descending
    QCOMPARE(r.cells(0), (QStringList{"zeta", "10.00", "3"}));
}

void TestPerformance::perfEmptyMessages()
{
    PerfReport r;
    r.L = day(2024, 1, 2);
    r.R = day(2024, 3, 1);
    Book b;
    r.setIssues({{1, "Ay"}}, std::nullopt);
    NullProgress np;
    // With no prices, compute still succeeds and the average text is empty.
    QVERIFY(r.compute(b.fn(), np));
    QCOMPARE(r.averageText(), QString());
    // The empty message is a warning when the report opens and a beeping error after a column
    // choice.
    const auto open = r.emptyMessage(false);
    QVERIFY(open);
    QCOMPARE(open->type, MsgType::Warning);
    QCOMPARE(open->text, QStringLiteral("No funds with adjusted prices between date lines"));
    const auto col = r.emptyMessage(true);
    QVERIFY(col);
    QCOMPARE(col->type, MsgType::Error);
    QVERIFY(col->beep);
    QCOMPARE(col->text, QStringLiteral("No data for the two date lines"));

    // A cancelled computation says so.
    orvtest::CancelAfter cancel(1);
    // With two issues and a progress that asks to stop, compute returns false.
    r.setIssues({{1, "Ay"}, {2, "Bee"}}, std::nullopt);
    QVERIFY(!r.compute(b.fn(), cancel));
}

void TestPerformance::mppPrintedPage()
{
    MPPReport r;
    r.dateFormat = QStringLiteral("mm/dd/yyyy");
    r.T = kWed;
    Book b;
    std::vector<ListedIssue> issues;
    for (int i = 1; i <= 7; ++i) {
        // Each issue rises i% over period 1, so the rows run F7 down to F1.
        b.set(i, kWed, 100 + i);
        b.set(i, kWed - 7, 100);
        issues.push_back({i, QStringLiteral("F%1").arg(i)});
    }
    r.setIssues(issues, std::nullopt);
    NullProgress np;
    QVERIFY(r.compute(b.fn(), np));
    MPPLayout layout(r);
    const auto pages = report::layoutAll(layout, MPPReport::pageSetup());
    QCOMPARE(int(pages.size()), 1);
    const QStringList lines = pageLines(pages[0]);
    const QString all = lines.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("Multiple Periods Performances")), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("As of:  01/08/2025")));
    QVERIFY(all.contains(QStringLiteral("Not chosen")));
    // The headings on two lines: one-line headings on the first.
    QVERIFY(all.contains(QStringLiteral("Security Name|Last 5|Last 25|Last 100|12/30/1899|12/30/1899|Momentum")));
    QVERIFY(all.contains(QStringLiteral(":Days|Days|Days|to 12/30/1899|to 12/30/1899\n")));
    // Rows 1-5 (F7 to F3), an empty line, rows 6-7.
    std::map<QString, int> line;
    for (const auto& t : pages[0].texts)
        line[t.text] = t.line;
    // A blank line follows the fifth row (F3), so F2 sits two lines below it.
    QCOMPARE(line["F3"] - line["F4"], 1);
    QCOMPARE(line["F2"] - line["F3"], 2);
    QCOMPARE(line["F1"] - line["F2"], 1);
    // F7 has only period 1 computed, so its momentum equals its 7%. The average of 1 to 7 is 4.
    QVERIFY(all.contains(QStringLiteral("F7|7.00|7.00\n")));
    QVERIFY(all.contains(QStringLiteral("Average|4.00|4.00\n")));
    QVERIFY(all.contains(QStringLiteral("Returns: Total Return|Page 1")));
    QVERIFY(all.contains(QStringLiteral("Sorted:  Last 5 Days")));
}

void TestPerformance::perfPrintedPage()
{
    PerfReport r;
    r.dateFormat = QStringLiteral("mm/dd/yyyy");
    r.L = day(2024, 1, 2);
    r.R = day(2024, 7, 1);
    Book b;
    std::vector<ListedIssue> issues;
    for (int i = 1; i <= 5; ++i) {
        // Returns run from 1% to 5%: F5 ranks first and the average is 3.00.
        b.set(i, r.L, 100);
        b.set(i, r.R, 100 + i);
        issues.push_back({i, QStringLiteral("F%1").arg(i)});
    }
    r.setIssues(issues, std::nullopt);
    NullProgress np;
    QVERIFY(r.compute(b.fn(), np));
    PerfLayout layout(r);
    const auto pages = report::layoutAll(layout, PerfReport::pageSetup());
    QCOMPARE(int(pages.size()), 1);
    const QString all = pageLines(pages[0]).join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("Performances Between Dates")), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("01/02/2024  to  07/01/2024")));
    QVERIFY(all.contains(QStringLiteral("Security Name|Return|Rank")));
    // Either form is accepted, since the empty return cell of the benchmark row may or may not
    // leave its own text item.
    QVERIFY(all.contains(QStringLiteral("Not Chosen||Benchmark")) || all.contains(QStringLiteral("Not Chosen|Benchmark")));
    QVERIFY(all.contains(QStringLiteral("F5|5.00|1")));
    QVERIFY(all.contains(QStringLiteral("All Issues Average     3.00")));
    QVERIFY(all.contains(QStringLiteral("Return: Total Return")));
    QVERIFY(all.contains(QStringLiteral("Sorted: Return|Page 1")));
}

void TestPerformance::coefsDialogRules_data()
{
    // Refused fields are numbered 0-2 for days, 3-5 for weeks and 6-10 for weights. The "bounds"
    // row shows lengths 1 to 999 and weights 0 to 9.9 all accepted.
    QTest::addColumn<QList<int>>("lengths");  // 3 days then 3 weeks
    QTest::addColumn<QList<float>>("weights");
    QTest::addColumn<int>("badField");  // -1: accepted
    QTest::newRow("defaults") << QList<int>{5, 25, 100, 1, 4, 12} << QList<float>{5, 4, 3, 2, 1} << -1;
    QTest::newRow("bounds") << QList<int>{1, 999, 1, 999, 1, 1} << QList<float>{0, 9.9f, 0, 0.1f, 9.9f} << -1;
    QTest::newRow("day length 0") << QList<int>{5, 0, 100, 1, 4, 12} << QList<float>{5, 4, 3, 2, 1} << 1;
    QTest::newRow("week length 1000") << QList<int>{5, 25, 100, 1, 4, 1000} << QList<float>{5, 4, 3, 2, 1} << 5;
    QTest::newRow("weight 10") << QList<int>{5, 25, 100, 1, 4, 12} << QList<float>{5, 4, 10, 2, 1} << 8;
    QTest::newRow("negative weight") << QList<int>{5, 25, 100, 1, 4, 12} << QList<float>{-0.1f, 4, 3, 2, 1} << 6;
}

void TestPerformance::coefsDialogRules()
{
    QFETCH(QList<int>, lengths);
    QFETCH(QList<float>, weights);
    QFETCH(int, badField);
    ConfigRecord cfg;
    // A value unlike any dialog input, so a refusal can be shown to leave the record untouched.
    cfg.MPPPeriodDays = {7, 7, 7};
    const ConfigRecord before = cfg;
    MPPCoefs c;
    for (int k = 0; k < 3; ++k) {
        c.days[k] = lengths[k];
        c.weeks[k] = lengths[3 + k];
    }
    for (int k = 0; k < 5; ++k)
        c.weights[k] = weights[k];
    // A refusal returns a pair whose first element is the bad field's number; on refusal nothing
    // is written. Accepted values read back equal, with the weights within float rounding.
    const auto refusal = applyMPPCoefs(c, cfg);
    if (badField >= 0) {
        QVERIFY(refusal);
        QCOMPARE(refusal->first, badField);
        QCOMPARE(cfg.MPPPeriodDays, before.MPPPeriodDays);  // nothing written
        QCOMPARE(cfg.MPPWeights, before.MPPWeights);
        return;
    }
    QVERIFY(!refusal);
    const MPPCoefs back = mppCoefs(cfg);
    QCOMPARE(back.days, c.days);
    QCOMPARE(back.weeks, c.weeks);
    for (int k = 0; k < 5; ++k)
        QVERIFY(near(back.weights[k], c.weights[k], 1e-6));
}

void TestPerformance::readsFromTables()
{
    testing::SessionFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.openData());
    ORVDataModule& dm = fx.dm();
    auto add = [&](const QString& name, int row, const QString& type) {
        MasterListRec e;
        e.ShortName = name;
        e.Type = type;
        e.RowNum = row;
        return int(testing::insertEntryRow(dm, e).value());
    };
    const int a = add(QStringLiteral("Ay"), 1, QStringLiteral("Mutual Fund"));
    const int line = add(QStringLiteral("Line"), 2, QStringLiteral("Linear type"));
    const int b = add(QStringLiteral("Bee"), 3, QStringLiteral("Stock"));
    // Only Ay gets prices, on the weekdays of two weeks. The two price fields differ, so the
    // look-up below shows that the second one is read.
    for (Day d = kMon; d < kMon + 10; ++d)
        if (!isWeekend(d))
            QVERIFY(testing::seedPriceRow(dm, PriceRec{a, d, 1.0 * d, 2.0 * d}).ok());

    // The exact-day look-up reads the adjusted price of that day, and nothing on
    // a weekend, for an issue without prices or for a linear entry.
    indicators::PriceReader reader(dm);
    // exactDayPrices adapts the reader to the same DayPrice shape the Book supplies in the other
    // tests.
    const DayPrice price = exactDayPrices(reader);
    QCOMPARE(price(a, kMon + 2), std::optional<double>(2.0 * (kMon + 2)));
    QCOMPARE(price(a, kMon + 5), std::optional<double>());
    QCOMPARE(price(b, kMon), std::optional<double>());
    QCOMPARE(price(-1, kMon), std::optional<double>());

    // The benchmark: none when unset or gone; a linear one listed, not computed.
    QVERIFY(!benchmarkOf(dm, -1));
    // An id with no entry gives no benchmark. A linear benchmark is still returned, carrying its
    // name and id -1.
    QVERIFY(!benchmarkOf(dm, b + 100));
    QCOMPARE(benchmarkOf(dm, b)->issueId, b);
    const auto lin = benchmarkOf(dm, line);
    QVERIFY(lin);
    QCOMPARE(lin->issueId, -1);
    QCOMPARE(lin->name, QStringLiteral("Line"));
}

QTEST_GUILESS_MAIN(TestPerformance)
#include "tst_performance.moc"
