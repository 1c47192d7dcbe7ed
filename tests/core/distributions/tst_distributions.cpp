// Guards the distribution rules: the rounding of amounts (the double rounding of
// RoundDecimals), the order and texts of the save checks and the field each one
// focuses, the split's Total, the refusal of a second distribution on the same
// ex-date (and an edit that keeps its own date), adjusted prices not rebuilt after
// a save or delete, reinvestment figures (shares, amounts, cash receipts by the
// holding's option, splits, holdings at the ex-date, portfolios that sold out),
// deletions that remove other transactions than that day's "Income" and
// "CapGain" ones or leave holdings stale, writes that are not rolled back; a
// distribution added or deleted with its portfolio transactions that stops
// half done (the distribution without its transactions, or the other way round)
// when a write fails part-way; and a later entry of a distribution that enters
// it twice in a portfolio or misses one that lacks it.
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/distributions/Distributions.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/Ledger.h"
#include "core/prices/AdjPrices.h"
#include "core/prices/PriceHistory.h"

#include <cmath>

using namespace orv;
using namespace orv::store;
using namespace orvtest;

namespace {

// Every date below is an offset from this day: +5 and +6 are the weekend, +7 is the next Monday
// and +14 the Monday after that.
constexpr Day kMonday = 44998;  // a Monday

// Returns the new row's id, which is used as the PfID; the long name is the short name plus "
// account", as the status text below shows.
int addPf(ORVDataModule& dm, const QString& name)
{
    PortfolioRec r;
    r.ShortName = name;
    r.LongName = name + QStringLiteral(" account");
    return int(*insertRow(dm, TableId::Portfolio, toFields(r)));
}

// Prices on `weeks` weeks of weekdays from kMonday, all at `price`, rebuilt.
void addPrices(ORVDataModule& dm, int ml, int weeks, double price)
{
    // Writes weeks × 5 rows; the last is the Friday of the last week, kMonday + (weeks − 1) × 7 +
    // 4, which is kMonday + 25 for four weeks.
    std::vector<std::pair<Day, double>> ps;
    for (int w = 0; w < weeks; ++w)
        for (int d = 0; d < 5; ++d)
            ps.emplace_back(kMonday + w * 7 + d, price);
    NullProgress p;
    // The helpers abort the whole run with qFatal, since they have no way to fail the calling
    // test.
    if (!prices::StorePricesAndUpdate(dm, ml, ps, p))
        qFatal("prices");
}

void addTxOfType(ORVDataModule& dm, int pf, int ml, Day date, const QString& side, double shares, const QString& type)
{
    TransactionRec t;
    t.PfID = pf;
    t.MLID = ml;
    t.Date = date;
    t.BuySell = side;
    t.Shares = shares;
    // Amount is 25 per share, so a 100-share buy costs 2500.
    t.Amount = shares * 25;
    // An empty type is stored as "Usual".
    t.Type = type.isEmpty() ? QStringLiteral("Usual") : type;
    if (!ledger::addTransaction(dm, t))
        qFatal("tx");
}

void setReinvest(ORVDataModule& dm, int pf, int ml, const QString& option)
{
    // Written straight with SQL on the holding row of that portfolio and issue.
    if (!dm.exec(QStringLiteral("UPDATE %1 SET Reinvest = ? WHERE PfID = ? AND MLID = ?")
                     .arg(ORVDataModule::qualified(TableId::TransxSummary)),
                 {option, pf, ml}))
        qFatal("reinvest");
    dm.touch(TableId::TransxSummary);
}

DistributionRec dsbRec(int ml, Day ex, double total, double income, double capGain, double price, double split)
{
    // Starts from newDistribution's values for the issue and ex-date and overrides only the
    // amounts, the reinvest price and the split factor.
    DistributionRec r = dsb::newDistribution(ml, ex);
    r.Total = total;
    r.Income = income;
    r.CapGain = capGain;
    r.ReinvestPri = price;
    r.SplitFactor = split;
    return r;
}

// Every row of every table, in stored order: what "nothing changed" compares.
QString snapshot(ORVDataModule& dm)
{
    // Columns come from the table definitions and rows come in rowid order, each value followed by
    // '|', so any changed, added or removed row changes the text.
    QString out;
    for (const TableDef& def : tableDefs()) {
        QStringList cols;
        for (const FieldDef& f : def.fields)
            cols << f.name;
        Query q = dm.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                               .arg(cols.join(QStringLiteral(", ")), ORVDataModule::qualified(def.id)));
        out += def.name + QLatin1Char('\n');
        while (q.next()) {
            for (int i = 0; i < cols.size(); ++i)
                out += q.value(i).toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// A write that fails in the middle: the engine refuses `op` ("INSERT", "DELETE",
// "UPDATE") on `table` for one portfolio, as a full disk or a damaged page would.
void failWritesOf(ORVDataModule& dm, TableId table, const char* op, int pfID)
{
    const QString t = ORVDataModule::qualified(table);
    // SQLite gives a DELETE trigger only the OLD row and an INSERT trigger only the NEW one, hence
    // the choice. Rows are matched on PfID, so writes for other portfolios go through. As a TEMP
    // trigger it lives only in this connection and is not among the tables that snapshot reads.
    const Status st = dm.exec(QStringLiteral("CREATE TEMP TRIGGER fault BEFORE %1 ON %2 WHEN %3.PfID = %4 "
                                             "BEGIN SELECT RAISE(ABORT, 'injected fault'); END")
                                  .arg(QLatin1String(op), t, QLatin1String(qstrcmp(op, "DELETE") == 0 ? "OLD" : "NEW"))
                                  .arg(pfID));
    if (!st)
        qFatal("trigger: %s", qPrintable(st.message().text));
}

// A fresh store with one issue, "Fund", priced at 30 on every weekday of four weeks.
struct Issue {
    OpenStore s;
    int ml;
    Issue()
    {
        ml = int(addML(s.dm, QStringLiteral("Fund"), 1, 0));
        addPrices(s.dm, ml, 4, 30.0);  // kMonday .. kMonday + 25
    }
};

}  // namespace

class TestDistributions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The C locale fixes the number and date formats in the message texts compared below.
    void initTestCase() { initSharedFormats(QLocale::c()); }

    void roundDecimals_data();
    void roundDecimals();
    void checks_data();
    void checks();
    void splitTotalAndAdjustedPrices();
    void duplicateExDate();
    void reinvestment_data();
    void reinvestment();
    void holdingAtExDateAndPortfolioOrder();
    void longCommentIsCut();
    void deleteOneWithTransactions();
    void deleteAllDistributions();
    void issueRefusals();
    void oneChangeEach_data();
    void oneChangeEach();
    void enterLaterWhereMissing();
};

void TestDistributions::roundDecimals_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    // Halves round away from zero, so 2.12345 to four places is 2.1235.
    QTest::newRow("2.12345 to 4") << 4 << 2.12345 << 2.1235;
    // This is the double rounding: rounded at five places first, 2.123446 becomes 2.12345 and then
    // 2.1235, where a single rounding would give 2.1234.
    QTest::newRow("2.123446 to 4 (double rounding)") << 4 << 2.123446 << 2.1235;
    QTest::newRow("2.12344 to 4") << 4 << 2.12344 << 2.1234;
    // 1.005 has no exact binary form and is held just below 1.005, yet it must still round up to
    // 1.01.
    QTest::newRow("1.005 to 2") << 2 << 1.005 << 1.01;
    QTest::newRow("negative moves away from zero") << 4 << -2.12345 << -2.1235;
    // -3.0044 rounds at three places to -3.004 and stays at -3.00; -3.0049 becomes -3.005 and then
    // -3.01.
    QTest::newRow("negative below half") << 2 << -3.0044 << -3.0;
    QTest::newRow("negative, double rounding") << 2 << -3.0049 << -3.01;
    QTest::newRow("whole number") << 2 << 250.0 << 250.0;
    // 74 / 23.17 = 3.193785..., rounded to 3.1938.
    QTest::newRow("shares of a reinvestment") << 4 << 200 * 0.37 / 23.17 << 3.1938;
    // With no decimals, 7.5 is a half and goes up to 8.
    QTest::newRow("no decimals") << 0 << 7.5 << 8.0;
}

