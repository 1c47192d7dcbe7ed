// Guards the moving-average indicator: an average from too short a history, a
// weekly reference that does not step back to the Friday before, weekly values
// that are not every fifth record, an indicator past +/-99.9 or a wrong sign
// near zero, a right-date-line reference found on a neighbouring day, ranks
// that follow a later sort, equal indicators ranked by chance, rows without an
// indicator counted in the average, a benchmark that enters the average, and a
// printout without its benchmark row, blank lines or footer.
#include "../../support/EntryRows.h"
#include "../../support/SeedRows.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/graphs/MovAveIndicator.h"
#include "core/reports/TextRender.h"

using namespace orv;
using namespace orv::indicators;
using namespace orvtest;

namespace {

const Day kMonday = 45292;  // Monday 1 January 2024

// `count` weekday records ending on `last`, newest first, adjusted 1, 2, 3 ...
// counted back from the newest (the newest is 1).
std::vector<PricePoint> weekdaysBefore(Day last, int count)
{
    std::vector<PricePoint> out;
    Day d = last;
    for (int i = 0; i < count; ++i) {
        do
            --d;
        while (isWeekend(d));
        out.push_back({d, double(i + 1)});
    }
    return out;
}

// An entry with `count` weekday records from kMonday, adjusted prices from `adj`.
int fund(ORVDataModule& dm, const QString& name, int col, int row, int count, const std::function<double(int)>& adj,
         int daily = 3, int weekly = 2, const QString& type = QStringLiteral("Mutual Fund"))
{
    MasterListRec r = mlEntry(name, row, col, type);
    r.MovAveDaily1 = daily;
    r.MovAveWeekly1 = weekly;
    const int ml = int(*testing::insertEntryRow(dm, r));
    Transaction tx(dm);
    Day d = kMonday;
    for (int i = 0; i < count; ++i, ++d) {
        while (isWeekend(d))
            ++d;
        if (!testing::seedPriceRow(dm, PriceRec{ml, d, adj(i), adj(i)}).ok())
            qFatal("price not stored");
    }
    if (!tx.commit().ok())
        qFatal("not committed");
    return ml;
}

MovAveReport listed(ORVDataModule& dm, const MovAveSettings& s, int benchmark = -1)
{
    MovAveReport r;
    r.settings = s;
    listMovAve(r, *listIssues(dm, kAllIssues), benchmarkIssue(dm, benchmark));
    return r;
}

const MovAveRow* rowNamed(const MovAveReport& r, const QString& name)
{
    for (const MovAveRow& row : r.rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

class CancelAt final : public Progress {
public:
    explicit CancelAt(int at) : at_(at) {}
    void setRange(int) override {}
    void setStatus(const QString&) override {}
    void step(int by) override { steps_ += by; }
    bool cancelled() const override { return steps_ >= at_; }

private:
    int at_, steps_ = 0;
};

}  // namespace

class TestMovAveIndicator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        setSharedFormats(buildSharedFormats(us), us);
    }

    void row_data()
    {
        QTest::addColumn<bool>("weekly");
        QTest::addColumn<Day>("refDate");
        QTest::addColumn<double>("refPrice");
        QTest::addColumn<int>("before");  // records before the reference
        QTest::addColumn<int>("length");
        QTest::addColumn<Day>("asOf");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("average");  // -1: none
        QTest::addColumn<QString>("sign");

        const Day fri = kMonday + 11, wed = kMonday + 9;
        // Daily: the reference and the n - 1 records before it.
        QTest::newRow("daily 3 values") << false << fri << 12.0 << 5 << 3 << fri << 12.0 << 5.0 << "+  ";
        QTest::newRow("daily exactly n records") << false << fri << 12.0 << 2 << 3 << fri << 12.0 << 5.0 << "+  ";
        QTest::newRow("daily n - 1 records: none") << false << fri << 12.0 << 1 << 3 << fri << 12.0 << -1.0 << "   ";
        QTest::newRow("length 1 never averages") << false << fri << 12.0 << 5 << 1 << fri << 12.0 << -1.0 << "   ";
        // Weekly from a Friday: every fifth record back (adjusted 5, 10).
        QTest::newRow("weekly Friday") << true << fri << 15.0 << 10 << 3 << fri << 15.0 << 10.0 << "+  ";
        // Weekly from a Wednesday: back three records to Friday (adjusted 3),
        // then every fifth (8, 13).
        QTest::newRow("weekly Wednesday steps to Friday")
            << true << wed << 99.0 << 13 << 3 << wed - 5 << 3.0 << 8.0 << "-  ";
        QTest::newRow("weekly Wednesday one record short")
            << true << wed << 99.0 << 12 << 3 << wed - 5 << 3.0 << -1.0 << "   ";
        // The history starts between the Wednesday and the Friday before it.
        QTest::newRow("weekly history starts on Tuesday")
            << true << wed << 99.0 << 1 << 3 << wed - 1 << 1.0 << -1.0 << "   ";
    }
    void row()
    {
        QFETCH(bool, weekly);
        QFETCH(Day, refDate);
        QFETCH(double, refPrice);
        QFETCH(int, before);
        QFETCH(int, length);
        QFETCH(Day, asOf);
        QFETCH(double, price);
        QFETCH(double, average);
        QFETCH(QString, sign);
        MovAveRow r{1, "F"};
        const auto earlier = weekdaysBefore(refDate, before);
        QVERIFY(int(earlier.size()) >= std::min(before, movAveRecordsBefore(refDate, length, weekly)));
        computeMovAveRow(r, {refDate, refPrice}, earlier, length, weekly);
        QCOMPARE(r.asOf, asOf);
        QCOMPARE(r.price, price);
        QCOMPARE(r.length, length);
        QVERIFY(qAbs(r.average - average) < 1e-9);
        QCOMPARE(r.sign, sign);
        QCOMPARE(r.hasIndicator(), average > 0);
        if (average > 0)
            QVERIFY(qAbs(r.indicator - capPercent((price - average) * 100 / average)) < 1e-9);
    }

