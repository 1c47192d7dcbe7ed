// Guards orvane-cli report allocation, mlsummary and crossref: rows or totals
// other than the windows' figures (the allocation's one row per sub-category
// with its percent and value, over one portfolio or several), a text file that
// differs from what "Save as text file" writes, and refusals (unknown
// portfolio, category, security or sort; a security nobody holds) that exit 0.
#include "../support/EntryRows.h"
#include "../support/SeedRows.h"
#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/portfolios/Ledger.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/AssetAllocation.h"
#include "core/reports/CrossReference.h"
#include "core/reports/MasterListSummary.h"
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

// 2024-03-04 is a Monday; prices are seeded for it and the four days after it.
const QDate kMonday(2024, 3, 4);

class Folder {
public:
    QTemporaryDir tmp;
    Folder() { prepareEmptyUserFolder(tmp.path()); }
    CliRun run(const QStringList& args) const { return runProgram(cliProgram(), args, tmp.path()); }
    QString dataPath() const { return QDir(tmp.path()).filePath(QStringLiteral("DataTables")); }
    QString file(const QString& name) const { return QDir(tmp.path()).filePath(name); }

    // Two funds priced Monday to Friday; Growth 60 % stocks / 40 % bonds, Bond all
    // bonds. IRA holds 10 Growth and 20 Bond, TAXABLE 5 Growth.
    bool seed()
    {
        // Adding the portfolios through the CLI also creates the data folder that is opened next.
        if (run({"portfolio", "add", "IRA"}).rc != 0 || run({"portfolio", "add", "TAXABLE"}).rc != 0)
            return false;
        ORVDataModule dm;
        if (!dm.open(dataPath()).ok())
            return false;
        // Allocation category 1, "Asset Class", has Stocks in slot 0 and Bonds in slot 1; the
        // per-entry percents below use the same slots.
        AssetAllocHdrRec h;
        h.AllocID = 1;
        h.Title = QStringLiteral("Asset Class");
        h.Sub[0] = QStringLiteral("Stocks");
        h.Sub[1] = QStringLiteral("Bonds");
        if (!store::insertRow(dm, store::TableId::AssetAllocHdrs, store::toFields(h)))
            return false;
        int row = 1;
        for (const auto& [name, price, stocks] : QList<std::tuple<QString, double, double>>{
                 {"Growth Fund", 20.0, 60}, {"Bond Fund", 10.0, 0}}) {
            MasterListRec e;
            e.ShortName = name;
            e.Type = QStringLiteral("Mutual Fund");
            e.RowNum = row++;
            const auto id = orv::testing::insertEntryRow(dm, e);
            if (!id)
                return false;
            AssetAllocValueRec v;
            v.MLID = int(*id);
            v.AllocID = 1;
            // Growth splits 60 / 40 and Bond 0 / 100.
            v.Pct[0] = stocks;
            v.Pct[1] = 100 - stocks;
            if (!store::insertRow(dm, store::TableId::AssetAllocValues, store::toFields(v)))
                return false;
            // The price is the same on all five days, and the adjusted price equals it.
            for (int d = 0; d < 5; ++d)
                if (!orv::testing::seedPriceRow(dm, PriceRec{int(*id), dayFromDate(kMonday) + d, price, price}))
                    return false;
            // row has already been incremented, so row == 2 picks out the first entry, Growth (IRA
            // 10, TAXABLE 5); Bond gets IRA 20 and TAXABLE 0.
            for (const auto& [pf, shares] : QList<QPair<QString, double>>{{"IRA", row == 2 ? 10 : 20},
                                                                           {"TAXABLE", row == 2 ? 5 : 0}}) {
                // A zero share count is skipped, so TAXABLE never holds Bond.
                if (shares == 0)
                    continue;
                TransactionRec t;
                t.PfID = portfolioByShortName(dm, pf)->PfID;
                t.MLID = int(*id);
                t.Date = dayFromDate(kMonday);
                t.BuySell = QStringLiteral("Buy");
                t.Shares = shares;
                // The amount is shares x price, e.g. Growth in IRA: 10 x 20 = 200.
                t.Amount = shares * price;
                t.Type = QStringLiteral("Usual");
                if (!ledger::addTransaction(dm, t).ok())
                    return false;
            }
        }
        dm.close();
        return true;
    }
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be read gives "<missing>", so it shows in failure output and the
    // startsWith check fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

class TestReportAllocCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sets up the shared formats that fmtDate and fmtMoney use when building the expected text.
    void initTestCase() { initSharedFormats(); }