void TestDistributions::roundDecimals()
{
    QFETCH(int, digits);
    QFETCH(double, x);
    QFETCH(double, expected);
    // Compared with a tolerance of 1e-12; on failure the actual value is printed with 17
    // significant digits.
    QVERIFY2(std::fabs(dsb::RoundDecimals(digits, x) - expected) < 1e-12,
             qPrintable(QString::number(dsb::RoundDecimals(digits, x), 'g', 17)));
}

void TestDistributions::checks_data()
{
    // The ex-date is an offset from kMonday, while the record date is an offset from the ex-date.
    QTest::addColumn<int>("exOffset");
    QTest::addColumn<int>("recOffset");  // from the ex-date
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("split");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    const int ex = int(dsb::DsbField::ExDate), rec = int(dsb::DsbField::RecDate), tot = int(dsb::DsbField::Total),
              pri = int(dsb::DsbField::ReinvestPri);
    // Checks come in order: a Sunday with a late record date reports the Sunday.
    QTest::newRow("sunday") << 6 << 3 << 1.0 << 30.0 << 0.0 << "Ex-Date cannot be a Saturday or Sunday." << ex;
    QTest::newRow("saturday") << 5 << 0 << 1.0 << 30.0 << 0.0 << "Ex-Date cannot be a Saturday or Sunday." << ex;
    // The ex-date is a Monday and the record date is the day after it.
    QTest::newRow("record after ex") << 7 << 1 << 1.0 << 30.0 << 0.0 << "Record Date cannot be later than the Ex-Date."
                                     << rec;
    // The last price is on kMonday + 25, the Friday of the fourth week; kMonday + 28 is the Monday
    // after it.
    QTest::newRow("after last price") << 28 << 0 << 1.0 << 30.0 << 0.0
                                      << QString("Ex-Date cannot be after date of last price: " +
                                                 fmtDate(kMonday + 25))
                                      << ex;
    // A split factor with no reinvest price is refused on the price, not on its zero total.
    QTest::newRow("split without price") << 7 << 0 << 0.0 << 0.0 << 2.0 << "Reinvest price cannot be zero." << pri;
    QTest::newRow("cash without total") << 7 << 0 << 0.0 << 0.0 << 0.0 << "Total distribution must be greater than zero."
                                        << tot;
    // A cash distribution that has a total but no price passes the total check and then fails on
    // the price.
    QTest::newRow("cash without price") << 7 << 0 << 0.5 << 0.0 << 0.0 << "Reinvest price cannot be zero." << pri;
    // A split factor this small does not count as a split, so the zero total is refused as it
    // would be for cash.
    QTest::newRow("tiny split factor is cash") << 7 << 0 << 0.0 << 30.0 << 0.0008
                                               << "Total distribution must be greater than zero." << tot;
    QTest::newRow("valid, record before ex") << 7 << -2 << 0.5 << 30.0 << 0.0 << QString() << 0;
    // The date of the last price is itself allowed.
    QTest::newRow("valid on the last price date") << 25 << 0 << 0.5 << 30.0 << 0.0 << QString() << 0;
}

