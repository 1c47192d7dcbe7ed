// Guards orvane-cli report costbasis: rows other than the window's, a security
// not found by a name typed in another case or with blanks, a spreadsheet or
// text file that differs from what the window writes, a user's file replaced
// without --force, and refusals (two outputs, unknown names, a holding without
// transactions) that write a file or exit 0.
#include "../support/EntryRows.h"
#include "../support/SeedRows.h"
#include "core/base/Format.h"
#include "core/portfolios/Ledger.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/CostBasis.h"
#include "core/reports/TextRender.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QDir>
#include <QTemporaryDir>

#include "CliRunner.h"
#include "EmptyUserFolder.h"
#include <QtTest>

using namespace orv;

namespace {

// A temporary user folder prepared as empty, plus helpers to run the CLI on it, seed a portfolio
// with transactions, and compute the cost basis in-process for comparison with what the CLI prints
// or writes.
class CostBasisFolder {
public:
    QTemporaryDir tmp;
    CostBasisFolder() { prepareEmptyUserFolder(tmp.path()); }

    // No --user-path is passed here; only ORV_USER_PATH in the child's environment picks the
    // folder, so the arguments stay exactly those of the test row.
    CliRun run(const QStringList& args) const { return runProgram(cliProgram(), args, tmp.path()); }
    QString dataPath() const { return QDir(tmp.path()).filePath(QStringLiteral("DataTables")); }
    QString file(const QString& name) const { return QDir(tmp.path()).filePath(name); }

    // "Growth Fund" in IRA: two buys (one with a commission), a sale with a fee
    // and a cash dividend, priced the week of 4 March 2024; "Idle Fund" never
    // bought; and a portfolio EMPTY.
    bool seed()
    {
        // The portfolios are made through the CLI itself. Any non-zero exit stops seeding with
        // false.
        if (run({"portfolio", "add", "IRA", "--long", "John & Mary IRA"}).rc != 0 ||
            run({"portfolio", "add", "EMPTY"}).rc != 0)
            return false;
        // The data module opens only after those CLI runs have exited, and it is closed at the end
        // before the tests run the CLI again.
        ORVDataModule dm;
        if (!dm.open(dataPath()).ok())
            return false;
        const auto pf = portfolioByShortName(dm, QStringLiteral("IRA"));
        if (!pf)
            return false;
        // RowNum counts from 1 in list order (Growth Fund 1, Idle Fund 2). growth keeps the id of
        // the first entry, so transactions go only to Growth Fund.
        int row = 1;
        int growth = 0;
        for (const QString& name : {QStringLiteral("Growth Fund"), QStringLiteral("Idle Fund")}) {
            MasterListRec e;
            e.ShortName = name;
            e.LongName = name == QLatin1String("Growth Fund") ? QStringLiteral("Growth & Value Fund") : QString();
            e.Type = QStringLiteral("Mutual Fund");
            e.RowNum = row++;
            const auto id = orv::testing::insertEntryRow(dm, e);
            if (!id)
                return false;
            if (!growth)
                growth = int(*id);
            // Five prices, 4 to 8 March 2024, rising from 11.5 to 15.5 with AdjPrice equal to
            // Price. The last price times the 150 shares held (100 + 100 − 50) gives 15.5 × 150 =
            // 2,325.00, the status line checked below.
            for (int d = 0; d < 5; ++d) {
                PriceRec p;
                p.MLID = int(*id);
                p.Date = dayFromDate(QDate(2024, 3, 4)) + d;
                p.Price = 11.5 + d;
                p.AdjPrice = *p.Price;
                if (!orv::testing::seedPriceRow(dm, p).ok())
                    return false;
            }
        }
        struct Tx {
            const char* side;
            const char* type;
            double shares, amount, commission, fee1;
        };
        // On one each from 4 March: a plain buy, a buy with commission, a sale with a fee, and an
        // Income row with no shares.
        const Tx txs[] = {{"Buy", "", 100, 1000, 0, 0},
                          {"Buy", "", 100, 1200, 9.95, 0},
                          {"Sell", "", 50, 700, 0, 4.5},
                          {"Sell", "Income", 0, 31.25, 0, 0}};
        int day = 0;
        for (const Tx& x : txs) {
            TransactionRec t;
            t.PfID = pf->PfID;
            t.MLID = growth;
            t.Date = dayFromDate(QDate(2024, 3, 4)) + day++;
            t.BuySell = QString::fromLatin1(x.side);
            t.Type = QString::fromLatin1(x.type);
            t.Shares = x.shares;
            t.Amount = x.amount;
            t.Commission = x.commission;
            t.Fee1 = x.fee1;
            // The share price is set only when shares were traded, which keeps the Income row from
            // dividing by zero. The second buy gives 1200 / 100 = 12.
            if (x.shares > 0)
                t.SharePrice = x.amount / x.shares;
            if (!ledger::addTransaction(dm, t).ok())
                return false;
        }
        dm.close();
        return true;
    }

