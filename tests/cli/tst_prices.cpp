// Guards orvane-cli prices list/set/delete and rebuild against: a refusal
// (weekend date, a price the type refuses, an unknown name, a bad date)
// reported as success or changing the data; set not filling holes or not
// rebuilding adjusted prices; delete not cascading to later distributions; list
// showing a filled hole as a price or ignoring --from/--to; rebuild not
// repairing stale adjusted prices; a price dated after today stored (with holes
// up to it); and a loosely written date taken by any verb.
#include <QDir>
#include <QTemporaryDir>

#include "../support/SeedRows.h"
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

// init and cleanup run around every test function and every data row, so each one starts from a
// fresh user folder that holds three Master List entries and no prices.
class TestCliPrices : public QObject {
    Q_OBJECT
private:
    // Owned by this object: created in init and deleted in cleanup.
    QTemporaryDir* tmp_ = nullptr;
    // Taken from the info output in init; withData opens the tables here.
    QString dataPath_;

    // The user folder is the "user" subfolder of the temporary directory, the same folder init
    // prepares.
    Run cli(const QStringList& args) { return runCli(tmp_->filePath("user"), args); }

    // Works on the data path directly, between runs of the command line.
    template <typename F>
    void withData(F f)
    {
        // A failing QVERIFY here only leaves withData; the test function itself goes on and can
        // then fail on a later comparison.
        ORVDataModule dm;
        QVERIFY(dm.open(dataPath_).ok());
        f(dm);
        dm.close();
    }

    QString listTsv(const QString& name)
    {
        // On failure, the exit code and the error text are returned in place of the listing, so a
        // failed QCOMPARE shows the CLI's error.
        const Run r = cli({"prices", "list", name, "--tsv"});
        if (r.rc != 0)
            return QStringLiteral("rc %1: %2").arg(r.rc).arg(r.err);
        return r.out;
    }

private Q_SLOTS:
    void init()
    {
        tmp_ = new QTemporaryDir;
        QVERIFY(prepareEmptyUserFolder(tmp_->filePath("user")));
        // The info verb prints a "DataPath" line holding the data folder; this first run also
        // creates that folder.
        const Run r = cli({"info", "--tsv"});
        QCOMPARE(r.rc, 0);
        for (const QString& line : r.out.split('\n'))
            if (line.startsWith("DataPath\t"))
                dataPath_ = line.section('\t', 1);
        QVERIFY(!dataPath_.isEmpty());
        withData([](ORVDataModule& dm) {
            // The entries are a fund, a money market named $Cash, and a Linear type named -Line,
            // in row order 1 to 3.
            for (const auto& [name, type, row] : {std::tuple{"Fund", "Mutual Fund", 1},
                                                  std::tuple{"$Cash", "Money Market Fund", 2},
                                                  std::tuple{"-Line", "Linear type", 3}}) {
                MasterListRec e;
                e.ShortName = QString::fromLatin1(name);
                e.Type = QString::fromLatin1(type);
                e.RowNum = row;
                QVERIFY(testing::insertEntryRow(dm, e).ok());
            }
        });
    }
    void cleanup() { delete tmp_; }

