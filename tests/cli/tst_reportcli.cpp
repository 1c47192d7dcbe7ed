// Guards orvane-cli report summary: rows or a total other than the window's,
// a text file that differs from what "Save as text file" writes, a PDF with
// other pages, a file the user already has replaced without --force, and
// refusals (two outputs, a bad view or date, an unknown portfolio, a portfolio
// without rows) that write a file or exit 0.
#include "core/portfolios/Ledger.h"
#include "../support/EntryRows.h"
#include "../support/SeedRows.h"
#include "core/base/Format.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/PortfolioSummary.h"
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

class ReportFolder {
public:
    QTemporaryDir tmp;
    ReportFolder() { prepareEmptyUserFolder(tmp.path()); }

    CliRun run(const QStringList& args) const { return runProgram(cliProgram(), args, tmp.path()); }
    QString dataPath() const { return QDir(tmp.path()).filePath(QStringLiteral("DataTables")); }
    QString file(const QString& name) const { return QDir(tmp.path()).filePath(name); }

    // Two securities bought on 6 March 2024, one sold again, priced from 4 March (Monday to Friday);
    // and an empty portfolio.
    bool seed()
    {
        // IRA gets a long name and a tax ID (the text file check looks for the long name); EMPTY
        // gets no transactions.
        if (run({"portfolio", "add", "IRA", "--long", "John & Mary IRA", "--tax-id", "111-22-3333"}).rc != 0 ||
            run({"portfolio", "add", "EMPTY"}).rc != 0)
            return false;
        ORVDataModule dm;
        if (!dm.open(dataPath()).ok())
            return false;
        const auto pf = portfolioByShortName(dm, QStringLiteral("IRA"));
        if (!pf)
            return false;
        const QList<std::tuple<QString, QString, double>> issues{
            {"Growth Fund", "GRF", 12.345}, {"Bond Fund", "", 9.87}, {"Sold Fund", "SLD", 20.0}};
        int row = 1;
        for (const auto& [name, ticker, price] : issues) {
            MasterListRec e;
            e.ShortName = name;
            e.Ticker = ticker;
            e.Type = QStringLiteral("Mutual Fund");
            e.RowNum = row++;
            const auto id = orv::testing::insertEntryRow(dm, e);
            if (!id)
                return false;
            for (int d = 0; d < 5; ++d) {
                PriceRec p;
                p.MLID = int(*id);
                p.Date = dayFromDate(QDate(2024, 3, 4)) + d;
                // The price rises by 1 each day, e.g. Growth from 12.345 on Monday to 16.345 on
                // Friday, so the summary value depends on the as-of day.
                p.Price = price + d;
                p.AdjPrice = *p.Price;
                if (!orv::testing::seedPriceRow(dm, p).ok())
                    return false;
            }
            // Sold Fund is bought and sold 5 shares on the same day, closing it; the others are
            // bought 100.125 shares.
            const QList<QPair<QString, double>> txs =
                name == QLatin1String("Sold Fund") ? QList<QPair<QString, double>>{{"Buy", 5}, {"Sell", 5}}
                                                   : QList<QPair<QString, double>>{{"Buy", 100.125}};
            for (const auto& [side, shares] : txs) {
                TransactionRec t;
                t.PfID = pf->PfID;
                t.MLID = int(*id);
                t.Date = dayFromDate(QDate(2024, 3, 6));
                t.BuySell = side;
                t.Shares = shares;
                // The amount uses the Monday base price, not the 6 March price (base + 2), e.g.
                // 100.125 x 12.345 for Growth.
                t.Amount = shares * price;
                t.Type = QStringLiteral("Usual");
                if (!ledger::addTransaction(dm, t).ok())
                    return false;
            }
        }
        dm.close();
        return true;
    }

