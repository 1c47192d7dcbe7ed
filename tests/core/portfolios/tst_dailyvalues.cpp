// Guards the daily portfolio values: every weekday's value is the shares held at
// the end of that day times that day's price, summed over holdings and
// portfolios (checked against a plain day-by-day computation, with weekend
// transactions, two on one day, sells, reinvestments and price holes); cash flows
// leave reinvested income out; the adjusted values remove later deposits and
// withdrawals and refuse a worthless portfolio receiving money or a negative
// value (nothing stored, the values file kept); a cancel stores nothing; the
// pseudo-entries are placed below the sheet and "[Pf]Multiple" takes the next
// free number.
#include "../store/StoreFixture.h"
#include "../../support/CancelAfter.h"
#include "core/base/Format.h"
#include "core/portfolios/DailyValues.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/PortfolioDirectory.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>

using namespace orv;
using namespace orv::pfvalues;
using namespace orvtest;

namespace {

const Day d0 = 45299;  // Monday 8 January 2024

// A transaction dated d0 + day.
struct TxRow {
    int day = 0;
    QString buySell;
    double shares = 0, amount = 0;
    QString type = QStringLiteral("Usual");
};
using TxList = QList<TxRow>;

TxRow buy(int day, double shares, double amount, const char* type = "Usual")
{
    return {day, QStringLiteral("Buy"), shares, amount, QString::fromLatin1(type)};
}
TxRow sell(int day, double shares, double amount, const char* type = "Usual")
{
    return {day, QStringLiteral("Sell"), shares, amount, QString::fromLatin1(type)};
}

// Test prices: a different curve per issue, with a few empty records (holes
// the upkeep would have filled) where `holes` says.
double priceAt(int issue, int day) { return 10.0 + issue + 0.05 * day + (day % 3 == 0 ? 0.4 : 0.0); }
bool isHole(int issue, int day) { return issue == 2 && (day == 11 || day == 12 || day == 30); }

struct Fixture {
    OpenStore store;
    QTemporaryDir temp;
    ORVDataModule& dm = store.dm;
    int nextRow = 1;

    QString tempPath() const { return temp.path() + QLatin1Char('/'); }

    // An issue with a price record on every weekday from d0 + firstDay to d0 + lastDay.
    int issue(int n, int firstDay = 0, int lastDay = 60)
    {
        const int ml = int(addML(dm, QStringLiteral("FUND%1").arg(n), nextRow++, 1));
        Transaction t(dm);
        for (int i = firstDay; i <= lastDay; ++i) {
            if (isWeekend(d0 + i))
                continue;
            const double p = priceAt(n, i);
            const PriceRec r{ml, d0 + i, isHole(n, i) ? std::nullopt : std::optional<double>(p), p};
            if (!orv::testing::seedPriceRow(dm, r))
                qFatal("price not stored");
        }
        if (!t.commit())
            qFatal("prices not committed");
        return ml;
    }

    int portfolio(const QString& name)
    {
        PortfolioRec p;
        p.ShortName = name;
        const auto id = store::insertRow(dm, store::TableId::Portfolio, store::toFields(p));
        if (!id)
            qFatal("portfolio not stored");
        return int(id.value());
    }

    void hold(int pf, int ml, const TxList& txs)
    {
        for (const TxRow& s : txs) {
            TransactionRec t;
            t.PfID = pf;
            t.MLID = ml;
            t.Date = d0 + s.day;
            t.BuySell = s.buySell;
            t.Shares = s.shares;
            t.Amount = s.amount;
            t.Type = s.type;
            if (!store::insertRow(dm, store::TableId::Transactions, store::toFields(t)))
                qFatal("transaction not stored");
        }
        if (!UpdateHoldingsSummary(dm, pf, ml))
            qFatal("holding not updated");
    }

    int entry(const QString& name = QStringLiteral("[Pf]TEST"))
    {
        const auto e = findOrAddEntry(dm, name);
        if (!e)
            qFatal("entry not added: %s", qPrintable(e.message().text));
        return e->mlID;
    }

