// Guards the Price History and Distribution History figures and printouts: a
// moving average shown before L adjusted prices are known, or one that ignores
// the records before the chosen year; weekly rows that are not Fridays, a
// holiday Friday lost or shown with a price it does not have, a moving average
// mixing daily records into weekly data; percent changes for a "Linear type"
// entry or after a zero price; a variable annuity cut to three decimals; a year
// outside the prices that fails instead of listing nothing; a length of 0 that
// divides by zero; pages without their header; a cancelled layout that still
// gives pages; distributions printed with the screen's decimals.
#include "../../support/SeedRows.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/masterlist/MasterListService.h"
#include "core/reports/DsbHistoryReport.h"
#include "core/reports/LayoutStatus.h"
#include "core/reports/PriceHistoryReport.h"
#include "core/reports/TextRender.h"

using namespace orv;
using namespace orvtest;

namespace {

const Day kFri1Dec2023 = 45261;  // Friday 1 December 2023
const Day kMon1Jan2024 = 45292;

// Weekday records from 1 December 2023 on, `count` of them, price 10.0, 10.1,
// 10.2 ... (adjusted price the same); returns their days.
std::vector<Day> seedWeekdays(ORVDataModule& dm, int ml, int count, Day from = kFri1Dec2023)
{
    std::vector<Day> days;
    Transaction tx(dm);
    for (Day d = from; int(days.size()) < count; ++d) {
        if (isWeekend(d))
            continue;
        const double p = 10.0 + 0.1 * double(days.size());
        if (!testing::seedPriceRow(dm, PriceRec{ml, d, p, p}).ok())
            qFatal("price not stored");
        days.push_back(d);
    }
    if (!tx.commit().ok())
        qFatal("not committed");
    return days;
}

int entry(ORVDataModule& dm, const QString& name, const QString& type, int daily, int weekly)
{
    MasterListRec r = mlEntry(name, 1, 0, type);
    r.MovAveDaily1 = daily;
    r.MovAveWeekly1 = weekly;
    r.LongName = QStringLiteral("Long ") + name;
    return int(*testing::insertEntryRow(dm, r));
}

double adjOn(ORVDataModule& dm, int ml, Day d) { return store::priceOn(dm, ml, d)->AdjPrice; }

// Counts cancels on demand: cancels once `after` steps were taken.
class CancelAfter final : public Progress {
public:
    explicit CancelAfter(int after) : after_(after) {}
    void setRange(int) override {}
    void setStatus(const QString& t) override { statuses << t; }
    void step(int by) override { steps += by; }
    bool cancelled() const override { return after_ >= 0 && steps >= after_; }
    QStringList statuses;
    int steps = 0;

private:
    int after_;
};

}  // namespace

class TestHistoryReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        setSharedFormats(buildSharedFormats(us), us);
    }

    // Where the moving average first appears and what it is.
    void movingAverage_data()
    {
        QTest::addColumn<bool>("weekly");
        QTest::addColumn<int>("year");  // 0: all years
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("firstWithAverage");  // row index; -1 none
        QTest::addColumn<QList<int>>("averagedRecords");  // record indexes (of all records) in that average

        // 65 weekday records: 1 Dec 2023 (index 0) .. 29 Feb 2024; 1 Jan 2024 is index 21.
        QTest::newRow("all years daily L5: fifth row") << false << 0 << 5 << 4 << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("one year daily L5: the first row, with December") << false << 2024 << 5 << 0
                                                                         << QList<int>{17, 18, 19, 20, 21};
        QTest::newRow("one year daily L1: every row") << false << 2024 << 1 << 0 << QList<int>{21};
        QTest::newRow("one year daily L25: the history is too short") << false << 2024 << 25 << 3
                                                                      << QList<int>{0,  1,  2,  3,  4,  5,  6,  7,  8,
                                                                                    9,  10, 11, 12, 13, 14, 15, 16, 17,
                                                                                    18, 19, 20, 21, 22, 23, 24};
        // Fridays: index 0 (1 Dec), 5, 10, 15, 20 (29 Dec), 25 (5 Jan 2024) ...
        QTest::newRow("all years weekly L3: Fridays only") << true << 0 << 3 << 2 << QList<int>{0, 5, 10};
        QTest::newRow("one year weekly L3: two December Fridays") << true << 2024 << 3 << 0
                                                                  << QList<int>{15, 20, 25};
        QTest::newRow("length 0: no average, no failure") << false << 0 << 0 << -1 << QList<int>{};
    }
    void movingAverage()
    {
        QFETCH(bool, weekly);
        QFETCH(int, year);
        QFETCH(int, length);
        QFETCH(int, firstWithAverage);
        QFETCH(QList<int>, averagedRecords);
        OpenStore s;
        const int ml = entry(s.dm, "Fund", "Mutual Fund", length, length);
        const std::vector<Day> days = seedWeekdays(s.dm, ml, 65);
        const auto r = computePriceHistory(s.dm, ml, weekly, year ? std::optional<int>(year) : std::nullopt);
        QVERIFY(r.ok());
        QVERIFY(!r->rows.empty());
        for (int i = 0; i < int(r->rows.size()); ++i) {
            QCOMPARE(r->rows[size_t(i)].movAve.has_value(), firstWithAverage >= 0 && i >= firstWithAverage);
            if (weekly)
                QCOMPARE(weekday(r->rows[size_t(i)].date), int(Wd::Friday));
        }
        if (year)
            QVERIFY(r->rows.front().date >= kMon1Jan2024);
        if (firstWithAverage < 0)
            return;
        double sum = 0;
        for (int k : averagedRecords)
            sum += adjOn(s.dm, ml, days[size_t(k)]);
        QCOMPARE(*r->rows[size_t(firstWithAverage)].movAve, sum / averagedRecords.size());
    }

    void rowsAndTexts()
    {
        OpenStore s;
        const int ml = entry(s.dm, "Fund", "Mutual Fund", 2, 2);
        seedWeekdays(s.dm, ml, 6);  // Fri 1 Dec .. Fri 8 Dec 2023
        const auto daily = computePriceHistory(s.dm, ml, false, std::nullopt);
        QVERIFY(daily.ok());
        QCOMPARE(daily->rows.size(), size_t(6));
        QCOMPARE(daily->headings(), (QStringList{"Date", "Price", "Adj Price", "Mov Ave\n(2 days)", "% Adj Pri\nChange"}));
        // A Friday row in daily mode carries "Fri "; the first row has no change.
        QCOMPARE(daily->cells(0), (QStringList{"Fri " + fmtDate(kFri1Dec2023), "10.000", "10.000", "", ""}));
        QCOMPARE(daily->cells(1), (QStringList{fmtDate(kFri1Dec2023 + 3), "10.100", "10.100", "10.050", "1.0"}));
        QVERIFY(daily->cells(5)[0].startsWith("Fri "));

        const auto weekly = computePriceHistory(s.dm, ml, true, std::nullopt);
        QCOMPARE(weekly->rows.size(), size_t(2));
        QCOMPARE(weekly->headings()[0], QString("Friday Date"));
        QCOMPARE(weekly->headings()[3], QString("Mov Ave\n(2 weeks)"));
        QCOMPARE(weekly->cells(1)[0], fmtDate(kFri1Dec2023 + 7));  // no "Fri " in weekly mode
        QCOMPARE(weekly->cells(1)[3], QString("10.250"));
        QCOMPARE(weekly->cells(1)[4], QString("5.0"));  // 10.0 -> 10.5 from Friday to Friday
    }

    // A holiday Friday keeps its record as a hole: its row shows no price, the
    // adjusted price carried over, and it counts in the weekly average. A
    // Friday without any record gives no row.
    void weeklyOverHolidayFriday()
    {
        OpenStore s;
        const int ml = entry(s.dm, "Fund", "Mutual Fund", 3, 2);
        const std::vector<Day> days = seedWeekdays(s.dm, ml, 16);  // 1 Dec .. 22 Dec 2023
        const Day holiday = kFri1Dec2023 + 7;
        QVERIFY(testing::seedPriceRow(s.dm, PriceRec{ml, holiday, std::nullopt, 10.4}).ok());
        const auto r = computePriceHistory(s.dm, ml, true, std::nullopt);
        QVERIFY(r.ok());
        QCOMPARE(r->rows.size(), size_t(4));
        QCOMPARE(r->rows[1].date, holiday);
        QVERIFY(!r->rows[1].price);
        QCOMPARE(r->cells(1)[1], QString());
        QCOMPARE(r->cells(1)[2], QString("10.400"));
        QCOMPARE(*r->rows[1].movAve, (10.0 + 10.4) / 2);

        // The record of 15 December missing altogether: Fridays 1, 8 and 22 only.
        QVERIFY(s.dm.exec(QStringLiteral("DELETE FROM %1 WHERE MLID = ? AND Date = ?")
                              .arg(ORVDataModule::qualified(store::TableId::Prices)),
                          {ml, double(kFri1Dec2023 + 14)}));
        const auto gap = computePriceHistory(s.dm, ml, true, std::nullopt);
        QCOMPARE(gap->rows.size(), size_t(3));
        QCOMPARE(gap->rows[2].date, kFri1Dec2023 + 21);
        Q_UNUSED(days);
    }

    void typesAndDecimals()
    {
        OpenStore s;
        const int linear = entry(s.dm, "-Line", "Linear type", 2, 2);
        seedWeekdays(s.dm, linear, 5);
        const auto l = computePriceHistory(s.dm, linear, false, std::nullopt);
        for (const PriceHistoryRow& row : l->rows)
            QVERIFY(!row.change);
        QVERIFY(l->rows.back().movAve);

        const int va = entry(s.dm, "~Annuity", "Variable Annuity", 2, 2);
        QVERIFY(testing::seedPriceRow(s.dm, PriceRec{va, kMon1Jan2024, 12.345678, 12.345678}).ok());
        QVERIFY(testing::seedPriceRow(s.dm, PriceRec{va, kMon1Jan2024 + 1, 0.0, 0.0}).ok());
        QVERIFY(testing::seedPriceRow(s.dm, PriceRec{va, kMon1Jan2024 + 2, 2.0, 2.0}).ok());
        const auto v = computePriceHistory(s.dm, va, false, 2024);
        QCOMPARE(v->cells(0)[1], QString("12.345678"));
        QCOMPARE(v->cells(0)[2], QString("12.345678"));
        QCOMPARE(v->cells(1)[3], QString("6.172839"));
        QCOMPARE(v->cells(1)[4], QString("-100.0"));
        // After a zero adjusted price there is no percent change to show.
        QVERIFY(!v->rows[2].change);
        QCOMPARE(v->title, QString("Long ~Annuity"));
    }

    void emptyYearsAndNoPrices()
    {
        OpenStore s;
        const int ml = entry(s.dm, "Fund", "Mutual Fund", 5, 5);
        const auto none = computePriceHistory(s.dm, ml, false, 2024);
        QVERIFY(none.ok());
        QVERIFY(none->rows.empty());
        QCOMPARE(none->emptyMessage()->text, QString("No data entered for entry!"));

        seedWeekdays(s.dm, ml, 10);  // December 2023 only
        for (int year : {2022, 2024, 1899}) {
            const auto r = computePriceHistory(s.dm, ml, false, year);
            QVERIFY(r.ok());
            QVERIFY(r->rows.empty());
            QVERIFY(!r->emptyMessage());
        }
        QCOMPARE(computePriceHistory(s.dm, ml, true, 2023)->rows.size(), size_t(2));
    }

    void priceHistoryPrintout()
    {
        OpenStore s;
        const int ml = entry(s.dm, "Fund", "Mutual Fund", 5, 5);
        seedWeekdays(s.dm, ml, 150);
        const auto r = computePriceHistory(s.dm, ml, false, std::nullopt);
        PriceHistoryLayout layout(*r);
        const auto pages = report::layoutAll(layout, PriceHistoryLayout::pageSetup());
        QVERIFY(pages.size() >= 3);
        const QString text = report::pagesText(pages, PriceHistoryLayout::pageSetup());
        QCOMPARE(text.count("Price History"), int(pages.size()));
        QCOMPARE(text.count("Long Fund"), int(pages.size()));
        QCOMPARE(text.count("% Adj Pri"), int(pages.size()));
        // Every row's texts stand in one line, as in the grid.
        for (int i : {0, 4, 77, 149}) {
            const QStringList cells = r->cells(i);
            bool found = false;
            for (const QString& line : text.split('\n'))
                if (line.contains(cells[0]) && line.contains(cells[2]) && (cells[3].isEmpty() || line.contains(cells[3])))
                    found = true;
            QVERIFY2(found, qPrintable(cells.join('|')));
        }

        CancelAfter all(-1);
        PriceHistoryLayout again(*r);
        const auto counted = report::layoutWithStatus(again, PriceHistoryLayout::pageSetup(), all);
        QVERIFY(counted);
        QCOMPARE(counted->size(), pages.size());
        QCOMPARE(all.steps, 150);
        QCOMPARE(all.statuses.first(), QString("Generating page 1"));
        QCOMPARE(all.statuses.last(), report::generatingPageText(int(pages.size())));

        CancelAfter cancel(60);
        PriceHistoryLayout cancelled(*r);
        QVERIFY(!report::layoutWithStatus(cancelled, PriceHistoryLayout::pageSetup(), cancel));
        QCOMPARE(cancel.steps, 60);
    }

    void distributionHistory()
    {
        OpenStore s;
        const int ml = entry(s.dm, "Fund", "Mutual Fund", 5, 5);
        const auto none = computeDsbHistory(s.dm, ml);
        QVERIFY(none.ok());
        QCOMPARE(none->emptyMessage()->text, QString("No distributions entered!"));
        QCOMPARE(none->countLine(), QString("Number of Distributions: 0"));

        const Day ex = kMon1Jan2024;
        QVERIFY(testing::seedDistribution(s.dm, DistributionRec{ml, ex + 30, ex + 31, ex + 35, 0.12345, 0.1, 0.02345,
                                                                 11.5, 0}).ok());
        QVERIFY(testing::seedDistribution(s.dm, DistributionRec{ml, ex, ex + 1, ex + 2, 0.5, 0.5, 0, 10.25, 0}).ok());
        QVERIFY(testing::seedDistribution(s.dm, DistributionRec{ml + 1, ex, ex, ex, 9, 9, 0, 1, 0}).ok());
        const auto r = computeDsbHistory(s.dm, ml);
        QCOMPARE(r->rows.size(), size_t(2));
        QCOMPARE(r->rows[0].ExDate, ex);  // oldest first
        QCOMPARE(r->countLine(), QString("Number of Distributions: 2"));
        QCOMPARE(r->cells(1), (QStringList{fmtDate(ex + 30), fmtDate(ex + 31), fmtDate(ex + 35), "0.12345", "0.10000",
                                           "0.02345", "11.500", "0.00000"}));
        // Paper shows three decimals whatever the screen shows.
        QCOMPARE(r->printCells(1), (QStringList{fmtDate(ex + 30), fmtDate(ex + 31), fmtDate(ex + 35), "0.123", "0.100",
                                                "0.023", "11.500", "0.000"}));
        DsbHistoryLayout layout(*r);
        const QString text = report::pagesText(report::layoutAll(layout, DsbHistoryLayout::pageSetup()),
                                               DsbHistoryLayout::pageSetup());
        QVERIFY(text.contains("Distribution History"));
        QVERIFY(text.contains("Long Fund"));
        QVERIFY(text.contains("Reinvest"));
        QVERIFY(text.contains("Factor"));
        QVERIFY(text.contains(" Cap "));
        QVERIFY(text.contains("0.023"));
        QVERIFY(!text.contains("0.02345"));
    }
};

QTEST_GUILESS_MAIN(TestHistoryReports)
#include "tst_historyreports.moc"
