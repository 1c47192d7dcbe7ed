// Guards opening a data path and writing to it: a second Orvane process (or a
// second module) on the same data path must be refused while the first keeps
// working, while a lock file left by a dead holder (empty, garbled, another
// computer's) must not block anyone and a clean close removes it; a journal left
// by a crash between a commit's writes and its end must be rolled back on the
// next open instead of locking the user out; super-journals no journal needs
// are removed; a damaged page is reported by file name and stops every commit;
// and a batch that fails half-way must leave none of its writes in any of the
// table files it touched (two attached files here), nested or not.
#include "../../support/SeedRows.h"
#include "StoreFixture.h"

#include "core/store/DataLock.h"

#include <QProcess>
#include <QFileInfo>
#include <QSysInfo>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QString lockPath(const QString& data) { return QDir(data).filePath(QStringLiteral("ORVData.lck")); }

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

using namespace orv;
using namespace orv::store;
using namespace orvtest;

class TestDataModule : public QObject {
    Q_OBJECT
private:
    // Runs this program as a child that dies in the middle of a write to data
    // (see main); its exit code.
    static int crashInChild(const QString& data, const char* kind)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORV_TEST_CRASH_PATH", data);
        env.insert("ORV_TEST_CRASH_KIND", QString::fromLatin1(kind));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        return child.waitForFinished(30000) ? child.exitCode() : -1;
    }

