// Guards orvane-cli report gainloss: rows whose values, net additions, gain/loss
// and IRR differ from what the program computes for the same choice, a Total row
// missing or not last, the pricing problems not reaching standard error, a
// starting rate ignored, and refusals (conflicting or missing choices, unknown
// names, only linear entries) that print a report or exit 0.
#include "../support/EntryRows.h"
#include "../support/SeedRows.h"
#include "core/base/Format.h"
#include "core/config/ConfigRecord.h"
#include "core/portfolios/Ledger.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/GainLoss.h"
#include "core/reports/GainLossLayout.h"
#include "core/reports/GainLossSelect.h"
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

const QDate kFirst(2024, 1, 1);  // a Monday; prices every day for a year

// Holds a temporary user folder prepared as empty. run starts the CLI with that folder and
// dataPath points at its DataTables subfolder. seed must succeed before expected is called, since
// expected dereferences the names it looks up.
class GainLossFolder {
public:
    QTemporaryDir tmp;
    GainLossFolder() { prepareEmptyUserFolder(tmp.path()); }

    // No --data-path is given: the CLI finds its tables through the user folder, which is why seed
    // can open dataPath and find the portfolios the CLI added.
    CliRun run(const QStringList& args) const { return runProgram(cliProgram(), args, tmp.path()); }
    QString file(const QString& name) const { return QDir(tmp.path()).filePath(name); }
    QString dataPath() const { return QDir(tmp.path()).filePath(QStringLiteral("DataTables")); }

    // Two portfolios holding "Growth" and "Bonds" (one priced with a hole on
    // 2024-06-28, a Friday), and a linear entry.
    bool seed()
    {
        // Any failure returns false, so the caller's QVERIFY(f.seed()) fails instead of running on
        // a partial seed.
        for (const char* name : {"IRA", "TAXABLE"})
            if (run({"portfolio", "add", QString::fromLatin1(name)}).rc != 0)
                return false;
        ORVDataModule dm;
        if (!dm.open(dataPath()).ok())
            return false;
        const auto ira = portfolioByShortName(dm, QStringLiteral("IRA"));
        const auto taxable = portfolioByShortName(dm, QStringLiteral("TAXABLE"));
        if (!ira || !taxable)
            return false;
        // One transaction for the whole seed: a sync per price row would make
        // the fixture take minutes on a busy disk.
        Transaction guard(dm);
        // Gives each entry its own RowNum: Growth 1, Bonds 2, Trend 3.
        int row = 1;
        for (const char* name : {"Growth", "Bonds", "Trend"}) {
            MasterListRec e;
            e.ShortName = QString::fromLatin1(name);
            e.Type = QString::fromLatin1(e.ShortName == QLatin1String("Trend") ? "Linear type" : "Mutual Fund");
            e.RowNum = row++;
            const auto id = orv::testing::insertEntryRow(dm, e);
            if (!id)
                return false;
            const double base = e.ShortName == QLatin1String("Growth") ? 10.0 : 20.0;
            // 366 days from kFirst, 2024 being a leap year, reach 2024-12-31. Growth rises 0.02 a
            // day from 10 and the others fall 0.005 from 20, e.g. d = 100 gives Growth 12.0 and
            // Bonds 19.5.
            for (int d = 0; d < 366; ++d) {
                PriceRec p;
                p.MLID = int(*id);
                p.Date = dayFromDate(kFirst) + d;
                if (e.ShortName == QLatin1String("Bonds") && p.Date == dayFromDate(QDate(2024, 6, 28)))
                    continue;
                p.Price = base + d * (e.ShortName == QLatin1String("Growth") ? 0.02 : -0.005);
                p.AdjPrice = *p.Price;
                if (!orv::testing::seedPriceRow(dm, p).ok())
                    return false;
            }
            // Trend gets prices but no transactions, so it is a linear entry that no portfolio
            // holds.
            if (e.ShortName == QLatin1String("Trend"))
                continue;
            struct Tx {
                int pf;
                QDate date;
                const char* side;
                double shares, amount, commission;
            };
            // The same four transactions are entered for Growth and for Bonds: in IRA two buys and
            // a sell, in TAXABLE one buy.
            const QList<Tx> txs{{ira->PfID, QDate(2024, 1, 2), "Buy", 100, 1000, 5},
                                {ira->PfID, QDate(2024, 4, 10), "Buy", 20, 260, 0},
                                {ira->PfID, QDate(2024, 9, 16), "Sell", 30, 450, 7},
                                {taxable->PfID, QDate(2024, 3, 1), "Buy", 50, 600, 0}};
            for (const Tx& x : txs) {
                TransactionRec t;
                t.PfID = x.pf;
                t.MLID = int(*id);
                t.Date = dayFromDate(x.date);
                t.BuySell = QString::fromLatin1(x.side);
                t.Shares = x.shares;
                t.Amount = x.amount;
                t.Commission = x.commission;
                t.Type = QStringLiteral("Usual");
                if (!ledger::addTransaction(dm, t).ok())
                    return false;
            }
        }
        // Nothing seeded above reaches the tables for the CLI until this commit succeeds.
        if (!guard.commit().ok())
            return false;
        dm.close();
        return true;
    }

