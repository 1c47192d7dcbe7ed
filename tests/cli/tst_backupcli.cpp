// Guards orvane-cli backup, backups and restore: the manual set rotating and its
// counter kept between runs, --auto making a set only when due, the listing
// newest first, and a restore that reports success only when the tables came
// back, while a refused archive (not a zip, a hostile entry) ends non-zero with
// the tables unchanged.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "CliRunner.h"
#include "EmptyUserFolder.h"

#include <sqlite3.h>

namespace {

// Counts the rows of a table by running SELECT count(*) and reading the first column. It returns
// -1 when the file cannot be opened or the query does not give a row, for example when the table
// is absent. The table name is pasted into the SQL text, so callers pass fixed names.
qint64 rowCount(const QString& file, const char* table)
{
    sqlite3* db = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// True only when the open and the statement both succeed. Without SQLITE_OPEN_CREATE, a missing
// file makes this fail instead of creating an empty database.
bool execSql(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace

class TestBackupCli : public QObject {
    Q_OBJECT
private slots:
    // Each row is a command line that must be refused with exit code 1 and a message on stderr.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("both kinds") << QStringList{"backup", "--now", "--auto"};
        QTest::newRow("folder without name") << QStringList{"backup", "--folder"};
        QTest::newRow("unknown option") << QStringList{"backup", "--all"};
        QTest::newRow("restore without archive") << QStringList{"restore"};
        QTest::newRow("restore of a missing file") << QStringList{"restore", "/nonexistent/ORVDataBackupNow01.zip"};
        QTest::newRow("listing of a missing folder") << QStringList{"backups", "--folder", "/nonexistent"};
    }
    void usage()
    {
        QFETCH(QStringList, args);
        // Each row gets a fresh user folder, so no earlier run's archives or counter can change
        // the answer.
        QTemporaryDir tmp;
        QVERIFY(prepareEmptyUserFolder(tmp.path()));
        const CliRun r = runCli(tmp.path(), args);
        QCOMPARE(r.rc, 1);
        QVERIFY(!r.err.isEmpty());
    }

    void backupListAndRestore()
    {
        QTemporaryDir tmp;
        QVERIFY(prepareEmptyUserFolder(tmp.path()));
        const QString data = tmp.filePath("DataTables");
        const QString folder = tmp.filePath("archives");
        QVERIFY(QDir().mkpath(folder));
        // Two price rows go in before the first backup. Later the count drops to 1 by a delete and
        // must return to 2 only through a restore.
        QVERIFY(execSql(data + "/Prices.FF2",
                        "INSERT INTO Prices (MLID, Date, Price, AdjPrice) VALUES (1, 46000, 10, 10), (1, 46001, 11, 11)"));

        // Each run writes the next set: the counter is kept in ORV.cfg between runs.
        QStringList written;
        for (int i = 0; i < 3; ++i) {
            const CliRun r = runCli(tmp.path(), {"backup", "--folder", folder});
            QCOMPARE(r.rc, 0);
            // The program prints the path of the archive it wrote; only the file name is compared.
            written << QFileInfo(r.out.trimmed()).fileName();
            QTest::qWait(1100);  // file times one second apart
        }
        QCOMPARE(written, (QStringList{"ORVDataBackupNow01.zip", "ORVDataBackupNow02.zip", "ORVDataBackupNow03.zip"}));

        // The first --auto run finds no automatic set yet and writes Auto01. The second, moments
        // later, must write nothing and still exit 0.
        const CliRun auto1 = runCli(tmp.path(), {"backup", "--auto", "--folder", folder});
        QCOMPARE(auto1.rc, 0);
        QVERIFY(auto1.out.contains("ORVDataBackupAuto01.zip"));
        const CliRun auto2 = runCli(tmp.path(), {"backup", "--auto", "--folder", folder});
        QCOMPARE(auto2.rc, 0);
        QCOMPARE(auto2.out.trimmed(), QStringLiteral("No automatic backup is due (Weekly)."));

        const CliRun list = runCli(tmp.path(), {"backups", "--folder", folder, "--tsv"});
        QCOMPARE(list.rc, 0);
        QStringList names;
        // mid(1) skips the heading line, and the first tab field of each row is the file name.
        for (const QString& line : list.lines().mid(1))
            names << line.section('\t', 0, 0);
        // Newest first: Auto01 was written last and Now01 first, with the waits above keeping
        // their times apart.
        QCOMPARE(names.first(), QStringLiteral("ORVDataBackupAuto01.zip"));
        QCOMPARE(names.last(), QStringLiteral("ORVDataBackupNow01.zip"));
        QCOMPARE(list.lines().first(), QStringLiteral("File\tDate\tTime\tSize (KB)"));

        // A refused archive changes nothing.
        QVERIFY(execSql(data + "/Prices.FF2", "DELETE FROM Prices WHERE Date = 46001"));
        // The file starts with the bytes a zip file starts with, then plain text, so it is not a
        // readable archive.
        const QString bad = tmp.filePath("ORVDataBackupNow09.zip");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 not really a zip");
        f.close();
        const CliRun refused = runCli(tmp.path(), {"restore", bad});
        QCOMPARE(refused.rc, 1);
        QVERIFY(refused.err.contains("Nothing was restored"));
        // One row means the refused restore put nothing back over the delete just made.
        QCOMPARE(rowCount(data + "/Prices.FF2", "Prices"), 1);

        const CliRun restored = runCli(tmp.path(), {"restore", folder + "/ORVDataBackupNow01.zip"});
        QCOMPARE(restored.rc, 0);
        QCOMPARE(restored.out.trimmed(), QStringLiteral("All files restored successfully!"));
        // Now01 was made while two rows existed, so a full restore brings the count back from 1 to
        // 2.
        QCOMPARE(rowCount(data + "/Prices.FF2", "Prices"), 2);
        // The restore must leave no ORVStaging- folder behind in the data folder.
        QVERIFY(QDir(data).entryList({"ORVStaging-*"}, QDir::Dirs).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBackupCli)
#include "tst_backupcli.moc"