private Q_SLOTS:
    void opensAllTablesOnDefaultIndexes()
    {
        OpenStore s;
        QVERIFY(s.dm.isOpen());
        QCOMPARE(ORVDataModule::instance(), &s.dm);
        const QStringList expected{"", "IndxColNum", "IndxAllocID", "IndxMLIDAllocID", "IndxPri",
                                   "IndxDsbMLID", "IndxShortName", "IndxPfIDMLID", "IndxPfID"};
        for (int i = 0; i < kTableCount; ++i) {
            Table& t = s.dm.table(TableId(i));
            QVERIFY2(t.active(), qPrintable(t.tableName()));
            QCOMPARE(t.indexName(), expected[i]);
        }
        QVERIFY(!s.dm.WeeklyPricesOnly);
        QVERIFY(s.dm.SetTablesActive(false).ok());
        QVERIFY(!s.dm.fftblPrices().active());
        QVERIFY(s.dm.SetTablesActive(true).ok());
        QVERIFY(s.dm.fftblTransxSummary().active());
    }

    void secondModuleOnSameDataPathIsRefused()
    {
        OpenStore s;
        ORVDataModule second;
        const Status st = second.open(s.folders.data);
        QVERIFY(!st.ok());
        QVERIFY2(st.message().text.contains("already in use by another Orvane window"), qPrintable(st.message().text));
        QVERIFY(st.message().text.contains(QDir::toNativeSeparators(QDir(s.folders.data).canonicalPath())));
        QVERIFY(!second.isOpen());
        // The first keeps working.
        addML(s.dm, "Works", 1, 0);
        QCOMPARE(s.dm.fftblMasterList().recordCount(), 1);
        // Once the first closes, the data path is free again.
        s.dm.close();
        QVERIFY(second.open(s.folders.data).ok());
        QCOMPARE(second.fftblMasterList().recordCount(), 1);
    }

    void otherProcessOnSameDataPathIsRefused()
    {
        OpenStore s;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORV_TEST_OPEN_PATH", s.folders.data);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 3);
        QVERIFY(QString::fromUtf8(child.readAllStandardOutput()).contains("already in use"));
        addML(s.dm, "Still Mine", 1, 0);

        s.dm.close();
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
    }

    void interruptedBatchIsRolledBackOnNextOpen()
    {
        StoreFolders f;
        {
            ORVDataModule dm;
            QVERIFY(dm.open(f.data).ok());
            addML(dm, "Before", 1, 0);
        }
        QCOMPARE(crashInChild(f.data, "batch"), 0);
        QVERIFY(QFileInfo(f.dataFile("MasterList") + "-journal").size() > 0);

        ORVDataModule dm;
        const Status st = dm.open(f.data);
        QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.message().text));
        QCOMPARE(dm.fftblMasterList().recordCount(), 1);
        QVERIFY(masterListByShortName(dm, "Before").has_value());
        QVERIFY(pricesOf(dm, 1).empty());
    }

    void transactionRollsBackAcrossFiles()
    {
        OpenStore s;
        const int before = s.dm.fftblPrices().recordCount();
        {
            Transaction tx(s.dm);
            QVERIFY(tx.started());
            addML(s.dm, "Fund", 1, 0);  // MasterList.FF2
            PriceRec p{1, 46000, 10.0, 10.0};
            QVERIFY(orv::testing::seedPriceRow(s.dm, p).ok());  // Prices.FF2
            // A failing write stops the batch; leaving the scope rolls back.
            QVERIFY(!insertRow(s.dm, TableId::Portfolio, {{"LongName", "no short name"}}).ok());
        }
        QCOMPARE(s.dm.fftblMasterList().recordCount(), 0);
        QCOMPARE(s.dm.fftblPrices().recordCount(), before);
        QVERIFY(pricesOf(s.dm, 1).empty());

        // Committed batches reach both files, also after reopening.
        {
            Transaction tx(s.dm);
            addML(s.dm, "Fund", 1, 0);
            QVERIFY(orv::testing::seedPriceRow(s.dm, PriceRec{1, 46000, 10.0, 10.0}).ok());
            QVERIFY(tx.commit().ok());
        }
        s.dm.close();
        QVERIFY(s.dm.open(s.folders.data).ok());
        QCOMPARE(s.dm.fftblMasterList().recordCount(), 1);
        QCOMPARE(pricesOf(s.dm, 1).size(), size_t(1));
    }

    void nestedGuards()
    {
        OpenStore s;
        {
            Transaction outer(s.dm);
            addML(s.dm, "Outer", 1, 0);
            {
                Transaction inner(s.dm);
                QCOMPARE(s.dm.transactionDepth(), 2);
                addML(s.dm, "Inner", 2, 0);
                // not committed: only the inner writes go
            }
            QCOMPARE(s.dm.fftblMasterList().recordCount(), 1);
            {
                Transaction inner(s.dm);
                addML(s.dm, "Inner2", 3, 0);
                QVERIFY(inner.commit().ok());
            }
            QCOMPARE(s.dm.fftblMasterList().recordCount(), 2);
            // the outer scope ends without commit: everything goes
        }
        QCOMPARE(s.dm.transactionDepth(), 0);
        QCOMPARE(s.dm.fftblMasterList().recordCount(), 0);

        // A cursor post inside an outer guard is undone with it.
        {
            Transaction outer(s.dm);
            Table& t = s.dm.fftblPortfolio();
            QVERIFY(t.insert().ok());
            QVERIFY(t.setValue("ShortName", "P1"));
            QVERIFY(t.post().ok());
            QCOMPARE(t.recordCount(), 1);
        }
        QCOMPARE(s.dm.fftblPortfolio().recordCount(), 0);
    }

    // Listeners hear of a write once, after the outermost commit, with every table
    // and issue the transaction wrote; a rollback (outermost or of the whole
    // batch) announces nothing; a write outside any transaction is announced at once.
    void changesAreAnnouncedAfterTheOutermostCommit()
    {
        OpenStore s;
        QList<ChangeSet> heard;
        const int id = s.dm.subscribe([&](const ChangeSet& c) { heard << c; });
        auto write = [&](TableId table, int mlID) {
            QVERIFY(s.dm.exec(QStringLiteral("INSERT INTO %1 (MLID, Date, Price, AdjPrice) VALUES (?, ?, 1, 1)")
                                  .arg(ORVDataModule::qualified(table)),
                              {mlID, 46000 + heard.size() + mlID})
                        .ok());
            s.dm.touch(table);
            s.dm.noteIssue(mlID);
        };
        {
            Transaction outer(s.dm);
            write(TableId::Prices, 7);
            {
                Transaction inner(s.dm);
                write(TableId::Prices, 8);
                QVERIFY(inner.commit().ok());
            }
            QVERIFY(heard.isEmpty());  // still inside the outer transaction
            {
                Transaction dropped(s.dm);
                write(TableId::Prices, 9);
            }  // an inner rollback: the outer one goes on
            QVERIFY(heard.isEmpty());
            QVERIFY(outer.commit().ok());
        }
        QCOMPARE(heard.size(), 1);
        QVERIFY(heard[0].touches(TableId::Prices));
        QVERIFY(!heard[0].touches(TableId::Transactions));
        QVERIFY(heard[0].issues.contains(7) && heard[0].issues.contains(8));

        heard.clear();
        {
            Transaction rolledBack(s.dm);
            write(TableId::Prices, 10);
        }
        QVERIFY(heard.isEmpty());
        QCOMPARE(pricesOf(s.dm, 10).size(), size_t(0));

        // The next committed transaction carries nothing of the rolled-back one.
        {
            Transaction tx(s.dm);
            write(TableId::Prices, 11);
            QVERIFY(tx.commit().ok());
        }
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard[0].issues, QSet<int>{11});

        heard.clear();
        write(TableId::Prices, 12);  // outside a transaction: at once, table first
        QVERIFY(!heard.isEmpty());
        QVERIFY(heard[0].touches(TableId::Prices));

        s.dm.unsubscribe(id);
        heard.clear();
        write(TableId::Prices, 13);
        QVERIFY(heard.isEmpty());
    }

    // A reader whose query fails has not reached the end of the rows: it returns
    // the refusal, the list readers give no partial list, and the failure is kept
    // as the module's fault so nothing is committed on what was read.
    void failedReadIsAnErrorNotTheEnd()
    {
        OpenStore s;
        QVERIFY(orv::testing::seedPriceRow(s.dm, PriceRec{1, 46000, 10.0, 10.0}).ok());
        QVERIFY(s.dm.exec(QStringLiteral("DROP TABLE \"Prices\".\"Prices\"")).ok());
        int rows = 0;
        const Status st = forEachPrice(s.dm, 1, std::nullopt, std::nullopt, [&](const PriceRec&) { ++rows; });
        QVERIFY(!st.ok());
        QCOMPARE(rows, 0);
        QVERIFY(pricesOf(s.dm, 1).empty());
        QVERIFY(!s.dm.storageFault().ok());
        QCOMPARE(st.message().text, s.dm.storageFault().message().text);
        Transaction tx(s.dm);
        QVERIFY(!tx.commit().ok());
    }

    void preparedStatementsAreReusedSafely()
    {
        OpenStore s;
        addML(s.dm, "A", 1, 0);
        addML(s.dm, "B", 2, 0);
        // The same SQL open twice at once (a nested read) must not share a statement.
        const QString sql = "SELECT ShortName FROM \"main\".\"MasterList\" ORDER BY RowNum";
        Query outer = s.dm.query(sql);
        QStringList seen;
        while (outer.next()) {
            Query inner = s.dm.query(sql);
            int n = 0;
            while (inner.next())
                ++n;
            QCOMPARE(n, 2);
            seen << outer.text(0);
        }
        QCOMPARE(seen, (QStringList{"A", "B"}));
        Query bad = s.dm.query("SELECT nothing FROM nowhere");
        QVERIFY(!bad.prepared());
        QVERIFY(!s.dm.exec("SELECT nothing FROM nowhere").ok());
    }

    // A batch statement inserts its rows in order, NaN as NULL; a keyed update
    // changes exactly the rows whose key is in the batch and leaves the others
    // (also those the statement walks over) as they were; a statement run
    // without its batch, or asking for a column or row the batch lacks, fails
    // and writes nothing.
    void batchStatements()
    {
        OpenStore s;
        const QString prices = ORVDataModule::qualified(TableId::Prices);
        Query insert = s.dm.query(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                                 "WHERE i + 1 < ?1) INSERT INTO %1 (MLID, Date, Price, AdjPrice) "
                                                 "SELECT 7, batch_value(i, 0), batch_value(i, 1), 1 FROM n")
                                      .arg(prices));
        const std::vector<double> rows{100, 1.5, 101, std::nan(""), 102, 2.5, 103, 3.5};
        insert.bind(1, 4);
        QVERIFY(s.dm.execBatch(insert, RowBatch{rows, 2}).ok());
        const auto column = [&](const char* col) {
            QVariantList out;
            Query q = s.dm.query(QStringLiteral("SELECT %1 FROM %2 WHERE MLID = 7 ORDER BY Date").arg(col, prices));
            while (q.next())
                out << q.value(0);
            return out;
        };
        QCOMPARE(column("Date"), (QVariantList{100.0, 101.0, 102.0, 103.0}));
        QCOMPARE(column("Price"), (QVariantList{1.5, QVariant(), 2.5, 3.5}));

        // Row ids of the days 100 and 102, sorted, with new prices.
        std::vector<double> keyed;
        {
            Query q = s.dm.query(QStringLiteral("SELECT rowid FROM %1 WHERE Date IN (100, 102) ORDER BY rowid").arg(prices));
            while (q.next())
                keyed.insert(keyed.end(), {double(q.int64(0)), keyed.empty() ? 10.0 : std::nan("")});
        }
        QCOMPARE(keyed.size(), size_t(4));
        Query update = s.dm.query(
            QStringLiteral("UPDATE %1 SET Price = batch_keyed(rowid, 1, Price) WHERE MLID = 7").arg(prices));
        QVERIFY(s.dm.execBatch(update, RowBatch{keyed, 2}).ok());
        QCOMPARE(column("Price"), (QVariantList{10.0, QVariant(), QVariant(), 3.5}));

        const QVariantList before = column("Price");
        Query unbound = s.dm.query(QStringLiteral("UPDATE %1 SET Price = batch_value(0, 0)").arg(prices));
        QVERIFY(!unbound.exec().ok());
        Query wrongColumn =
            s.dm.query(QStringLiteral("UPDATE %1 SET Price = batch_keyed(rowid, 2, Price)").arg(prices));
        QVERIFY(!s.dm.execBatch(wrongColumn, RowBatch{keyed, 2}).ok());
        Query pastEnd = s.dm.query(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                                  "WHERE i + 1 < 9) INSERT INTO %1 (MLID, Date, Price, AdjPrice) "
                                                  "SELECT 8, batch_value(i, 0), 1, 1 FROM n")
                                       .arg(prices));
        QVERIFY(!s.dm.execBatch(pastEnd, RowBatch{rows, 2}).ok());
        QCOMPARE(column("Price"), before);
        Query eight = s.dm.query(QStringLiteral("SELECT count(*) FROM %1 WHERE MLID = 8").arg(prices));
        QVERIFY(eight.next());
        QCOMPARE(eight.int64(0), qint64(0));
    }

    void lockFileOfDeadHolderIsFree_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty (killed right after creating it)") << QByteArray();
        QTest::newRow("garbled") << QByteArray("\x01\xff\x7fnot a lock\n\n\n");
        QTest::newRow("another computer") << QByteArray("4242\nsome-other-computer\nORV\n");
        QTest::newRow("a dead process of this computer")
            << QByteArray("999999\n") + QSysInfo::machineHostName().toUtf8() + QByteArray("\nORV\n");
    }
    void lockFileOfDeadHolderIsFree()
    {
        QFETCH(QByteArray, content);
        StoreFolders f;
        {
            QFile lock(lockPath(f.data));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(content);
        }
        ORVDataModule dm;
        const Status st = dm.open(f.data);
        QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.message().text));
        // The lock is held by us now: another module is refused.
        ORVDataModule second;
        QVERIFY(!second.open(f.data).ok());
        // The file names the holder, for information.
        QVERIFY(fileBytes(lockPath(f.data)).startsWith(QByteArray::number(qint64(::getpid())) + '\n'));
        dm.close();
        QVERIFY(!QFileInfo::exists(lockPath(f.data)));
        QVERIFY(second.open(f.data).ok());
    }

    void lockHeldByAnotherProgramIsRespected()
    {
        // Any holder of the operating-system lock counts, whatever the file says.
        StoreFolders f;
        QProcess holder;
        // flock(1) holds the lock itself (-o: the command does not inherit it);
        // the command waits for its input to end.
        holder.start(QStringLiteral("flock"),
                     {QStringLiteral("-o"), lockPath(f.data), QStringLiteral("-c"), QStringLiteral("echo locked; exec cat")});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAllStandardOutput(), QByteArray("locked\n"));
        ORVDataModule dm;
        const Status st = dm.open(f.data);
        QVERIFY(!st.ok());
        QVERIFY2(st.message().text.contains("already in use by another Orvane window"), qPrintable(st.message().text));
        holder.kill();  // the holder dies: the lock is free, its file stays behind
        QVERIFY(holder.waitForFinished());
        QVERIFY(QFileInfo::exists(lockPath(f.data)));
        QVERIFY(dm.open(f.data).ok());
    }

    void hotJournalOfACrashedCommitIsRolledBack()
    {
        // A crash after the first pages of a commit reached Prices.FF2 leaves a
        // hot journal; the next open must roll it back, not call the file damaged.
        StoreFolders f;
        std::vector<PriceRec> before;
        {
            ORVDataModule dm;
            QVERIFY(dm.open(f.data).ok());
            before = pricesOf(dm, issueWithPrices(dm, 4000));
        }
        const QByteArray fileBefore = fileBytes(f.dataFile("Prices"));
        QCOMPARE(crashInChild(f.data, "spill"), 0);
        // The crash image: a journal with its header written, and a changed file.
        const QByteArray journal = fileBytes(f.dataFile("Prices") + "-journal");
        QVERIFY(journal.size() > 512 && journal.at(0) != 0);
        QVERIFY(fileBytes(f.dataFile("Prices")) != fileBefore);

        ORVDataModule dm;
        const Status st = dm.open(f.data);
        QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.message().text));
        QVERIFY(!QFileInfo::exists(f.dataFile("Prices") + "-journal"));
        const auto after = pricesOf(dm, 1);
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
            QCOMPARE(after[i].AdjPrice, before[i].AdjPrice);
        QVERIFY(dm.quickCheck().ok());
        QVERIFY(dm.storageFault().ok());
    }

    void leftoverSuperJournalsAreRemoved()
    {
        StoreFolders f;
        const QString leftover = f.dataFile("MasterList") + "-mj1A2B3C9F4";
        const QString needed = f.dataFile("MasterList") + "-mj0FEDCB9A1";
        for (const QString& p : {leftover, needed}) {
            QFile mj(p);
            QVERIFY(mj.open(QIODevice::WriteOnly));
            mj.write(QFile::encodeName(f.dataFile("Prices") + "-journal") + '\0');
        }
        // A journal that can still be rolled back (complete header) keeps the
        // super-journal it names: that file decides the rollback.
        auto writeJournal = [&](const QByteArray& header) {
            QFile j(f.dataFile("Prices") + "-journal");
            QVERIFY(j.open(QIODevice::WriteOnly | QIODevice::Truncate));
            j.write(header + QByteArray(512 - header.size(), '\0') + QFile::encodeName(needed) + QByteArray(8, '\0'));
        };
        writeJournal(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8));
        QCOMPARE(removeLeftoverSuperJournals(f.data), 1);
        QVERIFY(!QFileInfo::exists(leftover));
        QVERIFY(QFileInfo::exists(needed));
        // A journal whose header was never completed is never played back.
        writeJournal(QByteArray(8, '\0'));
        QCOMPARE(removeLeftoverSuperJournals(f.data), 1);
        QVERIFY(!QFileInfo::exists(needed));
        QVERIFY(QFile::copy(f.dataFile("Prices") + "-journal", needed));  // again, for the open below

        // The open clears the rest: after it no journal is hot.
        ORVDataModule dm;
        QVERIFY(dm.open(f.data).ok());
        QVERIFY(!QFileInfo::exists(needed));
        QVERIFY(QDir(f.data).entryList({"*-mj*"}, QDir::Files).isEmpty());
    }

    void damagedPageIsReportedByName()
    {
        StoreFolders f;
        int id = 0;
        {
            ORVDataModule dm;
            QVERIFY(dm.open(f.data).ok());
            id = issueWithPrices(dm, 20000);
        }
        QVERIFY(garbleMiddlePage(f.dataFile("Prices")));
        ORVDataModule dm;
        QVERIFY(dm.open(f.data).ok());  // the structure pages are sound
        QVERIFY(dm.storageFault().ok());
        const auto partial = pricesOf(dm, id);
        QVERIFY(partial.size() < 20000);
        const Status fault = dm.storageFault();
        QVERIFY(!fault.ok());
        QVERIFY2(fault.message().text.contains(QDir::toNativeSeparators(QDir(f.data).canonicalPath() + "/Prices.FF2")),
                 qPrintable(fault.message().text));
        QVERIFY(fault.message().text.contains("damaged"));
        // Nothing built on what was read is kept.
        {
            Transaction tx(dm);
            addML(dm, "Built On Sand", 2, 0);
            QVERIFY(!tx.commit().ok());
        }
        QVERIFY(!masterListByShortName(dm, "Built On Sand").has_value());
        dm.close();

        // The quick check at open finds it before any read.
        ORVDataModule again;
        QVERIFY(again.open(f.data).ok());
        const Status checked = again.quickCheck();
        QVERIFY(!checked.ok());
        QVERIFY(checked.message().text.contains("Prices.FF2"));
        // The full check names only that file.
        again.close();
        for (const FileCheck& c : checkTableFiles(f.data))
            QCOMPARE(c.problems.isEmpty(), c.table != QLatin1String("Prices"));
    }

    void refusesMissingFolderAndReopen()
    {
        StoreFolders f;  // outlives the module
        QTemporaryDir tmp;
        ORVDataModule dm;
        QVERIFY(!dm.open(tmp.filePath("missing")).ok());
        const Status st = dm.open(tmp.path());  // a folder without table files
        QVERIFY(!st.ok());
        QVERIFY(st.message().text.contains("MasterList.FF2"));
        // The lock was given back: a valid path opens afterwards.
        QVERIFY(dm.open(f.data).ok());
        QVERIFY(!dm.open(f.data).ok());  // already open
    }
};

