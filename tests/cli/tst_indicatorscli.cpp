// Guards orvane-cli report movave and report volatility: rows, ranks, the
// benchmark row and the average that differ from what the program computes for
// the same choice, a sort that loses the ranks, the text file not laid out like
// the printout, and refusals (bad dates, an unknown or linear benchmark,
// missing or crossed days, no data between the days) that print a report or
// exit 0.
#include "../support/EntryRows.h"
#include "../support/SeedRows.h"
#include "core/base/Format.h"
#include "core/graphs/MovAveIndicator.h"
#include "core/graphs/Volatility.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QDir>
#include <QTemporaryDir>

#include "CliRunner.h"
#include "EmptyUserFolder.h"
#include <QtTest>

using namespace orv;
using namespace orv::indicators;

namespace {

// Checks report movave and report volatility by running the command on a seeded folder. The same
// report is then rebuilt in-process with listIssues, benchmarkIssue and the compute functions and
// compared cell by cell. Each test makes its own IndicatorFolder and seeds it before the command
// runs. The data module is opened only after that command has finished and is closed before the
// next command runs. Refusal rows must exit non-zero, show the expected text on stderr and print
// nothing on stdout.
const Day kFirst = 45292;  // Monday 1 January 2024

class IndicatorFolder {
public:
    QTemporaryDir tmp;
    IndicatorFolder() { prepareEmptyUserFolder(tmp.path()); }

    CliRun run(const QStringList& args) const { return runProgram(cliProgram(), args, tmp.path()); }
    QString file(const QString& name) const { return QDir(tmp.path()).filePath(name); }
    QString dataPath() const { return QDir(tmp.path()).filePath(QStringLiteral("DataTables")); }

    // Three funds with 60 weekday records each, rising, falling and zigzag, and
    // a linear entry.
    bool seed()
    {
        if (run({"portfolio", "add", "IRA"}).rc != 0)
            return false;
        ORVDataModule dm;
        if (!dm.open(dataPath()).ok())
            return false;
        // All entries and prices are inserted under one transaction, which is committed once after
        // the loop.
        Transaction guard(dm);
        int row = 1;
        // row++ places each name in its own sheet row, rows 1 to 4.
        for (const char* name : {"Rising", "Falling", "Zigzag", "Trend"}) {
            MasterListRec e;
            e.ShortName = QString::fromLatin1(name);
            e.Type = QString::fromLatin1(e.ShortName == QLatin1String("Trend") ? "Linear type" : "Mutual Fund");
            e.RowNum = row++;
            e.MovAveDaily1 = 10;
            e.MovAveWeekly1 = 3;
            const auto id = orv::testing::insertEntryRow(dm, e);
            if (!id)
                return false;
            Day d = kFirst;
            // The for step moves one day and the while skips Saturday and Sunday. So the 60
            // weekdays run from 1 January to 22 March 2024.
            for (int i = 0; i < 60; ++i, ++d) {
                while (isWeekend(d))
                    ++d;
                // Rising goes from 10.0 to 15.9 and Falling from 20.0 to 14.1 in steps of 0.1.
                // Every other name, Trend included, alternates between 10 and 11.
                const double p = e.ShortName == QLatin1String("Rising")    ? 10 + 0.1 * i
                                 : e.ShortName == QLatin1String("Falling") ? 20 - 0.1 * i
                                                                           : (i % 2 ? 11.0 : 10.0);
                if (!orv::testing::seedPriceRow(dm, PriceRec{int(*id), d, p, p}).ok())
                    return false;
            }
        }
        if (!guard.commit().ok())
            return false;
        dm.close();
        return true;
    }
};

}  // namespace

class TestIndicatorsCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initSharedFormats(); }

    void movAveAgreesWithTheProgram()
    {
        IndicatorFolder f;
        QVERIFY(f.seed());
        // The benchmark is named in lower case, so the command's lookup must ignore case.
        const CliRun r = f.run({"report", "movave", "--tsv", "--benchmark", "zigzag"});
        QCOMPARE(r.rc, 0);

        ORVDataModule dm;
        QVERIFY(dm.open(f.dataPath()).ok());
        MovAveReport want;
        listMovAve(want, *listIssues(dm, kAllIssues), benchmarkIssue(dm, store::masterListByShortName(dm, "Zigzag")->MLID));
        QVERIFY(computeMovAve(dm, want));
        dm.close();

        const QStringList lines = r.lines();
        QCOMPARE(lines.first().split('\t'), MovAveReport::headings());
        // The lines are the heading, the benchmark row, one row for each of the four seeded
        // entries, and then the average row.
        QCOMPARE(lines.size(), 1 + 1 + 4 + 1);
        const auto same = [](const QString& line, const QStringList& cells) {
            const QStringList c = line.split('\t');
            QCOMPARE(c.size(), cells.size());
            for (int i : {0, 2, 3, 4, 5})  // the dates follow the graph's date format
                QCOMPARE(c[i], cells[i]);
        };
        same(lines[1], want.benchmarkCells());
        for (int i = 0; i < 4; ++i)
            same(lines[2 + i], want.cells(i));
        QCOMPARE(lines[2].split('\t')[0], QString("Zigzag"));
        QCOMPARE(lines[6].split('\t')[0], QString("All Issues Average"));
        // averageText may carry padding for the printout, so it is trimmed to match the TSV cell.
        QCOMPARE(lines[6].split('\t')[4], want.averageText().trimmed());

        // Sorted by name: the ranks stay those of the indicator.
        const CliRun sorted = f.run({"report", "movave", "--tsv", "--sort", "security", "--ascending"});
        QCOMPARE(sorted.rc, 0);
        // In alphabetical order Falling comes first. Column 5 keeps the rank 3 it had when the
        // rows were ordered by the indicator.
        QCOMPARE(sorted.lines()[2].split('\t')[0], QString("Falling"));
        QCOMPARE(sorted.lines()[2].split('\t')[5], QString("3"));
    }

    void volatilityAgreesWithTheProgram()
    {
        IndicatorFolder f;
        QVERIFY(f.seed());
        // 2024-01-05 and 2024-02-23 are kFirst + 4 and kFirst + 53, the same days given to
        // VolSettings below.
        const CliRun r = f.run({"report", "volatility", "--tsv", "--begin", "2024-01-05", "--end", "2024-02-23"});
        QCOMPARE(r.rc, 0);
        ORVDataModule dm;
        QVERIFY(dm.open(f.dataPath()).ok());
        VolReport want;
        want.settings = VolSettings{kFirst + 4, kFirst + 53, true, "mm/dd/yyyy"};
        listVolatility(want, *listIssues(dm, kAllIssues), benchmarkIssue(dm, -1));
        QVERIFY(computeVolatility(dm, want));
        dm.close();
        const QStringList lines = r.lines();
        QCOMPARE(lines.size(), 1 + 1 + 4 + 1);
        // Unlike the movave check, every cell is compared here, dates included.
        QCOMPARE(lines[1].split('\t'), want.benchmarkCells());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(lines[2 + i].split('\t'), want.cells(i));
        QCOMPARE(lines[2].split('\t')[0], QString("Zigzag"));
        // Columns 1 to 3 of the average line hold the average volatility, return and reward/risk,
        // in that order.
        QCOMPARE(lines[6].split('\t').mid(1, 3),
                 (QStringList{want.averageVolatilityText(), want.averageReturnText(), want.averageRewardRiskText()}));

        // The text file is the printout.
        const CliRun t = f.run({"report", "volatility", "--begin", "2024-01-05", "--end", "2024-02-23", "--weekly",
                                "--annualized", "--text", f.file("vol")});
        QCOMPARE(t.rc, 0);
        QFile text(f.file("vol.TXT"));
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QString body = QString::fromUtf8(text.readAll());
        QVERIFY(body.contains("Volatility Between Dates"));
        QVERIFY(body.contains("Return: Annualized"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        // February has no 30th day, and only the option name is matched.
        QTest::newRow("bad date") << QStringList{"report", "movave", "--date", "2024-02-30"} << "--date";
        QTest::newRow("unknown benchmark") << QStringList{"report", "movave", "--benchmark", "Nobody"}
                                           << "No valid issue selected!";
        // A linear entry is refused as a benchmark with the same message as a name that doesn't
        // exist.
        QTest::newRow("linear benchmark") << QStringList{"report", "movave", "--benchmark", "Trend"}
                                          << "No valid issue selected!";
        QTest::newRow("daily and weekly") << QStringList{"report", "movave", "--daily", "--weekly"} << "--weekly";
        QTest::newRow("unknown sort") << QStringList{"report", "movave", "--sort", "colour"} << "--sort";
        QTest::newRow("volatility without days") << QStringList{"report", "volatility"} << "usage";
        QTest::newRow("crossed days") << QStringList{"report", "volatility", "--begin", "2024-02-01", "--end",
                                                     "2024-01-01"}
                                      << "--end must be after --begin";
        // The seeded prices end in March 2024, so a range in 2025 contains none.
        QTest::newRow("no data between the days")
            << QStringList{"report", "volatility", "--begin", "2025-01-06", "--end", "2025-02-03"}
            << "No funds with adjusted prices between date lines";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        IndicatorFolder f;
        QVERIFY(f.seed());
        const CliRun r = f.run(args);
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        // Nothing may reach stdout, which shows the refusal comes before any part of a report is
        // printed.
        QVERIFY(r.out.trimmed().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestIndicatorsCli)
#include "tst_indicatorscli.moc"
