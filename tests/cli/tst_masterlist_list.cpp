// Guards orvane-cli masterlist and masterlist move against: entries listed out of
// grid order, with stored column numbers instead of the grid's, or with fields
// missing; a move that loses an entry, leaves one parked at 0/0 or does not swap
// with the entry in the target cell; a refused move (unknown name, a cell
// outside the sheet, bad arguments) reported as success or changing the data;
// and a cell stored outside the sheet (row 2147483647 crashed every later run,
// row 99999999 took gigabytes and a minute) that stops a verb or goes unreported.
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "CliRunner.h"
#include "EmptyUserFolder.h"
#include <QtTest>

#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "../support/EntryRows.h"

using namespace orv;

namespace {
using Run = CliRun;
}  // namespace

class TestCliMasterListList : public QObject {
    Q_OBJECT
private:
    QTemporaryDir* tmp_ = nullptr;
    QString dataPath_;

    Run cli(const QStringList& args) { return runCli(tmp_->filePath("user"), args); }

    template <typename F>
    void withData(F f)
    {
        ORVDataModule dm;
        QVERIFY(dm.open(dataPath_).ok());
        f(dm);
        dm.close();
    }

    // ShortName -> (grid column, row) as stored.
    QMap<QString, QPair<int, int>> cells()
    {
        QMap<QString, QPair<int, int>> m;
        withData([&](ORVDataModule& dm) {
            for (const MasterListRec& r : store::masterList(dm))
                m.insert(r.ShortName, {r.ColNum + 1, r.RowNum});
        });
        return m;
    }

private Q_SLOTS:
    void init()
    {
        tmp_ = new QTemporaryDir;
        QVERIFY(prepareEmptyUserFolder(tmp_->filePath("user")));
        const Run r = cli({"info", "--tsv"});
        QCOMPARE(r.rc, 0);
        for (const QString& line : r.out.split('\n'))
            if (line.startsWith("DataPath\t"))
                dataPath_ = line.section('\t', 1);
        QVERIFY(!dataPath_.isEmpty());
        withData([](ORVDataModule& dm) {
            auto add = [&](const QString& name, int col, int row, const QString& ticker) {
                MasterListRec e;
                e.ShortName = name;
                e.LongName = name + " Long";
                e.Type = "Mutual Fund";
                e.Ticker = ticker;
                e.ICDINumber = "00042";
                e.CUSIP = "C" + name;
                e.ColNum = col;
                e.RowNum = row;
                e.MovAveDaily1 = 50;
                QVERIFY(testing::insertEntryRow(dm, e).ok());
            };
            add("Zeta", 0, 2, "ZZZ");
            add("Alpha", 1, 1, "AAA");
            add("Mid", 0, 1, "MMM");
        });
    }
    void cleanup() { delete tmp_; }

