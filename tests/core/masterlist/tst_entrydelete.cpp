// Guards the Delete Entry cascade: exactly the entry's rows go from every table
// (prices, distributions, transactions in all portfolios, holdings rows, the entry,
// its allocation rows) while another entry's rows stay; one progress step per
// deleted record and the three steps reported in order; a failure at any point
// rolls everything back (no half-deleted issue) and keeps the portfolio list file;
// the "[Pf]Multiple" list file is removed only for such an entry; the question
// keeps the name as it is, three blanks on each side.
#include "../../support/SeedRows.h"
#include "../store/StoreFixture.h"

#include "core/masterlist/AllocAssignments.h"
#include "core/masterlist/EntryDelete.h"
#include "core/masterlist/MasterListService.h"

using namespace orv;
using namespace orvtest;
using store::TableId;

namespace {

// Records each range maximum that is set and sums every step. It never reports a cancel, so the
// cascade always runs to its end.
struct RecordingProgress : Progress {
    QList<int> ranges;
    int steps = 0;
    void setRange(int maximum) override { ranges << maximum; }
    void setStatus(const QString&) override {}
    void step(int by) override { steps += by; }
    bool cancelled() const override { return false; }
};

// Counts the rows of one table for an MLID, bound as a parameter. It returns -1 when no result row
// comes back.
int count(ORVDataModule& dm, TableId t, int mlID)
{
    Query q = dm.query("SELECT count(*) FROM " + ORVDataModule::qualified(t) + " WHERE MLID = ?");
    q.bind(1, mlID);
    return q.next() ? int(q.int64(0)) : -1;
}

// The positions in counts() follow this order: entry, allocation rows, prices, distributions,
// transactions, holdings rows.
const QList<TableId> kIssueTables{TableId::MasterList,   TableId::AssetAllocValues, TableId::Prices,
                                  TableId::Distributions, TableId::Transactions,   TableId::TransxSummary};

QList<int> counts(ORVDataModule& dm, int mlID)
{
    QList<int> c;
    for (TableId t : kIssueTables)
        c << count(dm, t, mlID);
    return c;
}

// An issue with `prices` prices, two distributions, transactions in two
// portfolios and the holdings rows for them.
int addIssue(ORVDataModule& dm, const QString& name, int row, int prices)
{
    // Each issue gets ten allocation rows, two distributions, and a buy and a sell in each of two
    // portfolios. That makes four transactions and one holdings row per portfolio, so the counts
    // are {1, 10, prices, 2, 4, 2}.
    const int id = int(addML(dm, name, row, 0));
    if (!masterlist::createAllocationRows(dm, id))
        qFatal("allocation rows");
    for (int i = 0; i < prices; ++i) {
        PriceRec p;
        p.MLID = id;
        p.Date = 45000 + i;
        p.Price = 10.0 + i;
        p.AdjPrice = 10.0 + i;
        if (!orv::testing::seedPriceRow(dm, p))
            qFatal("price");
    }
    for (int i = 0; i < 2; ++i) {
        DistributionRec d;
        d.MLID = id;
        d.ExDate = 45001 + i;
        d.Total = 0.5;
        d.Income = 0.5;
        if (!orv::testing::seedDistribution(dm, d))
            qFatal("distribution");
    }
    for (int pf = 1; pf <= 2; ++pf) {
        addTx(dm, pf, id, 45001, "Buy", 10);
        addTx(dm, pf, id, 45002, "Sell", 4);
        TransxSummaryRec h;
        h.PfID = pf;
        h.MLID = id;
        h.Shares = 6;
        h.Reinvest = "All";
        if (!store::insertRow(dm, TableId::TransxSummary, store::toFields(h)))
            qFatal("holding");
    }
    return id;
}

}  // namespace

