// Guards the volatility report: moves measured across a missing record or a
// weekend wrongly, a volatility without a return, a reward to risk from a
// volatility of 0.01 or less, a weekly interval of no whole weeks that never
// ends, annualizing that does not come back to the total return, the
// benchmark counted in the averages, ranks not by volatility, and an empty
// report not recognised.
#include "../../support/EntryRows.h"
#include "../../support/SeedRows.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/graphs/Volatility.h"
#include "core/reports/TextRender.h"

using namespace orv;
using namespace orv::indicators;
using namespace orvtest;

namespace {

const Day kMonday = 45292;  // Monday 1 January 2024
const Day kFriday = kMonday + 4;

using Points = QList<QPair<int, double>>;  // day offset from kMonday, adjusted price

std::vector<PricePoint> span(const Points& p)
{
    std::vector<PricePoint> out;
    for (const auto& [d, v] : p)
        out.push_back({kMonday + d, v});
    return out;
}

int fund(ORVDataModule& dm, const QString& name, int row, const Points& p)
{
    const int ml = int(*testing::insertEntryRow(dm, mlEntry(name, row, 0)));
    for (const auto& [d, v] : p)
        if (!testing::seedPriceRow(dm, PriceRec{ml, kMonday + d, v, v}).ok())
            qFatal("price not stored");
    return ml;
}

}  // namespace

