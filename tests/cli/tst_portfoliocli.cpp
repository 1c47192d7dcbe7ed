// Guards the portfolio, transaction and holdings verbs of orvane-cli: refusals
// that must go to standard error with a non-zero exit and change nothing
// (duplicate or blank names, unknown portfolio or security, Linear type, an issue
// without prices, a bad Buy/Sell), the share price filled from the price on the
// date, "Usual" stored as empty text, the holdings summary following adds and
// deletes, the bulk deletions and the delete cascade of a portfolio.
#include "../support/SeedRows.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QDir>
#include <QTemporaryDir>

#include "CliRunner.h"
#include "EmptyUserFolder.h"
#include "../support/EntryRows.h"
#include <QtTest>

using namespace orv;

namespace {

using Run = CliRun;

// Each test builds its own instance, so every test starts from a freshly prepared empty user
// folder and shares no data with the others; the temporary folder is removed when the object goes
// out of scope.
class CliFolder {
public:
    QTemporaryDir tmp;
    CliFolder() { prepareEmptyUserFolder(tmp.path()); }

    // Every call is a separate CLI process on the same user folder, so state carries from one call
    // to the next only through the files in that folder.
    Run run(const QStringList& args) const { return runProgram(cliProgram(), args, tmp.path()); }

    // The data folder the CLI made on its first run.
    QString dataPath() const { return QDir(tmp.path()).filePath(QStringLiteral("DataTables")); }

    // Writes Master List entries and prices directly (the CLI has no verb for them).
    void seed()
    {
        // The first CLI run creates the data folder, so opening the data module before it would
        // find no tables; a zero exit code confirms they exist.
        const Run first = run({"portfolio", "list"});
        QCOMPARE(first.rc, 0);
        ORVDataModule dm;
        QVERIFY2(dm.open(dataPath()).ok(), qPrintable(dataPath()));
        // FUND and MMF get a price, -LIN is the Linear type that tx add must refuse, and NOPRICE
        // gets no price row at all, which the "no price at all" row of txAdd relies on.
        const QList<QPair<QString, QString>> entries{
            {"FUND", "Mutual Fund"}, {"MMF", "Money Market Fund"}, {"-LIN", "Linear type"}, {"NOPRICE", "Stock"}};
        // RowNum starts at 1 and rises by one for each entry, so every entry gets its own row
        // position.
        int row = 1;
        for (const auto& [name, type] : entries) {
            MasterListRec r;
            r.ShortName = name;
            r.Type = type;
            r.RowNum = row++;
            const auto id = testing::insertEntryRow(dm, r);
            QVERIFY(id.ok());
            // NOPRICE skips the price seeding below and so stays without any closing price.
            if (name == "NOPRICE")
                continue;
            PriceRec p;
            p.MLID = int(*id);
            p.Date = dayFromDate(QDate(2024, 3, 1));
            // The only price is dated Friday 2024-03-01: MMF at 1.0 and every other priced entry
            // at 12.5. These values drive the share and amount figures expected in txAdd_data.
            p.Price = name == "MMF" ? 1.0 : 12.5;
            QVERIFY(orv::testing::seedPriceRow(dm, p).ok());
        }
        // Closes the module before the next CLI process opens the same data folder.
        dm.close();
    }
};

}  // namespace

class TestPortfolioCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Short names come back upper-cased ("ira-john" lists as IRA-JOHN), and the duplicate check
    // ignores case: "ira2" is refused and the message names the stored IRA2.
    void portfolioAddListDelete()
    {
        CliFolder f;
        QCOMPARE(f.run({"portfolio", "add", "ira-john", "--long", "John IRA", "--account", "A-1"}).rc, 0);
        QCOMPARE(f.run({"portfolio", "add", "IRA2"}).rc, 0);
        const Run dup = f.run({"portfolio", "add", "ira2"});
        QVERIFY(dup.rc != 0);
        QVERIFY2(dup.err.contains("A portfolio named IRA2 already exists."), qPrintable(dup.err));
        // Two spaces count as a blank name.
        const Run blank = f.run({"portfolio", "add", "  "});
        QVERIFY(blank.rc != 0);
        QVERIFY(blank.err.contains("Short Name must not be blank."));
        const Run list = f.run({"portfolio", "list", "--tsv"});
        QCOMPARE(list.rc, 0);
        const QStringList lines = list.lines();
        // A header plus the two portfolios added: the refused duplicate and blank adds left no
        // rows.
        QCOMPARE(lines.size(), 3);
        // The field between the long name and the account number stays empty because no option for
        // it was given.
        QVERIFY(lines[1].startsWith("IRA-JOHN\tJohn IRA\t\tA-1"));
        QVERIFY(lines[2].startsWith("IRA2\t"));
        const Run missing = f.run({"portfolio", "delete", "NOPE"});
        QVERIFY(missing.rc != 0);
        QVERIFY(missing.err.contains("Portfolio NOPE not found."));
        // Delete also finds the portfolio when the name is given in lower case.
        QCOMPARE(f.run({"portfolio", "delete", "ira2"}).rc, 0);
        // The header plus IRA-JOHN remain.
        QCOMPARE(f.run({"portfolio", "list", "--tsv"}).lines().size(), 2);
    }

    void txAdd_data()
    {
        QTest::addColumn<QStringList>("args");
        // The refusal column holds the text expected on standard error. The listed column is
        // compared against the listing from its second field on, so the sequence number, which the
        // test cannot predict, is left out.
        QTest::addColumn<QString>("refusal");  // empty: added
        QTest::addColumn<QString>("listed");   // the tx list --tsv line without its sequence
        // No --price is given, so the 12.5 stored for 2024-03-01 is used, and the amount is filled
        // in as 100 x 12.5 = 1250.
        QTest::newRow("price from date, amount completed")
            << QStringList{"IRA", "FUND", "2024-03-01", "Buy", "100", "0"} << ""
            << "IRA\tFUND\t2024-03-01\tBuy\t100\t1250\t12.5\t0\t0\t0\tUsual\t";
        // A lower-case "buy" is accepted and listed as Buy. The shares are worked out from the
        // amount: 1000 / 12.5 = 80. The comment lands in the last field.
        QTest::newRow("shares completed from amount")
            << QStringList{"IRA", "FUND", "2024-03-01", "buy", "0", "1000", "--comment", "x"} << ""
            << "IRA\tFUND\t2024-03-01\tBuy\t80\t1000\t12.5\t0\t0\t0\tUsual\tx";
        // MMF has no price on 2024-03-04 (its only price is dated 03-01), yet the sale is accepted
        // at 1. The shares come out as 50 / 1 = 50, and --type income is listed as Income.
        QTest::newRow("money market without price on the date")
            << QStringList{"IRA", "MMF", "2024-03-04", "Sell", "0", "50", "--type", "income"} << ""
            << "IRA\tMMF\t2024-03-04\tSell\t50\t50\t1\t0\t0\t0\tIncome\t";
        // The given price of 13 is kept over the stored 12.5; the commission of 4.95 appears in
        // the field after the price.
        QTest::newRow("given price kept") << QStringList{"IRA", "FUND", "2024-03-01", "Buy", "10", "130", "--price",
                                                         "13", "--commission", "4.95"}
                                          << "" << "IRA\tFUND\t2024-03-01\tBuy\t10\t130\t13\t4.95\t0\t0\tUsual\t";
        QTest::newRow("linear type") << QStringList{"IRA", "-LIN", "2024-03-01", "Buy", "1", "1"}
                                     << "No transactions allowed for Linear Type." << "";
        QTest::newRow("no price at all") << QStringList{"IRA", "NOPRICE", "2024-03-01", "Buy", "1", "1"}
                                         << "A closing price must first be entered." << "";
        QTest::newRow("unknown portfolio") << QStringList{"NOPE", "FUND", "2024-03-01", "Buy", "1", "1"}
                                           << "Portfolio NOPE not found." << "";
        QTest::newRow("bad side") << QStringList{"IRA", "FUND", "2024-03-01", "Hold", "1", "1"}
                                  << "Buy/Sell must be \"Buy\" or \"Sell\"." << "";
        // A month/day/year date is refused; only yyyy-mm-dd is accepted.
        QTest::newRow("bad date") << QStringList{"IRA", "FUND", "03/01/2024", "Buy", "1", "1"}
                                  << "DATE must be given as yyyy-mm-dd" << "";
    }
    // Each data row gets a new folder with the seeded entries and a portfolio named IRA, so rows
    // cannot affect one another.
    void txAdd()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, refusal);
        QFETCH(QString, listed);
        CliFolder f;
        f.seed();
        QCOMPARE(f.run({"portfolio", "add", "IRA"}).rc, 0);
        const Run r = f.run(QStringList{"tx", "add"} + args);
        if (!refusal.isEmpty()) {
            QVERIFY(r.rc != 0);
            QVERIFY2(r.err.contains(refusal), qPrintable(r.err));
            // A refused add must leave both the transaction list and the holdings with their
            // header line only.
            QCOMPARE(f.run({"tx", "list", "--tsv"}).lines().size(), 1);  // header only
            QCOMPARE(f.run({"holdings", "--tsv"}).lines().size(), 1);
            return;
        }
        QCOMPARE(r.rc, 0);
        const QStringList lines = f.run({"tx", "list", "--tsv"}).lines();
        QCOMPARE(lines.size(), 2);
        // section('\t', 1) keeps everything from the second field to the end, which drops the
        // leading sequence number.
        QCOMPARE(lines[1].section('\t', 1), listed);
        // Stored as empty text in the table.
        ORVDataModule dm;
        QVERIFY(dm.open(f.dataPath()).ok());
        // Reads the stored Type column directly: the default "Usual" must be stored as empty text,
        // while Income is kept as written. Only one transaction exists, so the first row is the
        // one just added.
        Query q = dm.query(QStringLiteral("SELECT Type FROM %1").arg(ORVDataModule::qualified(store::TableId::Transactions)));
        QVERIFY(q.next());
        // contains() matches whole list elements, so only the money market row, whose arguments
        // include "income", expects Income to be stored.
        QCOMPARE(q.text(0), args.contains("income") ? QString("Income") : QString());
    }

    // Each of A and B buys 100 and then sells 40 of both FUND and MMF, leaving 60 shares in each
    // of the four holdings.
    void holdingsFollowAndBulkDelete()
    {
        CliFolder f;
        f.seed();
        for (const char* p : {"A", "B"})
            QCOMPARE(f.run({"portfolio", "add", p}).rc, 0);
        for (const char* p : {"A", "B"})
            for (const char* ml : {"FUND", "MMF"}) {
                QCOMPARE(f.run({"tx", "add", p, ml, "2024-03-01", "Buy", "100", "0"}).rc, 0);
                QCOMPARE(f.run({"tx", "add", p, ml, "2024-03-01", "Sell", "40", "0"}).rc, 0);
            }
        Run h = f.run({"holdings", "A", "--tsv"});
        QCOMPARE(h.rc, 0);
        // The holding fields are portfolio, security, shares, the reinvest setting (All until it
        // is changed), the account, and a last empty field.
        QCOMPARE(h.lines().mid(1), (QStringList{"A\tFUND\t60\tAll\t\t", "A\tMMF\t60\tAll\t\t"}));

        // "capgain" is accepted in lower case and listed as CapGain; the account becomes X1.
        QCOMPARE(f.run({"holding", "set", "A", "FUND", "--reinvest", "capgain", "--account", "X1"}).rc, 0);
        const Run bad = f.run({"holding", "set", "A", "NOPRICE", "--phone", "1"});
        QVERIFY(bad.rc != 0);
        // NOPRICE has no transaction in A, so there is no holding to set.
        QVERIFY(bad.err.contains("No transaction entered yet."));
        // A reinvest value outside the accepted words is refused.
        QVERIFY(f.run({"holding", "set", "A", "FUND", "--reinvest", "Some"}).rc != 0);
        h = f.run({"holdings", "A", "--tsv"});
        QVERIFY2(h.out.contains("A\tFUND\t60\tCapGain\tX1\t"), qPrintable(h.out));

        // One transaction by its sequence: the holding follows.
        const QStringList rows = f.run({"tx", "list", "--portfolio", "A", "--security", "FUND", "--tsv"})
                                     .lines();
        // The listing has a header plus A's FUND buy and sell. Field 0 of rows[2] is a sequence
        // number, and deleting that row takes the holding from 60 back to 100, which shows it was
        // the sell of 40.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(f.run({"tx", "delete", rows[2].section('\t', 0, 0)}).rc, 0);
        QVERIFY(f.run({"holdings", "A", "--tsv"}).out.contains("A\tFUND\t100\tCapGain\tX1\t"));
        // The same sequence number is refused a second time because that transaction is gone.
        QVERIFY(f.run({"tx", "delete", rows[2].section('\t', 0, 0)}).rc != 0);

        // All of one issue in every portfolio.
        QCOMPARE(f.run({"tx", "delete", "--all", "--security", "MMF"}).rc, 0);
        // Deleting all MMF transactions removes MMF from both portfolios. A keeps the settings
        // given earlier; B's FUND still has the defaults.
        QCOMPARE(f.run({"holdings", "--tsv"}).lines().mid(1),
                 (QStringList{"A\tFUND\t100\tCapGain\tX1\t", "B\tFUND\t60\tAll\t\t"}));
        // Deleting a portfolio takes its transactions and holdings along.
        QCOMPARE(f.run({"portfolio", "delete", "B"}).rc, 0);
        // With B and everything in it gone, only A's remaining FUND buy is listed under the
        // header.
        QCOMPARE(f.run({"tx", "list", "--tsv"}).lines().size(), 2);
        QCOMPARE(f.run({"tx", "delete", "--all"}).rc, 0);
        // Once every transaction is deleted, no holding is left either.
        QCOMPARE(f.run({"holdings", "--tsv"}).lines().size(), 1);
    }
};

// Builds a test runner without a GUI application object.
QTEST_GUILESS_MAIN(TestPortfolioCli)
#include "tst_portfoliocli.moc"