    // set, then list, then delete, with holes and adjusted prices kept right.
    void setListDelete()
    {
        // One set call takes date/price pairs; here Monday 2024-01-08 and Thursday 2024-01-11.
        Run r = cli({"prices", "set", "Fund", "2024-01-08", "10", "2024-01-11", "12.5"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        // The weekdays in between show up as holes: an empty Price with the adjusted price carried
        // over from 10.
        QCOMPARE(listTsv("Fund"), QStringLiteral("Date\tPrice\tAdjPrice\n"
                                                 "2024-01-08\t10\t10\n"
                                                 "2024-01-09\t\t10\n"
                                                 "2024-01-10\t\t10\n"
                                                 "2024-01-11\t12.5\t12.5\n"));
        // --from and --to are inclusive, so giving the same day for both lists just that hole.
        r = cli({"prices", "list", "Fund", "--from", "2024-01-10", "--to", "2024-01-10", "--tsv"});
        QCOMPARE(r.out, QStringLiteral("Date\tPrice\tAdjPrice\n2024-01-10\t\t10\n"));

        // A distribution on Jan 10, then a price before it: the issue is rebuilt.
        withData([](ORVDataModule& dm) {
            // A distribution on 2024-01-10 with Total 1, a reinvest price of 10 and a split factor
            // of 1.
            DistributionRec d;
            d.MLID = store::masterListByShortName(dm, "Fund")->MLID;
            d.ExDate = d.RecDate = d.PayDate = dayFromDate(QDate(2024, 1, 10));
            d.Total = d.Income = 1;
            d.ReinvestPri = 10;
            d.SplitFactor = 1;
            QVERIFY(orv::testing::seedDistribution(dm, d).ok());
        });
        // A price of 11 on 01-09 fills a hole before the distribution, and the issue's adjusted
        // prices are rebuilt.
        r = cli({"prices", "set", "Fund", "2024-01-09", "11"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        // The two rows before the ex-date are divided by 1.1 (1 + Total 1 / ReinvestPri 10): 10 /
        // 1.1 = 9.0909... and 11 / 1.1 = 10. The 01-10 hole carries the price 11 unadjusted.
        QCOMPARE(listTsv("Fund"), QStringLiteral("Date\tPrice\tAdjPrice\n"
                                                 "2024-01-08\t10\t9.09090909090909\n"
                                                 "2024-01-09\t11\t10\n"
                                                 "2024-01-10\t\t11\n"
                                                 "2024-01-11\t12.5\t12.5\n"));

        // Deleting the newest price drops the trailing hole and the later distribution.
        r = cli({"prices", "delete", "Fund", "2024-01-11"});
        // With 01-11 gone, no price follows 01-10, so that hole disappears. The distribution dated
        // 01-10 is removed with it, and the earlier prices lose their adjustment.
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(listTsv("Fund"), QStringLiteral("Date\tPrice\tAdjPrice\n"
                                                 "2024-01-08\t10\t10\n"
                                                 "2024-01-09\t11\t11\n"));
        withData([](ORVDataModule& dm) {
            QCOMPARE(store::distributionsOf(dm, store::masterListByShortName(dm, "Fund")->MLID).size(), size_t(0));
        });
    }

    void typeRules()
    {
        // The money market accepts 1.0000004, which lists as 1.
        QCOMPARE(cli({"prices", "set", "$Cash", "2024-01-08", "1.0000004"}).rc, 0);
        // The Linear type accepts a negative price, where a fund refuses -1 (see refusals_data).
        QCOMPARE(cli({"prices", "set", "-Line", "2024-01-08", "-5"}).rc, 0);
        QCOMPARE(listTsv("$Cash"), QStringLiteral("Date\tPrice\tAdjPrice\n2024-01-08\t1\t1\n"));
        QCOMPARE(listTsv("-Line"), QStringLiteral("Date\tPrice\tAdjPrice\n2024-01-08\t-5\t-5\n"));
    }

    // Every refusal exits non-zero with a message and changes nothing.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // 2024-01-13 is a Saturday.
        QTest::newRow("weekend set") << QStringList{"prices", "set", "Fund", "2024-01-13", "10"}
                                     << "No Data on Saturday or Sunday";
        // 2024-01-14 is a Sunday. The whole batch is refused, so the valid 01-15 price is not
        // stored either; refusals checks that the listing did not change.
        QTest::newRow("weekend in a batch") << QStringList{"prices", "set", "Fund", "2024-01-15", "10", "2024-01-14", "9"}
                                            << "No Data on Saturday or Sunday";
        QTest::newRow("fund zero") << QStringList{"prices", "set", "Fund", "2024-01-15", "0"} << "refused";
        QTest::newRow("refused in a batch") << QStringList{"prices", "set", "Fund", "2024-01-15", "10", "2024-01-16", "-1"}
                                            << "refused";
        // The money market refuses 0.98, while typeRules shows it accepting 1.0000004.
        QTest::newRow("money market 0.98") << QStringList{"prices", "set", "$Cash", "2024-01-15", "0.98"} << "refused";
        QTest::newRow("unknown name") << QStringList{"prices", "set", "Nope", "2024-01-15", "10"} << "Nope";
        QTest::newRow("bad date") << QStringList{"prices", "set", "Fund", "2024-13-01", "10"} << "yyyy-mm-dd";
        // A date after today is refused, whether alone or inside a batch.
        QTest::newRow("year 9999") << QStringList{"prices", "set", "Fund", "9999-12-31", "30"} << "after today";
        QTest::newRow("year 9999 in a batch") << QStringList{"prices", "set", "Fund", "2024-01-15", "10", "9999-12-31", "30"}
                                              << "after today";
        // Every verb reads its dates exactly as yyyy-mm-dd naming a real day.
        const QStringList loose{"2024/01/03", "2024-01-03T00:00:00", "2024-01-03x", "2024-01-03 2024", " 2024-01-03",
                                "2024-02-30"};
        // Each loose spelling is crossed with the eight verbs, making one row per pair named by
        // verb and text. The expected message quotes the spelling exactly. "2024-02-30" is well
        // formed but names no real day.
        for (const QString& t : loose) {
            // tx add names a portfolio "Pf" that does not exist, yet the expected message is about
            // the date, so the date must be checked first.
            const QList<std::pair<const char*, QStringList>> verbs{
                {"prices set", {"prices", "set", "Fund", t, "10"}},
                {"prices delete", {"prices", "delete", "Fund", t}},
                {"prices list --from", {"prices", "list", "Fund", "--from", t}},
                {"dsb add", {"dsb", "add", "Fund", t, "--reinvest-price", "10", "--total", "1"}},
                {"dsb add --record-date", {"dsb", "add", "Fund", "2024-01-12", "--reinvest-price", "10", "--total", "1",
                                           "--record-date", t}},
                {"dsb delete", {"dsb", "delete", "Fund", t}},
                {"dsb reinvest", {"dsb", "reinvest", "Fund", t}},
                {"tx add", {"tx", "add", "Pf", "Fund", t, "Buy", "1", "10"}}};
            for (const auto& [verb, args] : verbs)
                QTest::newRow(qPrintable(QStringLiteral("%1 \"%2\"").arg(QLatin1String(verb), t)))
                    << args << QStringLiteral("must be given as yyyy-mm-dd, a real day: \"%1\"").arg(t);
        }
        QTest::newRow("not a number") << QStringList{"prices", "set", "Fund", "2024-01-15", "ten"} << "not a number";
        QTest::newRow("delete weekend") << QStringList{"prices", "delete", "Fund", "2024-01-13"}
                                        << "No Data on Saturday or Sunday";
        QTest::newRow("delete unknown") << QStringList{"prices", "delete", "Nope", "2024-01-12"} << "Nope";
        QTest::newRow("list unknown") << QStringList{"prices", "list", "Nope"} << "Nope";
        // One unknown name among several refuses the whole rebuild.
        QTest::newRow("rebuild unknown") << QStringList{"rebuild", "Fund", "Nope"} << "Nope";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // A Friday price is stored first, so "before" is a real listing that a wrongly accepted
        // command would change.
        QCOMPARE(cli({"prices", "set", "Fund", "2024-01-12", "10"}).rc, 0);
        const QString before = listTsv("Fund");
        const Run r = cli(args);
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(listTsv("Fund"), before);
        // $Cash must still have no prices, which catches a refusal that wrote to the wrong issue.
        QCOMPARE(listTsv("$Cash"), QStringLiteral("Date\tPrice\tAdjPrice\n"));
    }

    void rebuildRepairs()
    {
        // Prices on 2024-01-08 and 2024-01-10 leave a hole on 01-09 with an adjusted price derived
        // from them.
        QCOMPARE(cli({"prices", "set", "Fund", "2024-01-08", "10", "2024-01-10", "12"}).rc, 0);
        const QString good = listTsv("Fund");
        withData([](ORVDataModule& dm) {
            // Overwrites every adjusted price with 1 behind the CLI's back, so the listing goes
            // stale until a rebuild.
            QVERIFY(dm.exec(QStringLiteral("UPDATE %1 SET AdjPrice = 1").arg(ORVDataModule::qualified(store::TableId::Prices)))
                        .ok());
        });
        QVERIFY(listTsv("Fund") != good);
        Run r = cli({"rebuild", "Fund"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(listTsv("Fund"), good);
        withData([](ORVDataModule& dm) {
            QVERIFY(dm.exec(QStringLiteral("UPDATE %1 SET AdjPrice = 1").arg(ORVDataModule::qualified(store::TableId::Prices)))
                        .ok());
        });
        r = cli({"rebuild", "--all"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        // All three entries are counted, even the two without prices.
        QVERIFY(r.out.contains("Rebuilt 3 issues"));
        QCOMPARE(listTsv("Fund"), good);
        // With neither a name nor --all, rebuild is refused.
        QVERIFY(cli({"rebuild"}).rc != 0);
    }
};

QTEST_GUILESS_MAIN(TestCliPrices)
#include "tst_prices.moc"
