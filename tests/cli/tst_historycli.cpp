// Guards orvane-cli report pricehistory, dsbhistory and buysell: rows other
// than the windows' (weekly, one year, sorted, another portfolio), text files
// that differ from what "Save as text file" writes, and refusals (an unknown
// entry or portfolio, a bad year or sort, an entry without prices or
// distributions) that exit 0 or write a file.
#include "../support/EntryRows.h"
#include "../support/SeedRows.h"
#include "core/base/Format.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/DsbHistoryReport.h"
#include "core/reports/MasterListBuySell.h"
#include "core/reports/PriceHistoryReport.h"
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

// Checks the report commands by building the same report in-process from the same seeded tables
// and comparing it with the command's TSV lines or text file. Each test makes its own
// HistoryFolder and calls seed(), which adds portfolios through the command and then writes rows
// straight into the data tables. The test then runs the command, and only afterwards opens the
// data through withData to compute the expected result. Expected text files come from the same
// layout and pagesText calls the windows use, so any change in paging or wording shows. Refusal
// rows check a non-zero exit, the message on stderr, and that no text file appears.
const Day kMon1Jan2024 = 45292;

class HistoryFolder {
public:
    QTemporaryDir tmp;
    HistoryFolder() { prepareEmptyUserFolder(tmp.path()); }

    CliRun run(const QStringList& args) const { return runProgram(cliProgram(), args, tmp.path()); }
    QString dataPath() const { return QDir(tmp.path()).filePath(QStringLiteral("DataTables")); }
    QString file(const QString& name) const { return QDir(tmp.path()).filePath(name); }

    // "Growth Fund" (300 weekday prices from 1 January 2024, one distribution),
    // "Bare" (nothing), portfolios IRA (holding Growth Fund) and EMPTY.
    bool seed()
    {
        // Portfolios are added through the command before this process opens the tables. The long
        // name and tax id given here come back in the buy/sell page heading that is compared
        // later.
        if (run({"portfolio", "add", "IRA", "--long", "John & Mary IRA", "--tax-id", "111-22-3333"}).rc != 0 ||
            run({"portfolio", "add", "EMPTY"}).rc != 0)
            return false;
        ORVDataModule dm;
        if (!dm.open(dataPath()).ok())
            return false;
        MasterListRec e;
        e.ShortName = QStringLiteral("Growth Fund");
        e.Type = QStringLiteral("Mutual Fund");
        e.MovAveDaily1 = 10;
        e.MovAveWeekly1 = 4;
        const auto id = orv::testing::insertEntryRow(dm, e);
        // Copies Growth Fund's settings and moves the copy to row 2 so the two entries don't share
        // a cell. Bare gets no prices and no distributions, and the refusal rows rely on that.
        MasterListRec bare = e;
        bare.ShortName = QStringLiteral("Bare");
        bare.RowNum = 2;
        if (!id || !orv::testing::insertEntryRow(dm, bare))
            return false;
        // Kept so the in-process reports can look the issue up by id.
        growth = int(*id);
        int n = 0;
        // Steps one day at a time from Monday 1 January 2024 and counts only weekdays, so n runs
        // from 0 to 299. Prices rise from 10.00 to 10 + 0.03 × 299 = 18.97. Of those 300 weekdays,
        // 262 fall in 2024 and 38 in 2025.
        for (Day d = kMon1Jan2024; n < 300; ++d) {
            if (isWeekend(d))
                continue;
            const double p = 10.0 + 0.03 * n++;
            if (!orv::testing::seedPriceRow(dm, PriceRec{growth, d, p, p}).ok())
                return false;
        }
        if (!orv::testing::seedDistribution(dm, DistributionRec{growth, kMon1Jan2024 + 3, kMon1Jan2024 + 4,
                                                                 kMon1Jan2024 + 5, 0.5, 0.5, 0, 10.1, 0}))
            return false;
        const int ira = portfolioByShortName(dm, QStringLiteral("IRA"))->PfID;
        // The IRA holds 12.5 shares of Growth Fund, so its current value is 12.5 × 18.97. The
        // buy/sell text is checked for that amount.
        if (!store::insertRow(dm, store::TableId::TransxSummary,
                              {{"PfID", ira}, {"MLID", growth}, {"Shares", 12.5}, {"Reinvest", "All"}}))
            return false;
        dm.close();
        return true;
    }