void TestDistributions::checks()
{
    QFETCH(int, exOffset);
    QFETCH(int, recOffset);
    QFETCH(double, total);
    QFETCH(double, price);
    QFETCH(double, split);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Issue is;
    DistributionRec r = dsbRec(is.ml, kMonday + exOffset, total, 0, 0, price, split);
    r.RecDate = r.ExDate + recOffset;
    NullProgress p;
    // std::nullopt saves a new record; an edit passes the ex-date that the record had before.
    const dsb::DsbCheck c = prices::SaveDistribution(is.s.dm, r, std::nullopt, p);
    if (message.isEmpty()) {
        QVERIFY2(c.ok(), qPrintable(c.status.message().text));
        QCOMPARE(distributionsOf(is.s.dm, is.ml).size(), size_t(1));
        return;
    }
    QVERIFY(!c.ok());
    QCOMPARE(c.status.message().text, message);
    // Each refusal is a warning with a beep, focuses the field named in its row, and stores
    // nothing.
    QCOMPARE(c.status.message().type, MsgType::Warning);
    QVERIFY(c.status.message().beep);
    QCOMPARE(int(c.focus), focus);
    QVERIFY(distributionsOf(is.s.dm, is.ml).empty());
}

void TestDistributions::splitTotalAndAdjustedPrices()
{
    Issue is;
    // A 2-for-1 split at 30, entered with a Total of 99.
    DistributionRec r = dsbRec(is.ml, kMonday + 14, 99.0, 0, 0, 30.0, 2.0);
    NullProgress p;
    QVERIFY(prices::SaveDistribution(is.s.dm, r, std::nullopt, p).ok());
    // The save replaces the entered Total, here with 30, both in the record passed in and in the
    // stored row.
    QCOMPARE(r.Total, 30.0);
    const auto stored = distributionsOf(is.s.dm, is.ml);
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(stored[0].Total, 30.0);
    // Prices before the ex-date are halved by the split; from the ex-date on they stay at 30.
    for (const auto& pr : pricesOf(is.s.dm, is.ml))
        QCOMPARE(pr.AdjPrice, pr.Date < kMonday + 14 ? 15.0 : 30.0);

    // An edit moves the record and rebuilds: now a cash distribution a week later.
    DistributionRec e = dsbRec(is.ml, kMonday + 21, 3.0, 3.0, 0, 30.0, 0.0);
    // Passing the old ex-date makes this an edit, which moves the record from kMonday + 14 to
    // kMonday + 21.
    QVERIFY(prices::SaveDistribution(is.s.dm, e, kMonday + 14, p).ok());
    const auto after = distributionsOf(is.s.dm, is.ml);
    QCOMPARE(after.size(), size_t(1));
    QCOMPARE(after[0].ExDate, kMonday + 21);
    // A cash total of 3 at 30 scales earlier prices by 30 / 33, about 27.27, and the split's
    // halving is gone.
    for (const auto& pr : pricesOf(is.s.dm, is.ml))
        QVERIFY(std::fabs(pr.AdjPrice - (pr.Date < kMonday + 21 ? 30.0 * 30.0 / 33.0 : 30.0)) < 1e-9);

    // false removes only the distribution and no portfolio transactions; adjusted prices go back
    // to 30 everywhere.
    QVERIFY(prices::DeleteDistribution(is.s.dm, is.ml, kMonday + 21, false, p));
    QVERIFY(distributionsOf(is.s.dm, is.ml).empty());
    for (const auto& pr : pricesOf(is.s.dm, is.ml))
        QCOMPARE(pr.AdjPrice, 30.0);
}