    RunResult run(const std::vector<int>& pfs, int ml, Progress& bar)
    {
        const auto r = buildDailyValuesOf(dm, pfs, ml, tempPath(), bar);
        if (!r)
            qFatal("run failed: %s", qPrintable(r.message().text));
        return r.value();
    }
    RunResult run(const std::vector<int>& pfs, int ml)
    {
        NullProgress bar;
        return run(pfs, ml, bar);
    }

    std::map<Day, PriceRec> stored(int ml)
    {
        std::map<Day, PriceRec> m;
        for (const PriceRec& r : store::pricesOf(dm, ml))
            m[r.Date] = r;
        return m;
    }
};

// The plain computation: on every weekday, shares held at the end of the day
// (a weekend transaction counting on the Friday before) times the day's price
// (the last price on or before it), over every issue of every portfolio.
double plainValue(const std::vector<std::pair<int, TxList>>& holdings, int day)
{
    double v = 0;
    for (const auto& [issue, txs] : holdings) {
        double shares = 0;
        for (const TxRow& s : txs)
            if (WeekendToFriday(d0 + s.day) <= d0 + day)
                shares += s.buySell == QLatin1String("Buy") ? s.shares : -s.shares;
        int pd = day;
        while (isHole(issue, pd))
            --pd;
        v += shares * priceAt(issue, pd);
    }
    return v;
}

}  // namespace

Q_DECLARE_METATYPE(TxList)

class TestDailyValues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void valueIsSharesTimesPrice();
    void transactionCases_data();
    void transactionCases();
    void adjustedValues_data();
    void adjustedValues();
    void depositAdjustsStoredHistory();
    void worthlessPortfolioIsRefused();
    void negativeValueIsRefused();
    void cancelStoresNothing();
    void storeReplacesEarlierValues();
    void nothingHeld();
    void pseudoEntries();
    void nextMultipleName_data();
    void nextMultipleName();
};

void TestDailyValues::valueIsSharesTimesPrice()
{
    Fixture f;
    const int a = f.issue(1), b = f.issue(2), c = f.issue(3);
    const int pf1 = f.portfolio(QStringLiteral("ONE")), pf2 = f.portfolio(QStringLiteral("TWO"));
    // Portfolio ONE: a weekend buy, two buys on one day, a partial sell, a
    // reinvestment, a cash dividend; issue 2 has price holes.
    const TxList txA = {buy(2, 100, 1000), buy(5, 10, 100), buy(9, 20, 250), buy(9, 5, 60), sell(23, 40, 600),
                        buy(30, 3, 40, "Income"), sell(31, 0, 25, "Income")};
    const TxList txB = {buy(4, 50, 600), buy(13, 50, 620), sell(40, 100, 1500)};
    // Portfolio TWO starts later, on a Sunday.
    const TxList txC = {buy(20, 30, 450), buy(33, 10, 160)};
    f.hold(pf1, a, txA);
    f.hold(pf1, b, txB);
    f.hold(pf2, c, txC);

    // One portfolio: the days run from its first transaction to the last price.
    const int ml1 = f.entry(QStringLiteral("[Pf]ONE"));
    const RunResult one = f.run({pf1}, ml1);
    QCOMPARE(one.outcome, Outcome::Stored);
    QCOMPARE(one.first, d0 + 2);
    QCOMPARE(one.last, d0 + 60);
    auto rows = f.stored(ml1);
    int weekdays = 0;
    for (int day = 2; day <= 60; ++day) {
        if (isWeekend(d0 + day)) {
            QVERIFY2(!rows.count(d0 + day), "a weekend day got a price");
            continue;
        }
        ++weekdays;
        QVERIFY2(rows.count(d0 + day), qPrintable(QStringLiteral("day %1 missing").arg(day)));
        const double want = plainValue({{1, txA}, {2, txB}}, day);
        QVERIFY2(std::fabs(*rows[d0 + day].Price - want) < 1e-6,
                 qPrintable(QStringLiteral("day %1: %2, plainly %3").arg(day).arg(*rows[d0 + day].Price).arg(want)));
    }
    QCOMPARE(int(rows.size()), weekdays);
    QCOMPARE(one.storedDays, weekdays);
    QVERIFY2(!QFile::exists(pfValueFilePath(f.tempPath())), "the values file stays after a stored run");

    // Both portfolios together: each day is the sum over both.
    QVERIFY(setPfSelected(f.dm, pf1, true));
    QVERIFY(setPfSelected(f.dm, pf2, true));
    const int ml2 = f.entry(QStringLiteral("[Pf]Multiple0001"));
    NullProgress bar;
    const auto both = BuildDailyValues(f.dm, Mode::SelectedPortfolios, ml2, f.tempPath(), bar);
    QVERIFY(both);
    QCOMPARE(both->outcome, Outcome::Stored);
    rows = f.stored(ml2);
    for (int day = 2; day <= 60; ++day) {
        if (isWeekend(d0 + day))
            continue;
        const double want = plainValue({{1, txA}, {2, txB}, {3, txC}}, day);
        QVERIFY2(std::fabs(*rows[d0 + day].Price - want) < 1e-6,
                 qPrintable(QStringLiteral("day %1: %2, plainly %3").arg(day).arg(*rows[d0 + day].Price).arg(want)));
    }
}

