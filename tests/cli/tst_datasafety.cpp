// Guards what orvane-cli does with data in trouble: a commit killed between its
// writes and the removal of its journal must leave data that the next run opens
// (the journal rolled back) instead of "not an Orvane table file"; a lock file
// left by a killed run must not block the next one and a clean run removes it; a
// damaged page must fail every read that meets it, naming the file, with no rows
// shown as if complete; "check" must name exactly the damaged files; and a data
// folder that has gone must be refused by name, not filled with empty tables.
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "../core/store/StoreFixture.h"
#include "CliRunner.h"
#include "EmptyUserFolder.h"
#include <QtTest>

#include <sqlite3.h>

using namespace orv;

namespace {

using Run = CliRun;

QString sqliteAnswer(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    QString answer;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                answer += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (rc != SQLITE_DONE)
                answer += QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            answer = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return answer;
}

}  // namespace

class TestCliDataSafety : public QObject {
    Q_OBJECT
private:
    QTemporaryDir* tmp_ = nullptr;
    QString dataPath_;

    static Run run(const QString& program, const QStringList& args) { return runProgram(program, args); }
    Run cli(const QStringList& args) { return runCli(tmp_->filePath("user"), args); }

    QString file(const QString& table) const { return dataPath_ + QLatin1Char('/') + table + ".FF2"; }

private Q_SLOTS:
    void init()
    {
        tmp_ = new QTemporaryDir;
        QVERIFY(prepareEmptyUserFolder(tmp_->filePath("user")));
        dataPath_ = tmp_->filePath("user/DataTables");
        ORVDataModule dm;
        QVERIFY(dm.open(dataPath_).ok());
        orvtest::issueWithPrices(dm, 20000);
    }
    void cleanup() { delete tmp_; }

    void commitKilledBeforeItsJournalWentIsRolledBack()
    {
        // Stale adjusted prices, so the rebuild writes; the kill comes at its
        // first unlink, the removal of the journal that ends the commit.
        QCOMPARE(sqliteAnswer(file("Prices"), "UPDATE Prices SET AdjPrice = Price * 2"), QString());
        const QString strace = QStandardPaths::findExecutable("strace");
        QVERIFY2(!strace.isEmpty(), "strace is needed (scripts/setup installs it)");
        const Run killed = run(strace, {"-f", "-o", "/dev/null", "-e", "trace=unlink", "-e",
                                        "inject=unlink:signal=KILL:when=1", ORV_BIN_DIR "/orvane-cli", "--user-path",
                                        tmp_->filePath("user"), "rebuild", "--all"});
        QVERIFY2(killed.rc != 0, qPrintable(killed.out));
        QVERIFY(QFileInfo::exists(file("Prices") + "-journal"));
        QVERIFY(QFileInfo::exists(dataPath_ + "/ORVData.lck"));  // left by the killed run

        const Run next = cli({"info"});
        QVERIFY2(next.rc == 0, qPrintable(next.err));
        QVERIFY(!QFileInfo::exists(file("Prices") + "-journal"));
        QVERIFY(!QFileInfo::exists(dataPath_ + "/ORVData.lck"));
        QCOMPARE(sqliteAnswer(file("Prices"), "PRAGMA integrity_check"), QStringLiteral("ok"));
        // None of the killed rebuild stayed: the prices are as before it.
        QCOMPARE(sqliteAnswer(file("Prices"), "SELECT count(*) FROM Prices WHERE AdjPrice <> Price * 2"),
                 QStringLiteral("0"));
        // And the rebuild runs to its end now.
        const Run again = cli({"rebuild", "--all"});
        QVERIFY2(again.rc == 0, qPrintable(again.err));
        QCOMPARE(sqliteAnswer(file("Prices"), "SELECT count(*) FROM Prices WHERE AdjPrice <> Price"),
                 QStringLiteral("0"));
    }

    void damagedPageFailsEveryRead_data()
    {
        // A padded listing waits for its last row and so prints nothing; a
        // tab-separated one streams and stops at the damage: either way the run
        // fails with the file named, so no part is taken for the whole.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("streams");
        QTest::newRow("info") << QStringList{"info"} << false;
        QTest::newRow("prices list") << QStringList{"prices", "list", "Long History"} << false;
        QTest::newRow("prices list --tsv") << QStringList{"prices", "list", "Long History", "--tsv"} << true;
        QTest::newRow("rebuild") << QStringList{"rebuild", "--all"} << false;
    }
    void damagedPageFailsEveryRead()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, streams);
        QVERIFY(orvtest::garbleMiddlePage(file("Prices")));
        const QByteArray damaged = [&] {
            QFile f(file("Prices"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const Run r = cli(args);
        QVERIFY2(r.rc != 0, qPrintable(r.out));
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(QDir(dataPath_).canonicalPath() + "/Prices.FF2")) &&
                     r.err.contains("damaged"),
                 qPrintable(r.err));
        if (!streams)
            QVERIFY2(!r.out.contains("Date") && !r.out.contains("Rebuilt"), qPrintable(r.out));
        // Nothing was written on top of the damage.
        QFile f(file("Prices"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), damaged);
    }

    void checkNamesTheDamagedFiles()
    {
        Run r = cli({"check", "--tsv"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(r.out.count("\tok\tok"), 9);

        QVERIFY(orvtest::garbleMiddlePage(file("Prices")));
        r = cli({"check", "--tsv"});
        QCOMPARE(r.rc, 1);
        QCOMPARE(r.out.count("\tok\tok"), 8);
        QVERIFY2(r.out.contains(QDir::toNativeSeparators(file("Prices")) + "\tdamaged\t"), qPrintable(r.out));
        QVERIFY2(r.err.contains("1 of 9 table files"), qPrintable(r.err));
    }

    void lockFileOfAKilledRunIsFree()
    {
        {
            QFile lock(dataPath_ + "/ORVData.lck");
            QVERIFY(lock.open(QIODevice::WriteOnly));  // empty: killed right after creating it
        }
        const Run r = cli({"info"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(dataPath_ + "/ORVData.lck"));
    }

    void missingDataFolderIsRefusedByName()
    {
        const QString gone = tmp_->filePath("usb/Data");
        QFile alias(tmp_->filePath("user/ORVAlias.TXT"));
        QVERIFY(alias.open(QIODevice::WriteOnly | QIODevice::Truncate));
        alias.write("ORVData;" + gone.toUtf8() + "\n");
        alias.close();
        for (const QStringList& args : {QStringList{"info"}, QStringList{"check"}}) {
            const Run r = cli(args);
            QVERIFY(r.rc != 0);
            QVERIFY2(r.err.contains(QDir::toNativeSeparators(gone)), qPrintable(r.err));
            QVERIFY(!QFileInfo::exists(gone));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliDataSafety)
#include "tst_datasafety.moc"