void TestDistributions::duplicateExDate()
{
    Issue is;
    NullProgress p;
    DistributionRec a = dsbRec(is.ml, kMonday + 7, 1.0, 1.0, 0, 30.0, 0);
    DistributionRec b = dsbRec(is.ml, kMonday + 14, 2.0, 2.0, 0, 30.0, 0);
    QVERIFY(prices::SaveDistribution(is.s.dm, a, std::nullopt, p).ok());
    QVERIFY(prices::SaveDistribution(is.s.dm, b, std::nullopt, p).ok());
    // Kept to show that refused saves add no price rows.
    const auto pricesBefore = pricesOf(is.s.dm, is.ml);

    // A new one on an existing date, and an edit moved onto the other record's date.
    DistributionRec c = dsbRec(is.ml, kMonday + 7, 5.0, 0, 5.0, 30.0, 0);
    dsb::DsbCheck r = prices::SaveDistribution(is.s.dm, c, std::nullopt, p);
    QVERIFY(!r.ok());
    QCOMPARE(r.status.message().text, QStringLiteral("Disbritubion already exists for Ex-Date."));
    QCOMPARE(r.focus, dsb::DsbField::ExDate);
    DistributionRec moved = dsbRec(is.ml, kMonday + 7, 2.0, 2.0, 0, 30.0, 0);
    // An edit moving b onto a's ex-date is refused the same way.
    QVERIFY(!prices::SaveDistribution(is.s.dm, moved, kMonday + 14, p).ok());

    const auto stored = distributionsOf(is.s.dm, is.ml);
    QCOMPARE(stored.size(), size_t(2));
    QCOMPARE(stored[0].Total, 1.0);
    QCOMPARE(stored[1].Total, 2.0);
    QCOMPARE(pricesOf(is.s.dm, is.ml).size(), pricesBefore.size());

    // Editing a record without changing its date is not a duplicate.
    DistributionRec same = dsbRec(is.ml, kMonday + 7, 1.5, 1.5, 0, 30.0, 0);
    // The old and new ex-dates are the same, so the record's own date does not count as taken.
    QVERIFY(prices::SaveDistribution(is.s.dm, same, kMonday + 7, p).ok());
    QCOMPARE(distributionsOf(is.s.dm, is.ml)[0].Total, 1.5);
}

void TestDistributions::reinvestment_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<double>("held");
    QTest::addColumn<double>("income");
    QTest::addColumn<double>("capGain");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("split");
    // Expected rows: "BuySell|Shares|Amount|Type|Comment" each.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<double>("heldAfter");

    // 100 shares at split factor 2 give one Buy of 100 shares at amount 0 with an empty type, and
    // the holding doubles to 200.
    QTest::newRow("split 2 at 30") << "All" << 100.0 << 0.0 << 0.0 << 30.0 << 2.0
                                   << QStringList{"Buy|100|0||Split factor: 2.00"} << 200.0;
    // The income, 0.5 × 200 = 100, is paid as cash in a Sell of 0 shares; the capital gain, 1.25 ×
    // 200 = 250, buys 250 / 25 = 10 shares, so 210 are held.
    QTest::newRow("CapGain option") << "CapGain" << 200.0 << 0.5 << 1.25 << 25.0 << 0.0
                                    << QStringList{"Sell|0|100|Income|Dsb: 0.50000/sh  Reinv: 25.000/sh",
                                                   "Buy|10|250|CapGain|Dsb: 1.25000/sh  Reinv: 25.000/sh"}
                                    << 210.0;
    // None pays both parts as cash, and the holding stays at 200.
    QTest::newRow("None: both cash") << "None" << 200.0 << 0.5 << 1.25 << 25.0 << 0.0
                                     << QStringList{"Sell|0|100|Income|Dsb: 0.50000/sh  Reinv: 25.000/sh",
                                                    "Sell|0|250|CapGain|Dsb: 1.25000/sh  Reinv: 25.000/sh"}
                                     << 200.0;
    // All buys with both parts: 100 / 25 = 4 shares and 250 / 25 = 10 shares, so 214 are held.
    QTest::newRow("All: both bought") << "All" << 200.0 << 0.5 << 1.25 << 25.0 << 0.0
                                      << QStringList{"Buy|4|100|Income|Dsb: 0.50000/sh  Reinv: 25.000/sh",
                                                     "Buy|10|250|CapGain|Dsb: 1.25000/sh  Reinv: 25.000/sh"}
                                      << 214.0;
    // The amount 123.456 × 0.3711 = 45.8145216 appears as 45.82. The 1.9773 shares match
    // 45.8145216 / 23.17 = 1.97732, not 45.82 / 23.17 = 1.97756, and the holding is 123.456 +
    // 1.9773 = 125.4333.
    QTest::newRow("rounded shares and amount") << "All" << 123.456 << 0.3711 << 0.0 << 23.17 << 0.0
                                               << QStringList{"Buy|1.9773|45.82|Income|Dsb: 0.37110/sh  Reinv: 23.170/sh"}
                                               << 125.4333;
    // With an income amount, the split factor brings no split buy; there is only the income buy of
    // 100 × 1 / 20 = 5 shares.
    QTest::newRow("income with a split factor: no split buy")
        << "All" << 100.0 << 1.0 << 0.0 << 20.0 << 2.0 << QStringList{"Buy|5|100|Income|Dsb: 1.00000/sh  Reinv: 20.000/sh"}
        << 105.0;
    // A holding of zero at the ex-date gets no transactions at all.
    QTest::newRow("sold out before the ex-date") << "All" << 0.0 << 0.5 << 1.25 << 25.0 << 0.0 << QStringList{} << 0.0;
}

