// Importing and exporting through the tables: matching, skipped lines with their
// reasons, the stored prices and their upkeep (the same end state as storing the
// prices one by one), distributions, transactions with the holdings summary, a
// stop part-way, and the round trip into an empty data folder.
#include "../portfolios/HoldingsCheck.h"
#include "../store/StoreFixture.h"
#include "core/base/Progress.h"
#include "core/exchange/PriceFiles.h"
#include "core/exchange/TransactionFiles.h"
#include "core/portfolios/Ledger.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/prices/PriceHistory.h"

#include <QtTest>

using namespace orv;
using namespace orv::exchange;
using namespace orvtest;

namespace {

// Builds a Day from year, month and day.
Day ymd(int y, int m, int d) { return dayFromDate(QDate(y, m, d)); }
// US English fixes the month names and number texts written to and read from the files.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);

// Stops after a number of steps, like the Stop button of the display window.
class StopAfter final : public Progress {
public:
    // Counts down by each step and asks to stop once the count reaches zero or below.
    explicit StopAfter(int steps) : left_(steps) {}
    void setRange(int) override {}
    void setStatus(const QString&) override {}
    void step(int by) override { left_ -= by; }
    bool cancelled() const override { return left_ <= 0; }

private:
    int left_;
};

// Three entries: a fund, a second fund and a linear-type entry.
void addEntries(ORVDataModule& dm)
{
    // Rows are inserted in the order A, B, Line, and the tests address them as MLIDs 1, 2 and 3.
    // Only Fund A has an ICDI number and a CUSIP.
    MasterListRec a = mlEntry("Fund A", 1, 1);
    a.Ticker = "AAA";
    a.ICDINumber = "00123";
    a.CUSIP = "111111AA";
    MasterListRec b = mlEntry("Fund B", 2, 1);
    b.Ticker = "BBB";
    MasterListRec l = mlEntry("Line", 3, 1, "Linear type");
    l.Ticker = "LIN";
    for (const auto& r : {a, b, l})
        QVERIFY(orv::testing::insertEntryRow(dm, r));
}

// Orders by the same column list it selects and prints NULL as "NULL", so an empty value and a
// zero or empty text never compare equal. The column count is one more than the commas in cols.
QStringList rows(ORVDataModule& dm, store::TableId t, const QString& cols)
{
    QStringList out;
    Query q = dm.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(cols, ORVDataModule::qualified(t)));
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < cols.count(',') + 1; ++i)
            c << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        out << c.join('|');
    }
    return out;
}

QStringList priceRows(ORVDataModule& dm) { return rows(dm, store::TableId::Prices, "MLID, Date, Price, AdjPrice"); }

// Builds a line in the default ID, Date, Price layout with a DD-Mmm-YY date.
QString line(const QString& id, Day d, double p)
{
    return id + ',' + writeFileDate(d, FileDateFormat::DD_Mmm_YY, kUS) + ',' + writeFileNumber(p);
}

}  // namespace

class TestExchangeImport : public QObject {
    Q_OBJECT
private slots:
    void matchingAndSkippedLines()
    {
        OpenStore s;
        addEntries(s.dm);
        const Day mon = ymd(2024, 1, 8);
        const QStringList lines{
            line("aaa", mon, 10),                  // 1: lower case matches
            "",                                     // 2: blank, not counted
            line("ZZZ", mon, 10),                  // 3: unknown
            "BBB,08-Jan-24,0.0005",                 // 4: too small
            "LIN,08-Jan-24,0.0005",                 // 5: linear type takes it
            "BBB,13-Jan-24,10",                     // 6: Saturday
            "BBB,09-Jan-24,10,5",                   // 7: a third comma
            "BBB,05-Jan-49,10",                     // 8: after today
        };
        NullProgress bar;
        const auto r = importPrices(s.dm, lines, {}, bar);
        QVERIFY(r);
        QCOMPARE(r->imported, 2);
        QCOMPARE(int(r->skipped.size()), 5);
        QList<int> numbers;
        for (const SkippedLine& l : r->skipped) {
            numbers << l.lineNo;
            QCOMPARE(l.line, lines[l.lineNo - 1]);
            QVERIFY(!l.reason.isEmpty());
        }
        QCOMPARE(numbers, (QList<int>{3, 4, 6, 7, 8}));
        QCOMPARE(importCountsText(*r), QStringLiteral("2 lines imported, 5 lines skipped"));
        QCOMPARE(store::pricesOf(s.dm, 1).size(), size_t(1));
        QCOMPARE(store::pricesOf(s.dm, 3).front().Price.value_or(-1), 0.0005);

        ImportOptions byIcdi;
        byIcdi.id = IdField::ICDI;
        // "123" finds Fund A through its ICDI number "00123", despite the leading zeros.
        const auto r2 = importPrices(s.dm, {line("123", mon + 1, 11)}, byIcdi, bar);
        QVERIFY(r2 && r2->imported == 1);
        QCOMPARE(store::pricesOf(s.dm, 1).back().Price.value_or(0), 11.0);
    }