    void allocation_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("lines");
        // IRA: 10 x 20 + 20 x 10 = 400; stocks 120, bonds 280.
        QTest::newRow("one portfolio") << QStringList{"--portfolio", "IRA", "--as-of", "2024-03-06"}
                                       << QStringList{"Asset Class\tPercent\tValue", "Stocks\t30.0%\t$120.00",
                                                      "Bonds\t70.0%\t$280.00", "Column Total\t100.0%\t$400.00",
                                                      "Portfolio Total\t\t$400.00"};
        // Both: 500; stocks 180, bonds 320. A Saturday is read as its Friday.
        QTest::newRow("several, on a Saturday")
            << QStringList{"--portfolio", "IRA,TAXABLE", "--as-of", "2024-03-09", "--category", "asset class"}
            << QStringList{"Asset Class\tPercent\tValue", "Stocks\t36.0%\t$180.00", "Bonds\t64.0%\t$320.00",
                           "Column Total\t100.0%\t$500.00", "Portfolio Total\t\t$500.00"};
        // No price on that day: nothing counts.
        QTest::newRow("no price that day") << QStringList{"--portfolio", "IRA", "--as-of", "2024-03-11"}
                                           << QStringList{"Asset Class\tPercent\tValue", "Stocks\t0.0%\t$0.00",
                                                          "Bonds\t0.0%\t$0.00", "Column Total\t0.0%\t$0.00",
                                                          "Portfolio Total\t\t$0.00"};
    }
    void allocation()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, lines);
        Folder f;
        QVERIFY(f.seed());
        const CliRun r = f.run(QStringList{"report", "allocation", "--tsv"} + args);
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(r.lines(), lines);
    }

    void allocationTextFile()
    {
        Folder f;
        QVERIFY(f.seed());
        const CliRun t = f.run({"report", "allocation", "--portfolio", "IRA", "--as-of", "2024-03-06", "--text",
                                f.file("alloc.txt")});
        QVERIFY2(t.rc == 0, qPrintable(t.err));
        const QByteArray text = readAll(f.file("alloc.txt"));
        QVERIFY(text.contains("Portfolio Asset Allocation Report"));
        // The expected date is formatted with the same shared date format the report uses.
        QVERIFY(text.contains("As of:  " + fmtDate(dayFromDate(QDate(2024, 3, 6))).toUtf8()));
        QVERIFY(text.contains("$400.00"));
        // Without --as-of the PDF is still written; only its header bytes are checked.
        const CliRun p = f.run({"report", "allocation", "--portfolio", "IRA", "--pdf", f.file("alloc.pdf")});
        QVERIFY2(p.rc == 0, qPrintable(p.err));
        QVERIFY(readAll(f.file("alloc.pdf")).startsWith("%PDF"));
    }

    void mlsummary()
    {
        Folder f;
        QVERIFY(f.seed());
        const CliRun s = f.run({"report", "mlsummary", "--tsv"});
        QVERIFY2(s.rc == 0, qPrintable(s.err));
        QCOMPARE(s.lines().size(), 1 + 3);  // headings, a group line, two entries
        QVERIFY(s.lines()[2].startsWith("  Growth Fund\t"));
        QVERIFY(s.lines()[2].endsWith("\tNo data"));
        // Without --tsv, the first line names the sort; sorted by security, Bond Fund comes before
        // Growth Fund.
        const CliRun sorted = f.run({"report", "mlsummary", "--sort", "security"});
        QVERIFY2(sorted.rc == 0, qPrintable(sorted.err));
        QCOMPARE(sorted.lines().first(), QStringLiteral("Sorted By Security"));
        QVERIFY(sorted.out.indexOf("Bond Fund") < sorted.out.indexOf("Growth Fund"));

        const CliRun t = f.run({"report", "mlsummary", "--sort", "end", "--text", f.file("ml.txt")});
        QVERIFY2(t.rc == 0, qPrintable(t.err));
        ORVDataModule dm;
        QVERIFY(dm.open(f.dataPath()).ok());
        NullProgress none;
        // The reference file is built from the same data and the same end-date sort, then compared
        // byte for byte with the CLI's file.
        MLSummaryLayout layout(loadMLSummary(dm, false, MLSort::EndDate, none).value());
        QVERIFY(report::writeReportTextFile(layout, MLSummaryLayout::pageSetup(), f.file("want.txt")).ok());
        dm.close();
        QCOMPARE(readAll(f.file("ml.txt")), readAll(f.file("want.txt")));
    }

    void crossref()
    {
        Folder f;
        QVERIFY(f.seed());
        const CliRun r = f.run({"report", "crossref", "Growth Fund", "--tsv"});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        // Shares are shown with four decimals and values at the constant price of 20: 10 ->
        // $200.00, 5 -> $100.00, and a total of 15 -> $300.00.
        QCOMPARE(r.lines(), (QStringList{"Portfolio\tLong Name\tTax ID\tAccount #\tPhone\tShares\tValue",
                                         "IRA\t\t\t\t\t10.0000\t$200.00", "TAXABLE\t\t\t\t\t5.0000\t$100.00",
                                         "Total\t\t\t\t\t15.0000\t$300.00"}));
        const CliRun t = f.run({"report", "crossref", "Growth Fund", "--view", "all", "--text", f.file("x.txt")});
        QVERIFY2(t.rc == 0, qPrintable(t.err));
        ORVDataModule dm;
        QVERIFY(dm.open(f.dataPath()).ok());
        const int ml = store::masterListByShortName(dm, "Growth Fund")->MLID;
        // The reference uses the All view, matching "--view all" above.
        CrossReferenceLayout layout(computeCrossReference(dm, ml, CrossRefView::All).value());
        QVERIFY(report::writeReportTextFile(layout, CrossReferenceLayout::pageSetup(), f.file("want.txt")).ok());
        dm.close();
        QCOMPARE(readAll(f.file("x.txt")), readAll(f.file("want.txt")));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        // One unknown name in the list refuses the whole report.
        QTest::newRow("unknown portfolio") << QStringList{"allocation", "--portfolio", "IRA,NOPE"}
                                           << "Portfolio NOPE not found.";
        QTest::newRow("unknown category") << QStringList{"allocation", "--portfolio", "IRA", "--category", "7"}
                                          << "Category 7 not found.";
        QTest::newRow("bad date") << QStringList{"allocation", "--as-of", "2024-02-30"} << "--as-of";
        QTest::newRow("bad sort") << QStringList{"mlsummary", "--sort", "colour"} << "--sort must be";
        QTest::newRow("unknown security") << QStringList{"crossref", "Nothing"}
                                          << "No Master List entry is named \"Nothing\".";
        // Bond Fund is still open in IRA, so the closed view finds no portfolio; the refusal must
        // come before x.txt is written.
        QTest::newRow("nobody holds it") << QStringList{"crossref", "Bond Fund", "--view", "closed", "--text", "x.txt"}
                                         << "No portfolios contain security! Closed Accounts - as of ";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        Folder f;
        QVERIFY(f.seed());
        // Only an element that is exactly "x.txt" becomes a path in the temporary folder, so the
        // last check looks where the file would have been written.
        args.replaceInStrings(QRegularExpression("^x\\.txt$"), f.file("x.txt"));
        const CliRun r = f.run(QStringList{"report"} + args);
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY(!QFile::exists(f.file("x.txt")));
    }
};

QTEST_GUILESS_MAIN(TestReportAllocCli)
#include "tst_reportalloc_cli.moc"