void TestDailyValues::transactionCases_data()
{
    QTest::addColumn<TxList>("txs");
    QTest::addColumn<int>("day");  // the day checked, d0 + day
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("cashFlow");
    QTest::addColumn<int>("firstPrice");  // the issue's prices start on d0 + firstPrice
    // d0 + 5 is a Saturday, d0 + 4 the Friday before it.
    QTest::newRow("Saturday purchase counts on Friday")
        << TxList{buy(0, 10, 100), buy(5, 100, 1500)} << 4 << 110 * priceAt(1, 4) << 1500.0 << 0;
    QTest::newRow("Saturday purchase opening the portfolio")
        << TxList{buy(5, 100, 1500)} << 4 << 100 * priceAt(1, 4) << 1500.0 << 0;
    QTest::newRow("two purchases on one day") << TxList{buy(3, 100, 1000), buy(3, 50, 500)} << 3
                                             << 150 * priceAt(1, 3) << 1500.0 << 0;
    QTest::newRow("second purchase on a later day") << TxList{buy(3, 100, 1000), buy(7, 50, 500)} << 7
                                                   << 150 * priceAt(1, 7) << 500.0 << 0;
    QTest::newRow("cash income is money out")
        << TxList{buy(0, 100, 1000), sell(8, 0, 25, "Income")} << 8 << 100 * priceAt(1, 8) << -25.0 << 0;
    QTest::newRow("reinvested income is no cash flow")
        << TxList{buy(0, 100, 1000), buy(8, 2, 25, "Income")} << 8 << 102 * priceAt(1, 8) << 0.0 << 0;
    QTest::newRow("reinvested capital gain is no cash flow")
        << TxList{buy(0, 100, 1000), buy(8, 2, 25, "CapGain")} << 8 << 102 * priceAt(1, 8) << 0.0 << 0;
    QTest::newRow("sale is money out") << TxList{buy(0, 100, 1000), sell(8, 40, 500)} << 8
                                       << 60 * priceAt(1, 8) << -500.0 << 0;
    QTest::newRow("day between transactions") << TxList{buy(0, 100, 1000), sell(8, 40, 500)} << 7
                                              << 100 * priceAt(1, 7) << 0.0 << 0;
    QTest::newRow("transaction after the last price is passed over")
        << TxList{buy(0, 100, 1000), buy(70, 50, 500)} << 60 << 100 * priceAt(1, 60) << 0.0 << 0;
    // Shares bought before the first day with prices are valued from that day.
    QTest::newRow("holding bought before the prices start")
        << TxList{buy(0, 100, 1000)} << 10 << 100 * priceAt(1, 10) << 0.0 << 10;
}

