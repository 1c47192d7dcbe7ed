// Guards the Portfolio Cross Reference: a holding kept in the wrong view, rows
// out of name order, a total value summed from rounded row values instead of
// price x total shares, the texts of a security no portfolio holds or one
// without prices, and a printout that loses a row's second line or its totals.
#include "../../support/SeedRows.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/reports/CrossReference.h"
#include "core/reports/TextRender.h"

using namespace orv;
using namespace orv::store;
using namespace orvtest;

namespace {

const Day d0 = 45299;  // Monday 8 January 2024

// One open store with four securities and three portfolios. Fund is held in beta and Alpha and
// closed in GAMMA, thirds is held in all three, never is priced but held by none, and unpriced is
// held but has no prices.
struct Fixture {
    OpenStore s;
    int fund = 0, thirds = 0, never = 0, unpriced = 0;
    Fixture()
    {
        fund = int(addML(s.dm, "Fund & Co", 1, 0));
        thirds = int(addML(s.dm, "Thirds", 2, 0));
        never = int(addML(s.dm, "Never", 3, 0));
        unpriced = int(addML(s.dm, "Unpriced", 4, 0));
        // The short names mix case and GAMMA has no long name, for the sort-order and blank-name
        // checks.
        const int beta = pf("beta", "Beta Long"), alpha = pf("Alpha", "Alpha & Sons"), gamma = pf("GAMMA", "");
        // Three days of prices: thirds stays at 10, while the others rise 12.5, 13.5, 14.5, so the
        // latest fund price is 14.5.
        for (int d = 0; d < 3; ++d)
            for (int ml : {fund, thirds, never})
                price(ml, d0 + d, ml == thirds ? 10.0 : 12.5 + d);
        buy(beta, fund, d0, "Buy", 100);
        buy(alpha, fund, d0, "Buy", 20.5);
        buy(gamma, fund, d0, "Buy", 7);
        // GAMMA sells all 7 shares the next day, so its fund holding is closed.
        buy(gamma, fund, d0 + 1, "Sell", 7);  // sold completely
        for (int p : {beta, alpha, gamma})
            buy(p, thirds, d0, "Buy", 0.3333);
        buy(alpha, unpriced, d0, "Buy", 4);
    }
    int pf(const char* name, const char* longName)
    {
        PortfolioRec p;
        p.ShortName = QString::fromLatin1(name);
        p.LongName = QString::fromLatin1(longName);
        // Every tax ID ends in -TAX, which lets the printout test find and count the first line of
        // each row.
        p.TaxID = p.ShortName + QStringLiteral("-TAX");
        return int(insertRow(s.dm, TableId::Portfolio, toFields(p)).value());
    }
    void price(int ml, Day day, double p)
    {
        if (!testing::seedPriceRow(s.dm, PriceRec{ml, day, p, p}))
            qFatal("no price");
    }
    void buy(int pf, int ml, Day day, const char* side, double shares)
    {
        addTx(s.dm, pf, ml, day, QString::fromLatin1(side), shares);
        // The holdings summary is rebuilt after every transaction, so it matches the rows before
        // any report is computed.
        if (!UpdateHoldingsSummary(s.dm, pf, ml))
            qFatal("no holding");
    }
    CrossReference ref(int ml, CrossRefView view)
    {
        // A failed computation stops the run with its message instead of returning an empty
        // report.
        auto r = computeCrossReference(s.dm, ml, view);
        if (!r)
            qFatal("%s", qPrintable(r.message().text));
        return r.value();
    }
};

QStringList shortNames(const CrossReference& r)
{
    QStringList out;
    for (const CrossRefRow& row : r.rows)
        out << row.shortName;
    return out;
}

}  // namespace