void TestDistributions::reinvestment()
{
    QFETCH(QString, option);
    QFETCH(double, held);
    QFETCH(double, income);
    QFETCH(double, capGain);
    QFETCH(double, price);
    QFETCH(double, split);
    QFETCH(QStringList, rows);
    QFETCH(double, heldAfter);

    Issue is;
    ORVDataModule& dm = is.s.dm;
    const int pf = addPf(dm, "P");
    if (held > 0) {
        addTxOfType(dm, pf, is.ml, kMonday + 1, "Buy", held, QString());
    } else {
        // A holding of 0 is built as a buy and a sale of 50 shares before the ex-date, so the
        // holding row exists with nothing in it.
        addTxOfType(dm, pf, is.ml, kMonday + 1, "Buy", 50, QString());
        addTxOfType(dm, pf, is.ml, kMonday + 2, "Sell", 50, QString());
    }
    setReinvest(dm, pf, is.ml, option);
    const Day ex = kMonday + 14;
    const dsb::DsbAmounts a{ex, income, capGain, price, split};
    NullProgress p;
    // The count of transactions entered must match the number of expected rows.
    const auto n = dsb::ReinvestAllPortfolios(dm, is.ml, a, p);
    QVERIFY(n);
    QCOMPARE(*n, int(rows.size()));

    QStringList got;
    for (const auto& t : transactionsOf(dm, pf, is.ml)) {
        if (t.Date != ex)
            continue;
        // Each transaction on the ex-date is priced at the reinvest price and carries no
        // commission or fees.
        QCOMPARE(t.SharePrice.value_or(-1), price);
        QCOMPARE(t.Commission + t.Fee1 + t.Fee2, 0.0);
        got << QStringList{t.BuySell, QString::number(t.Shares), QString::number(t.Amount), t.Type, t.Comment}.join('|');
    }
    QCOMPARE(got, rows);
    const auto h = holding(dm, pf, is.ml);
    QVERIFY(h);
    QVERIFY(std::fabs(h->Shares - heldAfter) < 1e-9);
    // The holding keeps its reinvest option.
    QCOMPARE(h->Reinvest, option);
}

void TestDistributions::holdingAtExDateAndPortfolioOrder()
{
    Issue is;
    ORVDataModule& dm = is.s.dm;
    const int zed = addPf(dm, "Zed");
    const int abe = addPf(dm, "Abe");
    // Mid holds only Other, so it is not a holder of Fund.
    const int none = addPf(dm, "Mid");  // holds another issue only
    const int other = int(addML(dm, "Other", 2, 0));
    addTxOfType(dm, zed, is.ml, kMonday, "Buy", 100, QString());
    addTxOfType(dm, zed, is.ml, kMonday + 15, "Buy", 900, QString());  // after the ex-date
    addTxOfType(dm, abe, is.ml, kMonday + 14, "Buy", 40, QString());   // on the ex-date counts
    addTxOfType(dm, none, other, kMonday, "Buy", 10, QString());

    const auto holders = dsb::HoldingPortfolios(dm, is.ml);
    // Abe comes first although Zed was added first, so the order is not the order of insertion.
    QCOMPARE(holders.size(), size_t(2));
    QCOMPARE(holders[0].ShortName, QStringLiteral("Abe"));
    QCOMPARE(holders[1].ShortName, QStringLiteral("Zed"));
    QCOMPARE(dsb::portfolioStatusText(holders[0]), QStringLiteral(" Abe : Abe account"));
    // Only shares bought on or before the ex-date count, so the 900 bought a day later are left
    // out.
    QCOMPARE(dsb::SharesHeldAt(dm, zed, is.ml, kMonday + 14), 100.0);

    NullProgress p;
    // An income of 1.0 at 10: Zed's 100 shares buy 10 more (1010 with the later 900), and Abe's 40
    // buy 4.
    QVERIFY(dsb::ReinvestAllPortfolios(dm, is.ml, {kMonday + 14, 1.0, 0, 10.0, 0}, p));
    QCOMPARE(holding(dm, zed, is.ml)->Shares, 1010.0);
    QCOMPARE(holding(dm, abe, is.ml)->Shares, 44.0);
    QCOMPARE(transactionsOfPortfolio(dm, none).size(), size_t(1));
}