class TestEntryDelete : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void removesExactlyTheEntrysRows()
    {
        OpenStore s;
        const int a = addIssue(s.dm, "Alpha", 1, 5);
        const int b = addIssue(s.dm, "Beta", 2, 3);
        const QList<int> before = counts(s.dm, b);
        // Alpha's counts are checked beforehand, so the zeros after the delete show real removals.
        QCOMPARE(counts(s.dm, a), (QList<int>{1, 10, 5, 2, 4, 2}));

        RecordingProgress progress;
        QList<DeleteEntryStep> steps;
        const Status st = DeleteEntry(s.dm, a, s.folders.tmp.path() + "/", progress,
                                      [&](DeleteEntryStep step) { steps << step; });
        QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.message().text));
        QCOMPARE(counts(s.dm, a), (QList<int>{0, 0, 0, 0, 0, 0}));
        QCOMPARE(counts(s.dm, b), before);
        // The ranges are the counts of prices, distributions and transactions, 5, 2 and 4. The
        // steps add up to 5 + 2 + 4 = 11, so the holdings rows, the entry and its allocation rows
        // are removed without steps.
        QCOMPARE(progress.ranges, (QList<int>{5, 2, 4}));
        QCOMPARE(progress.steps, 11);
        QCOMPARE(steps, (QList<DeleteEntryStep>{DeleteEntryStep::Prices, DeleteEntryStep::Distributions,
                                                DeleteEntryStep::Transactions}));
        // A depth of 0 shows that the cascade's transaction is closed after success.
        QCOMPARE(s.dm.transactionDepth(), 0);
    }

    void openCursorsSeeTheDeletion()
    {
        OpenStore s;
        const int a = addIssue(s.dm, "Alpha", 1, 4);
        // The prices table is opened on Alpha's range before the delete. The same object must then
        // report 0 records, without being reopened.
        Table& prices = s.dm.fftblPrices();
        QVERIFY(prices.setRange({a}).ok());
        QCOMPARE(prices.recordCount(), 4);
        NullProgress progress;
        // An empty temporary path is passed, as no list file is involved here.
        QVERIFY(DeleteEntry(s.dm, a, QString(), progress).ok());
        QCOMPARE(prices.recordCount(), 0);
        QVERIFY(!s.dm.fftblMasterList().locate("MLID", {a}));
    }

    void failureRollsBack_data()
    {
        QTest::addColumn<QString>("table");
        // Names are given as schema-qualified tables, in the form the trigger needs.
        QTest::newRow("in the prices") << "\"Prices\".\"Prices\"";
        QTest::newRow("in the transactions") << "\"Transactions\".\"Transactions\"";
        QTest::newRow("at the holdings rows") << "\"TransxSummary\".\"TransxSummary\"";
        QTest::newRow("at the entry") << "\"main\".\"MasterList\"";
        QTest::newRow("at the allocation rows") << "\"AssetAllocValues\".\"AssetAllocValues\"";
    }
    void failureRollsBack()
    {
        QFETCH(QString, table);
        OpenStore s;
        // The name starts with "[Pf]Multiple", so a list file exists for it. The test can then
        // check that a failed delete leaves that file in place.
        const int a = addIssue(s.dm, "[Pf]Multiple0001", 1, 5);
        const QString tempPath = s.folders.tmp.path() + "/";
        QFile list(tempPath + "[Pf]Multiple0001.TXT");
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.close();
        const QList<int> before = counts(s.dm, a);
        // The last row of the table's share fails, after earlier ones were deleted.
        QVERIFY(s.dm.exec("CREATE TEMP TRIGGER boom BEFORE DELETE ON " + table +
                          " WHEN (SELECT count(*) FROM " + table + " WHERE MLID = OLD.MLID) = 1"
                          " BEGIN SELECT RAISE(ABORT, 'device error'); END").ok());
        NullProgress progress;
        const Status st = DeleteEntry(s.dm, a, tempPath, progress);
        QVERIFY(!st.ok());
        QVERIFY(st.message().text.contains("device error"));
        // Every table's count equals its count before the delete. This includes the rows deleted
        // before the abort.
        QCOMPARE(counts(s.dm, a), before);
        QVERIFY(QFile::exists(list.fileName()));
        QCOMPARE(s.dm.transactionDepth(), 0);
    }

    void portfolioListFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("[Pf]Multiple list") << "[Pf]Multiple0007" << true;
        // This name has the "[Pf]" prefix but no "Multiple", so its file stays.
        QTest::newRow("single portfolio pseudo-entry") << "[Pf]Growth" << false;
        QTest::newRow("ordinary entry") << "Multiple0007" << false;
    }
    void portfolioListFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        OpenStore s;
        const int a = addIssue(s.dm, name, 1, 1);
        const QString tempPath = s.folders.tmp.path() + "/";
        const QString own = tempPath + name + ".TXT";
        // A second list file belonging to another entry must survive every case, so only the
        // deleted entry's own file may go.
        const QString other = tempPath + "[Pf]Multiple0008.TXT";
        for (const QString& f : {own, other}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        NullProgress progress;
        QVERIFY(DeleteEntry(s.dm, a, tempPath, progress).ok());
        QCOMPARE(QFile::exists(own), !removed);
        QVERIFY(QFile::exists(other));
    }

    void unknownEntryRefused()
    {
        OpenStore s;
        const int a = addIssue(s.dm, "Alpha", 1, 2);
        NullProgress progress;
        // No entry has the MLID a + 1. The delete is refused, and Alpha keeps all its rows, with 2
        // prices.
        QVERIFY(!DeleteEntry(s.dm, a + 1, QString(), progress).ok());
        QCOMPARE(counts(s.dm, a), (QList<int>{1, 10, 2, 2, 4, 2}));
    }

    void question()
    {
        // The ampersand is kept exactly as typed.
        QCOMPARE(deleteEntryQuestion("A&B"), QString("Delete   A&B   and all associated"));
    }
};

QTEST_GUILESS_MAIN(TestEntryDelete)
#include "tst_entrydelete.moc"
