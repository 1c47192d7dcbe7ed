// Guards orvane-cli report mpp and report performance: rows, ranks, benchmark
// and averages other than the core's (and so the windows'), a text file other
// than the printed layout, and refusals (bad dates, an interval backwards, an
// unknown or linear benchmark, an empty column, both chart modes) that exit 0.
#include "../support/EntryRows.h"
#include "../support/SeedRows.h"
#include "core/base/Format.h"
#include "core/config/ConfigRecord.h"
#include "core/graphs/Performance.h"
#include "core/reports/TextRender.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QDir>
#include <QTemporaryDir>

#include "CliRunner.h"
#include "EmptyUserFolder.h"
#include <QtTest>

using namespace orv;

namespace {

// First day of every seeded price series; adding whole weeks (7, 182, 280) keeps the weekday,
// which the tests use to pick Mondays and a Wednesday.
const Day kMon1Jan2024 = 45292;

// Each test builds its own folder, so the seeded entries and prices never carry over; the folder
// and everything written into it go when the object is destroyed.
class PerfFolder {
public:
    QTemporaryDir tmp;
    PerfFolder() { prepareEmptyUserFolder(tmp.path()); }

    CliRun run(const QStringList& args) const { return runProgram(cliProgram(), args, tmp.path()); }
    QString dataPath() const { return QDir(tmp.path()).filePath(QStringLiteral("DataTables")); }
    QString file(const QString& name) const { return QDir(tmp.path()).filePath(name); }

    // Column 1: "Slow" and "Fast" (300 weekday prices from 1 January 2024),
    // "Short" (100), the linear "Line"; column 2: "Bench" (300).
    bool seed()
    {
        // The info verb must exit 0 before the data is opened; otherwise seed returns false and
        // nothing is inserted.
        if (run({"info"}).rc != 0)
            return false;
        ORVDataModule dm;
        if (!dm.open(dataPath()).ok())
            return false;
        // All five entries and their prices go through one transaction, committed only at the end
        // of the && chain below.
        Transaction guard(dm);
        // Inserts one entry with only the fields given and `days` weekday prices, returning its id
        // or -1 on any failed insert. Prices climb by `step` per priced day: Fast's 300th price is
        // 10 + 0.05 × 299 = 24.95.
        auto add = [&](const QString& name, int row, int col, int days, double step, const QString& type) {
            MasterListRec e;
            e.ShortName = name;
            e.Type = type;
            e.RowNum = row;
            e.ColNum = col;
            const auto id = orv::testing::insertEntryRow(dm, e);
            if (!id)
                return -1;
            int n = 0;
            // Weekend days advance d but not n, so exactly `days` prices are stored; Line with
            // days 0 gets none.
            for (Day d = kMon1Jan2024; n < days; ++d) {
                if (isWeekend(d))
                    continue;
                const double p = 10.0 + step * n++;
                if (!orv::testing::seedPriceRow(dm, PriceRec{int(*id), d, p, p}).ok())
                    return -1;
            }
            return int(*id);
        };
        const QString fund = QStringLiteral("Mutual Fund");
        // Each add runs only if the ones before it returned a positive id, and the commit runs
        // only when all five did; the outcome is kept in ok.
        ok = add("Slow", 1, 0, 300, 0.01, fund) > 0 && add("Fast", 2, 0, 300, 0.05, fund) > 0 &&
             add("Short", 3, 0, 100, 0.02, fund) > 0 && add("Line", 4, 0, 0, 0, QStringLiteral("Linear type")) > 0 &&
             add("Bench", 1, 1, 300, 0.03, fund) > 0 && guard.commit().ok();
        dm.close();
        return ok;
    }

    // The settings the program keeps in the user folder.
    ConfigRecord config() const
    {
        // A missing or unreadable ORV.cfg stops the whole test run through qFatal rather than
        // failing one test.
        QFile cfg(QDir(tmp.path()).filePath(QStringLiteral("ORV.cfg")));
        if (!cfg.open(QIODevice::ReadOnly))
            qFatal("no ORV.cfg");
        return ConfigRecord::parse(cfg.readAll()).value();
    }

