// Guards the gain/loss figures: values at both dates, net additions (fees for
// buys only, reinvested distributions not counted as new money), the gain/loss
// and the IRR against a plain computation of the same holdings with an
// XIRR-style annual rate; the pricing problems logged; several portfolios
// together; and the solver's edge rules (failure -> -250 -> "N/A").
#include "../../support/SeedRows.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/Ledger.h"
#include "core/reports/GainLoss.h"

#include <QPointF>
#include <QTest>

#include <cmath>

using namespace orv;
using namespace orv::report;
using namespace orvtest;

namespace {

const Day d0 = 45299;  // 8 January 2024

// A transaction of a scenario, dated d0 + day.
struct TxRow {
    int day = 0;
    QString buySell = QStringLiteral("Buy");
    double shares = 0, amount = 0, commission = 0, fee1 = 0, fee2 = 0;
    QString type = QStringLiteral("Usual");
};
using TxList = QList<TxRow>;

TxRow tx(int day, const char* side, double shares, double amount, const char* type = "Usual", double comm = 0,
          double fee1 = 0, double fee2 = 0)
{
    return TxRow{day, QString::fromLatin1(side), shares, amount, comm, fee1, fee2, QString::fromLatin1(type)};
}

// The price of the test security on d0 + day: rising, with a dip in the middle.
double priceAt(int day) { return 10.0 + 0.02 * day - (day > 150 && day < 220 ? 1.5 : 0); }

int securityWithPrices(ORVDataModule& dm, const QString& name, int row, int days = 420)
{
    const int ml = int(addML(dm, name, row, 0));
    Transaction t(dm);
    for (int i = 0; i <= days; ++i)
        if (!orv::testing::seedPriceRow(dm, PriceRec{ml, d0 + i, priceAt(i), priceAt(i)}).ok())
            qFatal("price not stored");
    if (!t.commit().ok())
        qFatal("prices not committed");
    return ml;
}

void addRow(ORVDataModule& dm, int pf, int ml, const TxRow& s)
{
    TransactionRec t;
    t.PfID = pf;
    t.MLID = ml;
    t.Date = d0 + s.day;
    t.BuySell = s.buySell;
    t.Shares = s.shares;
    t.Amount = s.amount;
    t.SharePrice = s.shares != 0 ? std::optional<double>(s.amount / s.shares) : std::nullopt;
    t.Commission = s.commission;
    t.Fee1 = s.fee1;
    t.Fee2 = s.fee2;
    t.Type = s.type;
    if (!store::insertRow(dm, store::TableId::Transactions, store::toFields(t)))
        qFatal("transaction not stored");
}

void holdWith(ORVDataModule& dm, int pf, int ml, const TxList& txs, const QString& reinvest)
{
    for (const TxRow& s : txs)
        addRow(dm, pf, ml, s);
    if (!UpdateHoldingsSummary(dm, pf, ml).ok() ||
        !ledger::setHoldingParameters(dm, pf, ml, reinvest, QString(), QString()).ok())
        qFatal("holding not updated");
}

// Solves sum(a_i * (1 + R)^(years from flow to end)) = 0 for the annual rate R
// by halving between -99.99 % and +10,000 %; percent.
double xirrPercent(const std::vector<std::pair<int, double>>& flows, int end)
{
    const auto value = [&](double rate) {
        double v = 0;
        for (const auto& [day, amount] : flows)
            v += amount * std::pow(1 + rate, (end - day) / 365.0);
        return v;
    };
    double lo = -0.9999, hi = 100;
    const double flo = value(lo);
    for (int i = 0; i < 300; ++i) {
        const double mid = (lo + hi) / 2;
        if ((value(mid) > 0) == (flo > 0))
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2 * 100;
}

struct Plain {
    double valueBegin = 0, valueEnd = 0, net = 0, irr = 0;
};

// The same holding worked out by hand: shares at each date times that day's
// price, money added inside the period, and the annual rate of the flows.
Plain plainFigures(const TxList& txs, const QString& reinvest, int begin, int end)
{
    Plain p;
    double sharesBegin = 0, sharesEnd = 0;
    std::vector<std::pair<int, double>> flows;
    for (const TxRow& s : txs) {
        const double sh = s.buySell == "Buy" ? s.shares : -s.shares;
        if (s.day <= begin)
            sharesBegin += sh;
        if (s.day <= end)
            sharesEnd += sh;
        if (s.day <= begin || s.day > end)
            continue;
        const bool buy = s.buySell == "Buy";
        const bool reinvested = buy && ((s.type == "CapGain" && reinvest != "None") ||
                                        (s.type == "Income" && reinvest == "All"));
        const double money = reinvested ? 0 : (buy ? s.amount : -s.amount);
        const double fees = s.commission + s.fee1 + s.fee2;
        p.net += money + (buy ? fees : 0);
        flows.emplace_back(s.day, money + fees);
    }
    p.valueBegin = sharesBegin * priceAt(begin);
    p.valueEnd = sharesEnd * priceAt(end);
    flows.insert(flows.begin(), {begin, p.valueBegin});
    flows.emplace_back(end, -p.valueEnd);
    p.irr = xirrPercent(flows, end);
    return p;
}

GainLossReport run(ORVDataModule& dm, std::vector<int> pfs, std::vector<int> mls, int begin, int end,
                   bool summaries = false)
{
    auto r = computeGainLoss(dm, GainLossRequest{d0 + begin, d0 + end, std::move(pfs), std::move(mls), summaries});
    if (!r)
        qFatal("report refused: %s", qPrintable(r.message().text));
    return std::move(r.value());
}

std::vector<CashFlow> flowsOf(const QList<QPointF>& points, Day end)
{
    std::vector<CashFlow> flows;
    for (const QPointF& p : points)
        flows.push_back(CashFlow{end - int(p.x()), p.y(), 0});
    return flows;
}

}  // namespace

Q_DECLARE_METATYPE(TxList)

class TestGainLoss : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        setSharedFormats(buildSharedFormats(us), us);
    }

    void scenarios_data()
    {
        QTest::addColumn<TxList>("txs");
        QTest::addColumn<QString>("reinvest");
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::newRow("buys before and inside, fees on a buy")
            << TxList{tx(0, "Buy", 100, 1000), tx(100, "Buy", 50, 600), tx(200, "Buy", 20, 230, "Usual", 5, 1, 0.5)}
            << "All" << 10 << 300;
        QTest::newRow("sells with fees")
            << TxList{tx(0, "Buy", 100, 1000), tx(120, "Sell", 30, 372, "Usual", 7, 2, 1),
                      tx(250, "Sell", 10, 140, "Usual", 0, 0, 3)}
            << "All" << 10 << 300;
        for (const char* mode : {"None", "CapGain", "All"}) {
            QTest::addRow("income and capital gains, reinvest %s", mode)
                << TxList{tx(0, "Buy", 200, 2000), tx(90, "Buy", 3, 37.5, "Income"), tx(91, "Buy", 2, 25, "CapGain"),
                          tx(180, "Sell", 0, 30, "Income"), tx(270, "Buy", 4, 63, "CapGain")}
                << mode << 10 << 300;
        }
        QTest::newRow("no transactions inside the period")
            << TxList{tx(0, "Buy", 80, 800), tx(5, "Buy", 20, 201)} << "All" << 40 << 330;
        QTest::newRow("opened and closed inside the period")
            << TxList{tx(60, "Buy", 100, 1120, "Usual", 10), tx(240, "Sell", 100, 1480, "Usual", 10, 2)} << "All"
            << 10 << 300;
        QTest::newRow("a later transaction ends the period")
            << TxList{tx(0, "Buy", 100, 1000), tx(150, "Buy", 10, 130), tx(350, "Sell", 110, 1700)} << "All" << 20
            << 300;
    }

    // The values, net additions, gain/loss and IRR, in both modes, agree with
    // the plain computation to display precision.
    void scenarios()
    {
        QFETCH(TxList, txs);
        QFETCH(QString, reinvest);
        QFETCH(int, begin);
        QFETCH(int, end);
        OpenStore s;
        const int ml = securityWithPrices(s.dm, "Growth", 1);
        holdWith(s.dm, 1, ml, txs, reinvest);
        const Plain want = plainFigures(txs, reinvest, begin, end);

        for (const bool summaries : {false, true}) {
            const GainLossReport r = run(s.dm, {1}, {ml}, begin, end, summaries);
            QVERIFY(r.errorLog.isEmpty());
            QCOMPARE(qRound64(r.totals.valueBegin * 100), qRound64(want.valueBegin * 100));
            QCOMPARE(qRound64(r.totals.valueEnd * 100), qRound64(want.valueEnd * 100));
            QCOMPARE(qRound64(r.totals.netAdditions * 100), qRound64(want.net * 100));
            QCOMPARE(qRound64(r.totals.gainLoss() * 100),
                     qRound64((want.valueEnd - want.valueBegin - want.net) * 100));
            QVERIFY2(std::abs(r.totals.irr - want.irr) < 0.05,
                     qPrintable(QStringLiteral("IRR %1, expected %2").arg(r.totals.irr).arg(want.irr)));
            if (summaries) {
                QCOMPARE(r.issues.size(), size_t(1));
                QCOMPARE(qRound64(r.issues[0].gainLoss() * 100), qRound64(r.totals.gainLoss() * 100));
                QVERIFY(std::abs(r.issues[0].irr - want.irr) < 0.05);
            }
            int inside = 0;
            for (const TxRow& t : txs)
                inside += t.day > begin && t.day <= end;
            QCOMPARE(int(r.transactions.size()), inside);
        }
    }

    // Distribution and fee totals, the listed transactions, and per-security
    // figures of two securities held together.
    void totalsAndIssueSummaries()
    {
        OpenStore s;
        const int a = securityWithPrices(s.dm, "Alpha", 1);
        const int b = securityWithPrices(s.dm, "Beta", 2);
        const int linear = int(addML(s.dm, "Line", 3, 0, QStringLiteral("Linear type")));
        holdWith(s.dm, 1, a,
                 {tx(0, "Buy", 100, 1000), tx(50, "Buy", 2, 22, "CapGain"), tx(60, "Buy", 1, 11.2, "Income", 0, 0.4),
                  tx(70, "Sell", 10, 114, "Usual", 9.95, 1.5, 0.25)},
                 QStringLiteral("CapGain"));
        holdWith(s.dm, 1, b, {tx(30, "Buy", 40, 424, "Usual", 4.5)}, QStringLiteral("None"));

        const GainLossReport r = run(s.dm, {1}, {b, linear, a}, 10, 100, true);
        QCOMPARE(r.issues.size(), size_t(2));  // Master List order, the linear entry dropped
        QCOMPARE(r.issues[0].MLID, a);
        QCOMPARE(r.issues[1].MLID, b);
        QCOMPARE(r.issues[0].name, QStringLiteral("Alpha"));
        // The reinvested capital gain is no new money; the income (mode CapGain)
        // is, with its fee; the sell's fees are not added.
        QCOMPARE(qRound64(r.issues[0].netAdditions * 100), qRound64((11.2 + 0.4 - 114) * 100));
        QCOMPARE(qRound64(r.issues[1].netAdditions * 100), qRound64((424 + 4.5) * 100));
        QCOMPARE(qRound64(r.totals.capGain * 100), 2200);
        QCOMPARE(qRound64(r.totals.income * 100), 1120);
        QCOMPARE(qRound64(r.totals.commission * 100), qRound64((9.95 + 4.5) * 100));
        QCOMPARE(qRound64(r.totals.fee1 * 100), qRound64(1.9 * 100));
        QCOMPARE(qRound64(r.totals.fee2 * 100), 25);
        QCOMPARE(qRound64(r.issues[0].valueBegin * 100), qRound64(100 * priceAt(10) * 100));
        QCOMPARE(qRound64(r.issues[1].valueBegin * 100), 0);
        QCOMPARE(qRound64(r.issues[1].valueEnd * 100), qRound64(40 * priceAt(100) * 100));
        QCOMPARE(qRound64((r.issues[0].gainLoss() + r.issues[1].gainLoss()) * 100),
                 qRound64(r.totals.gainLoss() * 100));
        // Security b: its only money went in on day 30; its IRR is that of the flows keyed with it.
        const double bRate = xirrPercent({{30, 424 + 4.5}, {100, -40 * priceAt(100)}}, 100);
        QVERIFY(std::abs(r.issues[1].irr - bRate) < 0.05);

        QCOMPARE(r.transactions.size(), size_t(4));
        const GainLossTx& sell = r.transactions[3];  // in date order: Beta first
        QCOMPARE(sell.direction, -1);
        QCOMPARE(sell.securityName, QStringLiteral("Alpha"));
        QCOMPARE(sell.portfolioName, QString());
        QCOMPARE(r.transactionCells(3).mid(1, 3),
                 (QStringList{fmtDate(d0 + 70), QStringLiteral("Sell"), fmtPrice4(10)}));
        QCOMPARE(r.summaryCells(1)[3], irrText(r.issues[1].irr));
        QCOMPARE(r.summaryCells(1)[1], QStringLiteral("$0.00\n$428.50"));
        // "Try Another IRR" from 0 gives the first result.
        QCOMPARE(r.irrFrom(0), r.totals.irr);
    }

    // Several portfolios: the totals and shares are summed, the IRR is that of
    // all flows together, and the listed transactions carry the portfolio name.
    void severalPortfolios()
    {
        OpenStore s;
        const int ml = securityWithPrices(s.dm, "Alpha", 1);
        int p1 = 0, p2 = 0;
        for (auto [name, id] : {std::pair{"First", &p1}, std::pair{"Second", &p2}}) {
            PortfolioRec pf;
            pf.ShortName = QString::fromLatin1(name);
            pf.LongName = pf.ShortName;
            auto r = store::insertRow(s.dm, store::TableId::Portfolio, store::toFields(pf));
            QVERIFY(r.ok());
            *id = int(r.value());
        }
        const TxList one{tx(0, "Buy", 100, 1000), tx(80, "Buy", 10, 115)};
        const TxList two{tx(40, "Buy", 50, 540, "Usual", 6), tx(200, "Sell", 20, 200)};
        holdWith(s.dm, p1, ml, one, QStringLiteral("All"));
        holdWith(s.dm, p2, ml, two, QStringLiteral("All"));

        const GainLossReport r = run(s.dm, {p1, p2}, {ml}, 20, 300, true);
        QVERIFY(r.severalPortfolios);
        QVERIFY(!r.issueSummaries);
        QCOMPARE(r.totals.sharesBegin, 100.0);
        QCOMPARE(r.totals.sharesEnd, 140.0);
        const Plain a = plainFigures(one, "All", 20, 300), b = plainFigures(two, "All", 20, 300);
        QCOMPARE(qRound64(r.totals.valueEnd * 100), qRound64((a.valueEnd + b.valueEnd) * 100));
        QCOMPARE(qRound64(r.totals.netAdditions * 100), qRound64((a.net + b.net) * 100));
        const double joint = xirrPercent({{20, a.valueBegin}, {80, 115}, {300, -a.valueEnd}, {40, 546},
                                          {200, -200}, {300, -b.valueEnd}},
                                         300);
        QVERIFY2(std::abs(r.totals.irr - joint) < 0.05, qPrintable(QString::number(r.totals.irr)));
        QCOMPARE(r.transactions.size(), size_t(3));
        QCOMPARE(r.transactions[0].portfolioName, QStringLiteral("First"));
        QCOMPARE(r.transactionCells(2).first(), QStringLiteral("Second"));
    }

    // One progress step per portfolio; a cancel after the first portfolio ends
    // the run with its own refusal instead of a report of the first portfolio only.
    void progressStepsAndCancel()
    {
        struct Counting final : Progress {
            int range = -1, steps = 0, cancelAfter = -1;
            void setRange(int m) override { range = m; }
            void setStatus(const QString&) override {}
            void step(int by) override { steps += by; }
            bool cancelled() const override { return cancelAfter >= 0 && steps >= cancelAfter; }
        };
        OpenStore s;
        const int ml = securityWithPrices(s.dm, "Alpha", 1);
        std::vector<int> pfs;
        for (const char* name : {"First", "Second", "Third"}) {
            PortfolioRec pf;
            pf.ShortName = pf.LongName = QString::fromLatin1(name);
            auto r = store::insertRow(s.dm, store::TableId::Portfolio, store::toFields(pf));
            QVERIFY(r.ok());
            pfs.push_back(int(r.value()));
            holdWith(s.dm, pfs.back(), ml, TxList{tx(0, "Buy", 10, 100)}, QStringLiteral("All"));
        }
        GainLossRequest req{d0 + 10, d0 + 300, pfs, {ml}, false};
        Counting all;
        req.progress = &all;
        auto full = computeGainLoss(s.dm, req);
        QVERIFY(full.ok());
        QCOMPARE(all.range, 3);
        QCOMPARE(all.steps, 3);
        QCOMPARE(full.value().totals.sharesEnd, 30.0);

        Counting cancelling;
        cancelling.cancelAfter = 1;
        req.progress = &cancelling;
        auto cancelled = computeGainLoss(s.dm, req);
        QVERIFY(!cancelled.ok());
        QCOMPARE(cancelled.message().text, kGainLossCancelled);
        QCOMPARE(cancelling.steps, 1);
    }

    // A day recorded without a price takes the latest earlier price, a day not
    // recorded takes 0; both are logged once per valuation, under one heading.
    void missingPricesAreLogged()
    {
        OpenStore s;
        const int ml = int(addML(s.dm, "Patchy", 1, 0));
        for (auto [day, price] : {std::pair{0, std::optional<double>(10.0)}, {5, 12.0}, {10, std::nullopt}})
            QVERIFY(orv::testing::seedPriceRow(s.dm, PriceRec{ml, d0 + day, price, price.value_or(0)}).ok());
        holdWith(s.dm, 1, ml, {tx(0, "Buy", 10, 100)}, QStringLiteral("All"));

        const GainLossReport r = run(s.dm, {1}, {ml}, 10, 20);
        QCOMPARE(r.totals.valueBegin, 120.0);
        QCOMPARE(r.totals.valueEnd, 0.0);
        QCOMPARE(r.errorLog,
                 (QStringList{QStringLiteral(
                                  "The issues below had no price entered on a date which affects one of the values."),
                              QString(), QStringLiteral("Patchy  ") + fmtDate(d0 + 10),
                              QStringLiteral("Patchy  ") + fmtDate(d0 + 20)}));

        // A portfolio without transactions values nothing and logs nothing.
        const GainLossReport empty = run(s.dm, {7}, {ml}, 10, 20);
        QVERIFY(empty.errorLog.isEmpty());
        QVERIFY(empty.flows.empty());
    }

    void solver_data()
    {
        QTest::addColumn<QList<QPointF>>("flows");  // days before the end date, amount
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stated");  // -250: the stated steps fail
        QTest::addColumn<double>("result");
        QTest::newRow("doubling in a year") << QList<QPointF>{{365, 100}, {0, -200}} << 0.0 << 100.0 << 100.0;
        QTest::newRow("a loss") << QList<QPointF>{{365, 1000}, {182, 500}, {0, -1300}} << 0.0 << -15.87 << -15.87;
        QTest::newRow("flows of almost nothing give 0")
            << QList<QPointF>{{365, 0.00004}, {0, -0.00003}} << 0.0 << 0.0 << 0.0;
        // Newton's first step jumps to a rate whose e^(r t) overflows: the stated
        // solver gives up although +298 % a year is the rate.
        QTest::newRow("overflowing step, rate found by bracketing")
            << QList<QPointF>{{3650, 1}, {0, -1e6}} << 0.0 << -250.0 << 298.1;
        // A cent growing to two cents: f' stays below 0.1, the fixed 0.01 steps
        // lead away from the rate both times.
        QTest::newRow("tiny amounts, rate found by bracketing")
            << QList<QPointF>{{365, 0.01}, {0, -0.02}} << 0.0 << -250.0 << 100.0;
        // Money only put in: the flows' value falls towards 0 as the rate runs
        // down, which the steps take as found (|f| < 0.0001): -100 %.
        QTest::newRow("inflows only") << QList<QPointF>{{365, 100}, {0, 50}} << 0.0 << -100.0 << -100.0;
        // The first step overflows and the rate (+99,900 % a year) is beyond the
        // searched range: a failure, shown "N/A".
        QTest::newRow("no rate in range")
            << QList<QPointF>{{3650, 1}, {0, -1e30}} << 0.0 << -250.0 << -250.0;
        QTest::newRow("another start rate") << QList<QPointF>{{365, 100}, {0, -200}} << 2.5 << 100.0 << 100.0;
    }

    void solver()
    {
        QFETCH(QList<QPointF>, flows);
        QFETCH(double, start);
        QFETCH(double, stated);
        QFETCH(double, result);
        const Day end = d0 + 400;
        const std::vector<CashFlow> f = flowsOf(flows, end);
        const float s = solveIrrStated(f, end, 0, start);
        const float r = solveIrr(f, end, 0, start);
        QVERIFY2(std::abs(s - stated) < 0.05, qPrintable(QString::number(s)));
        QVERIFY2(std::abs(r - result) < 0.05, qPrintable(QString::number(r)));
        QCOMPARE(irrText(r) == QStringLiteral("N/A"), result == -250.0);
        // Flows of another security are left out of a keyed solve.
        std::vector<CashFlow> keyed;
        for (CashFlow c : f) {
            c.key = 3;
            keyed.push_back(c);
            keyed.push_back(CashFlow{c.date, 77.0, 9});
        }
        QCOMPARE(solveIrr(keyed, end, 3, start), r);
    }

    void irrTexts_data()
    {
        QTest::addColumn<float>("irr");
        QTest::addColumn<QString>("text");
        QTest::newRow("failed") << -250.0f << "N/A";
        QTest::newRow("at the limit") << -200.0f << "N/A";
        QTest::newRow("just above") << -199.9f << "-199.9%";
        QTest::newRow("zero") << 0.0f << "0.0%";
        QTest::newRow("large") << 12345.67f << "12,345.7%";
    }

    void irrTexts()
    {
        QFETCH(float, irr);
        QFETCH(QString, text);
        QCOMPARE(irrText(irr), text);
    }
};

QTEST_GUILESS_MAIN(TestGainLoss)
#include "tst_gainloss.moc"
