// Guards the Master List Buy/Sell figures and printout: an indicator or trigger
// from too few prices, an indicator past +/-99.9, the wrong sign near zero, a
// length that divides by zero or walks a whole history, weekly steps that are
// not five records, a "Linear type" entry with a signal, group lines under the
// wrong heading, the alphabetical order, current values of entries the
// portfolio does not hold, a total that is not the sum of the values, sorts
// that lose lines or keep unavailable values first, a cancelled load that looks
// complete, and a printout without its closing lines.
#include "../../support/SeedRows.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/reports/MasterListBuySell.h"
#include "core/reports/TextRender.h"

#include <QRegularExpression>

using namespace orv;
using namespace orvtest;

namespace {

// The records that entryWithPrices seeds start on this Monday.
const Day kMonday = 45292;  // 1 January 2024

// `count` weekday records ending with `last` (newest), adjusted prices
// 1, 2, 3 ... from the oldest; the newest record's price is `last`.
int entryWithPrices(ORVDataModule& dm, const QString& name, int col, int row, int count, double last, int daily = 3,
                    int weekly = 2, const QString& type = QStringLiteral("Mutual Fund"))
{
    // mlEntry takes the row before the column, the reverse of entryWithPrices' own parameters.
    MasterListRec r = mlEntry(name, row, col, type);
    r.MovAveDaily1 = daily;
    r.MovAveWeekly1 = weekly;
    const int ml = int(*testing::insertEntryRow(dm, r));
    // A single transaction holds all seeded prices. A failed insert or commit aborts the whole
    // run.
    Transaction tx(dm);
    Day d = kMonday;
    for (int i = 1; i <= count; ++i, ++d) {
        // Weekends are skipped, so for example ten records run from Monday 1 to Friday 12 January.
        while (isWeekend(d))
            ++d;
        // Record i costs i (for example 1, 2, 3…), except the newest, which costs `last`. Price
        // and adjusted price are the same.
        const double p = i == count ? last : double(i);
        if (!testing::seedPriceRow(dm, PriceRec{ml, d, p, p}).ok())
            qFatal("price not stored");
    }
    if (!tx.commit().ok())
        qFatal("not committed");
    return ml;
}

void hold(ORVDataModule& dm, int pf, int ml, double shares)
{
    // After the buy, the holdings summary is refreshed so that applyPortfolio sees the shares.
    addTx(dm, pf, ml, kMonday, QStringLiteral("Buy"), shares);
    if (!UpdateHoldingsSummary(dm, pf, ml).ok())
        qFatal("holdings not updated");
}

// lineOf looks only at entry lines, skipping group lines, whose keys are taken from columns. It
// returns nullptr when no line has that key, and callers dereference it without checking.
const BuySellLine* lineOf(const MasterListBuySell& r, int mlID)
{
    for (const BuySellLine& l : r.lines)
        if (!l.group && l.key == mlID)
            return &l;
    return nullptr;
}

class CancelAt final : public Progress {
public:
    explicit CancelAt(int at) : at_(at) {}
    void setRange(int) override {}
    void setStatus(const QString&) override {}
    void step(int by) override { steps_ += by; }
    // Once the steps taken reach `at`, every later cancelled() call returns true.
    bool cancelled() const override { return steps_ >= at_; }

private:
    int at_, steps_ = 0;
};

}  // namespace