void TestDailyValues::transactionCases()
{
    QFETCH(TxList, txs);
    QFETCH(int, day);
    QFETCH(double, value);
    QFETCH(double, cashFlow);
    QFETCH(int, firstPrice);
    Fixture f;
    const int ml = f.issue(1, firstPrice);
    const int pf = f.portfolio(QStringLiteral("PF"));
    f.hold(pf, ml, txs);
    NullProgress bar;
    const auto computed = computeDailyValues(f.dm, {pf}, QStringLiteral("[Pf]PF"), f.tempPath(), bar);
    QVERIFY(computed);
    QCOMPARE(computed->run.outcome, Outcome::Stored);
    const PfValueElement& e = computed->values.at(size_t(d0 + day - computed->run.first));
    QCOMPARE(e.Date, d0 + day);
    QVERIFY2(std::fabs(e.Value - value) < 1e-6, qPrintable(QStringLiteral("value %1, expected %2").arg(e.Value).arg(value)));
    QCOMPARE(e.CashFlow, cashFlow);

    // The values file shows the same day as "date  value  cash flow".
    QFile file(pfValueFilePath(f.tempPath()));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("[Pf]PF"));
    const QString line = fmtDate(d0 + day) + QStringLiteral("  ") + fmtMoney(value) + QStringLiteral("  ") + fmtMoney(cashFlow);
    QVERIFY2(lines.contains(line), qPrintable(line));
    for (const QString& l : lines.mid(1))
        QVERIFY2(!isWeekend(*parseDate(l.section(QStringLiteral("  "), 0, 0), formats().FmtDate, formatsLocale())),
                 qPrintable(l));
}

void TestDailyValues::adjustedValues_data()
{
    // Values and cash flows day by day; the adjusted values expected, or none
    // when the run is refused.
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<double>>("cashFlows");
    QTest::addColumn<QList<double>>("adjusted");
    QTest::newRow("deposit of 500 into 1000")
        << QList<double>{1000, 1000, 1000, 1500, 1500} << QList<double>{1000, 0, 0, 500, 0}
        << QList<double>{1500, 1500, 1500, 1500, 1500};
    QTest::newRow("growth before a deposit")
        << QList<double>{1000, 1100, 1600, 1700} << QList<double>{1000, 0, 500, 0}
        << QList<double>{1000 * 1600 / 1100.0, 1100 * 1600 / 1100.0, 1600, 1700};
    QTest::newRow("withdrawal of 500 from 1500")
        << QList<double>{1500, 1500, 1000} << QList<double>{0, 0, -500}
        << QList<double>{1000, 1000, 1000};
    QTest::newRow("cash flow of the first day is not adjusted")
        << QList<double>{1000, 1200} << QList<double>{1000, 0} << QList<double>{1000, 1200};
    QTest::newRow("trailing zero values are left out")
        << QList<double>{1000, 1000, 0, 0} << QList<double>{0, 0, 0, 0} << QList<double>{1000, 1000};
    QTest::newRow("money into a worthless portfolio is refused")
        << QList<double>{1000, 0, 800} << QList<double>{1000, -1000, 800.005} << QList<double>{};
    QTest::newRow("a negative value is refused")
        << QList<double>{1000, -5, 1000} << QList<double>{0, 0, 0} << QList<double>{};
    QTest::newRow("a tiny negative value is rounding")
        << QList<double>{1000, -0.0005, 1000} << QList<double>{0, 0, 0} << QList<double>{1000, -0.0005, 1000};
}

void TestDailyValues::adjustedValues()
{
    QFETCH(QList<double>, values);
    QFETCH(QList<double>, cashFlows);
    QFETCH(QList<double>, adjusted);
    TPfValueArray a;
    for (int i = 0; i < values.size(); ++i)
        a.push_back(PfValueElement{d0 + i, values[i], 0, cashFlows[i]});
    const int last = lastValuedIndex(a);
    const bool ok = computeAdjValues(a, last);
    QCOMPARE(ok, !adjusted.isEmpty());
    if (!ok)
        return;
    QCOMPARE(last + 1, adjusted.size());
    for (int i = 0; i < adjusted.size(); ++i)
        QVERIFY2(std::fabs(a[size_t(i)].AdjValue - adjusted[i]) < 1e-9,
                 qPrintable(QStringLiteral("day %1: %2, expected %3").arg(i).arg(a[size_t(i)].AdjValue).arg(adjusted[i])));
}