    // Whatever the existing history and distributions, the import ends in the
    // state that storing the same prices one by one leaves.
    void sameAsOneByOne_data()
    {
        QTest::addColumn<QList<int>>("existing");  // weekday offsets from the base Monday, priced 20 + offset
        QTest::addColumn<QList<int>>("imported");
        QTest::addColumn<int>("exDate");           // offset of a distribution, -1 for none
        QTest::newRow("inside the range, holes after it")
            << QList<int>{0, 14} << QList<int>{7} << -1;
        QTest::newRow("before the first price") << QList<int>{14, 21} << QList<int>{0, 2} << -1;
        QTest::newRow("overlapping the start") << QList<int>{7, 21} << QList<int>{0, 9} << -1;
        QTest::newRow("after the last price") << QList<int>{0, 3} << QList<int>{10, 14} << -1;
        QTest::newRow("no prices before") << QList<int>{} << QList<int>{3, 0, 10} << -1;
        QTest::newRow("distribution after the new days") << QList<int>{0, 21} << QList<int>{7} << 14;
        QTest::newRow("distribution before the new days") << QList<int>{0, 7} << QList<int>{14} << 3;
        QTest::newRow("same day twice, the later wins") << QList<int>{0, 7} << QList<int>{3, 3} << -1;
    }
    void sameAsOneByOne()
    {
        QFETCH(QList<int>, existing);
        QFETCH(QList<int>, imported);
        QFETCH(int, exDate);
        const Day base = ymd(2023, 1, 2);
        // Builds the same starting history, and the distribution if any, in both stores, so only
        // the way the new prices arrive differs.
        auto prepare = [&](ORVDataModule& dm) {
            addEntries(dm);
            NullProgress bar;
            std::vector<std::pair<Day, double>> old;
            for (int o : existing)
                old.push_back({base + o, 20.0 + o});
            QVERIFY(prices::StorePricesAndUpdate(dm, 1, old, bar));
            if (exDate >= 0) {
                DistributionRec d;
                d.MLID = 1;
                d.ExDate = d.RecDate = d.PayDate = base + exDate;
                d.Total = 1;
                d.Income = 1;
                d.ReinvestPri = 20;
                QVERIFY(prices::StoreImportedDistributions(dm, 1, {d}, bar));
            }
        };
        OpenStore one, file;
        prepare(one.dm);
        prepare(file.dm);
        NullProgress bar;
        QStringList lines;
        // The i-th imported price is 30 + i. With offsets {3, 3} the same day gets 30, then 31,
        // and both stores must keep 31.
        for (qsizetype i = 0; i < imported.size(); ++i) {
            const double p = 30.0 + i;
            QVERIFY(prices::StorePricesAndUpdate(one.dm, 1, {{base + imported[i], p}}, bar));
            lines << line("AAA", base + imported[i], p);
        }
        const auto r = importPrices(file.dm, lines, {}, bar);
        QVERIFY(r);
        QCOMPARE(r->imported, int(imported.size()));
        // Compares every price and adjusted price of every entry between import and one-by-one
        // storing.
        QCOMPARE(priceRows(file.dm), priceRows(one.dm));
    }

    void stopKeepsWhatWasRead()
    {
        OpenStore s;
        addEntries(s.dm);
        QStringList lines;
        const Day base = ymd(2023, 1, 2);
        // Two lines per day, BBB for even i and AAA for odd i, over about 1000 days with weekends
        // left out.
        for (int i = 0; i < 2000; ++i)
            if (!isWeekend(base + i / 2))
                lines << line(i % 2 ? "AAA" : "BBB", base + i / 2, 10 + i % 7);
        StopAfter bar(600);
        const auto r = importPrices(s.dm, lines, {}, bar);
        QVERIFY(r);
        QVERIFY(r->stopped);
        // The stop at 600 steps leaves only part of the lines imported.
        QVERIFY(r->imported > 0 && r->imported < lines.size());
        // Both securities finished: one record for every weekday of their range.
        for (int ml : {1, 2}) {
            const auto p = store::pricesOf(s.dm, ml);
            QVERIFY(!p.empty());
            int weekdays = 0;
            for (Day d = p.front().Date; d <= p.back().Date; ++d)
                weekdays += isWeekend(d) ? 0 : 1;
            // No weekday is missing between each security's first and last stored price, so
            // whatever was read is stored with its upkeep finished.
            QCOMPARE(int(p.size()), weekdays);
        }
    }