// Run as a child with ORV_TEST_OPEN_PATH set: try to open that data path and
// report (exit 0 opened, 3 refused).
int main(int argc, char** argv)
{
    const QByteArray crashPath = qgetenv("ORV_TEST_CRASH_PATH");
    if (!crashPath.isEmpty()) {
        // Dies in the middle of a batch ("batch": a savepoint open, its journal
        // header not yet complete) or of a commit ("spill": the cache is too small
        // for the change, so pages reach Prices.FF2 after the journal was synced).
        QCoreApplication app(argc, argv);
        const bool spill = qgetenv("ORV_TEST_CRASH_KIND") == "spill";
        ORVDataModule dm;
        if (!dm.open(QString::fromLocal8Bit(crashPath)))
            return 4;
        if (spill && !dm.exec(QStringLiteral("PRAGMA \"Prices\".cache_size = 10")).ok())
            return 5;
        Transaction tx(dm);
        if (spill) {
            if (!dm.exec(QStringLiteral("UPDATE \"Prices\".\"Prices\" SET AdjPrice = AdjPrice * 3")).ok())
                return 6;
        } else {
            addML(dm, "Half Done", 2, 0);
            if (!orv::testing::seedPriceRow(dm, PriceRec{1, 46000, 1.0, 1.0}).ok())
                return 7;
        }
        std::fflush(stdout);
        std::_Exit(0);
    }
    const QByteArray path = qgetenv("ORV_TEST_OPEN_PATH");
    if (!path.isEmpty()) {
        QCoreApplication app(argc, argv);
        ORVDataModule dm;
        const Status st = dm.open(QString::fromLocal8Bit(path));
        std::printf("%s\n", st ? "opened" : qPrintable(st.message().text));
        return st ? 0 : 3;
    }
    QCoreApplication app(argc, argv);
    TestDataModule t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_datamodule.moc"