    // Opens the tables, returns what f computes and closes them again. A failed open aborts with
    // qFatal, because QVERIFY returns nothing and so can only be used in functions that return
    // void.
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
    int growth = 0;
};

// A missing file reads as "<missing>", so the comparison that follows fails and shows that word
// instead of an empty text.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Report headings may break over several lines for the printout. The TSV heading line has a space
// where each break was, so headings are flattened before they are joined with tabs.
QStringList flat(QStringList headings)
{
    for (QString& h : headings)
        h.replace('\n', ' ');
    return headings;
}

}  // namespace

class TestHistoryCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initSharedFormats(); }

    void priceHistoryRows_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("weekly");
        QTest::addColumn<int>("year");
        // A year of 0 means the row passes no --year option, and the test turns it into
        // std::nullopt.
        QTest::newRow("all years daily") << QStringList{} << false << 0;
        QTest::newRow("weekly 2024") << QStringList{"--weekly", "--year", "2024"} << true << 2024;
        QTest::newRow("2025 daily") << QStringList{"--year", "2025"} << false << 2025;
    }
    void priceHistoryRows()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, weekly);
        QFETCH(int, year);
        HistoryFolder f;
        QVERIFY(f.seed());
        const CliRun r = f.run(QStringList{"report", "pricehistory", "Growth Fund", "--tsv"} + args);
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        const PriceHistoryReport h = f.withData([&](ORVDataModule& dm) {
            return computePriceHistory(dm, f.growth, weekly, year ? std::optional<int>(year) : std::nullopt).value();
        });
        // The expected lines are the flattened heading followed by each row's cells joined with
        // tabs, in the report's own order.
        QStringList want{flat(h.headings()).join('\t')};
        for (int i = 0; i < int(h.rows.size()); ++i)
            want << h.cells(i).join('\t');
        QCOMPARE(r.lines(), want);
        // Keeps an empty or nearly empty window from matching by accident. The seeded prices give
        // every row more than 30 rows, for example 38 weekdays in 2025.
        QVERIFY(h.rows.size() > 30);
    }

    void textFilesAreWhatTheWindowsWrite()
    {
        HistoryFolder f;
        QVERIFY(f.seed());
        QCOMPARE(f.run({"report", "pricehistory", "Growth Fund", "--weekly", "--text", f.file("ph.txt")}).rc, 0);
        // The entry is named in lower case, so the lookup must ignore case. "dh" has no extension
        // and comes out as "dh.TXT", which is the file read below.
        QCOMPARE(f.run({"report", "dsbhistory", "growth fund", "--text", f.file("dh")}).rc, 0);
        QCOMPARE(f.run({"report", "buysell", "--portfolio", "IRA", "--sort", "value", "--text", f.file("bs.txt")}).rc,
                 0);
        const QString ph = f.withData([&](ORVDataModule& dm) {
            const auto h = computePriceHistory(dm, f.growth, true, std::nullopt).value();
            PriceHistoryLayout l(h);
            return report::pagesText(report::layoutAll(l, PriceHistoryLayout::pageSetup()),
                                     PriceHistoryLayout::pageSetup());
        });
        QCOMPARE(QString::fromUtf8(readAll(f.file("ph.txt"))), ph);
        const QString dh = f.withData([&](ORVDataModule& dm) {
            const auto h = computeDsbHistory(dm, f.growth).value();
            DsbHistoryLayout l(h);
            return report::pagesText(report::layoutAll(l, DsbHistoryLayout::pageSetup()), DsbHistoryLayout::pageSetup());
        });
        QCOMPARE(QString::fromUtf8(readAll(f.file("dh.TXT"))), dh);
        const QString bs = f.withData([&](ORVDataModule& dm) {
            auto b = loadBuySell(dm, true, false).value();
            if (!applyPortfolio(dm, b, portfolioByShortName(dm, "IRA")->PfID))
                qFatal("no values");
            // "--sort value" on the command line has to give the same order as
            // BuySellSort::CurrentValue.
            sortBuySell(b, BuySellSort::CurrentValue);
            // The long name and tax id given to portfolio add in seed() go into the page heading.
            BuySellLayout l(b, QStringLiteral("John & Mary IRA"), QStringLiteral("111-22-3333"));
            return report::pagesText(report::layoutAll(l, BuySellLayout::pageSetup()), BuySellLayout::pageSetup());
        });
        QCOMPARE(QString::fromUtf8(readAll(f.file("bs.txt"))), bs);
        QVERIFY(bs.contains("Sorted By Current Value, Daily statistics"));
        // The amount is 12.5 shares at the last price of 18.97. fmtMoney's result is trimmed
        // before the search so that any padding doesn't stop the match.
        QVERIFY(bs.contains(fmtMoney(12.5 * (10.0 + 0.03 * 299)).trimmed()));
    }

    void buySellListing()
    {
        HistoryFolder f;
        QVERIFY(f.seed());
        // EMPTY holds no shares, so the listing still shows both entries but the total comes to
        // $0.00.
        const CliRun r = f.run({"report", "buysell", "--portfolio", "EMPTY", "--weekly", "--tsv"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        const QStringList lines = r.lines();
        QCOMPARE(lines.first(), flat(MasterListBuySell::headings()).join('\t'));
        QCOMPARE(lines.size(), 5);  // heading, group line, two entries, closing line
        QVERIFY(lines[2].startsWith("  Growth Fund\t"));
        // "(4)" is Growth Fund's MovAveWeekly1 from seed(), shown because the listing was asked
        // for with --weekly.
        QVERIFY(lines[2].contains("(4)"));
        QCOMPARE(lines.last(), QStringLiteral("Master List Table Structure, Weekly statistics\t\t\t\tTotal\t$0.00"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown entry") << QStringList{"report", "pricehistory", "Nope"} << "No Master List entry is named";
        QTest::newRow("bad year") << QStringList{"report", "pricehistory", "Growth Fund", "--year", "20x4"}
                                  << "--year must be";
        // Bare was seeded without prices. The "no distributions" row also relies on Bare having
        // none.
        QTest::newRow("no prices") << QStringList{"report", "pricehistory", "Bare"} << "No data entered for entry!";
        QTest::newRow("no prices in the year, to a file")
            << QStringList{"report", "pricehistory", "Growth Fund", "--year", "2030", "--text", "X"} << "No prices in 2030";
        QTest::newRow("no distributions") << QStringList{"report", "dsbhistory", "Bare"} << "No distributions entered!";
        QTest::newRow("bad sort") << QStringList{"report", "buysell", "--sort", "name"} << "--sort must be";
        QTest::newRow("unknown portfolio") << QStringList{"report", "buysell", "--portfolio", "NONE"}
                                           << "Portfolio NONE not found.";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Each row seeds a fresh folder, so one refusal can't leave data behind for the next.
        HistoryFolder f;
        QVERIFY(f.seed());
        // The row's "X" output name becomes x.txt inside the folder, the file whose absence is
        // checked at the end.
        for (QString& a : args)
            if (a == QLatin1String("X"))
                a = f.file("x.txt");
        const CliRun r = f.run(args);
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(f.file("x.txt")));
    }
};

QTEST_GUILESS_MAIN(TestHistoryCli)
#include "tst_historycli.moc"
