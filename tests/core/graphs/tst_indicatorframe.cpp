// Guards what the indicator reports share: a listing in the wrong order, a
// linear entry computed, an empty column accepted, a benchmark of linear type
// accepted, equal values ranked by chance instead of by name, empty values
// sorted first in a descending order, the "=" band and the 99.9 cap misplaced,
// an annualizing that divides by a zero-day period, and a price reader that
// finds a neighbouring day, crosses into another issue or reads past its limit.
#include "../../support/EntryRows.h"
#include "../../support/SeedRows.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/graphs/IndicatorFrame.h"

using namespace orv;
using namespace orv::indicators;
using namespace orvtest;

namespace {

// The tests below step from this day with plain integer offsets, and each weekday claim rests on
// that. kMonday + 5 is a Saturday, kMonday + 7 is the next Monday, and kMonday - 3 is the Friday
// before.
const Day kMonday = 45292;  // 1 January 2024

// Inserts a master-list entry at the given column and row and returns its new id. The dereference
// assumes the insert succeeded. Passing "Linear type" as the type makes an entry that is listed
// but never computed.
int entry(ORVDataModule& dm, const QString& name, int col, int row, const QString& type = QStringLiteral("Mutual Fund"))
{
    return int(*testing::insertEntryRow(dm, mlEntry(name, row, col, type)));
}

// Stores the same value in both price fields of the record. A failed store stops the whole run,
// since every later comparison would rest on missing data.
void price(ORVDataModule& dm, int ml, Day d, double adj)
{
    if (!testing::seedPriceRow(dm, PriceRec{ml, d, adj, adj}).ok())
        qFatal("price not stored");
}

// Reduces a listing to its names in order, so one QCOMPARE checks the whole sequence.
QStringList names(const std::vector<ListedIssue>& issues)
{
    QStringList out;
    for (const ListedIssue& i : issues)
        out << i.name;
    return out;
}

}  // namespace

class TestIndicatorFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes US-English number and date formats once, so texts such as "+  3.2%" and "01/05/2024"
    // come out the same on any machine.
    void initTestCase()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        setSharedFormats(buildSharedFormats(us), us);
    }

    void listing()
    {
        OpenStore s;
        QVERIFY(store::insertRow(s.dm, store::TableId::MasterListColHdrs, store::toFields(ColHdrRec{1, "Growth"})).ok());
        QVERIFY(store::insertRow(s.dm, store::TableId::MasterListColHdrs, store::toFields(ColHdrRec{2, "Bonds"})).ok());
        // Entries are inserted out of order on purpose, so the expected listing can only come from
        // column then row: column 0 rows 1 and 3, then column 1 rows 1 and 2.
        entry(s.dm, "B2", 1, 2);
        entry(s.dm, "A3", 0, 3);
        const int lin = entry(s.dm, "Line", 1, 1, QStringLiteral("Linear type"));
        const int a1 = entry(s.dm, "A1", 0, 1);
        // The linear entry's id is never compared; the listing reports it as -1 instead.
        Q_UNUSED(lin);

        // The choices are "All Issues" followed by the column headers in header-id order.
        QCOMPARE(columnChoices(s.dm), (QStringList{"All Issues", "Growth", "Bonds"}));
        const auto all = listIssues(s.dm, kAllIssues);
        QVERIFY(all.ok());
        QCOMPARE(names(*all), (QStringList{"A1", "A3", "Line", "B2"}));
        QCOMPARE(all->front().issueId, a1);
        QCOMPARE((*all)[2].issueId, -1);  // linear: listed, never computed

        // The third choice resolves to stored column 1, the one holding Line and B2.
        const auto col = listIssues(s.dm, columnOfChoice(2));
        QVERIFY(col.ok());
        QCOMPARE(names(*col), (QStringList{"Line", "B2"}));

        // A column with no entries is a failure with a beeping message, not an empty success.
        const auto empty = listIssues(s.dm, 5);
        QVERIFY(!empty.ok());
        QCOMPARE(empty.message().text, QString("No entries in that Master List column"));
        QVERIFY(empty.message().beep);
    }

    void benchmark()
    {
        OpenStore s;
        const int fund = entry(s.dm, "Index", 0, 1);
        const int lin = entry(s.dm, "Line", 0, 2, QStringLiteral("Linear type"));

        // An unset id (-1) and an id with no entry (999) both fall back to "Not Chosen" with id
        // -1. A linear entry also comes back with id -1.
        QCOMPARE(benchmarkIssue(s.dm, -1).name, QString("Not Chosen"));
        QCOMPARE(benchmarkIssue(s.dm, -1).issueId, -1);
        QCOMPARE(benchmarkIssue(s.dm, 999).name, QString("Not Chosen"));
        QCOMPARE(benchmarkIssue(s.dm, fund).issueId, fund);
        QCOMPARE(benchmarkIssue(s.dm, lin).issueId, -1);

        QCOMPARE(*benchmarkFromEntry(s.dm, fund), fund);
        // The three refused inputs are no id at all, a linear entry and a missing id. Each one
        // must give the same message.
        for (std::optional<int> bad : {std::optional<int>(), std::optional<int>(lin), std::optional<int>(999)}) {
            const auto r = benchmarkFromEntry(s.dm, bad);
            QVERIFY(!r.ok());
            QCOMPARE(r.message().text, QString("No valid issue selected!"));
        }
        // The dialog's choice: the first marked entry; none marked is refused.
        QVERIFY(!benchmarkFromSelection(s.dm).ok());
        QVERIFY(store::updateRow(s.dm, store::TableId::MasterList, fund, {{"Selected", true}}).ok());
        QCOMPARE(*benchmarkFromSelection(s.dm), fund);
        // The fund is unmarked before the linear entry is marked. That way the last check proves a
        // linear entry alone is refused, rather than skipped in favour of the fund.
        QVERIFY(store::updateRow(s.dm, store::TableId::MasterList, fund, {{"Selected", false}}).ok());
        QVERIFY(store::updateRow(s.dm, store::TableId::MasterList, lin, {{"Selected", true}}).ok());
        QVERIFY(!benchmarkFromSelection(s.dm).ok());
    }

    // 0.04 and -0.04 fall inside the "=" band and print as 0.0. 0.05 rounds to 0.1 and takes "+".
    // capPercent leaves values in range untouched and clamps 150 to 99.9 and -120 to -99.9,
    // keeping the sign.
    void percent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("capped");
        QTest::newRow("3.2 above") << 3.2 << "+  3.2%" << 3.2;
        QTest::newRow("0.04 reads even") << 0.04 << "=  0.0%" << 0.04;
        QTest::newRow("-0.04 reads even") << -0.04 << "=  0.0%" << -0.04;
        QTest::newRow("0.05 is past the band") << 0.05 << "+  0.1%" << 0.05;
        QTest::newRow("150 above: capped") << 150.0 << "+  99.9%" << 99.9;
        QTest::newRow("far below: capped") << -120.0 << "-  99.9%" << -99.9;
    }
    void percent()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(double, capped);
        QCOMPARE(signedPercent(value), text);
        QCOMPARE(capPercent(value), capped);
    }

    // Delta and alpha tie at 5.0 and are ordered by name with case ignored, so alpha comes first
    // in both directions. Eps (-200) sorts as the lowest number: last when descending, first when
    // ascending.
    void order_data()
    {
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        // Rows: name and value; -200 is an empty value.
        QTest::newRow("values descending, ties by name, empty last")
            << false << false << QStringList{"Beta", "alpha", "Delta", "Gamma", "Eps"};
        QTest::newRow("values ascending, ties still by name ascending")
            << false << true << QStringList{"Eps", "Gamma", "alpha", "Delta", "Beta"};
        QTest::newRow("names ascending, case aside") << true << true << QStringList{"alpha", "Beta", "Delta", "Eps", "Gamma"};
        QTest::newRow("names descending") << true << false << QStringList{"Gamma", "Eps", "Delta", "Beta", "alpha"};
    }
    void order()
    {
        QFETCH(bool, text);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        struct Row {
            QString name;
            double value;
        };
        std::vector<Row> rows{{"Gamma", 1.0}, {"Delta", 5.0}, {"Eps", -200.0}, {"Beta", 7.5}, {"alpha", 5.0}};
        // One call serves both kinds of key: the key lambda switches between textKey and
        // numberKey, and the name lambda breaks ties.
        sortRows(
            rows, [text](const Row& r) { return text ? textKey(r.name) : numberKey(r.value); },
            [](const Row& r) { return r.name; }, ascending);
        QStringList got;
        for (const Row& r : rows)
            got << r.name;
        QCOMPARE(got, expected);
    }

    void annualizing()
    {
        // 182 days: 10 % is about 21.1 % a year; and back again.
        const Day l = kMonday, r = kMonday + 182;
        // 1.10 raised to 365 / 182 is about 1.2107, hence 21.07. The exponent returned for the
        // false flag undoes it to within 1e-4.
        const double a = powerReturn(10.0, *annualExponent(l, r, true));
        QVERIFY(qAbs(a - 21.07) < 0.01);
        QVERIFY(qAbs(powerReturn(a, *annualExponent(l, r, false)) - 10.0) < 1e-4);
        // 365 days leaves a return as it is.
        QVERIFY(qAbs(powerReturn(-7.5, *annualExponent(l, l + 365, true)) + 7.5) < 1e-9);
        // The same day (or crossed lines) has no exponent.
        QVERIFY(!annualExponent(l, l, true));
        // Crossed dates also give no exponent, so nothing is ever divided by a zero or negative
        // span.
        QVERIFY(!annualExponent(r, l, false));
    }

    void priceReader()
    {
        OpenStore s;
        const int a = entry(s.dm, "A", 0, 1);
        const int b = entry(s.dm, "B", 0, 2);
        Transaction tx(s.dm);
        // Offsets 0-4 and 7-11 skip the weekend, and the adjusted price is 10 + i. So kMonday + 2
        // holds 12, kMonday + 3 holds 13, and the last record is on kMonday + 11. The transaction
        // commits all of them at once.
        for (int i = 0; i < 10; ++i)
            price(s.dm, a, kMonday + i + (i >= 5 ? 2 : 0), 10 + i);  // two weeks, weekdays
        // Issue B's records sit just before A's first and just after A's last. A read that strayed
        // past A's records would pick them up.
        price(s.dm, b, kMonday - 3, 99);                              // the Friday before, another issue
        price(s.dm, b, kMonday + 20, 98);
        QVERIFY(tx.commit().ok());

        PriceReader r(s.dm);
        QCOMPARE(r.on(a, kMonday + 2)->adj, 12.0);
        // Days 5 and 6 have no record; an exact-day read returns nothing rather than a neighbour.
        QVERIFY(!r.on(a, kMonday + 5));  // Saturday: no search for a nearby day
        QVERIFY(!r.on(-1, kMonday));
        QCOMPARE(r.last(a)->date, kMonday + 11);
        QCOMPARE(r.first(a)->date, kMonday);
        QCOMPARE(r.first(b)->adj, 99.0);
        // A fresh entry with no prices has no last record.
        QVERIFY(!r.last(entry(s.dm, "Empty", 0, 3)));

        // Gives records strictly before the day, newest first: kMonday + 4, + 3 and + 2, where the
        // last one is adjusted to 12.
        const auto back = r.before(a, kMonday + 7, 3);  // before the second Monday
        QCOMPARE(int(back.size()), 3);
        QCOMPARE(back[0].date, kMonday + 4);  // Friday, Thursday, Wednesday
        QCOMPARE(back[2].adj, 12.0);
        QCOMPARE(int(r.before(a, kMonday + 1, 5).size()), 1);  // never into issue B
        // Both ends are included: kMonday + 3, + 4, + 7 and + 8, four records starting at adjusted
        // 13. Reversed bounds give nothing.
        const auto span = r.between(a, kMonday + 3, kMonday + 8);
        QCOMPARE(int(span.size()), 4);
        QCOMPARE(span.front().adj, 13.0);
        QCOMPARE(span.back().date, kMonday + 8);
        QVERIFY(r.between(a, kMonday + 8, kMonday + 3).empty());
        // The reader still reports success after every miss above.
        QVERIFY(r.status().ok());
    }

    void texts()
    {
        QCOMPARE(sortedText("Return"), QString("Sorted: Return"));
        QCOMPARE(statisticsText(false), QString("Weekly Statistics"));
        QCOMPARE(averageCaption("All Issues"), QString("All Issues Average"));
        // intervalText puts two spaces on each side of "to" and uses the date format it is given.
        QCOMPARE(intervalText(kMonday, kMonday + 4, "mm/dd/yyyy"), QString("01/01/2024  to  01/05/2024"));
        QCOMPARE(returnModeText(true), QString("Annualized"));
    }
};

QTEST_GUILESS_MAIN(TestIndicatorFrame)
#include "tst_indicatorframe.moc"