class TestCrossReference : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        setSharedFormats(buildSharedFormats(us), us);
    }

    void views_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("totalShares");
        QTest::addColumn<QString>("totalValue");
        QTest::addColumn<QString>("line");
        // Latest price 14.5 (Wednesday).
        QTest::newRow("open") << 0 << QStringList{"Alpha", "beta"} << "120.5000" << "$1,747.25"
                              << "Open Accounts - as of ";
        QTest::newRow("closed") << 1 << QStringList{"GAMMA"} << "0.0000" << "$0.00" << "Closed Accounts - as of ";
        // 120.5 shares x 14.5 = 1747.25. Alpha sorts before beta and beta before GAMMA, so the
        // order ignores case; by code point, GAMMA would come before beta.
        QTest::newRow("open and closed") << 2 << QStringList{"Alpha", "beta", "GAMMA"} << "120.5000" << "$1,747.25"
                                         << "Open and Closed Accounts - as of ";
    }
    void views()
    {
        QFETCH(int, view);
        QFETCH(QStringList, rows);
        QFETCH(QString, totalShares);
        QFETCH(QString, totalValue);
        QFETCH(QString, line);
        Fixture f;
        const CrossReference r = f.ref(f.fund, CrossRefView(view));
        QCOMPARE(shortNames(r), rows);
        QCOMPARE(r.totalSharesText(), totalShares);
        QCOMPARE(r.totalValueText(), totalValue);
        // The view line ends with the latest price's date, two days after d0.
        QCOMPARE(r.viewLine(), line + fmtDate(d0 + 2));
        QCOMPARE(r.countText(), QStringLiteral(" Portfolios: %1").arg(rows.size()));
        QCOMPARE(r.security, QStringLiteral("Fund & Co"));  // the short name: no long name
        QVERIFY(!r.emptyMessage());
        if (view == 1) {
            // The first line holds the short name, tax ID, a blank phone and the shares. The
            // second holds the long name and the value, and its name is blank for GAMMA, which has
            // no long name.
            QCOMPARE(r.firstLine(0), (QStringList{"GAMMA", "GAMMA-TAX", QString(), "0.0000"}));
            QCOMPARE(r.secondLine(0), (QStringList{QString(), QString(), QString(), "$0.00"}));
        }
        if (view == 0) {
            QCOMPARE(r.firstLine(0), (QStringList{"Alpha", "Alpha-TAX", QString(), "20.5000"}));
            // 20.5 x 14.5 = 297.25.
            QCOMPARE(r.secondLine(0), (QStringList{"Alpha & Sons", QString(), QString(), "$297.25"}));
        }
    }

    void totalIsPriceTimesTotalShares()
    {
        Fixture f;
        const CrossReference r = f.ref(f.thirds, CrossRefView::Open);
        QCOMPARE(r.rows.size(), size_t(3));
        // Each row rounds 3.333 to $3.33, yet the total is price x total shares, 10.00, not the
        // row sum of 9.99.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(r.secondLine(i)[3], QStringLiteral("$3.33"));
        QCOMPARE(r.totalSharesText(), QStringLiteral("0.9999"));
        QCOMPARE(r.totalValueText(), QStringLiteral("$10.00"));
    }

    void nobodyHoldsIt()
    {
        Fixture f;
        const CrossReference r = f.ref(f.never, CrossRefView::Open);
        // never has prices but appears in no holding.
        QVERIFY(r.rows.empty());
        const auto m = r.emptyMessage();
        QVERIFY(m);
        QCOMPARE(m->type, MsgType::Warning);
        QVERIFY(m->beep);
        // The warning's text carries the view line after the first line.
        QCOMPARE(m->text, "No portfolios contain security!\nOpen Accounts - as of " + fmtDate(d0 + 2));
        QCOMPARE(r.countText(), QStringLiteral(" Portfolios: 0"));
        QCOMPARE(r.totalSharesText(), QStringLiteral("0.0000"));
        QCOMPARE(r.totalValueText(), QStringLiteral("$0.00"));
    }

    void withoutPrices()
    {
        Fixture f;
        const CrossReference r = f.ref(f.unpriced, CrossRefView::Open);
        QCOMPARE(r.rows.size(), size_t(1));
        // With no price at all, the view line has no date and every value is zero.
        QCOMPARE(r.viewLine(), QStringLiteral("Open Accounts - as of "));
        QCOMPARE(r.secondLine(0)[3], QStringLiteral("$0.00"));
        QCOMPARE(r.totalValueText(), QStringLiteral("$0.00"));
    }

    void printout()
    {
        Fixture f;
        CrossReference r = f.ref(f.fund, CrossRefView::All);
        CrossReferenceLayout one(r);
        const auto setup = CrossReferenceLayout::pageSetup();
        // All pages are rendered to text and split into lines. at returns the first line
        // containing the given text, or -1.
        const QStringList lines = report::pagesText(report::layoutAll(one, setup), setup).split('\n');
        const auto at = [&](const QString& needle) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].contains(needle))
                    return i;
            return -1;
        };
        QVERIFY(at("Portfolio Cross Reference Report") >= 0);
        QVERIFY(at("Fund & Co") > at("Portfolio Cross Reference Report"));
        QVERIFY(at("Open and Closed Accounts - as of") > 0);
        const int heading = at("Account Number");
        QVERIFY(heading > 0);
        // The header's second line, compared with its whitespace collapsed.
        QCOMPARE(lines[heading + 1].simplified(), QStringLiteral("Portfolio Tax ID Phone Value"));
        // Each row: two lines and an empty one.
        const int alpha = at("Alpha-TAX");
        QCOMPARE(lines[alpha].simplified(), QStringLiteral("Alpha Alpha-TAX 20.5000"));
        QCOMPARE(lines[alpha + 1].simplified(), QStringLiteral("Alpha & Sons $297.25"));
        QCOMPARE(lines[alpha + 2].simplified(), QString());
        QCOMPARE(lines[alpha + 3].simplified(), QStringLiteral("beta beta-TAX 100.0000"));
        // The total line counts the portfolios and sums the shares, and the total value follows on
        // the next line.
        const int total = at("Portfolios: 3");
        QVERIFY(total > alpha);
        QCOMPARE(lines[total].simplified(), QStringLiteral("Portfolios: 3 Total 120.5000"));
        QCOMPARE(lines[total + 1].simplified(), QStringLiteral("$1,747.25"));

        // Enough rows for a second page: the header again, every row once.
        const auto base = r.rows;
        // Thirty more copies of the three rows make 93 rows, enough to need a second page.
        for (int i = 0; i < 30; ++i)
            r.rows.insert(r.rows.end(), base.begin(), base.end());
        CrossReferenceLayout many(r);
        const auto pages = report::layoutAll(many, setup);
        QVERIFY(pages.size() >= 2);
        int rows = 0;
        for (const report::Page& p : pages) {
            const QString text = report::textPageLines(p, setup).join('\n');
            QVERIFY(text.contains("Portfolio Cross Reference Report"));
            // Each row prints its tax ID once, on its first line, so counting -TAX across pages
            // counts the printed rows.
            rows += int(text.count("-TAX"));
        }
        QCOMPARE(rows, int(r.rows.size()));
    }
};

QTEST_GUILESS_MAIN(TestCrossReference)
#include "tst_crossreference.moc"
