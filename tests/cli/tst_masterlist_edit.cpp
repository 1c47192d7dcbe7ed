// Guards orvane-cli masterlist add/delete against: a refusal of New Entry (blank
// name, "[Pf]", a duplicate in another case, an occupied cell, a bad type, a
// cell outside the sheet such as row 2147483647 or column 101) reported as
// success or changing the data; the grid's column numbers
// taken as stored ones; the type's sign, ICDI padding or the ten allocation rows
// missing on an added entry; delete leaving rows of the issue behind in any table,
// touching another issue, or succeeding for an unknown name.
#include <QDir>
#include <QTemporaryDir>

#include "../support/SeedRows.h"
#include "CliRunner.h"
#include "EmptyUserFolder.h"
#include <QtTest>

#include "core/masterlist/AllocAssignments.h"
#include "core/masterlist/MasterListService.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "core/store/Schema.h"
#include "../support/EntryRows.h"

using namespace orv;
using store::TableId;

namespace {

using Run = CliRun;

// Runs masterlist add and delete against a fresh folder for each test function and each data row,
// because init() and cleanup() run around every one of them. The tables are inspected directly
// through count(). init() reads the data path from the command's info output, empties every table
// and adds two issues, "Fund" at row 1 and "Other A&B" at row 2. Each issue has an entry, its
// allocation rows, three prices, one distribution, one transaction and one holding. count()
// returns -1 when the query yields no row, so a failed query cannot pass for an empty table.
int count(ORVDataModule& dm, TableId t, const QString& where = QString())
{
    Query q = dm.query("SELECT count(*) FROM " + ORVDataModule::qualified(t) + (where.isEmpty() ? "" : " WHERE " + where));
    return q.next() ? int(q.int64(0)) : -1;
}

}  // namespace

class TestCliMasterListEdit : public QObject {
    Q_OBJECT
private:
    // Created in init() and deleted in cleanup(), so no test sees another test's files.
    QTemporaryDir* tmp_ = nullptr;
    QString dataPath_;
    int fundID_ = 0;
    int otherID_ = 0;

    Run cli(const QStringList& args) { return runCli(tmp_->filePath("user"), args); }

    template <typename F>
    void withData(F f)
    {
        ORVDataModule dm;
        QVERIFY(dm.open(dataPath_).ok());
        f(dm);
        dm.close();
    }

    // An issue with prices, a distribution, a transaction, a holdings row and its
    // allocation rows.
    static int addIssue(ORVDataModule& dm, const QString& name, int row)
    {
        MasterListRec e;
        e.ShortName = name;
        e.Type = "Mutual Fund";
        e.RowNum = row;
        const auto id = testing::insertEntryRow(dm, e);
        // Allocation rows are created together with the entry. addRefusals expects 20 of them
        // across the two seeded issues.
        if (!id || !masterlist::createAllocationRows(dm, int(id.value())))
            qFatal("issue");
        const int ml = int(id.value());
        for (int d = 0; d < 3; ++d) {
            PriceRec p;
            p.MLID = ml;
            // Three consecutive day numbers give three prices, 10, 11 and 12, which delete later
            // reports as 3 closing prices.
            p.Date = 45300 + d;
            p.Price = 10 + d;
            if (!orv::testing::seedPriceRow(dm, p).ok())
                qFatal("price");
        }
        DistributionRec dsb;
        dsb.MLID = ml;
        dsb.ExDate = 45301;
        dsb.Total = dsb.Income = 0.2;
        if (!orv::testing::seedDistribution(dm, dsb).ok())
            qFatal("distribution");
        TransactionRec t;
        t.PfID = 1;
        t.MLID = ml;
        t.Date = 45301;
        t.BuySell = "Buy";
        t.Shares = 5;
        t.Amount = 50;
        t.Type = "Usual";
        if (!store::insertRow(dm, store::TableId::Transactions, store::toFields(t)).ok())
            qFatal("transaction");
        TransxSummaryRec h;
        h.PfID = 1;
        h.MLID = ml;
        h.Shares = 5;
        h.Reinvest = "All";
        if (!store::insertRow(dm, TableId::TransxSummary, store::toFields(h)).ok())
            qFatal("holding");
        return ml;
    }