    void listInGridOrder()
    {
        const Run r = cli({"masterlist", "--tsv"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        const QStringList lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString("MLID\tCol\tRow\tShortName\tLongName\tType\tTicker\tICDINumber\tCUSIP\t"
                                   "MovAveDaily1\tMovAveDaily2\tMovAveWeekly1\tMovAveWeekly2"));
        // Column by column, row by row; columns numbered from 1 as in the grid.
        QCOMPARE(lines[1].section('\t', 1), QString("1\t1\tMid\tMid Long\tMutual Fund\tMMM\t00042\tCMid\t50\t100\t39\t20"));
        QCOMPARE(lines[2].section('\t', 1, 3), QString("1\t2\tZeta"));
        QCOMPARE(lines[3].section('\t', 1, 3), QString("2\t1\tAlpha"));
        // The plain listing carries the same entries.
        const Run plain = cli({"masterlist"});
        QCOMPARE(plain.rc, 0);
        QVERIFY(plain.out.indexOf("Mid") < plain.out.indexOf("Zeta"));
        QVERIFY(plain.out.indexOf("Zeta") < plain.out.indexOf("Alpha"));
    }

    void move_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("cell");  // expected "name:col:row" after the move, several separated by " "
        QTest::newRow("to a blank cell") << QStringList{"Zeta", "--col", "5", "--row", "9"}
                                         << QString("Zeta:5:9 Mid:1:1 Alpha:2:1");
        QTest::newRow("swap with an entry") << QStringList{"Zeta", "--col", "2", "--row", "1"}
                                            << QString("Zeta:2:1 Alpha:1:2 Mid:1:1");
        QTest::newRow("name in another case") << QStringList{"alpha", "--row", "3", "--col", "1"}
                                              << QString("Alpha:1:3 Mid:1:1 Zeta:1:2");
        QTest::newRow("onto its own cell") << QStringList{"Mid", "--col", "1", "--row", "1"}
                                           << QString("Mid:1:1 Zeta:1:2 Alpha:2:1");
    }
    void move()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, cell);
        const Run r = cli(QStringList{"masterlist", "move"} + args);
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        const auto now = cells();
        QCOMPARE(now.size(), 3);
        for (const QString& c : cell.split(' ')) {
            const QStringList p = c.split(':');
            QCOMPARE(now.value(p[0]), qMakePair(p[1].toInt(), p[2].toInt()));
        }
        withData([](ORVDataModule& dm) {
            for (const MasterListRec& r : store::masterList(dm))
                QVERIFY(!(r.ColNum == 0 && r.RowNum == 0));
        });
    }

    void moveRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown name") << QStringList{"Nope", "--col", "1", "--row", "5"}
                                      << QString("No Master List entry is named Nope.");
        QTest::newRow("row 0") << QStringList{"Zeta", "--col", "1", "--row", "0"} << QString("not a cell");
        QTest::newRow("column 101") << QStringList{"Zeta", "--col", "101", "--row", "3"} << QString("not a cell");
        QTest::newRow("column 0") << QStringList{"Zeta", "--col", "0", "--row", "3"} << QString("not a cell");
        QTest::newRow("row 2147483647") << QStringList{"Zeta", "--col", "1", "--row", "2147483647"}
                                        << QString("not a cell");
        QTest::newRow("row past the rows shown") << QStringList{"Zeta", "--col", "1", "--row", "13"}
                                                 << QString("rows from 1 to 12");
        QTest::newRow("no row") << QStringList{"Zeta", "--col", "2"} << QString("usage");
        QTest::newRow("row not a number") << QStringList{"Zeta", "--col", "2", "--row", "x"} << QString("usage");
    }
    void moveRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        const auto before = cells();
        const Run r = cli(QStringList{"masterlist", "move"} + args);
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QCOMPARE(cells(), before);
    }

    // A row stored straight into MasterList.FF2: every verb still runs, quickly,
    // the listing names the entry, and a move brings it back into the sheet.
    void storedRowOutsideTheSheet_data()
    {
        QTest::addColumn<qint64>("row");
        QTest::newRow("2147483647") << qint64(2147483647);
        QTest::newRow("99999999") << qint64(99999999);
    }
    void storedRowOutsideTheSheet()
    {
        QFETCH(qint64, row);
        withData([&](ORVDataModule& dm) {
            QVERIFY(dm.exec(QStringLiteral("UPDATE %1 SET RowNum = ? WHERE ShortName = 'Zeta'")
                                .arg(ORVDataModule::qualified(store::TableId::MasterList)),
                            {row})
                        .ok());
        });
        QElapsedTimer clock;
        clock.start();
        Run r = cli({"masterlist", "--tsv"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("\t1\t%1\tZeta\t").arg(row)));
        QVERIFY2(r.err.contains(QStringLiteral("Zeta (column 1, row %1)").arg(row)), qPrintable(r.err));
        r = cli({"prices", "list", "Mid"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        // Not into an occupied cell (that entry would leave the sheet), but into a blank one.
        r = cli({"masterlist", "move", "Zeta", "--col", "2", "--row", "1"});
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains("blank cell"), qPrintable(r.err));
        QCOMPARE(cells().value("Alpha"), qMakePair(2, 1));
        r = cli({"masterlist", "move", "Zeta", "--col", "3", "--row", "2"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(cells().value("Zeta"), qMakePair(3, 2));
        r = cli({"masterlist"});
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.err, QString());
    }
};

QTEST_GUILESS_MAIN(TestCliMasterListList)
#include "tst_masterlist_list.moc"
