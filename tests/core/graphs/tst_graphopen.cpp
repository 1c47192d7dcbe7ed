// Guards opening a graph from the tables: an issue without prices refused with
// its name, a price stored after one opening seen by the next, the first
// opening after a reset taking the most recent year from the last price, and the
// investment status of a portfolio that holds or never held the issue.
#include "../store/StoreFixture.h"
#include "GraphFixture.h"
#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/graphs/GraphValues.h"
#include "core/prices/PriceHistory.h"

#include <QtTest>

using namespace orv;
using namespace orv::graphs;
using orvtest::day;

class TestGraphOpen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void openAndReopen();
    void investmentFromTables();
};

void TestGraphOpen::openAndReopen()
{
    orvtest::OpenStore s;
    const int empty = int(orvtest::addML(s.dm, QStringLiteral("EMPTY "), 1, 0));
    const int ml = int(orvtest::addML(s.dm, QStringLiteral(" FUND  "), 2, 0, QStringLiteral("Linear type")));
    const auto r0 = openIssue(s.dm, empty);
    QVERIFY(!r0.ok());
    QCOMPARE(r0.message().text, QStringLiteral("No data entered for: EMPTY"));
    QCOMPARE(r0.message().type, MsgType::Error);

    NullProgress bar;
    std::vector<std::pair<Day, double>> prices;
    for (const PriceRec& p : orvtest::weekdayPrices(day(2020, 1, 1), day(2021, 6, 30), [](int i) { return 10 + i; }))
        prices.emplace_back(p.Date, p.AdjPrice);
    QVERIFY(prices::StorePricesAndUpdate(s.dm, ml, prices, bar).ok());
    auto r1 = openIssue(s.dm, ml);
    QVERIFY(r1.ok());
    QCOMPARE(r1->shortName, QStringLiteral("FUND"));
    QVERIFY(r1->linear);
    QCOMPARE(r1->first, day(2020, 1, 1));
    QCOMPARE(r1->last, day(2021, 6, 30));

    GraphRunState run;
    startRunState(run, r1.value());
    QCOMPARE(run.mostRecentYear, 2021);
    QVERIFY(run.opened && !run.zoom.on && run.view == View::Default && run.page == 1 && run.warningArmed);

    // A price changed elsewhere is on the chart at the next opening.
    QVERIFY(prices::StorePricesAndUpdate(s.dm, ml, {{day(2021, 6, 30), 77.0}}, bar).ok());
    const auto r2 = openIssue(s.dm, ml);
    QCOMPARE(r2->prices.back().AdjPrice, 77.0);
    ConfigRecord cfg;
    GraphModel m;
    m.issue = r2.value();
    show(m, settingsFrom(cfg, run));
    QCOMPARE(m.G.values.back(), 77.0);
}

void TestGraphOpen::investmentFromTables()
{
    orvtest::OpenStore s;
    const int ml = int(orvtest::addML(s.dm, QStringLiteral("FUND"), 1, 0));
    NullProgress bar;
    std::vector<std::pair<Day, double>> prices;
    for (const PriceRec& p : orvtest::weekdayPrices(day(2020, 1, 1), day(2021, 6, 30), [](int i) { return 10 + i * 0.1; }))
        prices.emplace_back(p.Date, p.AdjPrice);
    QVERIFY(prices::StorePricesAndUpdate(s.dm, ml, prices, bar).ok());
    GraphModel m;
    m.issue = openIssue(s.dm, ml).value();
    GraphRunState run;
    startRunState(run, m.issue);
    show(m, settingsFrom(ConfigRecord{}, run));
    // No current portfolio, and a portfolio that never held the issue.
    for (int pf : {-1, 7}) {
        const InvestmentStatus st = investmentStatus(s.dm, pf, QStringLiteral("X"), m, QStringLiteral("mm/dd/yyyy"));
        QVERIFY(!st.hasTransactions);
        QVERIFY(st.buyTics.empty() && st.txLines.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestGraphOpen)
#include "tst_graphopen.moc"