    void distributions()
    {
        OpenStore s;
        addEntries(s.dm);
        NullProgress bar;
        const Day base = ymd(2024, 1, 1);
        // Fund A's last price is base + 30, so a distribution at base + 38 falls after it.
        QVERIFY(prices::StorePricesAndUpdate(s.dm, 1, {{base, 20}, {base + 30, 22}}, bar));
        QVERIFY(prices::StorePricesAndUpdate(s.dm, 3, {{base, 20}}, bar));
        auto d = [&](int off) { return writeFileDate(base + off, FileDateFormat::DD_Mmm_YY, kUS); };
        // The -2 in the income column marks a split with factor 2, and its last field, 25, is
        // stored as its Total. The second base + 2 line replaces the first, so Total ends as 1.5.
        // BBB has no prices and the linear-type line is refused.
        const QStringList lines{
            "AAA," + d(9) + ",0,-2,0,25",        // split of 2
            "AAA," + d(2) + ",1,0.6,0.4,21",     // cash
            "AAA," + d(2) + ",1.5,1,0.5,21",     // same day again: replaces
            "AAA," + d(38) + ",1,1,0,21",        // after the last price
            "BBB," + d(2) + ",1,1,0,21",         // no prices
            "LIN," + d(0) + ",1,1,0,21",         // linear type
        };
        const auto r = importDistributions(s.dm, lines, {}, bar);
        QVERIFY(r);
        QCOMPARE(r->imported, 3);
        QCOMPARE(int(r->skipped.size()), 3);
        // Three lines were imported, but the replaced day counts once, leaving two distributions.
        QCOMPARE(int(r->distributions.size()), 2);
        const auto stored = store::distributionsOf(s.dm, 1);
        QCOMPARE(int(stored.size()), 2);
        QCOMPARE(stored[0].ExDate, base + 2);
        QCOMPARE(stored[0].Total, 1.5);
        QCOMPARE(stored[1].SplitFactor, 2.0);
        QCOMPARE(stored[1].Total, 25.0);
        // Adjusted prices rebuilt: equal to a full rebuild of the same rows.
        const QStringList after = priceRows(s.dm);
        // Rebuilding the issue from scratch must not change any row, so the import left adjusted
        // prices current.
        QVERIFY(prices::RebuildIssue(s.dm, 1, bar));
        QCOMPARE(priceRows(s.dm), after);
    }