class TestVolatility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        setSharedFormats(buildSharedFormats(us), us);
    }

    void row_data()
    {
        QTest::addColumn<bool>("daily");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<Points>("points");
        QTest::addColumn<double>("volatility");  // -1: none
        QTest::addColumn<double>("ret");         // -200: none

        QTest::newRow("daily week") << true << 0 << 4 << Points{{0, 10}, {1, 11}, {2, 11}, {3, 9.9}, {4, 11}}
                                    << (0.1 + 0 + 0.1 + 11 / 9.9 - 1) * 100 / 4 << 10.0;
        QTest::newRow("missing middle record is skipped")
            << true << 0 << 4 << Points{{0, 10}, {1, 11}, {3, 12.1}, {4, 12.1}} << (0.1 + 0.1 + 0) * 100 / 3 << 21.0;
        QTest::newRow("over a weekend: Friday to Monday is one step")
            << true << 4 << 7 << Points{{4, 10}, {7, 10.5}} << 5.0 << 5.0;
        QTest::newRow("no record on R: nothing")
            << true << 0 << 4 << Points{{0, 10}, {1, 11}, {2, 11}} << -1.0 << -200.0;
        QTest::newRow("no record on L: nothing") << true << 0 << 4 << Points{{1, 10}, {4, 11}} << -1.0 << -200.0;
        QTest::newRow("weekly: Fridays only")
            << false << 4 << 18 << Points{{4, 10}, {7, 50}, {11, 11}, {14, 50}, {18, 11}} << (0.1 + 0) * 100 / 2
            << 10.0;
        // Steps of a week pass over a Monday R: the walk still ends, with the
        // step on the Friday between.
        QTest::newRow("weekly interval of no whole weeks ends")
            << false << 4 << 14 << Points{{4, 10}, {11, 12}, {14, 11}} << 20.0 << 10.0;
    }
    void row()
    {
        QFETCH(bool, daily);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(Points, points);
        QFETCH(double, volatility);
        QFETCH(double, ret);
        VolRow r{1, "F"};
        computeVolRow(r, span(points), kMonday + left, kMonday + right, daily);
        QVERIFY2(qAbs(r.volatility - volatility) < 1e-9, qPrintable(QString::number(r.volatility)));
        QVERIFY(qAbs(r.ret - ret) < 1e-9);
        if (r.hasVolatility() && r.volatility > 0.01)
            QVERIFY(qAbs(r.rewardRisk - (ret + 100) / volatility) < 1e-9);
    }

    void rewardRiskFloor()
    {
        // Moves of 0.01 % per step: no reward to risk.
        VolRow r{1, "F"};
        computeVolRow(r, span({{0, 10000}, {1, 10001}}), kMonday, kMonday + 1, true);
        QVERIFY(qAbs(r.volatility - 0.01) < 1e-9);
        QVERIFY(!r.hasRewardRisk());
        // A linear entry is never computed.
        VolRow lin{-1, "L"};
        computeVolRow(lin, span({{0, 10}, {1, 11}}), kMonday, kMonday + 1, true);
        QVERIFY(!lin.hasReturn());
    }

    void report()
    {
        OpenStore s;
        fund(s.dm, "Calm", 1, {{0, 10}, {1, 10.1}, {2, 10.2}, {3, 10.3}, {4, 10.4}});
        fund(s.dm, "Wild", 2, {{0, 10}, {1, 12}, {2, 9}, {3, 12}, {4, 11}});
        fund(s.dm, "Late", 3, {{2, 10}, {3, 10.1}, {4, 10.2}});  // prices start after L
        fund(s.dm, "Same", 4, {{0, 10}, {1, 12}, {2, 9}, {3, 12}, {4, 11}});
        const int bench = fund(s.dm, "Bench", 5, {{0, 10}, {4, 30}});

        VolReport r;
        r.settings = VolSettings{kMonday, kFriday, true, "mm/dd/yyyy"};
        listVolatility(r, *listIssues(s.dm, kAllIssues), benchmarkIssue(s.dm, -1));
        QVERIFY(computeVolatility(s.dm, r));
        QStringList order;
        for (const VolRow& row : r.rows)
            order << QString("%1:%2").arg(row.name).arg(row.rank);
        // Bench moves 200 % in its one step; Same and Wild tie, by name.
        QCOMPARE(order, (QStringList{"Bench:1", "Same:2", "Wild:3", "Calm:4", "Late:5"}));
        QCOMPARE(r.cells(4), (QStringList{"Late", "", "", "", "5"}));
        QCOMPARE(r.benchmarkCells(), (QStringList{"Not Chosen", "", "", "", "Benchmark"}));
        QCOMPARE(r.sortedText(), QString("Sorted: Ave Vol"));
        QCOMPARE(r.intervalText(), QString("01/01/2024  to  01/05/2024"));
        QCOMPARE(r.ret.count, 4);  // Calm, Wild, Same, Bench (listed)
        QVERIFY(!r.empty());

        // The benchmark is computed but does not enter the averages.
        computeVolatilityBenchmark(s.dm, r, benchmarkIssue(s.dm, bench));
        QCOMPARE(r.benchmark.ret, 200.0);
        QCOMPARE(r.ret.count, 4);
        const double total = r.ret.sum;

        // Annualized and back: the total returns again; order and ranks stay.
        setAnnualized(r, true);
        QCOMPARE(r.returnModeText(), QString("Annualized"));
        QVERIFY(r.rows[0].ret > 1000);
        setAnnualized(r, false);
        QCOMPARE(r.returnModeText(), QString("Total Return"));
        QVERIFY(qAbs(r.ret.sum - total) < 1e-3);
        QVERIFY(qAbs(r.benchmark.ret - 200.0) < 1e-3);
        QCOMPARE(r.rows[1].name, QString("Same"));
        QCOMPARE(r.rows[1].rank, 2);

        // A recomputation with the switch on annualizes again.
        setAnnualized(r, true);
        const double annual = r.rows[0].ret;
        QVERIFY(computeVolatility(s.dm, r));
        QVERIFY(qAbs(r.rows[0].ret / annual - 1) < 1e-5);  // to the drift of the switch back and forth

        // The same day for both lines: the returns stay total.
        VolReport same;
        same.settings = VolSettings{kMonday, kMonday, true, "mm/dd/yyyy"};
        listVolatility(same, *listIssues(s.dm, kAllIssues), benchmarkIssue(s.dm, -1));
        QVERIFY(computeVolatility(s.dm, same));
        QVERIFY(same.empty());
        setAnnualized(same, true);
        QVERIFY(same.empty());

        QCOMPARE(noFundsBetweenDateLinesMessage().text, QString("No funds with adjusted prices between date lines"));
        QCOMPARE(noDataForDateLinesMessage().text, QString("No data for the two date lines"));
    }

    void printout()
    {
        OpenStore s;
        fund(s.dm, "Calm", 1, {{0, 10}, {1, 10.1}, {2, 10.2}, {3, 10.3}, {4, 10.4}});
        VolReport r;
        r.settings = VolSettings{kMonday, kFriday, true, "mm/dd/yyyy"};
        listVolatility(r, *listIssues(s.dm, kAllIssues), benchmarkIssue(s.dm, -1));
        QVERIFY(computeVolatility(s.dm, r));
        VolLayout layout(r);
        const QString text = report::pagesText(report::layoutAll(layout, VolLayout::pageSetup()), VolLayout::pageSetup());
        for (const char* want : {"Volatility Between Dates", "01/01/2024  to  01/05/2024", "Volatility",
                                 "Reward/", "Not Chosen", "All Issues Average", "Return: Total Return",
                                 "Sorted: Ave Vol", "Page 1"})
            QVERIFY2(text.contains(want), want);
    }
};

QTEST_GUILESS_MAIN(TestVolatility)
#include "tst_volatility.moc"