void TestDistributions::longCommentIsCut()
{
    // The comment is cut to 40 characters, and its numbers carry thousands separators.
    const auto rows = dsb::ReinvestmentTransactions(1, 1, 10, "All", {kMonday, 1234.56789, 0, 1234.567, 0});
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].Comment.size(), 40);
    QVERIFY(rows[0].Comment.startsWith("Dsb: 1,234.56789/sh  Reinv: 1,234.567"));
}

void TestDistributions::deleteOneWithTransactions()
{
    Issue is;
    ORVDataModule& dm = is.s.dm;
    const int other = int(addML(dm, "Other", 2, 0));
    const int a = addPf(dm, "A"), b = addPf(dm, "B");
    const Day ex = kMonday + 14;
    addTxOfType(dm, a, is.ml, kMonday, "Buy", 100, QString());
    addTxOfType(dm, b, is.ml, kMonday, "Buy", 200, QString());
    addTxOfType(dm, a, is.ml, ex, "Buy", 4, "Income");
    addTxOfType(dm, a, is.ml, ex, "Buy", 6, "CapGain");
    addTxOfType(dm, b, is.ml, ex, "Buy", 8, "Income");
    addTxOfType(dm, b, is.ml, ex, "Buy", 3, QString());        // a usual buy that day stays
    addTxOfType(dm, a, is.ml, ex + 7, "Buy", 5, "Income");     // another day stays
    addTxOfType(dm, a, other, ex, "Buy", 9, "Income");         // another issue stays
    // Marks every portfolio as selected, so the check at the end can see the delete unselect them.
    QVERIFY(dm.exec("UPDATE " + ORVDataModule::qualified(TableId::Portfolio) + " SET Selected = 1"));
    NullProgress p;
    DistributionRec d = dsbRec(is.ml, ex, 1.0, 1.0, 0, 30.0, 0);
    QVERIFY(prices::SaveDistribution(dm, d, std::nullopt, p).ok());

    // true also removes that day's Income and CapGain transactions of Fund: two of A's and one of
    // B's, so 3 are counted.
    const auto n = prices::DeleteDistribution(dm, is.ml, ex, true, p);
    QVERIFY(n);
    QVERIFY(distributionsOf(dm, is.ml).empty());
    QCOMPARE(*n, 3);
    QCOMPARE(transactionsOf(dm, a, is.ml).size(), size_t(2));
    QCOMPARE(transactionsOf(dm, b, is.ml).size(), size_t(2));
    QCOMPARE(transactionsOf(dm, a, other).size(), size_t(1));
    // Holdings are recomputed from what is left: A has 100 + 5 = 105 and B has 200 + 3 = 203.
    QCOMPARE(holding(dm, a, is.ml)->Shares, 105.0);
    QCOMPARE(holding(dm, b, is.ml)->Shares, 203.0);
    for (const auto& pf : portfolios(dm))
        QVERIFY(!pf.Selected);
}