void TestDailyValues::depositAdjustsStoredHistory()
{
    // 100 shares at a constant 10 (worth 1000), then 50 more bought for 500 on
    // day 10: every day before keeps Price 1000 and gets AdjPrice 1500.
    Fixture f;
    const int ml = int(addML(f.dm, QStringLiteral("FLAT"), 1, 1));
    for (int i = 0; i <= 20; ++i)
        if (!isWeekend(d0 + i))
            QVERIFY(orv::testing::seedPriceRow(f.dm, PriceRec{ml, d0 + i, 10.0, 10.0}));
    const int pf = f.portfolio(QStringLiteral("DEP"));
    f.hold(pf, ml, {buy(0, 100, 1000), buy(10, 50, 500)});
    const int entry = f.entry();
    QCOMPARE(f.run({pf}, entry).outcome, Outcome::Stored);
    for (const auto& [day, r] : f.stored(entry)) {
        const bool before = day < d0 + 10;
        QCOMPARE(*r.Price, before ? 1000.0 : 1500.0);
        QCOMPARE(r.AdjPrice, 1500.0);
    }
}

void TestDailyValues::worthlessPortfolioIsRefused()
{
    // Everything sold on day 3, bought again on day 8 for exactly its value:
    // the portfolio was worth nothing before that money came in.
    Fixture f;
    const int ml = f.issue(1);
    const int pf = f.portfolio(QStringLiteral("AGAIN"));
    f.hold(pf, ml, {buy(0, 100, 1000), sell(3, 100, 1100), buy(8, 50, 50 * priceAt(1, 8) + 0.005)});
    const int entry = f.entry(QStringLiteral("[Pf]AGAIN"));
    QCOMPARE(f.run({pf}, entry).outcome, Outcome::Refused);
    QVERIFY(store::pricesOf(f.dm, entry).empty());
    QFile file(pfValueFilePath(f.tempPath()));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), "the values file is kept for the user");
    QCOMPARE(file.readLine().trimmed(), QByteArray("[Pf]AGAIN"));

    const Message m = negativeValuesQuestion(f.tempPath());
    QCOMPARE(m.type, MsgType::Error);
    QCOMPARE(m.buttons, Btn::YesNo);
    QVERIFY(m.beep);
    QCOMPARE(m.text, QStringLiteral("Some portfolio values are negative or zero - must be corrected before graph is "
                                    "displayed.\r\rSee file: ")
                         + f.tempPath() + QStringLiteral("PfValue.TXT  for help.\r\rView file now?"));
}

void TestDailyValues::negativeValueIsRefused()
{
    // More shares sold than held.
    Fixture f;
    const int ml = f.issue(1);
    const int pf = f.portfolio(QStringLiteral("SHORT"));
    f.hold(pf, ml, {buy(0, 100, 1000), sell(6, 150, 1600)});
    const int entry = f.entry();
    QCOMPARE(f.run({pf}, entry).outcome, Outcome::Refused);
    QVERIFY(store::pricesOf(f.dm, entry).empty());
    QVERIFY(QFile::exists(pfValueFilePath(f.tempPath())));
}

void TestDailyValues::cancelStoresNothing()
{
    Fixture f;
    const int a = f.issue(1), b = f.issue(2);
    const int pf = f.portfolio(QStringLiteral("STOP"));
    f.hold(pf, a, {buy(0, 100, 1000), buy(10, 10, 100)});
    f.hold(pf, b, {buy(1, 10, 100)});
    const int entry = f.entry();
    CancelAfter bar(2);
    QCOMPARE(f.run({pf}, entry, bar).outcome, Outcome::Cancelled);
    QVERIFY(store::pricesOf(f.dm, entry).empty());
}

void TestDailyValues::storeReplacesEarlierValues()
{
    // Records of the entry from an earlier run, one on a day the new run does
    // not cover: none of them may stay beside the new values.
    Fixture f;
    const int ml = f.issue(1);
    const int pf = f.portfolio(QStringLiteral("AGAIN"));
    f.hold(pf, ml, {buy(3, 100, 1000)});
    const int entry = f.entry();
    QVERIFY(orv::testing::seedPriceRow(f.dm, PriceRec{entry, d0, 1.0, 1.0}));
    QVERIFY(orv::testing::seedPriceRow(f.dm, PriceRec{entry, d0 + 3, 2.0, 2.0}));
    QCOMPARE(f.run({pf}, entry).outcome, Outcome::Stored);
    const auto rows = f.stored(entry);
    QVERIFY(!rows.count(d0));
    QCOMPARE(rows.begin()->first, d0 + 3);
    QCOMPARE(*rows.at(d0 + 3).Price, 100 * priceAt(1, 3));
    QCOMPARE(int(rows.size()), int(store::pricesOf(f.dm, entry).size()));
}