    // The records a row reads are exactly those its average needs.
    void recordsNeeded()
    {
        const Day fri = kMonday + 11;
        QCOMPARE(movAveRecordsBefore(fri, 50, false), 49);
        QCOMPARE(movAveRecordsBefore(fri, 4, true), 15);
        QCOMPARE(movAveRecordsBefore(fri - 2, 4, true), 3 + 15);  // Wednesday
        QCOMPARE(movAveRecordsBefore(fri, 1, false), 0);
    }

    // Prices of zero average to zero: no percentage rather than an infinite one.
    void zeroAverage()
    {
        MovAveRow r{1, "F"};
        computeMovAveRow(r, {kMonday + 4, 0.0}, {{kMonday + 3, 0.0}, {kMonday + 2, 0.0}}, 3, false);
        QCOMPARE(r.price, 0.0);
        QVERIFY(!r.hasIndicator());
        QCOMPARE(r.average, -1.0);
    }

    void indicatorText_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QList<double>>("before");
        QTest::addColumn<QString>("text");
        QTest::newRow("3.2 % above a 2-value average")
            << 10.32 << QList<double>{9.68} << "+  3.2% (2)";
        QTest::newRow("150 % above reads 99.9") << 25.0 << QList<double>{5.0, 0.0} << "+  99.9% (3)";
        QTest::newRow("0.04 % reads =") << 10.004 << QList<double>{9.996} << "=  0.0% (2)";
    }
    void indicatorText()
    {
        QFETCH(double, price);
        QFETCH(QList<double>, before);
        QFETCH(QString, text);
        MovAveReport rep;
        MovAveRow r{1, "F"};
        std::vector<PricePoint> earlier;
        for (int i = 0; i < before.size(); ++i)
            earlier.push_back({kMonday - i - 1, before[i]});
        computeMovAveRow(r, {kMonday + 4, price}, earlier, before.size() + 1, false);
        rep.rows.push_back(r);
        QCOMPARE(rep.cells(0)[MovAveReport::Indicator], text);
    }

    void report()
    {
        OpenStore s;
        // Ten weekday records each (kMonday .. the second Friday, kMonday + 11).
        fund(s.dm, "Up", 0, 1, 10, [](int i) { return i == 9 ? 40.0 : 10.0; });     // +100 % -> 99.9
        fund(s.dm, "Beta", 0, 2, 10, [](int i) { return i == 9 ? 12.0 : 10.0; });   // 12 / (32/3)
        fund(s.dm, "Alpha", 1, 1, 10, [](int i) { return i == 9 ? 12.0 : 10.0; });  // equal to Beta
        fund(s.dm, "Short", 1, 2, 2, [](int) { return 10.0; });
        fund(s.dm, "Line", 1, 3, 10, [](int) { return 10.0; }, 3, 2, QStringLiteral("Linear type"));
        const int bench = fund(s.dm, "Bench", 2, 1, 10, [](int i) { return i == 9 ? 8.0 : 10.0; });

        MovAveReport r = listed(s.dm, MovAveSettings{}, bench);
        QVERIFY(computeMovAve(s.dm, r));
        QStringList order;
        for (const MovAveRow& row : r.rows)
            order << QString("%1:%2").arg(row.name).arg(row.rank);
        // By indicator, descending; equal ones by name; rows without one last.
        QCOMPARE(order, (QStringList{"Up:1", "Alpha:2", "Beta:3", "Bench:4", "Line:5", "Short:6"}));
        QCOMPARE(rowNamed(r, "Up")->indicator, 99.9);
        QCOMPARE(rowNamed(r, "Short")->asOf, kMonday + 1);  // listed with its price, no average
        QVERIFY(!rowNamed(r, "Short")->hasIndicator());
        QCOMPARE(rowNamed(r, "Line")->asOf, -1);  // linear: never computed
        QCOMPARE(r.cells(4), (QStringList{"Line", "", "", "", "", "5"}));

        // The benchmark row: computed, not counted.
        QCOMPARE(r.benchmark.name, QString("Bench"));
        QVERIFY(r.benchmark.indicator < 0);
        QCOMPARE(r.benchmarkCells().last(), QString("Benchmark"));
        QCOMPARE(r.average.count, 4);  // Up, Alpha, Beta and the listed Bench
        const double beta = (12 - 32.0 / 3) * 100 / (32.0 / 3);
        const double benchInd = (8 - 28.0 / 3) * 100 / (28.0 / 3);
        QVERIFY(qAbs(r.average.sum - (99.9 + 2 * beta + benchInd)) < 1e-9);
        QCOMPARE(r.averageText(), signedPercent(r.average.sum / 4) + "     ");

        // A sort by name keeps the ranks; recomputing ranks by indicator again.
        sortMovAve(r, MovAveReport::Name, true);
        QCOMPARE(r.rows.front().name, QString("Alpha"));
        QCOMPARE(r.rows.front().rank, 2);
        QCOMPARE(r.sortedText(), QString("Sorted: Security Name"));
        r.settings.makeAllLength = 2;
        listMovAve(r, *listIssues(s.dm, kAllIssues), benchmarkIssue(s.dm, bench));
        QVERIFY(computeMovAve(s.dm, r));
        QCOMPARE(r.rows.front().name, QString("Up"));
        QCOMPARE(r.rows.front().length, 2);
        QCOMPARE(r.sortedText(), QString("Sorted: MovAve Indicator"));

        // No benchmark and no computed row.
        MovAveReport none = listed(s.dm, MovAveSettings{});
        none.rows.erase(none.rows.begin(), none.rows.end());
        QVERIFY(computeMovAve(s.dm, none));
        QCOMPARE(none.benchmarkCells(), (QStringList{"Not Chosen", "", "", "", "", "Benchmark"}));
        QCOMPARE(none.averageText(), QString("N/A"));
    }

    void rightDateLine()
    {
        OpenStore s;
        fund(s.dm, "Fund", 0, 1, 10, [](int i) { return 10.0 + i; });
        MovAveSettings set;
        set.forRightDateLine = true;
        set.rightDateLine = kMonday + 8;  // the second Tuesday
        MovAveReport r = listed(s.dm, set);
        QVERIFY(computeMovAve(s.dm, r));
        QCOMPARE(r.rows[0].asOf, kMonday + 8);
        QCOMPARE(r.rows[0].average, (16.0 + 15 + 14) / 3);
        QCOMPARE(r.dateLineText(), QString("As Of Right Date Line: 01/09/2024"));

        // A line on a weekend, or before the first price: the first record, no average.
        for (Day line : {kMonday + 5, kMonday - 30}) {
            r.settings.rightDateLine = line;
            QVERIFY(computeMovAve(s.dm, r));
            QCOMPARE(r.rows[0].asOf, kMonday);
            QCOMPARE(r.rows[0].price, 10.0);
            QVERIFY(!r.rows[0].hasIndicator());
        }
    }

    void cancel()
    {
        OpenStore s;
        for (int i = 0; i < 4; ++i)
            fund(s.dm, QString("F%1").arg(i), 0, i + 1, 5, [](int) { return 10.0; });
        MovAveReport r = listed(s.dm, MovAveSettings{});
        CancelAt stop(2);
        QVERIFY(!computeMovAve(s.dm, r, &stop));
    }

    void printout()
    {
        OpenStore s;
        for (int i = 0; i < 7; ++i)
            fund(s.dm, QString("Fund %1").arg(i), 0, i + 1, 10, [i](int k) { return k == 9 ? 10.0 + i : 10.0; });
        MovAveReport r = listed(s.dm, MovAveSettings{});
        QVERIFY(computeMovAve(s.dm, r));
        MovAveLayout layout(r);
        const auto pages = report::layoutAll(layout, MovAveLayout::pageSetup());
        QCOMPARE(int(pages.size()), 1);
        const QStringList lines = report::textPageLines(pages[0], MovAveLayout::pageSetup());
        const QString text = lines.join('\n');
        QVERIFY(text.contains("Moving Average Indicator"));
        QVERIFY(text.contains("Daily Statistics"));
        QVERIFY(text.contains("Ave Of"));
        QVERIFY(text.contains("Not Chosen"));
        QVERIFY(text.contains("Sorted: MovAve Indicator"));
        QVERIFY(text.contains("Page 1"));
        QVERIFY(text.contains("All Issues Average     +"));
        // Prices in the price format; an empty line after the fifth row.
        int fifth = -1, sixth = -1;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].trimmed().startsWith("Fund 2"))
                fifth = i;
            if (lines[i].trimmed().startsWith("Fund 1"))
                sixth = i;
        }
        QVERIFY(lines[fifth].contains("12.000"));
        QCOMPARE(sixth, fifth + 2);
        QVERIFY(lines[fifth + 1].trimmed().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMovAveIndicator)
#include "tst_movaveindicator.moc"
