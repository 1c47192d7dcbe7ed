// Writing a downloaded answer into the tables. Guards against: a price stored for
// the wrong entry (ticker case, the CUSIP fallback), for a weekend or future day,
// or at 0.001 or less; a declared distribution missed; money market funds priced
// on a range that is not the last business day; holes left or adjusted prices
// stale after a run of history (against a full rebuild of the issue); a "V"
// distribution without its reinvestment price written anyway; a distribution
// outside the range or after the last price written; and, above all, a download
// that fails half-way or is stopped leaving part of its writes behind. The
// progress windows must be told exactly the records written, the last one last,
// while their record bar keeps counting records.
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/distributions/Distributions.h"
#include "core/download/WriteDownload.h"
#include "core/masterlist/MasterListService.h"
#include "core/prices/AdjPriceEngine.h"
#include "core/prices/PriceHistory.h"

#include <QtTest>

using namespace orv;
using namespace orv::download;
using namespace orvtest;

namespace {

// Turns a calendar date into a Day. The tests treat a Day as a count of calendar days, so kMon + 4
// is that week's Friday and kMon + 5 its Saturday.
Day day(int y, int m, int d) { return dayFromDate(QDate(y, m, d)); }
// Gives the two-digit-year date text that each capture record carries in its second field.
QString yymmdd(Day d) { return dateFromDay(d).toString(QStringLiteral("yyMMdd")); }

// Mondays of a past month, so that no day is after today.
const Day kMon = day(2026, 11, 2);

// Inserts a Master List row and returns its MLID. Callers pass {} for the type when they only need
// a later argument such as the row, and that falls back to "Mutual Fund". An insert failure ends
// the whole test binary through qFatal rather than failing one test.
int addEntry(ORVDataModule& dm, const QString& name, const QString& ticker, const QString& cusip = {},
             const QString& type = QStringLiteral("Mutual Fund"), int row = 1)
{
    MasterListRec r = mlEntry(name, row, 0, type.isEmpty() ? QStringLiteral("Mutual Fund") : type);
    r.Ticker = ticker;
    r.CUSIP = cusip;
    const auto id = testing::insertEntryRow(dm, r);
    if (!id)
        qFatal("insert failed: %s", qPrintable(id.message().text));
    return int(id.value());
}

// Stores a price series through the same call that keeps adjusted prices up to date. A
// NullProgress takes the progress it reports.
void storePrices(ORVDataModule& dm, int id, const std::vector<std::pair<Day, double>>& p)
{
    NullProgress bar;
    if (!prices::StorePricesAndUpdate(dm, id, p, bar).ok())
        qFatal("cannot store prices");
}

// A stored distribution with a reinvestment price of 10.
void storeDistribution(ORVDataModule& dm, int id, Day exDate, double total, double income)
{
    DistributionRec d = dsb::newDistribution(id, exDate);
    d.Total = total;
    d.Income = income;
    // A reinvestment price of 10 equals the prices the fixtures store, so adjusted prices stay
    // simple to check.
    d.ReinvestPri = 10;
    NullProgress bar;
    if (!prices::SaveDistribution(dm, d, std::nullopt, bar).ok())
        qFatal("cannot store a distribution");
}

// Builds one capture record with the symbol, the yyMMdd date, three empty fields, the price in the
// sixth field and the flag in the eighth. A "V" flag is what makes currentPrices report the line
// in its declared list.
QByteArray priceLine(const QString& sym, Day d, double price, const char* flag = "0")
{
    return QStringLiteral("%1,%2,,,,%3,,%4,\r\n").arg(sym, yymmdd(d), QString::number(price), QLatin1String(flag)).toLatin1();
}

// Wraps the records in the leading "C" line and the trailing "&&&" that a whole answer carries,
// then parses them.
std::vector<CaptureRecord> capture(const QByteArray& body) { return ParseCapture("C\r\n" + body + "&&&"); }

// Maps each stored day to its price. A row whose price is empty stays in the map as nullopt, so
// holes still count as days.
std::map<Day, std::optional<double>> priceMap(ORVDataModule& dm, int id)
{
    std::map<Day, std::optional<double>> m;
    for (const PriceRec& r : store::pricesOf(dm, id))
        m[r.Date] = r.Price;
    return m;
}

// The issue as stored equals the issue rebuilt from its own prices and
// distributions: no hole, adjusted prices right.
void verifyConsistent(ORVDataModule& dm, int id)
{
    // Copies the stored rows as they are, adjusted prices included, so they can be compared
    // against a rebuilt copy.
    prices::History h;
    for (const PriceRec& r : store::pricesOf(dm, id))
        h.push_back({r.Date, r.Price, r.AdjPrice});
    std::vector<prices::Dsb> dsbs;
    for (const DistributionRec& d : store::distributionsOf(dm, id))
        dsbs.push_back({d.ExDate, d.Total, d.ReinvestPri});
    prices::History rebuilt = h;
    // Rebuilds the copy from the issue's own distributions. A day the rebuild adds or drops shows
    // up as a size mismatch, and a stale adjusted price fails the 1e-9 check that names its day.
    prices::RebuildHistory(rebuilt, dsbs, false);
    QCOMPARE(h.size(), rebuilt.size());
    for (size_t i = 0; i < h.size(); ++i) {
        QCOMPARE(h[i].date, rebuilt[i].date);
        QVERIFY2(std::abs(h[i].adjPrice - rebuilt[i].adjPrice) < 1e-9, qPrintable(QString::number(h[i].date)));
    }
}

// Snapshots every table as text, one '|'-joined line per row in rowid order, with as many cells as
// the table definition has fields. Comparing two snapshots proves that a failed or stopped write
// left nothing behind.
QStringList dumpAll(ORVDataModule& dm)
{
    QStringList out;
    for (int t = 0; t < store::kTableCount; ++t) {
        Query q = dm.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(ORVDataModule::qualified(store::TableId(t))));
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < int(store::tableDef(store::TableId(t)).fields.size()); ++c)
                cells << q.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Counts the record bar's ranges and steps, and asks to stop once `stopAt`
// records were stepped (-1: never).
class RecordBar final : public Progress {
public:
    // stopAt -1 never cancels. Any other value cancels once that many records were stepped, so the
    // writer sees the stop right after that record.
    explicit RecordBar(int stopAt = -1) : stopAt_(stopAt) {}
    // Every range set is kept, so a test can demand that exactly one range was set.
    void setRange(int maximum) override { ranges << maximum; }
    void setStatus(const QString&) override {}
    void step(int by) override { steps += by; }
    bool cancelled() const override { return stopAt_ >= 0 && steps >= stopAt_; }
    QList<int> ranges;
    int steps = 0;

private:
    int stopAt_;
};

// A distribution with all its amounts, as one comparable text.
QString dsbRow(const QString& name, const DistributionRec& d)
{
    // Puts every amount in the text, so a replaced distribution and its successor never compare
    // equal even on the same ex-date.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(name)
        .arg(d.ExDate)
        .arg(d.Total)
        .arg(d.Income)
        .arg(d.CapGain)
        .arg(d.ReinvestPri)
        .arg(d.SplitFactor);
}

// Two issues with a week of prices, a money market fund, and an answer of the
// given type touching both issues (current: Friday; history: the week after;
// distributions: one "F" each, one of them replacing a stored one).
struct TwoIssues {
    OpenStore s;
    int abc = 0, xyz = 0, mm = 0;
    // kMon + 4 is the Friday. The stored week covers Monday to Thursday, so a Friday price is
    // always a new day.
    Day fri = kMon + 4;
    TwoIssues()
    {
        abc = addEntry(s.dm, QStringLiteral("Abc & Co"), QStringLiteral("ABC"));
        xyz = addEntry(s.dm, QStringLiteral("Xyz"), QStringLiteral("XYZ"), {}, {}, 2);
        // The money market fund has no ticker, so no record can name it. It gets a price only from
        // the writer's own rule.
        mm = addEntry(s.dm, QStringLiteral("Cash"), QString(), {}, QStringLiteral("Money Market Fund"), 3);
        std::vector<std::pair<Day, double>> p;
        for (Day d = kMon; d < kMon + 4; ++d)
            p.emplace_back(d, 10);
        storePrices(s.dm, abc, p);
        storePrices(s.dm, xyz, p);
        // This stored XYZ distribution shares its ex-date with the XYZ record of body(3), so a
        // distributions write replaces it.
        storeDistribution(s.dm, xyz, kMon + 1, 9, 0);
    }
    // Type 3 gives two "F" distributions. Type 0 gives two Friday prices. Any other type gives
    // history: ABC on each weekday of the next week, priced 11 + d % 3, followed by XYZ on that
    // Tuesday and Wednesday. That makes 5 + 2 = 7 records.
    QByteArray body(int type) const
    {
        if (type == 3)
            return ("ABC," + yymmdd(kMon) + ",10.5,,0.25,,,F,\r\nXYZ," + yymmdd(kMon + 1) + ",9.75,,0.40,,,F,\r\n")
                .toLatin1();
        if (type == 0)
            return priceLine(QStringLiteral("ABC"), fri, 12.5) + priceLine(QStringLiteral("XYZ"), fri, 7.25);
        QByteArray b;
        for (Day d = kMon + 7; d < kMon + 12; ++d)
            b += priceLine(QStringLiteral("ABC"), d, 11 + (d % 3));
        return b + priceLine(QStringLiteral("XYZ"), kMon + 8, 8) + priceLine(QStringLiteral("XYZ"), kMon + 9, 8.5);
    }
    // The writers return different result types. The lambda reduces each one to success or its
    // message.
    Result<bool> write(int type, Progress& bar, const WriteShow& show = {})
    {
        const auto records = capture(body(type));
        auto done = [](const auto& r) -> Result<bool> {
            if (!r)
                return r.message();
            return true;
        };
        if (type == 0)
            return done(WriteCurrentPrices(s.dm, records, fri, fri, fri, bar, show));
        if (type == 1)
            return done(WriteHistoricalPrices(s.dm, records, kMon + 7, kMon + 11, kMon + 11, bar, show));
        return done(WriteDistributions(s.dm, records, kMon, fri, bar, show));
    }
    // Every price as "<name>|<day>|<price>", or every distribution with all its amounts.
    QStringList rows(int type)
    {
        QStringList out;
        for (const MasterListRec& e : store::masterList(s.dm)) {
            if (type == 3) {
                for (const DistributionRec& d : store::distributionsOf(s.dm, e.MLID))
                    out << dsbRow(e.ShortName, d);
                continue;
            }
            for (const PriceRec& r : store::pricesOf(s.dm, e.MLID))
                if (r.Price)
                    out << QStringLiteral("%1|%2|%3").arg(e.ShortName).arg(r.Date).arg(*r.Price);
        }
        return out;
    }
};

// Removes one occurrence per row of before, so a duplicate row still counts once per copy.
QStringList minus(QStringList after, const QStringList& before)
{
    for (const QString& r : before)
        after.removeOne(r);
    return after;
}

}  // namespace

