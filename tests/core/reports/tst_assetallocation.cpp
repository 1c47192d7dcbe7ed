// Guards the Asset Allocation figures and printout: a holding valued at a price
// not dated exactly on the as-of date, shares counted from transactions after
// it (or not taken from the holdings summary on today's date), percentages of a
// holding spread over sub-categories that do not add up to its value, a
// category that must be read again to be shown, slices of nothing in the pie,
// a cancel that goes on reading, and a chart picture that reaches the text file.
#include "../../support/SeedRows.h"
#include "../../support/CancelAfter.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/masterlist/AllocAssignments.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/reports/AssetAllocation.h"
#include "core/reports/TextRender.h"

using namespace orv;
using namespace orv::store;
using namespace orvtest;

namespace {

const Day d0 = 45299;  // Monday 8 January 2024

struct Fixture {
    OpenStore s;
    int a = 0, b = 0;
    PortfolioRec pf1, pf2;

    Fixture()
    {
        for (int id = 1; id <= 2; ++id) {
            AssetAllocHdrRec h;
            h.AllocID = id;
            h.Title = id == 1 ? QStringLiteral("Asset Class") : QStringLiteral("Region");
            h.Sub[0] = QStringLiteral("Stocks");
            h.Sub[1] = QStringLiteral("Bonds");
            h.Sub[2] = QStringLiteral("Cash");
            if (!insertRow(s.dm, TableId::AssetAllocHdrs, toFields(h)))
                qFatal("no header");
        }
        a = int(addML(s.dm, "Fund A", 1, 0));
        b = int(addML(s.dm, "Fund B", 2, 0));
        // A: 60 % stocks, 40 % bonds in category 1; all cash in category 2.
        setAlloc(a, 1, {60, 40});
        setAlloc(a, 2, {0, 0, 100});
        // B: only 30 % assigned in category 1.
        setAlloc(b, 1, {30});
        setAlloc(b, 2, {0, 0, 100});
        pf1 = addPf("ONE");
        pf2 = addPf("TWO");
        for (int d = 0; d < 5; ++d) {
            price(a, d0 + d, 10.0 + d);
            price(b, d0 + d, 2.0);
        }
        buy(pf1.PfID, a, d0, "Buy", 100);
        buy(pf1.PfID, a, d0 + 2, "Sell", 40);  // 60 shares from Wednesday on
        buy(pf1.PfID, b, d0, "Buy", 50);
        buy(pf2.PfID, a, d0 + 1, "Buy", 10);
    }
    void setAlloc(int ml, int cat, std::vector<double> pcts)
    {
        AssetAllocValueRec v;
        v.MLID = ml;
        v.AllocID = cat;
        for (size_t i = 0; i < pcts.size(); ++i)
            v.Pct[i] = pcts[i];
        if (!insertRow(s.dm, TableId::AssetAllocValues, toFields(v)))
            qFatal("no values");
    }
    PortfolioRec addPf(const QString& name)
    {
        PortfolioRec p;
        p.ShortName = name;
        const auto id = insertRow(s.dm, TableId::Portfolio, toFields(p));
        if (!id)
            qFatal("no portfolio");
        p.PfID = int(id.value());
        return p;
    }
    void price(int ml, Day day, std::optional<double> p)
    {
        if (!testing::seedPriceRow(s.dm, PriceRec{ml, day, p, p.value_or(0)}))
            qFatal("no price");
    }
    void buy(int pf, int ml, Day day, const char* side, double shares)
    {
        addTx(s.dm, pf, ml, day, QString::fromLatin1(side), shares);
        if (!UpdateHoldingsSummary(s.dm, pf, ml))
            qFatal("no holding");
    }
    AllocationMatrix matrix(std::vector<PortfolioRec> pfs, Day asOf, Day today = 50000)
    {
        NullProgress none;
        auto m = computeAllocationMatrix(s.dm, pfs, asOf, today, none);
        if (!m)
            qFatal("%s", qPrintable(m.message().text));
        return m.value();
    }
    AssetAllocHdrRec header(int id)
    {
        for (const AssetAllocHdrRec& h : allocHdrs(s.dm))
            if (h.AllocID == id)
                return h;
        qFatal("no header %d", id);
    }
};

}  // namespace