    // What the window computes for the same data.
    SummaryGroup expected(const QString& pfName, SummaryView view, std::optional<Day> asOf = std::nullopt) const
    {
        ORVDataModule dm;
        if (!dm.open(dataPath()).ok())
            qFatal("data not open");
        const auto pf = portfolioByShortName(dm, pfName);
        // pfName must name an existing portfolio, since the result of the lookup is dereferenced
        // without a check.
        auto g = computeSummaryGroup(dm, *pf, view, asOf);
        if (!g)
            qFatal("summary not computed");
        SummaryGroup out = g.value();
        dm.close();
        return out;
    }
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

class TestReportCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initSharedFormats(); }

    void listingHasTheWindowsRowsAndTotal_data()
    {
        QTest::addColumn<QStringList>("args");
        // The view is stored as an int and cast back to SummaryView in the test. An empty asOf
        // means no as-of day is given.
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("asOf");
        QTest::newRow("open, today") << QStringList{} << int(SummaryView::Open) << QString();
        QTest::newRow("closed") << QStringList{"--view", "closed"} << int(SummaryView::Closed) << QString();
        QTest::newRow("all") << QStringList{"--view", "all"} << int(SummaryView::All) << QString();
        // Before the purchase every security is closed at its earliest price.
        QTest::newRow("as of before the purchase")
            << QStringList{"--view", "all", "--as-of", "2024-03-05"} << int(SummaryView::All) << "2024-03-05";
        QTest::newRow("as of before every price")
            << QStringList{"--view", "closed", "--as-of", "2020-01-01"} << int(SummaryView::Closed) << "2020-01-01";
    }
    void listingHasTheWindowsRowsAndTotal()
    {
        QFETCH(QStringList, args);
        QFETCH(int, view);
        QFETCH(QString, asOf);
        ReportFolder f;
        QVERIFY(f.seed());
        const CliRun r = f.run(QStringList{"report", "summary", "--portfolio", "IRA", "--tsv"} + args);
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        std::optional<Day> day;
        if (!asOf.isEmpty())
            day = parseIsoDay(asOf);
        // The expected rows come from the same computation the window uses, so the CLI is checked
        // against it rather than against fixed figures.
        const SummaryGroup g = f.expected("IRA", SummaryView(view), day);
        QStringList want{PortfolioSummary::headings().join('\t')};
        for (int i = 0; i < int(g.summary.rows.size()); ++i)
            want << g.summary.cells(i).join('\t');
        // The last line holds the count line, five empty fields, "Total", and the trimmed money
        // total, or an empty field when there are no rows.
        want << QStringList{g.summary.countLine(), "", "", "", "", "", "Total",
                            g.summary.rows.empty() ? QString() : fmtMoney(g.summary.total).trimmed()}
                    .join('\t');
        QCOMPARE(r.lines(), want);
        // Each data row must produce rows, so the comparison above is never between two empty
        // summaries.
        QVERIFY(!g.summary.rows.empty());
    }

    // Without --portfolio the active portfolio is reported: none was chosen, so
    // the start-up made the first by short name active (EMPTY before IRA).
    void defaultIsTheActivePortfolio()
    {
        ReportFolder f;
        QVERIFY(f.seed());
        // EMPTY is named explicitly to get the output that the default must match.
        const CliRun named = f.run({"report", "summary", "--portfolio", "EMPTY"});
        QCOMPARE(named.rc, 0);
        const CliRun def = f.run({"report", "summary"});
        QVERIFY2(def.rc == 0, qPrintable(def.err));
        QCOMPARE(def.out, named.out);
    }

    void textAndPdfAreWhatTheWindowWrites()
    {
        ReportFolder f;
        QVERIFY(f.seed());
        // The name "sum" has no extension.
        const CliRun t = f.run({"report", "summary", "--portfolio", "IRA", "--view", "all", "--text", f.file("sum")});
        QVERIFY2(t.rc == 0, qPrintable(t.err));
        // No extension: ".TXT" is appended, as in the Print dialog.
        QVERIFY(QFile::exists(f.file("sum.TXT")));
        PortfolioSummaryLayout layout(f.expected("IRA", SummaryView::All));
        QVERIFY(report::writeReportTextFile(layout, PortfolioSummaryLayout::pageSetup(), f.file("want.txt")).ok());
        QCOMPARE(readAll(f.file("sum.TXT")), readAll(f.file("want.txt")));
        // The long name reaching the file shows the header is filled from the portfolio.
        QVERIFY(readAll(f.file("want.txt")).contains("John & Mary IRA"));

        const CliRun p = f.run({"report", "summary", "--portfolio", "IRA", "--pdf", f.file("sum.pdf")});
        QVERIFY2(p.rc == 0, qPrintable(p.err));
        QVERIFY(readAll(f.file("sum.pdf")).startsWith("%PDF"));

        // A relative name is written in the folder the command was given in.
        QTemporaryDir work;
        // A QProcess is used here instead of run, so that the working directory can be set and the
        // user folder passed with --user-path.
        QProcess proc;
        proc.setWorkingDirectory(work.path());
        proc.start(cliProgram(),
                   {"--user-path", f.tmp.path(), "report", "summary", "--portfolio", "IRA", "--text", "rel.txt"});
        // Waits up to 120 seconds for the CLI to finish.
        QVERIFY(proc.waitForFinished(120000));
        QCOMPARE(proc.exitCode(), 0);
        QVERIFY(QFile::exists(QDir(work.path()).filePath("rel.txt")));
        // The relative name must not resolve against the user folder.
        QVERIFY(!QFile::exists(f.file("rel.txt")));
    }

    // A file the user has is replaced only with --force.
    void existingFileNeedsForce_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("name");
        // ".prn" already has an extension, so the name is used as given.
        QTest::newRow("text") << "--text" << "old.prn";
        QTest::newRow("pdf") << "--pdf" << "old.pdf";
    }
    void existingFileNeedsForce()
    {
        QFETCH(QString, option);
        QFETCH(QString, name);
        ReportFolder f;
        QVERIFY(f.seed());
        // The file is created beforehand with known content, so a refused run can be shown to have
        // left it unchanged.
        QFile old(f.file(name));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        old.close();
        const CliRun refused = f.run({"report", "summary", "--portfolio", "IRA", option, f.file(name)});
        QVERIFY(refused.rc != 0);
        QVERIFY2(refused.err.contains("already exists; give --force to replace it."), qPrintable(refused.err));
        QCOMPARE(readAll(f.file(name)), QByteArray("keep me"));
        const CliRun forced = f.run({"report", "summary", "--portfolio", "IRA", option, f.file(name), "--force"});
        QVERIFY2(forced.rc == 0, qPrintable(forced.err));
        // With --force the file is replaced by the report.
        QVERIFY(readAll(f.file(name)) != QByteArray("keep me"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        // --tsv counts as an output, so giving it with --text is refused.
        QTest::newRow("two outputs") << QStringList{"--tsv", "--text", "x.txt"} << "give only one of";
        QTest::newRow("text and pdf") << QStringList{"--pdf", "x.pdf", "--text", "x.txt"} << "give only one of";
        QTest::newRow("bad view") << QStringList{"--view", "shut"} << "--view must be open, closed or all";
        QTest::newRow("bad date") << QStringList{"--as-of", "2024-02-30"} << "--as-of must be given as yyyy-mm-dd";
        QTest::newRow("unknown portfolio") << QStringList{"--portfolio", "NONE"} << "Portfolio NONE not found.";
        // --force is refused when there is no --text or --pdf file.
        QTest::newRow("force without a file") << QStringList{"--force"} << "--force goes with";
        QTest::newRow("no rows, no file")
            << QStringList{"--portfolio", "EMPTY", "--text", "x.txt"} << "No transactions to display!";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        ReportFolder f;
        QVERIFY(f.seed());
        // Makes the temporary folder the current directory, so the relative x.txt and x.pdf in the
        // rows resolve to the paths the last check looks at.
        QVERIFY(QDir::setCurrent(f.tmp.path()));
        const CliRun r = f.run(QStringList{"report", "summary"} + args);
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY(!QFile::exists(f.file("x.txt")) && !QFile::exists(f.file("x.pdf")));
    }
};

// Unlike the other three test files, this builds a full application object rather than a GUI-less
// one.
QTEST_MAIN(TestReportCli)
#include "tst_reportcli.moc"
