// orvane-cli import and export: the counts on standard output and every skipped
// line with its reason on standard error; a refusal (bad option, date, layout,
// unknown name, missing file, existing file without --force) changing nothing;
// export then import into empty tables giving the same prices, distributions,
// portfolios and transactions; a transaction file with a bad date ending
// non-zero with the line named and the lines before it kept.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include "CliRunner.h"

#include "core/base/Progress.h"
#include "core/portfolios/Ledger.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "../support/EntryRows.h"

using namespace orv;

namespace {

constexpr Day kMonday = 44998;  // 2023-03-13

QStringList tableRows(ORVDataModule& dm, store::TableId t, const QString& cols)
{
    QStringList out;
    // The same column list is both the SELECT list and the ORDER BY key. Rows therefore sort on
    // every listed column in turn, so two data folders filled in a different order still give
    // equal lists.
    Query q = dm.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(cols, ORVDataModule::qualified(t)));
    while (q.next()) {
        QStringList c;
        // A list with n commas has n + 1 columns. For "MLID, Date, Price, AdjPrice" (3 commas), i
        // runs 0..3 and each row becomes four values joined by '|'.
        for (int i = 0; i <= cols.count(','); ++i)
            c << q.value(i).toString();
        out << c.join('|');
    }
    return out;
}

}  // namespace

// Exercises orvane-cli import and export against data folders built by makeData inside a fresh
// temporary directory for each test function.
class TestCliExchange : public QObject {
    Q_OBJECT
private:
    // Created in init and deleted in cleanup, so each test starts with no data folders, no out.txt
    // and no DIR left by an earlier one.
    QTemporaryDir* tmp_ = nullptr;

    // Copies the template tables into a new folder and adds the "Fund" entry with ticker FND. When
    // filled is set, it also stores prices, one distribution, portfolio P and one buy. It reports
    // failure with qFatal, not QVERIFY, because QVERIFY returns from the function and so only
    // works in functions returning void.
    QString makeData(const QString& name, bool filled)
    {
        const QString data = tmp_->filePath(name);
        QDir().mkpath(data);
        const QDir templates(QStringLiteral(ORV_BIN_DIR "/DBTemplates"));
        for (const QString& f : templates.entryList({"*.FF2"})) {
            QFile::copy(templates.filePath(f), data + '/' + f);
            // QFile::copy keeps the source's permissions, so the copies are made owner-writable
            // before the data module opens them.
            QFile::setPermissions(data + '/' + f, QFile::ReadOwner | QFile::WriteOwner);
        }
        ORVDataModule dm;
        if (!dm.open(data))
            qFatal("open");
        MasterListRec e;
        e.ShortName = "Fund";
        e.Ticker = "FND";
        e.Type = "Mutual Fund";
        const int fund = int(*testing::insertEntryRow(dm, e));
        if (filled) {
            NullProgress p;
            std::vector<std::pair<Day, double>> ps;
            // There are six weeks of weekdays. In week 2 d steps by 2 (days 0, 2, 4), so 5*5 + 3 =
            // 28 prices, the count roundTrip expects back. Each price is distinct, e.g. w=1, d=3
            // gives 25 + 0.5 + 0.375 = 25.875.
            for (int w = 0; w < 6; ++w)
                for (int d = 0; d < 5; d += (w == 2 ? 2 : 1))
                    ps.emplace_back(kMonday + 7 * w + d, 25.0 + w * 0.5 + d * 0.125);
            if (!prices::StorePricesAndUpdate(dm, fund, ps, p))
                qFatal("prices");
            DistributionRec d;
            d.MLID = fund;
            // kMonday + 14 is day 0 of week 2, which the loop above prices, so the distribution
            // sits on a priced date.
            d.ExDate = d.RecDate = d.PayDate = kMonday + 14;
            d.Total = d.Income = 0.5;
            d.ReinvestPri = 26;
            if (!prices::StoreImportedDistributions(dm, fund, {d}, p))
                qFatal("dsb");
            PortfolioRec pf;
            pf.ShortName = "P";
            pf.LongName = "Portfolio P";
            const int pfID = int(*store::insertRow(dm, store::TableId::Portfolio, store::toFields(pf)));
            TransactionRec t;
            t.PfID = pfID;
            t.MLID = fund;
            // By the kMonday comment this buy is dated 03/14/2023, the text badTransactionDate
            // looks for in the exported file.
            t.Date = kMonday + 1;
            t.BuySell = "Buy";
            t.Shares = 10;
            t.Amount = 250.5;
            t.SharePrice = 25.05;
            if (!ledger::addTransaction(dm, t))
                qFatal("tx");
        }
        dm.close();
        return data;
    }