void TestDistributions::deleteAllDistributions()
{
    Issue is;
    ORVDataModule& dm = is.s.dm;
    const int a = addPf(dm, "A");
    addTxOfType(dm, a, is.ml, kMonday, "Buy", 100, QString());
    NullProgress p;
    for (Day ex : {kMonday + 7, kMonday + 14}) {
        DistributionRec d = dsbRec(is.ml, ex, 0.6, 0.6, 0, 30.0, 0);
        QVERIFY(prices::SaveDistribution(dm, d, std::nullopt, p).ok());
        // Each 0.6 at 30 buys 2% of the holding: 100 becomes 102, and then 102 + 2.04 = 104.04.
        QVERIFY(dsb::ReinvestAllPortfolios(dm, is.ml, dsb::DsbAmounts::of(d), p));
    }
    QCOMPARE(holding(dm, a, is.ml)->Shares, 104.04);
    {
        // Without the transactions: they stay.
        Transaction keep(dm);
        // Runs inside the open transaction and is rolled back afterwards, so the second delete
        // below starts from the same data.
        const auto gone = prices::DeleteAllDistributions(dm, is.ml, false, p);
        QVERIFY(gone);
        QCOMPARE(gone->exDates, (std::vector<Day>{kMonday + 7, kMonday + 14}));
        QCOMPARE(gone->transactions, 0);
        QVERIFY(distributionsOf(dm, is.ml).empty());
        for (const auto& pr : pricesOf(dm, is.ml))
            QCOMPARE(pr.AdjPrice, 30.0);
        // The first buy and both reinvestment buys remain.
        QCOMPARE(transactionsOf(dm, a, is.ml).size(), size_t(3));
        QVERIFY(keep.rollback());
    }
    const auto gone = prices::DeleteAllDistributions(dm, is.ml, true, p);
    QVERIFY(gone);
    QCOMPARE(gone->exDates, (std::vector<Day>{kMonday + 7, kMonday + 14}));
    // With true, both reinvestment buys are removed and the holding returns to 100.
    QCOMPARE(gone->transactions, 2);
    QVERIFY(distributionsOf(dm, is.ml).empty());
    for (const auto& pr : pricesOf(dm, is.ml))
        QCOMPARE(pr.AdjPrice, 30.0);
    QCOMPARE(holding(dm, a, is.ml)->Shares, 100.0);
}

void TestDistributions::issueRefusals()
{
    OpenStore s;
    // A linear-type issue with prices, an issue with no prices and a priced issue; only the last
    // may have distributions.
    const int linear = int(addML(s.dm, "-Line", 1, 0, "Linear type"));
    const int bare = int(addML(s.dm, "Bare", 2, 0));
    const int priced = int(addML(s.dm, "Priced", 3, 0));
    addPrices(s.dm, linear, 1, 5.0);
    addPrices(s.dm, priced, 1, 5.0);
    const Status l = dsb::checkIssueForDistributions(s.dm, *masterListEntry(s.dm, linear));
    QVERIFY(!l);
    QCOMPARE(l.message().text, QStringLiteral("No distributions for Linear Type."));
    const Status b = dsb::checkIssueForDistributions(s.dm, *masterListEntry(s.dm, bare));
    QVERIFY(!b);
    QCOMPARE(b.message().text, QStringLiteral("A closing price must first be entered."));
    QVERIFY(dsb::checkIssueForDistributions(s.dm, *masterListEntry(s.dm, priced)));
}

// Adding a distribution with its transactions, and deleting it with them, is one
// change: a write failing at the second portfolio (its transaction or its
// holding) leaves every table as it was; without the fault all of it is there.
void TestDistributions::oneChangeEach_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<int>("faultTable");  // TableId, -1 for no fault
    QTest::addColumn<QString>("faultOp");
    QTest::newRow("add, no fault") << true << -1 << QString();
    QTest::newRow("add, second portfolio's transaction fails") << true << int(TableId::Transactions) << "INSERT";
    QTest::newRow("add, second portfolio's holding fails") << true << int(TableId::TransxSummary) << "UPDATE";
    QTest::newRow("delete, no fault") << false << -1 << QString();
    QTest::newRow("delete, second portfolio's transaction fails") << false << int(TableId::Transactions) << "DELETE";
    QTest::newRow("delete, second portfolio's holding fails") << false << int(TableId::TransxSummary) << "UPDATE";
}

void TestDistributions::oneChangeEach()
{
    QFETCH(bool, adding);
    QFETCH(int, faultTable);
    QFETCH(QString, faultOp);
    Issue is;
    ORVDataModule& dm = is.s.dm;
    const int a = addPf(dm, "A"), b = addPf(dm, "B");
    addTxOfType(dm, a, is.ml, kMonday, "Buy", 100, QString());
    addTxOfType(dm, b, is.ml, kMonday, "Buy", 200, QString());
    const Day ex = kMonday + 14;
    NullProgress p;
    DistributionRec d = dsbRec(is.ml, ex, 1.5, 1.0, 0.5, 30.0, 0);
    if (!adding) {
        int entered = 0;
        // For the delete rows, the distribution and its transactions are entered first, with no
        // fault in place.
        QVERIFY(dsb::AddDistributionToPortfolios(dm, d, true, p, &entered).ok());
        // Two transactions per portfolio, Income and CapGain, because both parts are nonzero.
        QCOMPARE(entered, 4);
    }
    // Taken before the fault trigger is added, so the comparison sees only table rows.
    const QString before = snapshot(dm);
    // Only portfolio B's writes fail, so A's writes have already gone through and must be undone.
    if (faultTable >= 0)
        failWritesOf(dm, TableId(faultTable), qPrintable(faultOp), b);

    bool ok = false;
    if (adding) {
        int entered = 0;
        const dsb::DsbCheck c = dsb::AddDistributionToPortfolios(dm, d, true, p, &entered);
        ok = c.ok();
        if (ok)
            QCOMPARE(entered, 4);
    } else {
        const auto n = prices::DeleteDistribution(dm, is.ml, ex, true, p);
        ok = n.ok();
        if (ok)
            QCOMPARE(*n, 4);
    }
    // No transaction may be left open, whether the change went through or failed.
    QCOMPARE(dm.transactionDepth(), 0);
    QCOMPARE(ok, faultTable < 0);
    if (!ok) {
        QCOMPARE(snapshot(dm), before);
        return;
    }
    // All of the change: the distribution (or none), its adjusted prices and the
    // transactions and holdings of both portfolios.
    QCOMPARE(distributionsOf(dm, is.ml).size(), size_t(adding ? 1 : 0));
    // A cash total of 1.5 at 30 scales earlier prices by 30 / 31.5.
    QVERIFY(std::fabs(pricesOf(dm, is.ml).front().AdjPrice - (adding ? 30.0 * 30.0 / 31.5 : 30.0)) < 1e-9);
    // Three rows: the first buy plus the Income and CapGain buys.
    QCOMPARE(transactionsOf(dm, a, is.ml).size(), size_t(adding ? 3 : 1));
    QCOMPARE(transactionsOf(dm, b, is.ml).size(), size_t(adding ? 3 : 1));
    // After the change, B holds 200 + 200 / 30 + 100 / 30 = 210.
    QVERIFY(std::fabs(holding(dm, b, is.ml)->Shares - (adding ? 210.0 : 200.0)) < 1e-9);
}

