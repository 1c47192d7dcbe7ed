// Guards orvane-cli pfvalues: the "[Pf]" entry of one portfolio and the
// "[Pf]Multiple" entries of several (the next free number each time, with the
// list file of their portfolios), their daily values shown by prices list as
// shares held x each day's price (a Saturday purchase counted on the Friday),
// an existing entry shown as it is, and the refusals: negative values (nothing
// stored, exit code), an unknown portfolio, a wrong command line.
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CliRunner.h"
#include "EmptyUserFolder.h"
#include "../support/EntryRows.h"
#include <QtTest>

using namespace orv;

namespace {

class CliFolder {
public:
    QTemporaryDir tmp;
    CliFolder() { prepareEmptyUserFolder(tmp.path()); }

    CliRun run(const QStringList& args) const { return runProgram(cliProgram(), args, tmp.path()); }
    QString dataPath() const { return QDir(tmp.path()).filePath(QStringLiteral("DataTables")); }
    QString tempPath() const { return QDir(tmp.path()).filePath(QStringLiteral("Temp")) + QLatin1Char('/'); }

    // A fund priced 10, 11, ... on the weekdays from Friday 1 March 2024 to
    // Friday 8 March, held by IRA (100 bought on Saturday 2 March) and JOINT (50
    // bought on Tuesday 5 March, 20 sold on Thursday 7 March).
    void seed()
    {
        QCOMPARE(run({"portfolio", "add", "IRA"}).rc, 0);
        QCOMPARE(run({"portfolio", "add", "JOINT"}).rc, 0);
        {
            ORVDataModule dm;
            QVERIFY2(dm.open(dataPath()).ok(), qPrintable(dataPath()));
            MasterListRec r;
            r.ShortName = QStringLiteral("FUND");
            r.Type = QStringLiteral("Mutual Fund");
            r.RowNum = 1;
            r.ColNum = 1;
            QVERIFY(testing::insertEntryRow(dm, r).ok());
            dm.close();
        }
        QCOMPARE(run({"prices", "set", "FUND", "2024-03-01", "10", "2024-03-04", "11", "2024-03-05", "12",
                      "2024-03-06", "13", "2024-03-07", "14", "2024-03-08", "15"})
                     .rc,
                 0);
        QCOMPARE(run({"tx", "add", "IRA", "FUND", "2024-03-02", "Buy", "100", "1000"}).rc, 0);
        QCOMPARE(run({"tx", "add", "JOINT", "FUND", "2024-03-05", "Buy", "50", "600"}).rc, 0);
        QCOMPARE(run({"tx", "add", "JOINT", "FUND", "2024-03-07", "Sell", "20", "280"}).rc, 0);
    }

    // Date -> price as prices list shows them.
    QMap<QString, QString> prices(const QString& name) const
    {
        QMap<QString, QString> m;
        const QStringList lines = run({"prices", "list", name, "--tsv"}).lines();
        for (const QString& l : lines.mid(1))
            m.insert(l.section('\t', 0, 0), l.section('\t', 1, 1));
        return m;
    }
};

}  // namespace

class TestPfValuesCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onePortfolio()
    {
        CliFolder f;
        f.seed();
        const CliRun r = f.run({"pfvalues", "--portfolio", "ira"});
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.lines(), QStringList{"[Pf]IRA"});
        const QMap<QString, QString> want{{"2024-03-01", "1000"}, {"2024-03-04", "1100"}, {"2024-03-05", "1200"},
                                          {"2024-03-06", "1300"}, {"2024-03-07", "1400"}, {"2024-03-08", "1500"}};
        QCOMPARE(f.prices("[Pf]IRA"), want);
        QVERIFY2(!QFile::exists(f.tempPath() + "PfValue.TXT"), "the values file is removed once stored");

        // Asked again, the entry is shown as it is: a later transaction changes nothing.
        QCOMPARE(f.run({"tx", "add", "IRA", "FUND", "2024-03-06", "Buy", "10", "130"}).rc, 0);
        const CliRun again = f.run({"pfvalues", "--portfolio", "IRA"});
        QCOMPARE(again.rc, 0);
        QCOMPARE(again.lines(), QStringList{"[Pf]IRA"});
        QCOMPARE(f.prices("[Pf]IRA"), want);
    }

    void severalPortfolios()
    {
        CliFolder f;
        f.seed();
        const CliRun r = f.run({"pfvalues", "--portfolios", "JOINT,ira"});
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.lines(), QStringList{"[Pf]Multiple0001"});
        const QMap<QString, QString> want{{"2024-03-01", "1000"}, {"2024-03-04", "1100"}, {"2024-03-05", "1800"},
                                          {"2024-03-06", "1950"}, {"2024-03-07", "1820"}, {"2024-03-08", "1950"}};
        QCOMPARE(f.prices("[Pf]Multiple0001"), want);
        QFile list(f.tempPath() + "[Pf]Multiple0001.TXT");
        QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QString::fromUtf8(list.readAll()), QStringLiteral("IRA\nJOINT\n"));

        // A second one takes the next number.
        const CliRun second = f.run({"pfvalues", "--portfolios", "JOINT"});
        QCOMPARE(second.rc, 0);
        QCOMPARE(second.lines(), QStringList{"[Pf]Multiple0002"});
        QCOMPARE(f.prices("[Pf]Multiple0002").value("2024-03-07"), QStringLiteral("420"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("negative values") << QStringList{"--portfolio", "SHORT"}
                                         << "Some portfolio values are negative or zero - must be corrected before "
                                            "graph is displayed.";
        QTest::newRow("unknown portfolio") << QStringList{"--portfolio", "NOPE"} << "Portfolio NOPE not found.";
        QTest::newRow("one unknown of several") << QStringList{"--portfolios", "IRA,NOPE"} << "Portfolio NOPE not found.";
        QTest::newRow("both options") << QStringList{"--portfolio", "IRA", "--portfolios", "IRA"} << "usage: pfvalues";
        QTest::newRow("no option") << QStringList{} << "usage: pfvalues";
        QTest::newRow("stray argument") << QStringList{"IRA"} << "usage: pfvalues";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        CliFolder f;
        f.seed();
        // SHORT sells more than it bought.
        QCOMPARE(f.run({"portfolio", "add", "SHORT"}).rc, 0);
        QCOMPARE(f.run({"tx", "add", "SHORT", "FUND", "2024-03-04", "Buy", "10", "110"}).rc, 0);
        QCOMPARE(f.run({"tx", "add", "SHORT", "FUND", "2024-03-06", "Sell", "30", "390"}).rc, 0);
        const CliRun r = f.run(QStringList{"pfvalues"} + args);
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        if (QTest::currentDataTag() == QByteArray("negative values")) {
            QVERIFY(f.prices("[Pf]SHORT").isEmpty());
            QVERIFY2(QFile::exists(f.tempPath() + "PfValue.TXT"), "the values file is kept for the user");
        }
    }
};

QTEST_GUILESS_MAIN(TestPfValuesCli)
#include "tst_pfvaluescli.moc"