    // Counts the issue's rows in the six tables delete must clear, always in this order, so whole
    // lists can be compared. A zero list shows the issue is gone from every table.
    QList<int> issueRows(ORVDataModule& dm, int ml)
    {
        QList<int> c;
        for (TableId t : {TableId::MasterList, TableId::AssetAllocValues, TableId::Prices, TableId::Distributions,
                          TableId::Transactions, TableId::TransxSummary})
            c << count(dm, t, QString("MLID = %1").arg(ml));
        return c;
    }

private Q_SLOTS:
    void init()
    {
        tmp_ = new QTemporaryDir;
        QVERIFY(prepareEmptyUserFolder(tmp_->filePath("user")));
        // The data path comes from the command's own info output, so the tests open the same
        // tables the command writes.
        const Run r = cli({"info", "--tsv"});
        QCOMPARE(r.rc, 0);
        for (const QString& line : r.out.split('\n'))
            if (line.startsWith("DataPath\t"))
                dataPath_ = line.section('\t', 1);
        QVERIFY(!dataPath_.isEmpty());
        withData([this](ORVDataModule& dm) {
            // A known data set: whatever a first start put in is removed.
            for (const auto& def : store::tableDefs())
                QVERIFY(dm.exec("DELETE FROM " + ORVDataModule::qualified(def.id)).ok());
            dm.touchAll();
            fundID_ = addIssue(dm, "Fund", 1);
            otherID_ = addIssue(dm, "Other A&B", 2);
        });
    }
    void cleanup() { delete tmp_; }

    void addStoresTheEntry()
    {
        // " Cash " is trimmed, and the money market type puts "$" before the stored name, giving
        // "$Cash".
        const Run r = cli({"masterlist", "add", "--name", " Cash ", "--type", "money market fund", "--col", "3",
                           "--row", "4", "--long", "Cash reserve", "--ticker", "CSHXX", "--icdi", "42", "--cusip",
                           "123456789012"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QVERIFY(r.out.contains("$Cash"));
        withData([](ORVDataModule& dm) {
            const auto e = store::masterListByShortName(dm, "$Cash");
            QVERIFY(e);
            // Grid column 3 is stored as 2 because the command counts columns from 1 and the table
            // counts from 0. Rows are stored as given.
            QCOMPARE(e->ColNum, 2);
            QCOMPARE(e->RowNum, 4);
            // The type given in lower case is stored in its canonical capitalisation.
            QCOMPARE(e->Type, QString("Money Market Fund"));
            QCOMPARE(e->LongName, QString("Cash reserve"));
            QCOMPARE(e->Ticker, QString("CSHXX"));
            // The ICDI number is padded on the left with zeros to five digits, so 42 becomes
            // 00042.
            QCOMPARE(e->ICDINumber, QString("00042"));
            QCOMPARE(e->CUSIP, QString("123456789012"));
            // Moving-average lengths the command was not given take the defaults: 200 and 100
            // daily, 39 and 20 weekly.
            QCOMPARE(e->MovAveDaily1, 200);
            QCOMPARE(e->MovAveDaily2, 100);
            QCOMPARE(e->MovAveWeekly1, 39);
            QCOMPARE(e->MovAveWeekly2, 20);
            QCOMPARE(e->Selected, false);
            QCOMPARE(count(dm, TableId::AssetAllocValues, QString("MLID = %1").arg(e->MLID)), 10);
        });
    }

    void addRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Rows that test something other than placement all use column 5, row 5, a cell the two
        // seeded issues leave free.
        const QStringList at{"--col", "5", "--row", "5"};
        QTest::newRow("blank name") << (QStringList{"--name", "  ", "--type", "Stock"} + at)
                                    << "Short Name must not be blank.";
        QTest::newRow("[Pf]") << (QStringList{"--name", "[Pf]Mine", "--type", "Stock"} + at)
                              << "[Pf] sequence not allowed.";
        // "FUND" collides with the seeded "Fund", so the duplicate check has to ignore case.
        QTest::newRow("duplicate in other case") << (QStringList{"--name", "FUND", "--type", "Index"} + at)
                                                 << "Short Name is already on the Master List.";
        // Column 1 is the grid's first column, and row 2 of it is taken by the seeded "Other A&B".
        QTest::newRow("occupied cell (column 1 is the first)")
            << QStringList{"--name", "New", "--type", "Stock", "--col", "1", "--row", "2"}
            << "First place the highlight over a blank area on the Master List.";
        QTest::newRow("unknown type") << (QStringList{"--name", "New", "--type", "Bond"} + at) << "Unknown type";
        // Column 0 is rejected with the usage line, while column 101 is accepted as a number and
        // then refused as outside the sheet.
        QTest::newRow("column 0") << QStringList{"--name", "New", "--type", "Stock", "--col", "0", "--row", "1"}
                                  << "usage:";
        QTest::newRow("column 101") << QStringList{"--name", "New", "--type", "Stock", "--col", "101", "--row", "1"}
                                    << "not a cell of the Master List";
        // 2147483647 is the largest 32-bit int. Like 99999999, it has to be refused as outside the
        // sheet.
        QTest::newRow("row 2147483647")
            << QStringList{"--name", "New", "--type", "Stock", "--col", "1", "--row", "2147483647"}
            << "not a cell of the Master List";
        QTest::newRow("row 99999999") << QStringList{"--name", "New", "--type", "Stock", "--col", "1", "--row", "99999999"}
                                      << "not a cell of the Master List";
        // Seventeen letters, one more than the 16-character limit.
        QTest::newRow("name too long") << (QStringList{"--name", "ABCDEFGHIJKLMNOPQ", "--type", "Stock"} + at)
                                       << "Short Name must not be longer than 16 characters.";
        // --col without --row is a usage error.
        QTest::newRow("missing row") << QStringList{"--name", "New", "--type", "Stock", "--col", "2"} << "usage:";
    }
    void addRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = cli(QStringList{"masterlist", "add"} + args);
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        withData([](ORVDataModule& dm) {
            // The two seeded entries and their 20 allocation rows are still there, so the refusal
            // changed nothing.
            QCOMPARE(count(dm, TableId::MasterList), 2);
            QCOMPARE(count(dm, TableId::AssetAllocValues), 20);
        });
    }