    // What the program computes for the same choice.
    report::GainLossReport expected(const QStringList& pfNames, const QStringList& names, QDate begin, QDate end,
                                    bool summaries) const
    {
        ORVDataModule dm;
        if (!dm.open(dataPath()).ok())
            qFatal("data not open");
        report::GainLossRequest req;
        req.begin = dayFromDate(begin);
        req.end = dayFromDate(end);
        req.issueSummaries = summaries;
        for (const QString& n : pfNames)
            req.portfolios.push_back(portfolioByShortName(dm, n)->PfID);
        for (const QString& n : names)
            req.securities.push_back(store::masterListByShortName(dm, n)->MLID);
        auto r = report::computeGainLoss(dm, req);
        // qFatal, because QVERIFY cannot be used in a function returning a value.
        if (!r)
            qFatal("not computed");
        report::GainLossReport out = r.value();
        dm.close();
        return out;
    }
};

// An unreadable file yields a marker rather than empty data, so two missing files never compare
// equal.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Money columns in the TSV are checked at two decimals, e.g. 1234.5 becomes "1234.50".
QString cents(double v)
{
    return QString::number(v, 'f', 2);
}

}  // namespace

class TestGainLossCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Number formatting used by the report code depends on these shared formats being set up
    // first.
    void initTestCase() { initSharedFormats(); }

    void tsvAgreesWithTheProgram_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("portfolios");
        QTest::addColumn<bool>("summaries");
        QTest::newRow("one portfolio, totals only")
            << QStringList{"--portfolio", "IRA", "--all"} << QStringList{"IRA"} << false;
        // The lower-case name and the space after the comma check that --securities tolerates
        // both.
        QTest::newRow("one portfolio, issue summaries")
            << QStringList{"--portfolio", "IRA", "--securities", "growth, Bonds", "--summaries"} << QStringList{"IRA"}
            << true;
        QTest::newRow("two portfolios together")
            << QStringList{"--portfolios", "IRA,TAXABLE", "--all"} << QStringList{"IRA", "TAXABLE"} << false;
    }

    void tsvAgreesWithTheProgram()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, portfolios);
        QFETCH(bool, summaries);
        GainLossFolder f;
        QVERIFY(f.seed());
        // The end date falls on the Sunday after the unpriced Friday: it means that Friday.
        const CliRun r = f.run(QStringList{"report", "gainloss", "--tsv", "--begin", "2024-02-15", "--end",
                                           "2024-06-30"} +
                               args);
        QCOMPARE(r.rc, 0);
        const auto want = f.expected(portfolios, {"Growth", "Bonds"}, QDate(2024, 2, 15), QDate(2024, 6, 28),
                                     summaries);
        const QStringList lines = r.lines();
        QCOMPARE(lines.first().split('\t').mid(0, 6),
                 (QStringList{"Security", "Value at Begin", "Value at End", "Net Additions", "Gain/Loss", "IRR"}));
        // A header and the Total row, plus one row per security when issue summaries are asked
        // for.
        QCOMPARE(lines.size(), 2 + (summaries ? 2 : 0));
        // Each row has 11 columns. Gain/Loss is recomputed here as End − Begin − Net Additions,
        // e.g. 1200 − 1000 − 150 = 50.00. An IRR of -200 or less must print as "N/A".
        const auto check = [&](const QString& line, const QString& name, double vb, double ve, double na,
                               float irr) {
            const QStringList c = line.split('\t');
            QCOMPARE(c.size(), 11);
            QCOMPARE(c[0], name);
            QCOMPARE(c[1], cents(vb));
            QCOMPARE(c[2], cents(ve));
            QCOMPARE(c[3], cents(na));
            QCOMPARE(c[4], cents(ve - vb - na));
            QCOMPARE(c[5], irr > -200 ? QString::number(double(irr), 'f', 2) : QStringLiteral("N/A"));
        };
        if (summaries) {
            check(lines[1], "Growth", want.issues[0].valueBegin, want.issues[0].valueEnd,
                  want.issues[0].netAdditions, want.issues[0].irr);
            check(lines[2], "Bonds", want.issues[1].valueBegin, want.issues[1].valueEnd,
                  want.issues[1].netAdditions, want.issues[1].irr);
        }
        const auto& t = want.totals;
        check(lines.last(), "Total", t.valueBegin, t.valueEnd, t.netAdditions, t.irr);
        // Column 6 of the Total row carries the summed commission.
        QCOMPARE(lines.last().split('\t')[6], cents(t.commission));
        // Ensures the comparisons above were made on a real position, not on all-zero values.
        QVERIFY(t.valueEnd > 0 && t.netAdditions > 0);
        // The unpriced Friday is an end date: logged on standard error, the report still made.
        QVERIFY2(r.err.contains(QStringLiteral("had no price entered")), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("Bonds")));
    }

    // A different starting rate gives the program's "Try Another IRR" figure.
    void irrStartIsTheOtherStartingRate()
    {
        GainLossFolder f;
        QVERIFY(f.seed());
        const QStringList base{"report", "gainloss", "--tsv", "--portfolio", "IRA", "--all",
                               "--begin", "2024-01-01", "--end", "2024-12-31"};
        const CliRun r = f.run(base + QStringList{"--irr-start", "0.5"});
        QCOMPARE(r.rc, 0);
        const auto want = f.expected({"IRA"}, {"Growth", "Bonds"}, QDate(2024, 1, 1), QDate(2024, 12, 31), false);
        // The CLI's last IRR column must match the core's figure for the 0.5 starting rate.
        const float other = want.irrFrom(0.5);
        QCOMPARE(r.lines().last().split('\t')[5],
                 other > -200 ? QString::number(double(other), 'f', 2) : QStringLiteral("N/A"));
    }

    // The text file is the window's printout of the same run, with or without
    // the rows; the PDF is written; summary values only is refused for a listing.
    void printoutIsTheWindowsLayout()
    {
        GainLossFolder f;
        QVERIFY(f.seed());
        const QStringList args{"report", "gainloss", "--portfolio", "IRA", "--securities", "Growth,Bonds", "--summaries",
                               "--begin", "2024-02-15", "--end", "2024-06-28"};
        const auto want = f.expected({"IRA"}, {"Growth", "Bonds"}, QDate(2024, 2, 15), QDate(2024, 6, 28), true);
        ORVDataModule dm;
        QVERIFY(dm.open(f.dataPath()).ok());
        // A new user folder has the default settings: both fees hidden.
        const ConfigRecord cfg;
        report::GainLossLayoutOptions opts;
        opts.hideFee1 = cfg.HideFee1;
        opts.hideFee2 = cfg.HideFee2;
        // The layout names are built from the same portfolio and securities the CLI arguments
        // select.
        opts.names = report::gainLossNames(dm, {portfolioByShortName(dm, QStringLiteral("IRA"))->PfID},
                                           {store::masterListByShortName(dm, QStringLiteral("Growth"))->MLID,
                                            store::masterListByShortName(dm, QStringLiteral("Bonds"))->MLID});
        dm.close();
        for (const bool summaryOnly : {false, true}) {
            const QString name = summaryOnly ? QStringLiteral("short.txt") : QStringLiteral("full.txt");
            const CliRun t = f.run(args + QStringList{"--text", f.file(name)} +
                                   (summaryOnly ? QStringList{"--summary-only"} : QStringList{}));
            QVERIFY2(t.rc == 0, qPrintable(t.err));
            opts.summaryOnly = summaryOnly;
            auto layout = report::layoutGainLoss(want, opts);
            // want.txt is rewritten on each pass, so each CLI file is compared with the layout for
            // its own summaryOnly setting.
            QVERIFY(report::writeReportTextFile(*layout, report::GainLossLayout::pageSetup(want), f.file("want.txt")).ok());
            // Splitting into lines lets QCOMPARE report the first line that differs instead of one
            // long string.
            QCOMPARE(QString::fromUtf8(readAll(f.file(name))).split(QLatin1Char('\n')),
                     QString::fromUtf8(readAll(f.file("want.txt"))).split(QLatin1Char('\n')));
        }
        QVERIFY(readAll(f.file("full.txt")).contains("Growth"));
        // The full printout carries the rows, so it must be larger than the summary-only one.
        QVERIFY(readAll(f.file("full.txt")).size() > readAll(f.file("short.txt")).size());

        const CliRun p = f.run(args + QStringList{"--pdf", f.file("gl.pdf")});
        QVERIFY2(p.rc == 0, qPrintable(p.err));
        // The PDF is checked only for its file header.
        QVERIFY(readAll(f.file("gl.pdf")).startsWith("%PDF"));
        const CliRun listing = f.run(args + QStringList{"--summary-only"});
        QVERIFY(listing.rc != 0);
        QVERIFY(listing.err.contains(QStringLiteral("--summary-only needs --text or --pdf.")));
    }

    // Every row shares one valid date range unless the case is about the dates themselves.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QStringList dates{"--begin", "2024-02-01", "--end", "2024-03-01"};
        QTest::newRow("securities and all") << QStringList{"--securities", "Growth", "--all"} + dates
                                            << "Give --securities or --all.";
        QTest::newRow("neither securities nor all") << dates << "Give --securities or --all.";
        QTest::newRow("no end date") << QStringList{"--all", "--begin", "2024-02-01"} << "No dates selected!";
        QTest::newRow("begin after end") << QStringList{"--all", "--begin", "2024-04-01", "--end", "2024-03-01"}
                                         << "--begin must not be after --end.";
        QTest::newRow("summaries of two portfolios")
            << QStringList{"--portfolios", "IRA,TAXABLE", "--all", "--summaries"} + dates
            << "--summaries needs a single portfolio.";
        QTest::newRow("unknown portfolio") << QStringList{"--portfolio", "NONE", "--all"} + dates
                                           << "Portfolio NONE not found.";
        QTest::newRow("unknown security") << QStringList{"--portfolio", "IRA", "--securities", "Nope"} + dates
                                          << "No Master List entry is named Nope.";
        // Trend is the only entry named and is linear, so nothing is left to report.
        QTest::newRow("only a linear entry") << QStringList{"--portfolio", "IRA", "--securities", "Trend"} + dates
                                             << "No securities selected!";
        QTest::newRow("a starting rate below -100")
            << QStringList{"--portfolio", "IRA", "--all", "--irr-start", "-101"} + dates
            << "--irr-start must be a number not below -100.";
    }

    // A refusal must exit exactly 1, print nothing on standard output and give its reason on
    // standard error.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        GainLossFolder f;
        QVERIFY(f.seed());
        const CliRun r = f.run(QStringList{"report", "gainloss"} + args);
        QCOMPARE(r.rc, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestGainLossCli)
#include "tst_gainlosscli.moc"