    void transactionsStopAtBadDate()
    {
        OpenStore s;
        addEntries(s.dm);
        NullProgress bar;
        QVERIFY(prices::StorePricesAndUpdate(s.dm, 1, {{ymd(2024, 1, 2), 20}}, bar));
        QVERIFY(prices::StorePricesAndUpdate(s.dm, 2, {{ymd(2024, 1, 2), 20}}, bar));
        PortfolioRec pf;
        pf.ShortName = "IRA";
        QVERIFY(savePortfolio(s.dm, pf));
        QTemporaryDir dir;
        // Formats a real transaction, then swaps in the given date text, so a line can carry a day
        // that does not exist.
        auto tx = [&](const QString& p, const QString& ml, const QString& date, double shares) {
            TransactionRec r;
            r.BuySell = "Buy";
            r.Shares = shares;
            r.Amount = shares * 20;
            r.SharePrice = 20;
            r.Date = ymd(2024, 1, 2);
            QString l = transactionLine(p, ml, r, kUS);
            return l.replace(QStringLiteral("01/02/2024"), date);
        };
        auto write = [&](const QString& name, const QStringList& ls) {
            QFile f(fileInFolder(dir.path(), name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write((ls.join("\r\n") + "\r\n").toUtf8());
        };
        // NEWPF is created from the portfolio file even though its only transaction lies after the
        // stop.
        write(portfolioFileName(), {portfolioLine(pf), "NEWPF"});
        write(transactionFileName(), {
                                         tx("ira", "fund a", "01/02/2024", 10),  // 1: lower case names match
                                         tx("IRA", "Fund A", "01/03/2024", 5),   // 2
                                         tx("NOPF", "Fund A", "01/03/2024", 5),  // 3: unknown portfolio
                                         tx("IRA", "Line", "01/03/2024", 5),     // 4: linear type refused
                                         tx("IRA", "Fund B", "01/04/2024", 7),   // 5
                                         tx("IRA", "Fund B", "02/30/2024", 1),   // 6: stops here
                                         tx("NEWPF", "Fund B", "01/04/2024", 1), // 7: never reached
                                     });
        const auto r = importTransactions(s.dm, dir.path(), false, bar);
        QVERIFY(r);
        QVERIFY(r->stop);
        QVERIFY2(r->stop->text.contains("Line 6"), qPrintable(r->stop->text));
        QCOMPARE(r->imported, 3);
        QCOMPARE(int(r->skipped.size()), 2);
        QVERIFY(portfolioByShortName(s.dm, "NEWPF"));
        verifySummary(s.dm);
        const int ira = portfolioByShortName(s.dm, "IRA")->PfID;
        QCOMPARE(store::holding(s.dm, ira, 1)->Shares, 15.0);
        QCOMPARE(store::holding(s.dm, ira, 2)->Shares, 7.0);
    }

    // Export, then import into an empty data folder holding the same Master List:
    // prices, adjusted prices, distributions, portfolios and transactions as before.
    void roundTrip_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<FileDateFormat>("format");
        QTest::addColumn<int>("id");
        QTest::newRow("ID, Date, Price / DD-Mmm-YY / ticker") << 0 << FileDateFormat::DD_Mmm_YY << int(IdField::Ticker);
        QTest::newRow("Date, Price, ID / YYYYMMDD / ICDI") << 3 << FileDateFormat::YYYYMMDD << int(IdField::ICDI);
        QTest::newRow("ID, Price, Date / MM/DD/YYYY / CUSIP") << 1 << FileDateFormat::MMsDDsYYYY << int(IdField::CUSIP);
    }
    void roundTrip()
    {
        QFETCH(int, layout);
        QFETCH(FileDateFormat, format);
        QFETCH(int, id);
        NullProgress bar;
        OpenStore from, to;
        addEntries(from.dm);
        addEntries(to.dm);
        // Give every entry every identifier so that each id field finds them.
        for (ORVDataModule* dm : {&from.dm, &to.dm})
            QVERIFY(dm->exec(QStringLiteral("UPDATE %1 SET ICDINumber = substr('0000' || MLID, -5), "
                                            "CUSIP = 'C' || MLID")
                                 .arg(ORVDataModule::qualified(store::TableId::MasterList))));
        const Day base = ymd(2023, 1, 2);
        for (int ml : {1, 2}) {
            std::vector<std::pair<Day, double>> ps;
            // When i % 5 is 3 the index jumps by 4, as in 3 to 7 and 8 to 12, which leaves runs of
            // days without a price. Prices step by 0.125, so they need at most three decimals in
            // the file.
            for (int i = 0; i < 120; i += (i % 5 == 3 ? 4 : 1))  // leaves holes
                if (!isWeekend(base + i))
                    ps.push_back({base + i, 10 + ml + (i % 13) * 0.125});
            QVERIFY(prices::StorePricesAndUpdate(from.dm, ml, ps, bar));
        }
        DistributionRec cash;
        cash.MLID = 1;
        // Record and pay dates equal the ex-date, so the exported file loses nothing that the
        // compared columns hold.
        cash.ExDate = cash.RecDate = cash.PayDate = base + 30;
        cash.Total = 0.75;
        cash.Income = 0.5;
        cash.CapGain = 0.25;
        cash.ReinvestPri = 12.5;
        DistributionRec split = cash;
        split.ExDate = split.RecDate = split.PayDate = base + 60;
        split.Income = split.CapGain = 0;
        split.SplitFactor = 2;
        split.Total = 12.5;
        QVERIFY(prices::StoreImportedDistributions(from.dm, 1, {cash, split}, bar));
        PortfolioRec pf;
        pf.ShortName = "IRA";
        pf.LongName = "Retirement";
        pf.TaxID = "99-1";
        const auto pfID = savePortfolio(from.dm, pf);
        QVERIFY(pfID);
        // Six transactions alternate between the two funds a week apart. One sale, one commission,
        // one type and one comment make sure each of these fields survives the trip.
        for (int i = 0; i < 6; ++i) {
            TransactionRec t;
            t.PfID = *pfID;
            t.MLID = 1 + i % 2;
            t.Date = base + 2 + 7 * i;
            t.BuySell = i == 4 ? "Sell" : "Buy";
            t.Shares = 1.25 + i;
            t.Amount = 100.5 + i;
            t.SharePrice = 12.125;
            t.Commission = i == 2 ? 1.5 : 0;
            t.Type = i == 3 ? "Income" : "";
            t.Comment = i == 1 ? "note" : "";
            QVERIFY(ledger::addTransaction(from.dm, t));
        }

        QTemporaryDir dir;
        const auto entries = store::masterList(from.dm);
        ExportOptions eo;
        eo.layout = layout;
        eo.date = format;
        eo.id = IdField(id);
        eo.locale = kUS;
        const QString pricesFile = dir.filePath("prices.txt"), dsbFile = dir.filePath("dsb.txt");
        QVERIFY(exportData(from.dm, pricesFile, entries, eo, bar));
        // The distributions file uses the same options with the distributions switch on.
        eo.distributions = true;
        QVERIFY(exportData(from.dm, dsbFile, entries, eo, bar));
        QVERIFY(exportTransactions(from.dm, dir.path(), store::portfolios(from.dm), entries, kUS, bar));

        ImportOptions io;
        io.layout = layout;
        io.date = format;
        io.id = IdField(id);
        io.locale = kUS;
        const auto p = importPrices(to.dm, *readTextLines(pricesFile), io, bar);
        QVERIFY(p && p->skipped.empty());
        const auto d = importDistributions(to.dm, *readTextLines(dsbFile), io, bar);
        QVERIFY(d && d->skipped.empty());
        QCOMPARE(d->imported, 2);
        const auto t = importTransactions(to.dm, dir.path(), true, bar);
        QVERIFY(t && t->skipped.empty() && !t->stop);

        // Every compared table must match row for row, down to the holdings summary rebuilt from
        // the imported transactions.
        QCOMPARE(priceRows(to.dm), priceRows(from.dm));
        const QString dsbCols = "MLID, ExDate, RecDate, PayDate, Total, Income, CapGain, ReinvestPri, SplitFactor";
        QCOMPARE(rows(to.dm, store::TableId::Distributions, dsbCols), rows(from.dm, store::TableId::Distributions, dsbCols));
        const QString pfCols = "PfID, ShortName, LongName, TaxID";
        QCOMPARE(rows(to.dm, store::TableId::Portfolio, pfCols), rows(from.dm, store::TableId::Portfolio, pfCols));
        const QString txCols = "PfID, MLID, Date, BuySell, Shares, Amount, SharePrice, Commission, Fee1, Fee2, Type, Comment";
        QCOMPARE(rows(to.dm, store::TableId::Transactions, txCols), rows(from.dm, store::TableId::Transactions, txCols));
        const QString sumCols = "PfID, MLID, Shares";
        QCOMPARE(rows(to.dm, store::TableId::TransxSummary, sumCols), rows(from.dm, store::TableId::TransxSummary, sumCols));
    }

    void exportFromDate()
    {
        OpenStore s;
        addEntries(s.dm);
        NullProgress bar;
        QVERIFY(prices::StorePricesAndUpdate(s.dm, 1, {{ymd(2024, 1, 2), 10}, {ymd(2024, 1, 9), 11}}, bar));
        QVERIFY(prices::StorePricesAndUpdate(s.dm, 2, {{ymd(2024, 2, 2), 12}}, bar));
        QTemporaryDir dir;
        ExportOptions eo;
        // Only Fund B has a price on or after this day, so exactly one line is written, with its
        // price to three decimals.
        eo.from = ymd(2024, 1, 20);  // after the first security's last price
        eo.locale = kUS;
        const auto n = exportData(s.dm, dir.filePath("p.txt"), store::masterList(s.dm), eo, bar);
        QVERIFY(n);
        QCOMPARE(*n, 1);
        QCOMPARE(*readTextLines(dir.filePath("p.txt")), QStringList{"BBB,02-Feb-24,12.000"});
        // A folder that cannot hold the file is refused with the write message.
        const auto bad = exportData(s.dm, dir.filePath("missing/p.txt"), store::masterList(s.dm), eo, bar);
        QVERIFY(!bad);
        QVERIFY(bad.message().text.startsWith("Can't write any more data"));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestExchangeImport)
#include "tst_exchangeimport.moc"