// An existing distribution entered later: only the holding portfolios without
// that day's Income or CapGain transactions (or the split's buy) get it, once.
void TestDistributions::enterLaterWhereMissing()
{
    // Runs once for a cash distribution and once for a 2-for-1 split.
    for (const bool split : {false, true}) {
        Issue is;
        ORVDataModule& dm = is.s.dm;
        const int a = addPf(dm, "A"), b = addPf(dm, "B"), c = addPf(dm, "C");
        for (int pf : {a, b, c})
            addTxOfType(dm, pf, is.ml, kMonday, "Buy", 100, QString());
        const Day ex = kMonday + 14;
        NullProgress p;
        DistributionRec d = split ? dsbRec(is.ml, ex, 0, 0, 0, 30.0, 2.0) : dsbRec(is.ml, ex, 0.6, 0.6, 0, 30.0, 0);
        QVERIFY(prices::SaveDistribution(dm, d, std::nullopt, p).ok());
        // A then gets it with option All, which is one transaction either way.
        const dsb::DsbAmounts amounts = dsb::DsbAmounts::of(d);
        // A was entered at the time; C has only a usual buy that day.
        QCOMPARE(*dsb::ReinvestForPortfolio(dm, a, is.ml, QStringLiteral("All"), amounts), 1);
        addTxOfType(dm, c, is.ml, ex, "Buy", 1, QString());
        QVERIFY(dsb::HasDsbTransactions(dm, a, is.ml, amounts));
        QVERIFY(!dsb::HasDsbTransactions(dm, c, is.ml, amounts));

        // B and C lack it, in that order; C's usual buy on the ex-date does not count.
        const auto lacking = dsb::PortfoliosLacking(dm, is.ml, amounts);
        QCOMPARE(lacking.size(), size_t(2));
        QCOMPARE(lacking[0].PfID, b);
        QCOMPARE(lacking[1].PfID, c);
        int skipped = -1;
        // true enters the distribution only where it is lacking; skipped counts the holders passed
        // over, here A.
        const auto n = dsb::ReinvestAllPortfolios(dm, is.ml, amounts, p, true, &skipped);
        QVERIFY(n);
        QCOMPARE(*n, 2);
        QCOMPARE(skipped, 1);
        // Cash of 0.6 at 30 adds 2% to A and B, taking 100 to 102; the split doubles them to 200.
        const double after = split ? 200.0 : 102.0;
        QVERIFY(std::fabs(holding(dm, a, is.ml)->Shares - after) < 1e-9);
        QVERIFY(std::fabs(holding(dm, b, is.ml)->Shares - after) < 1e-9);
        // C held 101 at the ex-date, since its buy that day counts: 101 + 2.02 = 103.02, or 202
        // with the split.
        QVERIFY(std::fabs(holding(dm, c, is.ml)->Shares - (split ? 202.0 : 103.02)) < 1e-9);
        // A second run finds nothing left to enter.
        QCOMPARE(*dsb::ReinvestAllPortfolios(dm, is.ml, amounts, p, true, &skipped), 0);
        // All three holders are now skipped.
        QCOMPARE(skipped, 3);
        QVERIFY(dsb::PortfoliosLacking(dm, is.ml, amounts).empty());
    }
}

QTEST_GUILESS_MAIN(TestDistributions)
#include "tst_distributions.moc"