void TestDailyValues::nothingHeld()
{
    Fixture f;
    const int ml = f.issue(1, 0, 10);
    const int empty = f.portfolio(QStringLiteral("EMPTY"));
    const int late = f.portfolio(QStringLiteral("LATE"));
    // Bought after the issue's last price: no day has both.
    f.hold(late, ml, {buy(20, 10, 100)});
    const int entry = f.entry();
    QCOMPARE(f.run({empty}, entry).outcome, Outcome::NothingToBuild);
    QCOMPARE(f.run({late}, entry).outcome, Outcome::NothingToBuild);
    QCOMPARE(f.run({}, entry).outcome, Outcome::NothingToBuild);
    QVERIFY(store::pricesOf(f.dm, entry).empty());
    QVERIFY(!QFile::exists(pfValueFilePath(f.tempPath())));
}

void TestDailyValues::pseudoEntries()
{
    Fixture f;
    addML(f.dm, QStringLiteral("A"), 7, 3);
    addML(f.dm, QStringLiteral("B"), 12, 0);
    const auto added = findOrAddEntry(f.dm, currentPortfolioEntryName(QStringLiteral("IRA")));
    QVERIFY(added);
    QVERIFY(!added->existed);
    QCOMPARE(added->name, QStringLiteral("[Pf]IRA"));
    const auto e = store::masterListEntry(f.dm, added->mlID);
    QVERIFY(e);
    QCOMPARE(e->ShortName, QStringLiteral("[Pf]IRA"));
    QCOMPARE(e->Type, QStringLiteral("Mutual Fund"));
    QCOMPARE(e->RowNum, 13);
    QCOMPARE(e->ColNum, 0);
    QCOMPARE(e->MovAveDaily1, 200);
    QCOMPARE(e->MovAveDaily2, 100);
    QCOMPARE(e->MovAveWeekly1, 39);
    QCOMPARE(e->MovAveWeekly2, 20);
    QVERIFY(!e->Selected);
    QCOMPARE(store::countInRange(f.dm, store::TableId::AssetAllocValues, QStringLiteral("IndxMLIDAllocID"),
                                 {added->mlID}),
             10);

    // Asked again: the same entry, nothing added.
    const auto again = findOrAddEntry(f.dm, QStringLiteral("[Pf]IRA"));
    QVERIFY(again);
    QVERIFY(again->existed);
    QCOMPARE(again->mlID, added->mlID);
    QCOMPARE(int(store::masterList(f.dm).size()), 3);

    // The list file of a multiple-portfolio entry.
    QVERIFY(writePortfolioList(f.tempPath(), QStringLiteral("[Pf]Multiple0001"), {QStringLiteral("IRA"), QStringLiteral("JOINT")}));
    QFile list(f.tempPath() + QStringLiteral("[Pf]Multiple0001.TXT"));
    QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(list.readAll()), QStringLiteral("IRA\nJOINT\n"));
}

void TestDailyValues::nextMultipleName_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("next");
    QTest::newRow("none yet") << QStringList{} << QStringLiteral("[Pf]Multiple0001");
    QTest::newRow("0001 taken") << QStringList{QStringLiteral("[Pf]Multiple0001")} << QStringLiteral("[Pf]Multiple0002");
    QTest::newRow("a gap is filled") << QStringList{QStringLiteral("[Pf]Multiple0001"), QStringLiteral("[Pf]Multiple0003")}
                                     << QStringLiteral("[Pf]Multiple0002");
    QTest::newRow("other names do not count")
        << QStringList{QStringLiteral("[Pf]MULTIPLE0001"), QStringLiteral("Multiple0001"), QStringLiteral("[Pf]IRA")}
        << QStringLiteral("[Pf]Multiple0001");
}

void TestDailyValues::nextMultipleName()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, next);
    Fixture f;
    int row = 1;
    for (const QString& name : taken)
        addML(f.dm, name, row++, 0);
    const auto name = nextMultipleEntryName(f.dm);
    QVERIFY(name);
    QCOMPARE(name.value(), next);
}

QTEST_GUILESS_MAIN(TestDailyValues)
#include "tst_dailyvalues.moc"