class TestAssetAllocation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        setSharedFormats(buildSharedFormats(us), us);
    }

    // Shares and price by the as-of date, for portfolio ONE.
    void valueAsOf_data()
    {
        QTest::addColumn<int>("asOf");
        QTest::addColumn<int>("today");
        QTest::addColumn<double>("total");
        // Tuesday: 100 A at 11 + 50 B at 2.
        QTest::newRow("before the sale") << d0 + 1 << 50000 << 1100.0 + 100.0;
        // Wednesday: the sale of that day counts.
        QTest::newRow("on the day of the sale") << d0 + 2 << 50000 << 60 * 12.0 + 100.0;
        // Saturday as today: moved back to Friday, the held shares are used.
        QTest::newRow("today on a weekend uses the holdings") << d0 + 4 << d0 + 5 << 60 * 14.0 + 100.0;
        // No price on the Saturday: nothing counts, though both are held.
        QTest::newRow("no price that day") << d0 + 5 << 50000 << 0.0;
        QTest::newRow("before any price") << d0 - 3 << 50000 << 0.0;
    }
    void valueAsOf()
    {
        QFETCH(int, asOf);
        QFETCH(int, today);
        QFETCH(double, total);
        Fixture f;
        QCOMPARE(f.matrix({f.pf1}, asOf, today).total, total);
    }

    void todayTakesHeldSharesNotTheTransactions()
    {
        Fixture f;
        // A purchase dated after the as-of date is in the holdings summary; on
        // today's date the report values the held shares, on another date only
        // the transactions up to it.
        f.buy(f.pf2.PfID, f.b, d0 + 9, "Buy", 5);
        QCOMPARE(f.matrix({f.pf2}, d0 + 3, d0 + 3).total, 10 * 13.0 + 5 * 2.0);
        QCOMPARE(f.matrix({f.pf2}, d0 + 3, d0 + 4).total, 10 * 13.0);
    }

    void emptyPriceAndTinyValues()
    {
        Fixture f;
        f.price(f.a, d0 + 1, std::nullopt);  // a hole on Tuesday
        QCOMPARE(f.matrix({f.pf1}, d0 + 1).total, 100.0);
        // 50 shares of B at 0.00009: not above the price floor.
        f.price(f.b, d0 + 3, 0.00009);
        QCOMPARE(f.matrix({f.pf1}, d0 + 3).total, 60 * 13.0);
        // 0.0004 x 10 = 0.004: below half a cent, nothing.
        f.price(f.a, d0 + 3, 0.0004);
        QCOMPARE(f.matrix({f.pf2}, d0 + 3).total, 0.0);
    }

    void spreadOverSubCategories()
    {
        Fixture f;
        const AllocationMatrix m = f.matrix({f.pf1, f.pf2}, d0 + 1);
        // ONE: 100 A at 11, 50 B at 2; TWO: 10 A at 11.
        const double aValue = 110 * 11.0, bValue = 100.0;
        QCOMPARE(m.total, aValue + bValue);
        QCOMPARE(m.portfolios, (std::vector<QString>{"ONE", "TWO"}));

        // Category 2 holds everything as cash: the column sums to the total.
        const AllocationFigures cash = allocationFigures(m, f.header(2));
        QCOMPARE(cash.valueSum, m.total);
        QCOMPARE(cash.pctSumText(), QStringLiteral("100.0%"));
        QCOMPARE(cash.cells(2), (QStringList{"      Cash", "100.0%", "$1,310.00"}));
        QCOMPARE(cash.slices().size(), size_t(1));

        // Category 1: A spread 60/40 sums to A's value; B only 30 % assigned.
        const AllocationFigures cls = allocationFigures(m, f.header(1));
        QCOMPARE(cls.title, QStringLiteral("Asset Class"));
        QCOMPARE(cls.values[0] + cls.values[1] - 0.3 * bValue, aValue);
        QCOMPARE(cls.valueSum, aValue + 0.3 * bValue);
        QVERIFY(cls.valueSum < m.total);
        QCOMPARE(cls.pctSumText(), QStringLiteral("94.7%"));
        QCOMPARE(cls.cells(0), (QStringList{"      Stocks", "57.7%", "$756.00"}));
        // A blank sub-category shows no figures.
        QVERIFY(cls.blank(5));
        QCOMPARE(cls.cells(5).mid(1), (QStringList{QString(), QString()}));
        QCOMPARE(cls.totalText(), QStringLiteral("$1,310.00"));
        const auto slices = cls.slices();
        QCOMPARE(slices.size(), size_t(2));
        QCOMPARE(slices[0].label, QStringLiteral("Stocks"));
    }

    void zeroTotalAndTinySlices()
    {
        Fixture f;
        const AllocationFigures none = allocationFigures(f.matrix({f.pf1}, d0 + 5), f.header(1));
        QCOMPARE(none.cells(0)[1], QStringLiteral("0.0%"));
        QCOMPARE(none.pctSumText(), QStringLiteral("0.0%"));
        QVERIFY(none.slices().empty());

        // 0.005 % of the total is no slice; 0.02 % is.
        AllocationMatrix m;
        m.total = 100000;
        m.cell[0][0] = 5;
        m.cell[0][1] = 20;
        m.cell[0][2] = 99975;
        const auto slices = allocationFigures(m, f.header(1)).slices();
        QCOMPARE(slices.size(), size_t(2));
        QCOMPARE(slices[0].label, QStringLiteral("Bonds"));
    }

    void cancelStopsTheReading()
    {
        Fixture f;
        CancelAfter cancel(1);
        const auto m = computeAllocationMatrix(f.s.dm, {f.pf1, f.pf2}, d0 + 1, 50000, cancel);
        QVERIFY(m.ok());
        QVERIFY(m->cancelled);
        QCOMPARE(cancel.steps, 1);
        QCOMPARE(cancel.statuses, QStringList{" ONE : Fund A"});
    }

    void printedPage()
    {
        Fixture f;
        const AllocationMatrix m = f.matrix({f.pf1, f.pf2}, d0 + 1);
        const QByteArray png("not really a picture");
        AssetAllocationLayout withChart(allocationFigures(m, f.header(1)), "ignored", d0 + 1, true, m.portfolios,
                                        png, 0.75);
        const auto setup = AssetAllocationLayout::pageSetup();
        const auto pages = report::layoutAll(withChart, setup);
        QCOMPARE(pages.size(), size_t(1));
        QCOMPARE(pages[0].pictures.size(), size_t(1));
        const report::PictureItem& pic = pages[0].pictures[0];
        QCOMPARE(pic.x, 0.5 + 4.5);
        QCOMPARE(pic.width, 3.0);
        QCOMPARE(pic.height, 2.25);
        // Its top is the line of the table's headings.
        const auto heading = std::find_if(pages[0].texts.begin(), pages[0].texts.end(),
                                          [](const report::TextItem& t) { return t.text == "Allocation"; });
        QVERIFY(heading != pages[0].texts.end());
        QCOMPARE(pic.line, heading->line);

        const QString text = report::pagesText(pages, setup);
        QVERIFY(!text.contains("not really"));
        QVERIFY(text.contains("Portfolio Asset Allocation Report"));
        QVERIFY(text.contains("Multiple Portfolios"));
        QVERIFY(text.contains("As of:  " + fmtDate(d0 + 1)));
        const QStringList lines = text.split('\n');
        const auto lineWith = [&](const QString& needle) {
            for (const QString& l : lines)
                if (l.contains(needle))
                    return l.simplified();
            return QString();
        };
        QCOMPARE(lineWith("Stocks"), QStringLiteral("Stocks 57.7% $756.00"));
        QCOMPARE(lineWith("Column Total"), QStringLiteral("Column Total 94.7% $1,240.00"));
        QCOMPARE(lineWith("Portfolio Total"), QStringLiteral("Portfolio Total $1,310.00"));
        QCOMPARE(lineWith("ONE"), QStringLiteral("ONE TWO"));
    }
};

QTEST_GUILESS_MAIN(TestAssetAllocation)
#include "tst_assetallocation.moc"