    void deleteCascades()
    {
        QList<int> otherBefore;
        withData([&](ORVDataModule& dm) { otherBefore = issueRows(dm, otherID_); });
        // Lower-case "fund" deletes "Fund", so delete's lookup also ignores case. The counts in
        // the message match what addIssue seeded: 3 prices, 1 distribution and 1 transaction.
        const Run r = cli({"masterlist", "delete", "fund"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("Deleted Fund with 3 closing price(s), 1 distribution(s) and 1 transaction(s)"),
                 qPrintable(r.out));
        withData([&](ORVDataModule& dm) {
            QCOMPARE(issueRows(dm, fundID_), (QList<int>{0, 0, 0, 0, 0, 0}));
            // The other issue's six counts must equal the ones taken before the delete.
            QCOMPARE(issueRows(dm, otherID_), otherBefore);
        });
        // A second delete of the same name finds nothing and must fail.
        const Run again = cli({"masterlist", "delete", "Fund"});
        QVERIFY(again.rc != 0);
        QVERIFY(again.err.contains("No Master List entry is named Fund."));
    }

    void deleteNameWithAmpersand()
    {
        // The ampersand and the space arrive as a single argument and must reach the name lookup
        // unchanged.
        const Run r = cli({"masterlist", "delete", "Other A&B"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        withData([&](ORVDataModule& dm) {
            QCOMPARE(issueRows(dm, otherID_), (QList<int>{0, 0, 0, 0, 0, 0}));
            // Only "Fund" is left on the Master List.
            QCOMPARE(count(dm, TableId::MasterList), 1);
        });
    }
};

QTEST_GUILESS_MAIN(TestCliMasterListEdit)
#include "tst_masterlist_edit.moc"