class TestMasterListBuySell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        setSharedFormats(buildSharedFormats(us), us);
    }

    void signal_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QList<double>>("earlier");  // newest first
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("available");
        QTest::addColumn<double>("indicator");
        QTest::addColumn<double>("trigger");
        QTest::addColumn<QString>("sign");

        // The average is (12+10+8)/3 = 10, so the indicator is (12−10)·100/10 = 20. The trigger t
        // solves (t+12+10)/3 = t, giving 11.
        QTest::newRow("above") << 12.0 << QList<double>{10, 8} << 3 << true << 20.0 << 11.0 << "+  ";
        // Only the first length−1 earlier values count, so 99 is ignored. The average is 10, the
        // indicator −20 and the trigger (8+10)/2 = 9.
        QTest::newRow("below") << 8.0 << QList<double>{10, 12, 99} << 3 << true << -20.0 << 9.0 << "-  ";
        // The average is 4, so the indicator of 150 is capped at 99.9. The trigger (10+1)/2 = 5.5
        // is not affected by the cap.
        QTest::newRow("150 % above: capped") << 10.0 << QList<double>{1, 1} << 3 << true << 99.9 << 5.5 << "+  ";
        // The average is 10/3, so the indicator of −100 is capped at −99.9.
        QTest::newRow("a price of zero: capped below") << 0.0 << QList<double>{5, 5} << 3 << true << -99.9 << 2.5
                                                       << "-  ";
        // The average is 30.002/3, and the indicator is a small positive value. The sign still
        // reads "=", so values this close to zero count as even.
        QTest::newRow("just above zero reads even") << 10.004 << QList<double>{10, 9.998} << 3 << true
                                                    << (10.004 - 10.0006666666667) * 100 / 10.0006666666667 << 10.002
                                                    << "=  ";
        // With length 2 the trigger is the price itself. An indicator near 0.1 already shows "+".
        QTest::newRow("just past the even band") << 10.02 << QList<double>{10} << 2 << true << 0.01 * 100 / 10.01
                                                  << 10.02 << "+  ";
        // Two values fall short of length 3, so neither indicator nor trigger is available.
        QTest::newRow("too few values") << 12.0 << QList<double>{10} << 3 << false << 0.0 << 0.0 << "";
        QTest::newRow("length 1: no trigger") << 12.0 << QList<double>{10, 8} << 1 << false << 0.0 << 0.0 << "";
        QTest::newRow("length 0") << 12.0 << QList<double>{10, 8} << 0 << false << 0.0 << 0.0 << "";
        // A zero average yields nothing rather than a division by zero.
        QTest::newRow("average zero") << 0.0 << QList<double>{0, 0} << 3 << false << 0.0 << 0.0 << "";
    }
    void signal()
    {
        QFETCH(double, price);
        QFETCH(QList<double>, earlier);
        QFETCH(int, length);
        QFETCH(bool, available);
        QFETCH(double, indicator);
        QFETCH(double, trigger);
        QFETCH(QString, sign);
        const BuySellSignal s = buySellSignal(price, std::vector<double>(earlier.begin(), earlier.end()), length);
        QCOMPARE(s.indicator.has_value(), available);
        QCOMPARE(s.trigger.has_value(), available);
        if (!available)
            return;
        QVERIFY(qAbs(*s.indicator - indicator) < 1e-9);
        QVERIFY(qAbs(*s.trigger - trigger) < 1e-9);
        QCOMPARE(s.sign, sign);
        // The trigger is the next price at which price and average are equal.
        if (length >= 2 && qAbs(indicator) < 99.9) {
            double sum = *s.trigger;
            for (int i = 0; i < length - 1; ++i)
                sum += i == 0 ? price : earlier[i - 1];
            QVERIFY(qAbs(sum / length - *s.trigger) < 1e-9);
        }
    }

    void structureAndLines()
    {
        OpenStore s;
        // The header numbers are one more than the entries' columns: header 1 heads column 0 and
        // header 3 heads column 2. The group line keys come out as 0 and −2.
        QVERIFY(store::insertRow(s.dm, store::TableId::MasterListColHdrs, store::toFields(ColHdrRec{1, "Growth"})).ok());
        QVERIFY(store::insertRow(s.dm, store::TableId::MasterListColHdrs, store::toFields(ColHdrRec{3, "Bonds"})).ok());
        // The last three prices are 27, 9 and 8, so the average is 44/3. The trigger is (27+9)/2 =
        // 18.
        const int up = entryWithPrices(s.dm, "Zeta Up", 0, 1, 10, 27.0);  // 27 over (27+9+8)/3
        const int shortHx = entryWithPrices(s.dm, "Alpha Short", 0, 2, 2, 5.0);
        const int linear = entryWithPrices(s.dm, "-Linear", 2, 1, 10, 4.0, 3, 2, "Linear type");
        MasterListRec bare = mlEntry("Mid Bare", 3, 2);
        const int none = int(*testing::insertEntryRow(s.dm, bare));

        const auto r = loadBuySell(s.dm, false, false);
        QVERIFY(r.ok());
        QVERIFY(!r->cancelled);
        QStringList names;
        for (const BuySellLine& l : r->lines)
            names << l.name;
        // In structure view the entries keep their row order under each group, not name order, and
        // are indented by two spaces.
        QCOMPARE(names, (QStringList{"Growth", "  Zeta Up", "  Alpha Short", "Bonds", "  -Linear", "  Mid Bare"}));
        QVERIFY(r->lines[0].group);
        QCOMPARE(r->lines[0].key, 0);
        QCOMPARE(r->lines[3].key, -2);
        QCOMPARE(r->cells(0), (QStringList{"Growth", "", "", "", "", ""}));
        QCOMPARE(r->viewText(), QString("Master List Table Structure"));
        QCOMPARE(r->frequencyText(), QString("Daily statistics"));

        const BuySellLine* u = lineOf(*r, up);
        // The tenth weekday from Monday 1 January is Friday 12 January, which is kMonday + 11.
        QCOMPARE(u->asOf, kMonday + 11);  // the tenth weekday
        QCOMPARE(*u->indicator, (27 - 44.0 / 3) * 100 / (44.0 / 3));
        QCOMPARE(lineOf(*r, up)->sign, QString("+  "));
        // The indicator cell joins the sign, the percent and the length in parentheses.
        QCOMPARE(r->cells(1)[2], "+  " + fmtNumber((27 - 44.0 / 3) * 100 / (44.0 / 3), "###0.0%") + " (3)");
        QCOMPARE(r->cells(1)[4], QString("18.000"));  // (27 + 9) / 2

        // Fewer records than the length; a linear entry; no prices at all.
        QCOMPARE(r->cells(2), (QStringList{"  Alpha Short", fmtDate(kMonday + 1), "N/A", "5.000", "N/A", ""}));
        QCOMPARE(r->cells(4)[2], QString("N/A"));
        QCOMPARE(r->cells(4)[3], QString("4.000"));
        QCOMPARE(r->cells(4)[4], QString("N/A"));
        // An entry with no prices shows "No data" in place of a date and N/A for every figure.
        QCOMPARE(r->cells(5), (QStringList{"  Mid Bare", "No data", "N/A", "N/A", "N/A", ""}));
        Q_UNUSED(shortHx);
        Q_UNUSED(linear);
        Q_UNUSED(none);

        const auto alpha = loadBuySell(s.dm, true, false);
        names.clear();
        for (const BuySellLine& l : alpha->lines)
            names << l.name;
        // The alphabetical view has no group lines and no indent, and "-Linear" sorts first.
        QCOMPARE(names, (QStringList{"-Linear", "Alpha Short", "Mid Bare", "Zeta Up"}));
        QCOMPARE(alpha->viewText(), QString("Sorted By Security"));
    }

    // Weekly steps back five records at a time from the last record.
    void weeklySteps()
    {
        OpenStore s;
        // With 11 records, the weekly steps land on records 11, 6 and 1, priced 30, 6 and 1. The
        // average is 37/3, and the indicator of about 143 is capped.
        const int ml = entryWithPrices(s.dm, "Fund", 0, 1, 11, 30.0, 3, 3);
        const auto w = loadBuySell(s.dm, true, true);
        const BuySellLine* l = lineOf(*w, ml);
        // Records 11 (price 30), 6 and 1 (adjusted 6 and 1).
        QCOMPARE(l->length, 3);
        QCOMPARE(*l->trigger, (30.0 + 6.0) / 2);
        QVERIFY(qAbs(*l->indicator - qMin(99.9, (30 - 37.0 / 3) * 100 / (37.0 / 3))) < 1e-9);
        QCOMPARE(w->frequencyText(), QString("Weekly statistics"));
        // Ten records are too few for a weekly length of 3.
        const int few = entryWithPrices(s.dm, "Few", 0, 2, 10, 30.0, 3, 3);
        QVERIFY(!lineOf(*loadBuySell(s.dm, true, true), few)->indicator);
    }

    void valuesTotalsAndSorts()
    {
        OpenStore s;
        // A averages (10+4+3)/3, B averages 3, C has too few records for length 3, and D's
        // indicator is above 99.9.
        const int a = entryWithPrices(s.dm, "A", 0, 1, 5, 10.0);    // +
        const int b = entryWithPrices(s.dm, "B", 0, 2, 5, 2.0);     // -
        const int c = entryWithPrices(s.dm, "C", 0, 3, 2, 7.0);     // no indicator
        const int d = entryWithPrices(s.dm, "D", 0, 4, 5, 100.0);   // capped
        hold(s.dm, 1, a, 3);
        hold(s.dm, 1, c, 2.5);
        hold(s.dm, 2, b, 1000);
        auto r = loadBuySell(s.dm, true, false);
        QVERIFY(applyPortfolio(s.dm, r.value(), 1).ok());
        // A is worth 3 × 10 = 30 and C is worth 2.5 × 7 = 17.5. B is held only in portfolio 2, so
        // it shows no value. The total is 47.5.
        QCOMPARE(*lineOf(*r, a)->currentValue, 30.0);
        QCOMPARE(*lineOf(*r, c)->currentValue, 17.5);
        QVERIFY(!lineOf(*r, b)->currentValue);
        QCOMPARE(r->total, 47.5);
        QCOMPARE(r->totalLine(), QString("Total    $47.50"));
        const QStringList indicatorBefore = r->cells(0);

        QVERIFY(applyPortfolio(s.dm, r.value(), 2).ok());
        // Portfolio 2 replaces the values: B is worth 1000 × 2 = 2000, and A, held only in
        // portfolio 1, loses its value.
        QCOMPARE(r->total, 2000.0);
        QVERIFY(!lineOf(*r, a)->currentValue);
        QCOMPARE(r->cells(0)[2], indicatorBefore[2]);  // indicators stay

        sortBuySell(r.value(), BuySellSort::Indicator);
        QCOMPARE(r->viewText(), QString("Sorted By Moving Average Indicator"));
        QList<int> order;
        for (const BuySellLine& l : r->lines)
            order << l.key;
        // The indicator sort runs from highest to lowest, capped D first and negative B next. C,
        // without an indicator, comes last.
        QCOMPARE(order, (QList<int>{d, a, b, c}));
        QCOMPARE(r->cells(0)[2], QString("+  99.9% (3)"));

        QVERIFY(applyPortfolio(s.dm, r.value(), 1).ok());
        sortBuySell(r.value(), BuySellSort::CurrentValue);
        QCOMPARE(r->viewText(), QString("Sorted By Current Value"));
        // A (30) and C (17.5) come first. B and D have no value in portfolio 1 but still keep
        // their lines.
        QCOMPARE(r->lines[0].key, a);
        QCOMPARE(r->lines[1].key, c);
        QCOMPARE(r->lines.size(), size_t(4));

        // Portfolio −1 clears the values, and the total drops to 0.
        QVERIFY(applyPortfolio(s.dm, r.value(), -1).ok());
        QCOMPARE(r->total, 0.0);
    }

    void cancelledLoad()
    {
        OpenStore s;
        for (int i = 0; i < 5; ++i)
            entryWithPrices(s.dm, QString("F%1").arg(i), 0, i + 1, 4, 5.0);
        // Cancelling after two steps leaves two of the five lines. The result is still ok, and
        // only the cancelled flag tells it is partial.
        CancelAt cancel(2);
        const auto r = loadBuySell(s.dm, true, false, &cancel);
        QVERIFY(r.ok());
        QVERIFY(r->cancelled);
        QCOMPARE(r->lines.size(), size_t(2));
    }

    void printout()
    {
        OpenStore s;
        QVERIFY(store::insertRow(s.dm, store::TableId::MasterListColHdrs, store::toFields(ColHdrRec{1, "Growth"})).ok());
        const int a = entryWithPrices(s.dm, "Sixteen Chars Ab", 0, 1, 5, 10.0);
        entryWithPrices(s.dm, "B", 0, 2, 5, 2.0);
        // 1234.5 shares at the last price of 10 give the $12,345.00 checked in the printout.
        hold(s.dm, 1, a, 1234.5);
        auto r = loadBuySell(s.dm, false, false);
        QVERIFY(applyPortfolio(s.dm, r.value(), 1).ok());
        BuySellLayout layout(*r, "Smith & Jones", "123-45");
        const QString text = report::pagesText(report::layoutAll(layout, BuySellLayout::pageSetup()),
                                               BuySellLayout::pageSetup());
        QVERIFY(text.contains("Master List Buy/Sell Report"));
        QVERIFY(text.contains("Smith & Jones"));
        QVERIFY(text.contains("Tax ID:  123-45"));
        QVERIFY(text.contains("Moving Average"));
        QVERIFY(text.contains("Current") && text.contains("Value"));
        QVERIFY(text.contains("Growth"));
        QVERIFY(text.contains("Master List Table Structure, Daily statistics"));
        QVERIFY(text.contains("$12,345.00"));
        // Every text of a line in one line, whole.
        for (int i = 0; i < int(r->lines.size()); ++i) {
            const QStringList cells = r->cells(i);
            bool found = false;
            for (const QString& line : text.split('\n')) {
                bool all = true;
                for (const QString& c : cells)
                    all = all && line.contains(c.trimmed());
                found = found || all;
            }
            QVERIFY2(found, qPrintable(cells.join('|')));
        }
        const QStringList lines = text.split('\n');
        // The total line must end with the amount, and the line just before it must carry the
        // statistics text.
        const int totalLine = int(lines.indexOf(QRegularExpression(".*Total +\\$12,345\\.00$")));
        QVERIFY(totalLine > 0);
        QVERIFY(lines[totalLine - 1].contains("Daily statistics"));
    }
};

QTEST_GUILESS_MAIN(TestMasterListBuySell)
#include "tst_masterlistbuysell.moc"
