// Guards the Master List Summary: group lines missing, misplaced or headed by
// the wrong column heading, names without their blanks in the structure view,
// each sorted order and its panel text, an entry without prices or
// distributions that shows a date or sorts out of place, the MLID check view,
// a cancelled load that is taken for the whole list, and a printout without
// its headings or its footer on every page.
#include "../../support/SeedRows.h"
#include "../../support/CancelAfter.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/reports/MasterListSummary.h"
#include "core/reports/TextRender.h"

using namespace orv;
using namespace orv::store;
using namespace orvtest;

namespace {

const Day d0 = 45299;  // Monday 8 January 2024

// Opens a store with three column headings and four entries. Zeta, alpha and Mid get five prices
// each, alpha gets two distributions, and Bare gets nothing, so Bare stands for the "No data" case
// in every view.
struct Fixture {
    OpenStore s;
    // Hold the MLIDs the store assigned, so tests can compare against real ids instead of assuming
    // them.
    int zeta = 0, alpha = 0, mid = 0, bare = 0;
    Fixture()
    {
        // Headings are numbered 1 to 3; any failed insert stops the whole run through qFatal.
        for (int c = 1; c <= 3; ++c)
            if (!insertRow(s.dm, TableId::MasterListColHdrs, toFields(ColHdrRec{c, QStringLiteral("Heading %1").arg(c)})))
                qFatal("no heading");
        // Arguments are name, row, column, ticker, CUSIP, ICDI, daily and weekly moving average.
        // The lower-case "alpha" sorts after the capitalised names by bytes, and Mid alone is in
        // column 2.
        zeta = entry("Zeta", 1, 0, "ZZ", "00123", "9", 50, 10);
        alpha = entry("alpha", 2, 0, "AB", "45", "10", 200, 39);
        mid = entry("Mid", 1, 2, "MM", "X-CUSIP", "11", 50, 5);
        bare = entry("Bare", 3, 0, "", "", "", 100, 20);
        // Zeta covers d0..d0+4, alpha d0+2..d0+6 and Mid every other day d0+1..d0+9. This gives
        // begin days 0, 2 and 1 and end days 4, 6 and 9, which fixes the Begin and End sort rows
        // below.
        for (int d = 0; d < 5; ++d) {
            price(zeta, d0 + d);
            price(alpha, d0 + 2 + d);
            price(mid, d0 + 1 + d * 2);
        }
        // One record is reused with only ExDate changed. The later day d0+3 is seeded first, so
        // the expected last date shows the summary takes the latest date rather than the last row
        // stored.
        DistributionRec r;
        r.MLID = alpha;
        for (Day ex : {d0 + 3, d0 + 1}) {
            r.ExDate = ex;
            if (!testing::seedDistribution(s.dm, r))
                qFatal("no distribution");
        }
    }
    // Builds the row from mlEntry, fills the code and moving-average fields, and returns the MLID
    // the store assigned.
    int entry(const char* name, int row, int col, const char* ticker, const char* cusip, const char* icdi, int daily,
              int weekly)
    {
        MasterListRec r = mlEntry(QString::fromLatin1(name), row, col);
        r.Ticker = QString::fromLatin1(ticker);
        r.CUSIP = QString::fromLatin1(cusip);
        r.ICDINumber = QString::fromLatin1(icdi);
        r.MovAveDaily1 = daily;
        r.MovAveWeekly1 = weekly;
        return int(*testing::insertEntryRow(s.dm, r));
    }
    void price(int ml, Day day)
    {
        // Both price fields are the same, since only the day of each row matters to the summary.
        if (!testing::seedPriceRow(s.dm, PriceRec{ml, day, 10.0, 10.0}))
            qFatal("no price");
    }
    MLSummary load(bool structure, MLSort sort = MLSort::Security)
    {
        // NullProgress never cancels, so any failure here is a store error, and its message text
        // is printed as the run aborts.
        NullProgress none;
        auto r = loadMLSummary(s.dm, structure, sort, none);
        if (!r)
            qFatal("%s", qPrintable(r.message().text));
        return r.value();
    }
};

// Names in display order, with group lines and the two-space indent of structure lines kept.
QStringList names(const MLSummary& s)
{
    QStringList out;
    for (const MLSummaryLine& l : s.lines)
        out << l.name;
    return out;
}

}  // namespace

class TestMLSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // US English formats are set once for all tests, so fmtDate and the expected cell texts
        // agree.
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        setSharedFormats(buildSharedFormats(us), us);
    }

    void structureView()
    {
        // Entries fall under the heading of their column in row order (1, 2, 3), not name order.
        // "Heading 2" has no entries and gets no group line.
        Fixture f;
        const MLSummary s = f.load(true);
        QCOMPARE(names(s), (QStringList{"Heading 1", "  Zeta", "  alpha", "  Bare", "Heading 3", "  Mid"}));
        QVERIFY(s.lines[0].isGroup && s.lines[4].isGroup && !s.lines[1].isGroup);
        QCOMPARE(s.lines[4].key, -2);
        // A group line fills only the first of its eight cells.
        QCOMPARE(s.cells(0), (QStringList{"Heading 1", {}, {}, {}, {}, {}, {}, {}}));
        QCOMPARE(s.viewText(), QStringLiteral("Master List Table Structure"));
        // alpha: prices from Wednesday, the latest of two distributions.
        QCOMPARE(s.cells(2), (QStringList{"  alpha", "AB", "45", "10", "200  39  ", fmtDate(d0 + 2), fmtDate(d0 + 6),
                                          fmtDate(d0 + 3)}));
        // Without prices or distributions: "No data".
        QCOMPARE(s.cells(3).mid(5), (QStringList{"No data", "No data", "No data"}));
        // The heading keeps its line break, which the printout test relies on to find "(Day Wk)"
        // once per page.
        QCOMPARE(MLSummary::headings()[4], QStringLiteral("Mov Ave\n(Day Wk)"));
    }

    void sortedViews_data()
    {
        // Each int is cast to MLSort in sortedViews, so the rows follow that enum's order.
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("panel");
        // Byte order puts upper case before lower case: "Bare" < "Mid" < "Zeta" < "alpha".
        QTest::newRow("security") << 0 << QStringList{"Bare", "Mid", "Zeta", "alpha"} << "Sorted By Security";
        // The empty ticker of Bare comes first, then "AB", "MM", "ZZ".
        QTest::newRow("ticker, bytes") << 1 << QStringList{"Bare", "alpha", "Mid", "Zeta"} << "Sorted By Ticker";
        // 45 < 123 as numbers; CUSIPs that are no number ("" too) after them, by text.
        QTest::newRow("cusip, numeric") << 2 << QStringList{"alpha", "Zeta", "Bare", "Mid"} << "Sorted By CUSIP";
        // As bytes, "" < "10" < "11" < "9", so ICDI 9 (Zeta) comes last.
        QTest::newRow("icdi, bytes") << 3 << QStringList{"Bare", "alpha", "Mid", "Zeta"} << "Sorted By ICDI #";
        // Mid 50/5 and Zeta 50/10 tie on daily and split on weekly; then Bare 100 and alpha 200.
        QTest::newRow("mov ave, daily then weekly") << 4 << QStringList{"Mid", "Zeta", "Bare", "alpha"}
                                                    << "Sorted By Mov Ave";
        QTest::newRow("begin, no data first") << 5 << QStringList{"Bare", "Zeta", "Mid", "alpha"}
                                              << "Sorted By Begin Date";
        QTest::newRow("end") << 6 << QStringList{"Bare", "Zeta", "alpha", "Mid"} << "Sorted By End Date";
        // Only alpha has distributions, so only its place is fixed.
        QTest::newRow("last dsb") << 7 << QStringList{"Bare", "Mid", "Zeta", "alpha"} << "Sorted By Last Dsb Date";
    }
    void sortedViews()
    {
        QFETCH(int, sort);
        QFETCH(QStringList, order);
        QFETCH(QString, panel);
        Fixture f;
        const MLSummary s = f.load(false, MLSort(sort));
        QCOMPARE(s.viewText(), panel);
        const QStringList got = names(s);
        // For the distribution sort, only the last name and the set of names are compared.
        if (sort == 7) {
            // Three entries without distributions share the first key, in no
            // particular order.
            QCOMPARE(got.last(), order.last());
            QCOMPARE(QSet<QString>(got.begin(), got.end()), QSet<QString>(order.begin(), order.end()));
        } else {
            QCOMPARE(got, order);
        }
        // Every flat view has no group lines and no indent.
        for (const MLSummaryLine& l : s.lines)
            QVERIFY(!l.isGroup && !l.name.startsWith(' '));
    }

    void mlidCheck()
    {
        Fixture f;
        // MLID order is insertion order.
        MLSummary s = f.load(false, MLSort::MLID);
        QCOMPARE(names(s), (QStringList{"Zeta", "alpha", "Mid", "Bare"}));
        // In this view the second cell shows the MLID in place of the ticker.
        QCOMPARE(s.cells(1)[1], QString::number(f.alpha));
        QCOMPARE(s.viewText(), QStringLiteral("Sorted By MLID - Good"));
        // Duplicating alpha's line breaks the rising MLID order. viewText works from the lines on
        // each call, so it now reports "Bad" with that id.
        s.lines.insert(s.lines.begin() + 2, s.lines[1]);
        QCOMPARE(s.viewText(), QStringLiteral("Sorted By MLID - Bad %1").arg(f.alpha));
        // Other sorts show the ticker.
        QCOMPARE(f.load(false, MLSort::Ticker).cells(0)[1], QString());
    }

    void cancelKeepsTheLinesRead()
    {
        Fixture f;
        // The load stops through the progress object, yet still returns ok with cancelled set.
        // Only the heading and the first two entries are kept.
        CancelAfter c(2);
        const auto s = loadMLSummary(f.s.dm, true, MLSort::Security, c);
        QVERIFY(s.ok());
        QVERIFY(s->cancelled);
        QCOMPARE(names(s.value()), (QStringList{"Heading 1", "  Zeta", "  alpha"}));
    }

    void emptyList()
    {
        // A store with no entries loads ok with no lines; the message for that case is checked on
        // its own.
        OpenStore st;
        NullProgress none;
        const auto s = loadMLSummary(st.dm, true, MLSort::Security, none);
        QVERIFY(s.ok() && s->lines.empty());
        QCOMPARE(noEntriesMessage().text, QStringLiteral("No entries in table."));
    }

    void printout()
    {
        Fixture f;
        MLSummary s = f.load(true);
        // Enough lines for three pages.
        const auto one = s.lines;
        for (int i = 0; i < 40; ++i)
            s.lines.insert(s.lines.end(), one.begin(), one.end());
        MLSummaryLayout layout(s);
        const auto setup = MLSummaryLayout::pageSetup();
        const auto pages = report::layoutAll(layout, setup);
        QVERIFY(pages.size() >= 3);
        for (const report::Page& p : pages) {
            const QStringList lines = report::textPageLines(p, setup);
            QVERIFY(lines.join('\n').contains("Master List Summary"));
            // The footer's key, on the last line of every page, within the paper.
            QVERIFY(lines.last().contains("($) Money Market Fund"));
            // At most 62 lines per page, so the footer stays within the paper.
            QVERIFY(lines.size() <= 66 - 4);
            // The split heading's second line appears exactly once on each page.
            QCOMPARE(lines.filter("(Day Wk)").size(), 1);
            // Group lines print bold.
            for (const report::TextItem& t : p.texts)
                if (t.text.startsWith("Heading "))
                    QVERIFY(t.bold);
        }
        // The joined pages still carry Bare's "No data" and the rule row.
        const QString text = report::pagesText(pages, setup);
        QVERIFY(text.contains("No data"));
        QVERIFY(text.contains("========"));
    }
};

QTEST_GUILESS_MAIN(TestMLSummary)
#include "tst_mlsummary.moc"