class TestWriteDownload : public QObject {
    Q_OBJECT

private slots:
    // Fixes US English formats, so the fmtDate and number texts that the tests compare do not
    // depend on the machine's locale.
    void initTestCase() { setSharedFormats(buildSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates)), QLocale(QLocale::English, QLocale::UnitedStates)); }

    void currentPrices()
    {
        OpenStore s;
        const int abc = addEntry(s.dm, QStringLiteral("Abc & Co"), QStringLiteral("ABC"));
        const int cus = addEntry(s.dm, QStringLiteral("By Cusip"), QStringLiteral("QQQ"), QStringLiteral("123456789"), {}, 2);
        const int mm = addEntry(s.dm, QStringLiteral("Cash"), QString(), {}, QStringLiteral("Money Market Fund"), 3);
        const Day fri = kMon + 4, sat = kMon + 5;
        // Of these lines only three are valid. "abc" matches ABC despite the case, and the CUSIP
        // line matches By Cusip through its CUSIP. The unknown, weekend, 0.001, future and
        // unreadable lines must all be dropped.
        const QByteArray body = priceLine(QStringLiteral("abc"), fri, 12.5, "V")      // ticker in other case
                                + priceLine(QStringLiteral("123456789"), fri, 7.25)   // CUSIP
                                + priceLine(QStringLiteral("NOPE"), fri, 3)           // unknown
                                + priceLine(QStringLiteral("ABC"), sat, 13)           // weekend
                                + priceLine(QStringLiteral("QQQ"), fri - 1, 0.001)    // too small
                                + priceLine(QStringLiteral("QQQ"), today() + 3, 9)    // future
                                + "ABC,29x105,,,,4,,0,\r\nABC,261102,,,,4x,,0,\r\n";  // unreadable
        NullProgress bar;
        QStringList shown;
        WriteShow show;
        // Collects names in the order written. Cash comes last, after the two records.
        show.price = [&](const QString& n, Day, double) { shown << n; };
        const auto res = WriteCurrentPrices(s.dm, capture(body), fri, fri, fri, bar, show);
        QVERIFY(res.ok());
        // Only the "V"-flagged line is declared. It is reported as the entry name, then "=>", then
        // the symbol as received.
        QCOMPARE(res->declared, QStringList{QStringLiteral("Abc & Co => abc")});
        QCOMPARE(shown, (QStringList{QStringLiteral("Abc & Co"), QStringLiteral("By Cusip"), QStringLiteral("Cash")}));
        QCOMPARE(priceMap(s.dm, abc), (std::map<Day, std::optional<double>>{{fri, 12.5}}));
        QCOMPARE(priceMap(s.dm, cus), (std::map<Day, std::optional<double>>{{fri, 7.25}}));
        // Cash gets 1.0 on Friday even though no record names it.
        QCOMPARE(priceMap(s.dm, mm), (std::map<Day, std::optional<double>>{{fri, 1.0}}));
    }

    void moneyMarketOnlyOnLastBusinessDay_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("priced");
        // The third day argument stays Friday in every row. Only begin and end vary.
        const Day fri = kMon + 4;
        QTest::newRow("both the last business day") << fri << fri << true;
        QTest::newRow("begin earlier") << fri - 1 << fri << false;
        QTest::newRow("end earlier") << fri << fri - 1 << false;
    }
    void moneyMarketOnlyOnLastBusinessDay()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(bool, priced);
        OpenStore s;
        const int mm = addEntry(s.dm, QStringLiteral("Cash"), QString(), {}, QStringLiteral("Money Market Fund"));
        NullProgress bar;
        // An empty answer still prices the money market fund when begin and end are both the last
        // business day.
        QVERIFY(WriteHistoricalPrices(s.dm, {}, begin, end, kMon + 4, bar).ok());
        QCOMPARE(priceMap(s.dm, mm).size(), size_t(priced ? 1 : 0));
    }

    // Runs of history into an issue with known prices: the stored issue ends as a
    // full rebuild would leave it, holes included.
    void historyRuns_data()
    {
        QTest::addColumn<std::vector<Day>>("known");
        QTest::addColumn<std::vector<Day>>("downloaded");
        QTest::addColumn<int>("exDate");  // a distribution of the issue, or -1
        // The three Mondays of three straight weeks.
        const Day w1 = kMon, w2 = kMon + 7, w3 = kMon + 14;
        QTest::newRow("after the last price") << std::vector<Day>{w1, w1 + 1, w1 + 2} << std::vector<Day>{w2 + 2, w2 + 3, w2 + 4} << -1;
        QTest::newRow("before the first price") << std::vector<Day>{w3, w3 + 1} << std::vector<Day>{w1, w1 + 1} << -1;
        QTest::newRow("inside the range") << std::vector<Day>{w1, w3} << std::vector<Day>{w2, w2 + 2} << -1;
        QTest::newRow("no prices before") << std::vector<Day>{} << std::vector<Day>{w1, w1 + 4, w2 + 1} << -1;
        QTest::newRow("distribution after the first downloaded day")
            << std::vector<Day>{w1, w1 + 1, w2} << std::vector<Day>{w1 + 2, w1 + 3, w2 + 3} << int(w2);
        // The downloaded Fridays lie a week apart, so the writer must fill the four weekdays
        // between each pair.
        QTest::newRow("weekly Fridays") << std::vector<Day>{w1} << std::vector<Day>{w1 + 4, w2 + 4, w3 + 4} << int(w1);
    }
    void historyRuns()
    {
        QFETCH(std::vector<Day>, known);
        QFETCH(std::vector<Day>, downloaded);
        QFETCH(int, exDate);
        OpenStore s;
        const int id = addEntry(s.dm, QStringLiteral("Hist"), QStringLiteral("HST"));
        const int other = addEntry(s.dm, QStringLiteral("Other"), QStringLiteral("OTH"), {}, {}, 2);
        std::vector<std::pair<Day, double>> p;
        // Prices vary by day (10 + d % 5), so a wrong adjusted price cannot hide behind equal
        // values.
        for (Day d : known)
            p.emplace_back(d, 10.0 + (d % 5));
        if (!p.empty())
            storePrices(s.dm, id, p);
        if (exDate >= 0) {
            DistributionRec d = dsb::newDistribution(id, exDate);
            d.Total = 0.5;
            d.ReinvestPri = 10;
            NullProgress bar;
            QVERIFY(prices::SaveDistribution(s.dm, d, std::nullopt, bar).ok());
        }
        QByteArray body;
        // Two runs of the same issue with another issue between them.
        for (size_t i = 0; i < downloaded.size(); ++i) {
            body += priceLine(QStringLiteral("HST"), downloaded[i], 20.0 + double(i));
            if (i == 0)
                body += priceLine(QStringLiteral("OTH"), downloaded[i], 5);
        }
        NullProgress bar;
        // The range runs from kMon to kMon + 30 and covers every downloaded day. The latest one,
        // w3 + 4, is kMon + 18.
        const auto n = WriteHistoricalPrices(s.dm, capture(body), kMon, kMon + 30, kMon + 30, bar);
        QVERIFY(n.ok());
        // The count is the HST records plus the single OTH record, for example 3 + 1 = 4. No money
        // market fund exists here.
        QCOMPARE(*n, int(downloaded.size()) + 1);
        const auto m = priceMap(s.dm, id);
        for (size_t i = 0; i < downloaded.size(); ++i)
            QCOMPARE(m.at(downloaded[i]), std::optional<double>(20.0 + double(i)));
        // Every weekday from the first to the last record is there.
        for (Day d = m.begin()->first; d <= m.rbegin()->first; ++d)
            QVERIFY2(isWeekend(d) || m.count(d), qPrintable(QString::number(d)));
        verifyConsistent(s.dm, id);
        verifyConsistent(s.dm, other);
    }

    void distributions()
    {
        OpenStore s;
        const int abc = addEntry(s.dm, QStringLiteral("Abc"), QStringLiteral("ABC"));
        const int fff = addEntry(s.dm, QStringLiteral("Eff"), QStringLiteral("FFF"), {}, {}, 2);
        std::vector<std::pair<Day, double>> p;
        // The last stored price is on kMon + 11, a Thursday. An ex-date of kMon + 14 therefore
        // falls after it.
        for (Day d = kMon; d < kMon + 12; ++d)
            if (!isWeekend(d))
                p.emplace_back(d, 10);
        storePrices(s.dm, abc, p);
        storePrices(s.dm, fff, p);
        // An earlier distribution of FFF on the same ex-date is replaced.
        storeDistribution(s.dm, fff, kMon + 2, 9, 9);
        NullProgress bar;

        const QString mon = yymmdd(kMon), tue = yymmdd(kMon + 1), wed = yymmdd(kMon + 2);
        // The ABC Monday "V" takes its reinvestment price, 11.5, from the price line that follows
        // it. The Tuesday "V" has no price that day and must not be written. In the "F" layout the
        // third field becomes ReinvestPri and the fifth becomes Total.
        const QByteArray body = ("ABC," + mon + ",0.25,,,,,V,\r\n").toLatin1()   // with its price below
                                + priceLine(QStringLiteral("ABC"), kMon, 11.5)
                                + ("ABC," + tue + ",0.30,,,,,V,\r\n").toLatin1()  // no price that day
                                + ("FFF," + wed + ",9.75,,0.40,,,F,\r\n").toLatin1()
                                + ("FFF," + yymmdd(kMon + 14) + ",9.75,,0.40,,,F,\r\n").toLatin1()  // after the last price
                                + ("FFF," + yymmdd(kMon - 7) + ",9.75,,0.40,,,F,\r\n").toLatin1()   // before the range
                                + ("XXX," + wed + ",9.75,,0.40,,,F,\r\n").toLatin1();               // unknown
        // The range starts at kMon - 3, so the kMon - 7 record falls before it.
        const auto res = WriteDistributions(s.dm, capture(body), kMon - 3, kMon + 20, bar);
        QVERIFY(res.ok());
        QVERIFY(!res->noneAvailable);
        // Each downloaded line is the entry name, spaces, the formatted ex-date, spaces and the
        // amount to five decimals. Only the two written distributions appear.
        QCOMPARE(res->downloaded, (QStringList{QStringLiteral("Abc   ") + fmtDate(kMon) + QStringLiteral("   0.25000"),
                                               QStringLiteral("Eff   ") + fmtDate(kMon + 2) + QStringLiteral("   0.40000")}));
        const auto a = store::distributionsOf(s.dm, abc);
        QCOMPARE(int(a.size()), 1);
        QCOMPARE(a[0].ExDate, kMon);
        QCOMPARE(a[0].ReinvestPri, 11.5);
        // A downloaded distribution gets its ex-date as both record date and pay date.
        QCOMPARE(a[0].RecDate, kMon);
        QCOMPARE(a[0].PayDate, kMon);
        const auto f = store::distributionsOf(s.dm, fff);
        QCOMPARE(int(f.size()), 1);
        QCOMPARE(f[0].Total, 0.40);
        QCOMPARE(f[0].ReinvestPri, 9.75);
        // Income is 0, not the replaced row's 9. Replacing writes every amount anew rather than
        // merging.
        QCOMPARE(f[0].Income, 0.0);
        verifyConsistent(s.dm, abc);
        verifyConsistent(s.dm, fff);
    }

    void noDistributionRecords()
    {
        OpenStore s;
        NullProgress bar;
        // An answer holding only a price line succeeds with noneAvailable set instead of failing.
        const auto res = WriteDistributions(s.dm, capture(priceLine(QStringLiteral("ABC"), kMon, 1)), kMon, kMon, bar);
        QVERIFY(res.ok());
        QVERIFY(res->noneAvailable);
        QCOMPARE(noDistributionsMessage().text, QStringLiteral("No Distributions Available for Date Range."));
    }

    // A write that fails on the second issue leaves the first one's prices out too.
    void failureChangesNoTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("current") << 0;
        QTest::newRow("history") << 1;
        QTest::newRow("distributions") << 3;
    }
    void failureChangesNoTable()
    {
        QFETCH(int, type);
        OpenStore s;
        const int abc = addEntry(s.dm, QStringLiteral("Abc"), QStringLiteral("ABC"));
        const int bad = addEntry(s.dm, QStringLiteral("Bad"), QStringLiteral("BAD"), {}, {}, 2);
        storePrices(s.dm, abc, {{kMon, 10}, {kMon + 1, 10}});
        storePrices(s.dm, bad, {{kMon, 10}, {kMon + 1, 10}});
        // A temporary trigger aborts any insert for BAD into the table the write fills. ABC's rows
        // are written first, so the rollback must also undo them.
        QVERIFY(s.dm.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.MLID = %2 "
                                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                              .arg(ORVDataModule::qualified(type == 3 ? store::TableId::Distributions
                                                                      : store::TableId::Prices))
                              .arg(bad))
                    .ok());
        const QStringList before = dumpAll(s.dm);
        const Day d = kMon + 2;
        // Both issues get a new day, kMon + 2, after their two stored prices.
        QByteArray body = priceLine(QStringLiteral("ABC"), d, 11) + priceLine(QStringLiteral("BAD"), d, 12);
        if (type == 3)
            body = ("ABC," + yymmdd(kMon) + ",10,,0.5,,,F,\r\nBAD," + yymmdd(kMon) + ",10,,0.5,,,F,\r\n").toLatin1();
        NullProgress bar;
        bool ok = true;
        if (type == 0)
            ok = WriteCurrentPrices(s.dm, capture(body), d, d, d, bar).ok();
        else if (type == 1)
            ok = WriteHistoricalPrices(s.dm, capture(body), kMon, d, d, bar).ok();
        else
            ok = WriteDistributions(s.dm, capture(body), kMon, d, bar).ok();
        QVERIFY(!ok);
        QCOMPARE(dumpAll(s.dm), before);
    }

    // What the progress windows are told is what was written, in the order
    // written; the record bar's one range is the number of records and it is
    // stepped once per record, however many engine steps an issue takes.
    void shownIsWritten_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("written");  // with the money market fund's 1.0
        // Current writes 3 rows from 2 records, the third being the money market fund's 1.0.
        // History writes 7 from 7, because begin differs from end. Distributions write 2 from 2.
        QTest::newRow("current") << 0 << 2 << 3;
        QTest::newRow("history") << 1 << 7 << 7;
        QTest::newRow("distributions") << 3 << 2 << 2;
    }
    void shownIsWritten()
    {
        QFETCH(int, type);
        QFETCH(int, records);
        QFETCH(int, written);
        TwoIssues f;
        const QStringList before = f.rows(type);
        QStringList shown;
        RecordBar engine;
        WriteShow show;
        // Price and distribution callbacks produce the same texts as rows(), so shown can be
        // compared with the rows actually added.
        show.price = [&](const QString& n, Day d, double p) { shown << QStringLiteral("%1|%2|%3").arg(n).arg(d).arg(p); };
        show.distribution = [&](const QString& n, const DistributionRec& d) { shown << dsbRow(n, d); };
        // The engine gets its own bar, kept apart from the record bar, so engine steps cannot
        // inflate the record count.
        show.engine = &engine;
        RecordBar bar;
        QVERIFY(f.write(type, bar, show).ok());
        const QStringList after = f.rows(type);
        const QStringList added = minus(after, before);
        // The stored XYZ distribution on kMon + 1 is replaced, so exactly one old row disappears.
        if (type == 3)  // the replaced distribution is gone, its successor shown
            QCOMPARE(minus(before, after).size(), 1);
        QCOMPARE(int(added.size()), written);
        QCOMPARE(shown.size(), written);
        // Set comparison, because rows() lists rows by entry and not in write order.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(added.begin(), added.end()));
        QCOMPARE(bar.ranges, QList<int>{records});
        QCOMPARE(bar.steps, records);
        // The current-price case makes no demand on the engine bar.
        if (type != 0)  // filling holes and adjusting went to the engine's own bar
            QVERIFY(engine.steps > 0);
    }

    // A stop request, seen after any record, leaves every table as it was.
    void stopChangesNoTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("stopAt");
        QTest::newRow("current, after the first") << 0 << 1;
        QTest::newRow("current, after the last") << 0 << 2;
        // stopAt 2 falls inside ABC's run of five history records, so the stop comes before the
        // run is finished.
        QTest::newRow("history, inside the first run") << 1 << 2;
        QTest::newRow("history, after the last") << 1 << 7;
        QTest::newRow("distributions, after the first") << 3 << 1;
        QTest::newRow("distributions, after the last") << 3 << 2;
    }
    void stopChangesNoTable()
    {
        QFETCH(int, type);
        QFETCH(int, stopAt);
        TwoIssues f;
        const QStringList before = dumpAll(f.s.dm);
        RecordBar bar(stopAt);
        const auto r = f.write(type, bar);
        QVERIFY(!r.ok());
        QCOMPARE(r.message().text, writeStoppedMessage().text);
        // Equal steps show that the writer checks for a stop after each record and reads nothing
        // more.
        QCOMPARE(bar.steps, stopAt);  // no record read after the stop
        QCOMPARE(dumpAll(f.s.dm), before);
        // The same answer written without a stop changes the tables.
        RecordBar again;
        QVERIFY(f.write(type, again).ok());
        QVERIFY(dumpAll(f.s.dm) != before);
    }

    // An issue's adjusted prices are rebuilt once for its run of distributions,
    // not once for each, and end as a full rebuild would leave them.
    void distributionsAdjustOncePerIssue()
    {
        TwoIssues f;
        QByteArray body;
        // Three ABC distributions on Monday, Tuesday and Wednesday, with totals 0.20, 0.21 and
        // 0.22, form one run for one issue.
        for (int i = 0; i < 3; ++i)
            body += ("ABC," + yymmdd(kMon + i) + ",10.5,,0.2" + QString::number(i) + ",,,F,\r\n").toLatin1();
        // XYZ's ex-date kMon + 2 differs from the stored kMon + 1, so the stored distribution
        // stays and XYZ ends with two.
        body += ("XYZ," + yymmdd(kMon + 2) + ",9.75,,0.40,,,F,\r\n").toLatin1();
        RecordBar bar, engine;
        WriteShow show;
        show.engine = &engine;
        const auto res = WriteDistributions(f.s.dm, capture(body), kMon, f.fri, bar, show);
        QVERIFY(res.ok());
        QCOMPARE(res->downloaded.size(), 4);
        // Two ranges on the engine bar mean one rebuild per issue (ABC, then XYZ) rather than one
        // per distribution.
        QCOMPARE(engine.ranges.size(), 2);
        QCOMPARE(int(store::distributionsOf(f.s.dm, f.abc).size()), 3);
        QCOMPARE(int(store::distributionsOf(f.s.dm, f.xyz).size()), 2);  // the stored one kept
        verifyConsistent(f.s.dm, f.abc);
        verifyConsistent(f.s.dm, f.xyz);
    }

    void panelTexts()
    {
        const PricePanels p = pricePanels(QStringLiteral("Abc & Co"), kMon, 12.5);
        QCOMPARE(p.name, QStringLiteral("Abc & Co"));
        QCOMPARE(p.date, fmtDate(kMon));
        // Prices show three decimals. Distribution amounts show five decimals and the reinvestment
        // price three, each followed by two spaces. Zero amounts still print as 0.00000.
        QCOMPARE(p.price, QStringLiteral("12.500"));
        DistributionRec d = dsb::newDistribution(1, kMon);
        d.Total = 0.25;
        d.ReinvestPri = 10.5;
        const DsbPanels q = dsbPanels(QStringLiteral("Abc"), d);
        QCOMPARE(q.exDate, fmtDate(kMon));
        QCOMPARE(q.total, QStringLiteral("0.25000  "));
        QCOMPARE(q.income, QStringLiteral("0.00000  "));
        QCOMPARE(q.reinvestPri, QStringLiteral("10.500  "));
        QCOMPARE(q.splitFactor, QStringLiteral("0.00000  "));
    }

    void selectDeclared()
    {
        OpenStore s;
        const int a = addEntry(s.dm, QStringLiteral("Abc"), QStringLiteral("ABC"));
        const int b = addEntry(s.dm, QStringLiteral("Bcd"), QStringLiteral("BCD"), {}, {}, 2);
        const int c = addEntry(s.dm, QStringLiteral("Cde"), QStringLiteral("CDE"), {}, {}, 3);
        // Cde is selected beforehand. After SelectDeclared only ABC remains among the selected
        // tickers, so the earlier selection does not survive.
        QVERIFY(masterlist::setSelected(s.dm, c, true).ok());
        // "Bcd => bcd" selects nothing, because the declared ticker must match BCD exactly, case
        // included.
        const auto names = SelectDeclared(s.dm, {QStringLiteral("Abc => ABC"), QStringLiteral("Bcd => bcd")});
        QVERIFY(names.ok());
        QCOMPARE(*names, QStringList{QStringLiteral("Abc")});  // the ticker must match exactly
        const Selection sel = SelectedWithTicker(s.dm);
        QCOMPARE(sel.tickers, QStringList{QStringLiteral("ABC")});
        Q_UNUSED(a);
        Q_UNUSED(b);
    }

    void getDataChecks_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("issues");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("fine") << 10 << 10 << true << "U" << "P" << QString() << int(GetDataField::None);
        // This row also lacks issues and user settings, yet the date message wins. The date check
        // therefore comes first.
        QTest::newRow("end before begin") << 10 << 9 << false << "" << "" << "End date is earlier than Begin date!"
                                          << int(GetDataField::BeginDate);
        QTest::newRow("no issues") << 9 << 10 << false << "U" << "P" << "No Issues Selected!" << int(GetDataField::SelectFunds);
        // A user name of only spaces counts as not entered.
        QTest::newRow("blank user") << 9 << 10 << true << "   " << "P" << "Modem settings not entered."
                                    << int(GetDataField::ServicesSetup);
        QTest::newRow("no password") << 9 << 10 << true << "U" << "" << "Modem settings not entered."
                                     << int(GetDataField::ServicesSetup);
    }
    void getDataChecks()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(bool, issues);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, focus);
        const GetDataCheck c = CheckGetData(begin, end, issues, user, password);
        // Success is expected exactly when the row has no message. Every failure is a Custom
        // message with its own field to focus.
        QCOMPARE(c.ok(), message.isEmpty());
        if (!c.ok()) {
            QCOMPARE(c.status.message().text, message);
            QCOMPARE(c.status.message().type, MsgType::Custom);
        }
        QCOMPARE(int(c.focus), focus);
    }

    void weekendDatesFixed_data()
    {
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        // A weekend begin moves forward to the next Monday (kMon + 7) and a weekend end moves back
        // to Friday (kMon + 4). A weekday stays as it is.
        QTest::newRow("Saturday") << int(kMon + 5) << int(kMon + 7) << int(kMon + 4);
        QTest::newRow("Sunday") << int(kMon + 6) << int(kMon + 7) << int(kMon + 4);
        QTest::newRow("Wednesday") << int(kMon + 2) << int(kMon + 2) << int(kMon + 2);
    }
    void weekendDatesFixed()
    {
        QFETCH(int, in);
        QFETCH(int, begin);
        QFETCH(int, end);
        QCOMPARE(beginDateFixed(in), begin);
        QCOMPARE(endDateFixed(in), end);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestWriteDownload)
#include "tst_writedownload.moc"