    // Opens the data tables, hands the module to f, closes it and returns whatever f returned;
    // used to compute expected reports straight from the core.
    template <typename F>
    auto withData(F&& f) const
    {
        ORVDataModule dm;
        if (!dm.open(dataPath()).ok())
            qFatal("data not open");
        auto out = f(dm);
        dm.close();
        return out;
    }
    bool ok = false;
};

// ISO text for a day number, the form the CLI's date options are given in.
QString iso(Day d) { return dateFromDay(d).toString(Qt::ISODate); }

}  // namespace

class TestPerformanceCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test, ahead of any expected report being formatted.
    void initTestCase() { initSharedFormats(); }

    void performanceRows()
    {
        PerfFolder f;
        QVERIFY(f.seed());
        // 175 days apart, so both ends fall on the same weekday as kMon1Jan2024 + 7.
        const Day L = kMon1Jan2024 + 7, R = kMon1Jan2024 + 182;  // a Monday and a Monday
        const CliRun r = f.run({"report", "performance", "--begin", iso(L), "--end", iso(R), "--benchmark", "bench",
                                "--column", "1", "--tsv"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        // The expected report comes from the core over the same interval; the CLI's --column 1 is
        // stored column 0, the value passed to listIssues.
        const graphs::PerfReport want = f.withData([&](ORVDataModule& dm) {
            graphs::PerfReport p;
            p.L = L;
            p.R = R;
            p.setIssues(indicators::listIssues(dm, 0).value(), graphs::benchmarkOf(dm, 5));
            indicators::PriceReader reader(dm);
            NullProgress np;
            p.compute(graphs::exactDayPrices(reader), np);
            return p;
        });
        // Expected TSV: headings, the benchmark line, one line per row, then the average label and
        // text followed by an empty cell.
        QStringList lines{want.headings().join('\t'), want.benchmarkCells().join('\t')};
        for (int i = 0; i < int(want.rows.size()); ++i)
            lines << want.cells(i).join('\t');
        lines << QStringList{want.averageLabel(), want.averageText(), QString()}.join('\t');
        QCOMPARE(r.lines(), lines);
        // Fast first; Short has no price on R and Line none at all: ranked last.
        QVERIFY(lines[2].startsWith("Fast\t"));
        // Fast and Slow are the only rows with returns (count 2), so the third row is one of the
        // two without: Short lacks a price on R, Line has none.
        QVERIFY(lines[4].startsWith("Line\t\t") || lines[4].startsWith("Short\t\t"));
        QCOMPARE(want.count, 2);

        // Annualized, sorted by name: the ranks stay those of the returns.
        const CliRun a = f.run({"report", "performance", "--begin", iso(L), "--end", iso(R), "--annualized",
                                "--sort", "name", "--tsv"});
        QVERIFY2(a.rc == 0, qPrintable(a.err));
        // Without --column both columns are listed, so Bench is a row and sorts first by name;
        // Fast keeps rank 1 in its last cell.
        QVERIFY(a.lines()[2].startsWith("Bench\t"));
        QVERIFY(a.lines()[3].startsWith("Fast\t"));
        QVERIFY(a.lines()[3].endsWith("\t1"));
    }

    void mppRowsAndText()
    {
        PerfFolder f;
        QVERIFY(f.seed());
        // 282 days after the first day; 300 weekday prices reach well past it, so Slow, Fast and
        // Bench are priced on T.
        const Day T = kMon1Jan2024 + 7 * 40 + 2;  // a Wednesday with prices
        const CliRun r = f.run({"report", "mpp", "--date", iso(T), "--daily", "--sort", "momentum", "--tsv"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        auto compute = [&](ORVDataModule& dm) {
            graphs::MPPReport m;
            m.T = T;
            m.dateFormat = QStringLiteral("yyyy-mm-dd");
            m.settings = graphs::MPPSettings::fromConfig(f.config(), true, false);
            m.sortColumn = 6;
            m.setIssues(indicators::listIssues(dm, -1).value(), std::nullopt);
            indicators::PriceReader reader(dm);
            NullProgress np;
            m.compute(graphs::exactDayPrices(reader), np);
            return m;
        };
        const graphs::MPPReport want = f.withData(compute);
        QStringList lines;
        // Headings may hold line breaks; the TSV expectation replaces each with a space.
        for (QString h : want.headings())
            lines << h.replace('\n', ' ');
        lines = QStringList{lines.join('\t'), want.benchmarkCells().join('\t')};
        for (int i = 0; i < int(want.rows.size()); ++i)
            lines << want.cells(i).join('\t');
        lines << want.averageCells().join('\t');
        QCOMPARE(r.lines(), lines);
        QVERIFY(lines[2].startsWith("Fast\t"));
        // At least Slow, Fast and Bench must count in the first period.
        QVERIFY(want.counts[0] >= 3);

        // The same report written with --text must match, character for character, the core's
        // pages laid out with the report's own page setup.
        QCOMPARE(f.run({"report", "mpp", "--date", iso(T), "--daily", "--sort", "momentum", "--text",
                        f.file("mpp.txt")})
                     .rc,
                 0);
        QFile text(f.file("mpp.txt"));
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QString printed = f.withData([&](ORVDataModule& dm) {
            // Reusing compute keeps the file and the expected text on identical settings.
            const graphs::MPPReport m = compute(dm);
            graphs::MPPLayout l(m);
            return report::pagesText(report::layoutAll(l, graphs::MPPReport::pageSetup()),
                                     graphs::MPPReport::pageSetup());
        });
        QCOMPARE(QString::fromUtf8(text.readAll()), printed);
        QVERIFY(printed.contains("Multiple Periods Performances"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Each row pairs the arguments with a fragment that must appear in the error output.
        QTest::newRow("bad date") << QStringList{"report", "mpp", "--date", "2024-02-30"} << "--date";
        QTest::newRow("both modes") << QStringList{"report", "mpp", "--daily", "--weekly"} << "exclude each other";
        QTest::newRow("bad sort") << QStringList{"report", "mpp", "--sort", "p9"} << "--sort must be";
        QTest::newRow("no end") << QStringList{"report", "performance", "--begin", "2024-01-08"} << "usage:";
        QTest::newRow("backwards")
            << QStringList{"report", "performance", "--begin", "2024-05-01", "--end", "2024-01-08"} << "later than";
        QTest::newRow("unknown benchmark")
            << QStringList{"report", "performance", "--begin", "2024-01-08", "--end", "2024-05-01", "--benchmark",
                           "Nope"}
            << "No Master List entry is named";
        QTest::newRow("linear benchmark")
            << QStringList{"report", "mpp", "--benchmark", "Line"} << "No valid issue selected!";
        QTest::newRow("empty column") << QStringList{"report", "mpp", "--column", "9"}
                                      << "No entries in that Master List column";
        // The 2020 interval ends before any seeded price; "X" stands for a file path in the
        // folder, filled in below.
        QTest::newRow("no returns, to a file")
            << QStringList{"report", "performance", "--begin", "2020-01-06", "--end", "2020-05-01", "--text", "X"}
            << "No funds with adjusted prices between date lines";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        PerfFolder f;
        QVERIFY(f.seed());
        // Rewriting "X" puts the --text output inside the temporary folder, where the last check
        // looks for it.
        for (QString& a : args)
            if (a == QLatin1String("X"))
                a = f.file("x.txt");
        const CliRun r = f.run(args);
        // A refusal must exit nonzero and name its reason on the error stream.
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // No refused run may leave the text file behind; rows without --text never name it, so the
        // check holds for them trivially.
        QVERIFY(!QFile::exists(f.file("x.txt")));
    }
};

QTEST_GUILESS_MAIN(TestPerformanceCli)
#include "tst_performancecli.moc"