    // Each call names the data folder explicitly and keeps the CLI's user folder inside tmp_.
    CliRun cli(const QString& data, const QStringList& args)
    {
        return runCli(tmp_->filePath("user"), QStringList{"--data-path", data} + args);
    }

private Q_SLOTS:
    void init() { tmp_ = new QTemporaryDir; }
    void cleanup() { delete tmp_; }

    // Each row pairs arguments with a text that standard error must contain. OUT and DIR are
    // placeholders that refusals replaces with paths under tmp_.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("layout out of range") << QStringList{"import", "prices", "F", "--layout", "4"}
                                             << "--layout must be a number from 0 to 3.";
        QTest::newRow("unknown id") << QStringList{"import", "prices", "F", "--id", "isin"}
                                    << "--id must be ticker, icdi or cusip.";
        QTest::newRow("unknown date format") << QStringList{"import", "distributions", "F", "--date-format", "D/M/Y"}
                                             << "--date-format must be one of";
        QTest::newRow("missing file") << QStringList{"import", "prices", "/nonexistent/x.txt"}
                                      << "Invalid Filename:  '/nonexistent/x.txt'";
        QTest::newRow("not yyyy-mm-dd") << QStringList{"export", "prices", "OUT", "--all", "--from", "2023-3-13"}
                                        << "--from";
        // --all-dates together with --from is a conflicting choice, refused with the usage text.
        QTest::newRow("both from and all dates")
            << QStringList{"export", "prices", "OUT", "--all", "--from", "2023-03-13", "--all-dates"} << "usage:";
        QTest::newRow("unknown security") << QStringList{"export", "prices", "OUT", "--securities", "Nope", "--all-dates"}
                                          << "No Master List entry is named \"Nope\".";
        QTest::newRow("unknown portfolio") << QStringList{"export", "transactions", "DIR", "--portfolios", "Q"}
                                           << "No portfolio is named \"Q\".";
        QTest::newRow("no exchange files") << QStringList{"import", "transactions", "DIR"}
                                           << "No portfolio/transaction files located there.";
    }
    // Each refusal runs against a filled data folder. It must exit non-zero, name its reason and
    // leave out.txt uncreated, so a refused export writes no file.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        const QString data = makeData("data", true);
        QDir().mkpath(tmp_->filePath("DIR"));
        // The anchored pattern replaces only an argument that is exactly "OUT", not one containing
        // it.
        args.replaceInStrings(QRegularExpression("^OUT$"), tmp_->filePath("out.txt"));
        args.replaceInStrings(QRegularExpression("^DIR$"), tmp_->filePath("DIR"));
        const CliRun r = cli(data, args);
        QVERIFY2(r.rc != 0, qPrintable(r.out));
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY(!QFile::exists(tmp_->filePath("out.txt")));
    }

    // Exports everything from a filled folder and imports it into one holding only the Fund entry.
    // The tables are then compared by value, including MLID and PfID.
    void roundTrip()
    {
        const QString from = makeData("from", true), to = makeData("to", false);
        const QString prices = tmp_->filePath("p.txt"), dsb = tmp_->filePath("d.txt"), dir = tmp_->filePath("x");
        QDir().mkpath(dir);
        // The lower-case "fund" must still match the entry named "Fund". The import below has to
        // repeat the same date format and layout to read this file.
        CliRun r = cli(from, {"export", "prices", prices, "--securities", "fund", "--all-dates", "--date-format",
                              "YYYYMMDD", "--layout", "2"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        // The price file now exists, so a second export without --force must exit 1.
        r = cli(from, {"export", "prices", prices, "--all", "--all-dates"});
        QCOMPARE(r.rc, 1);  // exists: --force needed
        QVERIFY(cli(from, {"export", "distributions", dsb, "--all", "--all-dates"}).rc == 0);
        QVERIFY(cli(from, {"export", "transactions", dir, "--all"}).rc == 0);
        // The transaction export refuses to overwrite the files it wrote just before unless
        // --force is given.
        QVERIFY(cli(from, {"export", "transactions", dir, "--all"}).rc != 0);
        QVERIFY(cli(from, {"export", "transactions", dir, "--all", "--force"}).rc == 0);

        r = cli(to, {"import", "prices", prices, "--date-format", "YYYYMMDD", "--layout", "2"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        // 28 matches the price rows makeData stores.
        QCOMPARE(r.lines(), QStringList{"28 lines imported, 0 lines skipped"});
        r = cli(to, {"import", "distributions", dsb});
        QCOMPARE(r.lines(), QStringList{"1 lines imported, 0 lines skipped"});
        // The Portfolio comparison below includes LongName, so this import has to bring the
        // portfolio's details across as well.
        r = cli(to, {"import", "transactions", dir, "--portfolio-details"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(r.lines(), QStringList{"1 lines imported, 0 lines skipped"});

        ORVDataModule a, b;
        QVERIFY(a.open(from));
        QVERIFY(b.open(to));
        // The TransxSummary comparison checks that the import also rebuilt the holdings, not only
        // the transaction rows.
        for (const auto& [t, cols] : {std::pair{store::TableId::Prices, QString("MLID, Date, Price, AdjPrice")},
                                      std::pair{store::TableId::Distributions, QString("MLID, ExDate, Total, ReinvestPri")},
                                      std::pair{store::TableId::Portfolio, QString("ShortName, LongName")},
                                      std::pair{store::TableId::Transactions, QString("PfID, MLID, Date, Shares, Amount, SharePrice")},
                                      std::pair{store::TableId::TransxSummary, QString("PfID, MLID, Shares")}})
            QCOMPARE(tableRows(b, t, cols), tableRows(a, t, cols));
    }

    // The three lines are one valid price, one on a weekend date and one with an unknown ticker.
    // The import still exits 0, counts 1 imported and 2 skipped, and names each skipped line with
    // its reason on standard error.
    void skippedLinesOnStandardError()
    {
        const QString data = makeData("data", true);
        const QString file = tmp_->filePath("in.txt");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("FND,03-Apr-23,30\nFND,01-Apr-23,30\nXYZ,03-Apr-23,30\n");
        f.close();
        const CliRun r = cli(data, {"import", "prices", file});
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.lines(), QStringList{"1 lines imported, 2 lines skipped"});
        QVERIFY2(r.err.contains("line 2: the date falls on a Saturday or Sunday: FND,01-Apr-23,30"), qPrintable(r.err));
        QVERIFY(r.err.contains("line 3: no Master List entry has the Ticker Symbol \"XYZ\""));
    }

    // Exports P's single buy, then rewrites the file as good, bad and good copies of that line.
    // The import must stop at the bad line with exit code 1.
    void badTransactionDate()
    {
        const QString data = makeData("data", true);
        const QString dir = tmp_->filePath("x");
        QDir().mkpath(dir);
        QVERIFY(cli(data, {"export", "transactions", dir, "--portfolios", "p"}).rc == 0);
        QFile tx(dir + "/ORVTrans.TXT");
        QVERIFY(tx.open(QIODevice::ReadOnly));
        const QString good = QString::fromUtf8(tx.readAll()).trimmed();
        tx.close();
        QString bad = good;
        // Day 32 makes the date unreadable while the rest of the line stays valid.
        bad.replace("03/14/2023", "03/32/2023");
        QVERIFY(tx.open(QIODevice::WriteOnly | QIODevice::Truncate));
        tx.write((good + "\r\n" + bad + "\r\n" + good + "\r\n").toUtf8());
        tx.close();
        const CliRun r = cli(data, {"import", "transactions", dir});
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.err.contains("Line 2 of ORVTrans.TXT"), qPrintable(r.err));
        // The bad line is not counted as skipped: the import stops there, so the third line is
        // never entered.
        QCOMPARE(r.lines(), QStringList{"1 lines imported, 0 lines skipped"});
        ORVDataModule dm;
        QVERIFY(dm.open(data));
        // The holding is 10 from makeData's buy plus 10 from the first imported line. Had the
        // third line been entered, it would be 30.
        QCOMPARE(store::holding(dm, 1, 1)->Shares, 20.0);
    }
};

QTEST_GUILESS_MAIN(TestCliExchange)
#include "tst_exchangecli.moc"