    // What the window computes for the same data.
    CostBasis expected() const
    {
        ORVDataModule dm;
        if (!dm.open(dataPath()).ok())
            qFatal("data not open");
        const auto pf = portfolioByShortName(dm, QStringLiteral("IRA"));
        const auto ml = store::masterListByShortName(dm, QStringLiteral("Growth Fund"));
        auto c = computeCostBasis(dm, *pf, ml->MLID);
        if (!c)
            qFatal("cost basis not computed");
        CostBasis out = c.value();
        dm.close();
        return out;
    }
};

// A file that cannot be opened reads as the marker "<missing>", so it never compares equal to an
// empty expected file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

class TestCostBasisCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test, so the cells and status line computed in the test process are
    // formatted.
    void initTestCase() { initSharedFormats(); }

    // The security by its exact name, or typed in another case with blanks
    // around it: the rows of the window either way.
    void listingHasTheWindowsRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("exact") << "Growth Fund";
        // The CLI must trim the blanks and ignore case to find the same entry.
        QTest::newRow("case and blanks") << "  growth FUND ";
    }
    void listingHasTheWindowsRows()
    {
        QFETCH(QString, name);
        CostBasisFolder f;
        QVERIFY(f.seed());
        const CliRun r = f.run({"report", "costbasis", "IRA", name, "--tsv"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        const CostBasis c = f.expected();
        // One row per seeded transaction.
        QCOMPARE(c.rows.size(), size_t(4));
        // The heading, then each row's cells, each joined by tabs: the exact --tsv output line for
        // line.
        QStringList want{CostBasis::headings().join('\t')};
        for (int i = 0; i < int(c.rows.size()); ++i)
            want << c.cells(i).join('\t');
        QCOMPARE(r.lines(), want);
        // The figures themselves: fee-adjusted amounts and the sale's profit.
        QCOMPARE(r.lines()[2].split('\t')[1], QString("Buy with Fee"));
        // lines()[0] is the heading, so [2] is the second buy: 1,200 plus the 9.95 commission.
        QCOMPARE(r.lines()[2].split('\t')[2], QString("$1,209.95"));
        // Sale 700 − 4.50 fee = 695.50. Average cost (1,000 + 1,209.95) / 200 = 11.04975, and 50 ×
        // 11.04975 = 552.4875. 695.50 − 552.4875 = 143.0125, shown as $143.01.
        QCOMPARE(r.lines()[3].split('\t')[9], QString("$143.01"));  // 695.50 - 50 x 11.04975
        QCOMPARE(r.lines()[4].split('\t')[1], QString("Receive Income"));

        // Padded: the status line closes the listing.
        const CliRun padded = f.run({"report", "costbasis", "IRA", name});
        QVERIFY2(padded.rc == 0, qPrintable(padded.err));
        // Without --tsv the listing is padded and must end with the same status line the
        // in-process cost basis gives.
        QCOMPARE(padded.lines().last(), c.statusLine());
        QCOMPARE(c.statusLine(), QString("March 8, 2024 current value:  $2,325.00"));
    }

    void filesAreWhatTheWindowWrites()
    {
        CostBasisFolder f;
        QVERIFY(f.seed());
        const CostBasis c = f.expected();
        // --csv writes to the path exactly as given, and the bytes must equal the export text.
        const CliRun csv = f.run({"report", "costbasis", "IRA", "Growth Fund", "--csv", f.file("cb.prn")});
        QVERIFY2(csv.rc == 0, qPrintable(csv.err));
        QCOMPARE(QString::fromUtf8(readAll(f.file("cb.prn"))), c.exportText());

        // Given "cb", the text output lands in cb.TXT. The reference file is rendered in-process
        // from the same layout and page setup.
        const CliRun t = f.run({"report", "costbasis", "IRA", "Growth Fund", "--text", f.file("cb")});
        QVERIFY2(t.rc == 0, qPrintable(t.err));
        CostBasisLayout layout(c);
        QVERIFY(report::writeReportTextFile(layout, CostBasisLayout::pageSetup(), f.file("want.txt")).ok());
        QCOMPARE(readAll(f.file("cb.TXT")), readAll(f.file("want.txt")));
        // The long name of the security appears in the text report, not only the short one.
        QVERIFY(readAll(f.file("want.txt")).contains("Growth & Value Fund"));

        const CliRun p = f.run({"report", "costbasis", "IRA", "Growth Fund", "--pdf", f.file("cb.pdf")});
        QVERIFY2(p.rc == 0, qPrintable(p.err));
        // Only the PDF header is checked, since the content is not compared byte for byte.
        QVERIFY(readAll(f.file("cb.pdf")).startsWith("%PDF"));
    }

    void existingFileNeedsForce_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << "--csv" << "old.prn";
        QTest::newRow("text") << "--text" << "old.txt";
    }
    void existingFileNeedsForce()
    {
        QFETCH(QString, option);
        QFETCH(QString, name);
        CostBasisFolder f;
        QVERIFY(f.seed());
        QFile old(f.file(name));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        old.close();
        const QStringList args{"report", "costbasis", "IRA", "Growth Fund", option, f.file(name)};
        // The old file must survive the refused run byte for byte; only the same arguments plus
        // --force may replace it.
        const CliRun refused = f.run(args);
        QVERIFY(refused.rc != 0);
        QVERIFY2(refused.err.contains("already exists; give --force to replace it."), qPrintable(refused.err));
        QCOMPARE(readAll(f.file(name)), QByteArray("keep me"));
        const CliRun forced = f.run(args + QStringList{"--force"});
        QVERIFY2(forced.rc == 0, qPrintable(forced.err));
        QVERIFY(readAll(f.file(name)) != QByteArray("keep me"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("csv and tsv") << QStringList{"IRA", "Growth Fund", "--tsv", "--csv", "x.txt"}
                                     << "give only one of";
        QTest::newRow("csv and text") << QStringList{"IRA", "Growth Fund", "--csv", "x.pdf", "--text", "x.txt"}
                                      << "give only one of";
        QTest::newRow("security missing") << QStringList{"IRA"} << "usage:";
        QTest::newRow("unknown portfolio") << QStringList{"NONE", "Growth Fund", "--csv", "x.txt"}
                                           << "Portfolio NONE not found.";
        QTest::newRow("unknown security") << QStringList{"IRA", "Growth", "--csv", "x.txt"}
                                          << "No Master List entry is named \"Growth\".";
        QTest::newRow("never bought") << QStringList{"IRA", "Idle Fund", "--text", "x.txt"}
                                      << "No transactions ever made!";
        QTest::newRow("empty portfolio") << QStringList{"EMPTY", "Growth Fund"} << "No transactions ever made!";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        CostBasisFolder f;
        QVERIFY(f.seed());
        // Relative output names like x.txt resolve against the current directory, so setting it to
        // the temporary folder puts any stray output where the last check looks.
        QVERIFY(QDir::setCurrent(f.tmp.path()));
        const CliRun r = f.run(QStringList{"report", "costbasis"} + args);
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        // Both x.txt and x.TXT are checked, since text output gets a .TXT name.
        QVERIFY(!QFile::exists(f.file("x.txt")) && !QFile::exists(f.file("x.TXT")) && !QFile::exists(f.file("x.pdf")));
    }
};

QTEST_MAIN(TestCostBasisCli)
#include "tst_costbasiscli.moc"
