// Guards the Portfolio Summary figures and printout: a total that differs from
// the sum of the shown values, shares or prices taken from after the as-of
// date, a security wrongly kept in or left out of a view, rows out of name
// order, the Portfolio % of an all-zero portfolio, the blank line every fifth
// row, and a second portfolio that does not start on its own page.
#include "../../support/SeedRows.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/reports/PortfolioSummary.h"
#include "core/reports/TextRender.h"

#include <QRegularExpression>

using namespace orv;
using namespace orv::store;
using namespace orvtest;

namespace {

// Every price and transaction day below is written as an offset from this day.
const Day d0 = 45299;  // a Monday (8 January 2024)

// Puts the entry in column 0 at the given row with its ticker and returns the assigned MLID.
int addNamedML(ORVDataModule& dm, const QString& name, const QString& ticker, int row)
{
    MasterListRec r = mlEntry(name, row, 0);
    r.Ticker = ticker;
    return int(*testing::insertEntryRow(dm, r));
}

// An empty price is stored as a hole with an adjusted price of 0. asOfDate uses this to check that
// holes are skipped.
void addPrice(ORVDataModule& dm, int ml, Day day, std::optional<double> price)
{
    PriceRec p;
    p.MLID = ml;
    p.Date = day;
    p.Price = price;
    p.AdjPrice = price.value_or(0);
    if (!orv::testing::seedPriceRow(dm, p).ok())
        qFatal("price not stored");
}

// Adds the transaction and then recomputes the holdings summary for that portfolio and entry.
// Without the recompute, a summary with no as-of date would not see the shares.
void buy(ORVDataModule& dm, int pf, int ml, Day day, const QString& side, double shares)
{
    addTx(dm, pf, ml, day, side, shares);
    if (!UpdateHoldingsSummary(dm, pf, ml).ok())
        qFatal("holdings not updated");
}

// Strips "$" and "," from the Value column (cell 7), so "$1,250.00" counts as 1250.00. The result
// is the sum of rounded, displayed values.
double shownSum(const PortfolioSummary& s)
{
    // Adds up the Value column as the user reads it.
    double sum = 0;
    for (int i = 0; i < int(s.rows.size()); ++i) {
        QString v = s.cells(i)[7];
        v.remove('$').remove(',');
        sum += v.toDouble();
    }
    return sum;
}

}  // namespace

class TestPortfolioSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // US English formats, so the money, date and percent texts below match.
    void initTestCase() { setSharedFormats(buildSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates)), QLocale(QLocale::English, QLocale::UnitedStates)); }

    void rowsViewsAndOrder()
    {
        // Portfolio 1 holds 100 beta and 3 Alpha, and buys then sells 50 Gamma. Portfolio 2's 1000
        // Alpha must not leak into portfolio 1's rows.
        OpenStore s;
        const int beta = addNamedML(s.dm, "beta fund", "BETX", 1);
        const int alpha = addNamedML(s.dm, "Alpha Fund", "", 2);
        const int sold = addNamedML(s.dm, "Gamma & Sons Gro", "GSEGXABC", 3);
        addPrice(s.dm, beta, d0, 10.0);
        addPrice(s.dm, beta, d0 + 1, 12.5);
        addPrice(s.dm, alpha, d0, 3.333);
        addPrice(s.dm, sold, d0, 7.0);
        buy(s.dm, 1, beta, d0, "Buy", 100);
        buy(s.dm, 1, alpha, d0, "Buy", 3);
        buy(s.dm, 1, sold, d0, "Buy", 50);
        buy(s.dm, 1, sold, d0 + 1, "Sell", 50);
        buy(s.dm, 2, alpha, d0, "Buy", 1000);  // another portfolio

        // Open values: beta 100 × 12.5 = $1,250.00, Alpha 3 × 3.333 = 9.999, shown as $10.00. The
        // total is $1,260.00, and beta's share is 1250/1260, shown as 99.2%.
        const auto open = computePortfolioSummary(s.dm, 1, SummaryView::Open);
        QVERIFY(open.ok());
        QCOMPARE(open->rows.size(), size_t(2));
        QCOMPARE(open->rows[0].name, QString("Alpha Fund"));  // order ignores case
        // A non-empty ticker is appended in parentheses after two spaces. Alpha's empty ticker
        // adds nothing.
        QCOMPARE(open->rows[1].name, QString("beta fund  (BETX)"));
        QCOMPARE(open->rows[1].price, 12.5);  // the latest price
        QCOMPARE(open->rows[1].priceDate, d0 + 1);
        // Eight cells: name, two blanks here, price date, price to 3 places, percent, shares to 4
        // places, value.
        QCOMPARE(open->cells(1), (QStringList{"beta fund  (BETX)", "", "", fmtDate(d0 + 1), "12.500", "99.2%",
                                              "100.0000", "$1,250.00"}));
        QCOMPARE(open->countLine(), QString("Open Accounts: 2"));
        QCOMPARE(open->totalLine(), QString("Total    $1,260.00"));
        QVERIFY(!open->emptyMessage());

        // Fully sold: closed accounts only, 0 shares and $0.00.
        const auto closed = computePortfolioSummary(s.dm, 1, SummaryView::Closed);
        // The fully sold Gamma is the only closed account.
        QCOMPARE(closed->rows.size(), size_t(1));
        QCOMPARE(closed->rows[0].name, QString("Gamma & Sons Gro  (GSEGXABC)"));  // the longest name: 28 characters
        QCOMPARE(closed->rows[0].name.size(), 28);
        QCOMPARE(closed->cells(0)[6], QString("0.0000"));
        QCOMPARE(closed->cells(0)[7], QString("$0.00"));
        // With a zero total the percent shows 0.0% instead of a division by zero.
        QCOMPARE(closed->cells(0)[5], QString("0.0%"));  // the total is zero
        QCOMPARE(closed->countLine(), QString("Closed Accounts: 1"));

        const auto all = computePortfolioSummary(s.dm, 1, SummaryView::All);
        QCOMPARE(all->rows.size(), size_t(3));
        // All shows both open and closed rows under its own count label.
        QCOMPARE(all->countLine(), QString("Open and Closed Accounts: 3"));
    }

    // Values rounded before they are added: three rows of $0.005 each.
    void totalIsTheSumOfShownValues_data()
    {
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<QList<double>>("shares");
        QTest::addColumn<double>("total");
        // Each row is 5 × 0.001 = 0.005, shown as $0.01, so the total is 0.03 and not 0.015
        // rounded once.
        QTest::newRow("halves round up") << QList<double>{0.001, 0.001, 0.001} << QList<double>{5, 5, 5} << 0.03;
        // Each third is shown as $0.33, so the total is 0.99 and not 1.00.
        QTest::newRow("thirds round down") << QList<double>{1.0 / 3, 1.0 / 3, 1.0 / 3} << QList<double>{1, 1, 1}
                                           << 0.99;
        // 123.4567 × 1234.5678 ≈ 152415.6665 → 152415.67, 0.00987654 → 0.01 and 0.0447 → 0.04, for
        // 152415.72.
        QTest::newRow("large") << QList<double>{123.4567, 98.7654, 0.0149} << QList<double>{1234.5678, 0.0001, 3}
                               << 152415.72;
    }
    void totalIsTheSumOfShownValues()
    {
        QFETCH(QList<double>, prices);
        QFETCH(QList<double>, shares);
        QFETCH(double, total);
        OpenStore s;
        for (int i = 0; i < prices.size(); ++i) {
            // Each fund gets its own row, price and purchase in portfolio 4.
            const int ml = addNamedML(s.dm, QString("Fund %1").arg(i), "", i + 1);
            addPrice(s.dm, ml, d0, prices[i]);
            buy(s.dm, 4, ml, d0, "Buy", shares[i]);
        }
        const auto r = computePortfolioSummary(s.dm, 4, SummaryView::All);
        QVERIFY(r.ok());
        // Compared in whole cents, so binary fractions of doubles cannot make equal totals differ.
        QCOMPARE(qRound64(r->total * 100), qRound64(total * 100));
        QCOMPARE(qRound64(shownSum(*r) * 100), qRound64(r->total * 100));
        // The total line uses the same money format, with the padding trimmed.
        QCOMPARE(r->totalLine(), "Total    " + fmtMoney(total).trimmed());
    }

    void asOfDate()
    {
        OpenStore s;
        // A's shares run 10, then +5 and −1 for 14. Its prices are 20, zero, a hole, then 30. B
        // has 2 shares bought after its two prices.
        const int a = addNamedML(s.dm, "A", "", 1);
        const int b = addNamedML(s.dm, "B", "", 2);
        addPrice(s.dm, a, d0 + 7, 20.0);
        addPrice(s.dm, a, d0 + 8, 0.0);  // a zero price is walked past
        addPrice(s.dm, a, d0 + 9, std::nullopt);  // and so is a hole
        addPrice(s.dm, a, d0 + 21, 30.0);
        addPrice(s.dm, b, d0 + 3, 4.0);
        addPrice(s.dm, b, d0 + 4, 5.0);
        buy(s.dm, 1, a, d0, "Buy", 10);
        buy(s.dm, 1, a, d0 + 14, "Buy", 5);
        buy(s.dm, 1, a, d0 + 15, "Sell", 1);
        buy(s.dm, 1, b, d0 + 10, "Buy", 2);

        // After both purchases, between prices: the last non-zero price on or before.
        auto r = computePortfolioSummary(s.dm, 1, SummaryView::All, d0 + 11);
        QCOMPARE(r->rows[0].shares, 10.0);
        QCOMPARE(r->rows[0].price, 20.0);
        QCOMPARE(r->rows[0].priceDate, d0 + 7);
        QCOMPARE(r->rows[1].shares, 2.0);
        QCOMPARE(r->rows[1].priceDate, d0 + 4);

        // Before the purchase of B: 0 shares, so B moves from open to closed.
        r = computePortfolioSummary(s.dm, 1, SummaryView::Open, d0 + 5);
        QCOMPARE(r->rows.size(), size_t(1));
        QCOMPARE(r->rows[0].name, QString("A"));
        r = computePortfolioSummary(s.dm, 1, SummaryView::Closed, d0 + 5);
        QCOMPARE(r->rows.size(), size_t(1));
        QCOMPARE(r->rows[0].name, QString("B"));
        // A closed account is valued at 0.
        QCOMPARE(r->rows[0].value, 0.0);

        // Before every price of A: its earliest price and date.
        r = computePortfolioSummary(s.dm, 1, SummaryView::Open, d0 + 1);
        QCOMPARE(r->rows[0].price, 20.0);
        QCOMPARE(r->rows[0].priceDate, d0 + 7);
        QCOMPARE(r->rows[0].value, 200.0);

        // The day itself counts (whole days): transactions and prices dated on it.
        r = computePortfolioSummary(s.dm, 1, SummaryView::Open, d0 + 21);
        QCOMPARE(r->rows[0].shares, 14.0);
        QCOMPARE(r->rows[0].price, 30.0);

        // Without an as-of date: the holdings' shares and the latest record.
        r = computePortfolioSummary(s.dm, 1, SummaryView::Open);
        QCOMPARE(r->rows[0].shares, 14.0);
        QCOMPARE(r->rows[0].priceDate, d0 + 21);
    }

    void noRowsMessage()
    {
        // Portfolio 9 has no transactions in the empty store.
        OpenStore s;
        const auto r = computePortfolioSummary(s.dm, 9, SummaryView::Open);
        QVERIFY(r.ok());
        QVERIFY(r->rows.empty());
        // With no rows the total line is empty.
        QCOMPARE(r->totalLine(), QString());
        const auto m = r->emptyMessage();
        QVERIFY(m);
        QCOMPARE(m->type, MsgType::Custom);
        QVERIFY(m->beep);
        // The message joins the no-transactions text and the count line with a line break.
        QCOMPARE(m->text, QString("No transactions to display!\nOpen Accounts: 0"));
    }

    // The printout: rows split into pages, a blank line before every fifth row
    // of a page after the first, the totals after the last row.
    void printedLayout()
    {
        // Sixty rows built directly, with no store, each worth 1, so the expected total is $60.00.
        PortfolioSummary sum;
        for (int i = 0; i < 60; ++i) {
            SummaryRow r;
            r.name = QString("Fund %1").arg(i, 2, 10, QChar('0'));
            r.price = 1;
            r.shares = 1;
            r.priceDate = d0;
            r.value = 1;
            sum.rows.push_back(r);
        }
        sum.total = 60;
        // The group is title, tax ID and summary, in that order.
        PortfolioSummaryLayout layout({"My & Co", "12-345", sum});
        const auto setup = PortfolioSummaryLayout::pageSetup();
        const auto pages = report::layoutAll(layout, setup);
        QCOMPARE(pages.size(), size_t(3));
        QStringList rowsSeen;
        for (const auto& p : pages) {
            const QStringList lines = report::textPageLines(p, setup);
            // The page header sits at fixed lines: title on 3, portfolio on 7, tax ID on 8,
            // headings on 11, the rule on 12, and rows from 13.
            QVERIFY(lines.size() <= 3 + setup.linesPerPage());
            QCOMPARE(lines[3].trimmed(), QString("Portfolio Summary Report"));
            QCOMPARE(lines[7].trimmed(), QString("My & Co"));
            QCOMPARE(lines[8].trimmed(), QString("Tax ID:  12-345"));
            QVERIFY(lines[11].trimmed().startsWith("Security"));
            QVERIFY(lines[11].endsWith("Value"));
            QVERIFY(lines[12].trimmed().startsWith(QString(19, '=')));
            // Details: blank after each five rows.
            int run = 0;
            // Each empty line must follow exactly five rows. The first other line, the totals
            // rule, ends the walk.
            for (const QString& l : lines.mid(13)) {
                if (l.trimmed().startsWith("Fund")) {
                    // "Fund NN" is seven characters, which keeps the row names and drops the rest
                    // of the line.
                    rowsSeen << l.trimmed().left(7);
                    ++run;
                } else if (l.isEmpty()) {
                    QCOMPARE(run, 5);
                    run = 0;
                } else {
                    break;
                }
            }
        }
        // All sixty rows appear once, in order, across the three pages.
        QCOMPARE(rowsSeen.size(), 60);
        QCOMPARE(rowsSeen.first(), QString("Fund 00"));
        QCOMPARE(rowsSeen.last(), QString("Fund 59"));
        const QStringList last = report::textPageLines(pages.back(), setup);
        // The totals come after the last row: a rule ending in 29 "=", then the count and the
        // total, with nine spaces after "Total".
        QVERIFY(last[last.size() - 2].endsWith(QString(29, '=')));
        QVERIFY(last.last().trimmed().startsWith("Open Accounts: 60"));
        QVERIFY(QRegularExpression("Total {9}\\$60\\.00$").match(last.last()).hasMatch());
    }

    void zeroTotalPrintsPercentBlank()
    {
        PortfolioSummary sum;
        // A row with zero values, so the total is zero too.
        sum.view = SummaryView::Closed;
        SummaryRow r;
        r.name = "Closed";
        r.priceDate = d0;
        sum.rows.push_back(r);
        QCOMPARE(sum.cells(0)[5], QString("0.0%"));
        PortfolioSummaryLayout layout({"T", "", sum});
        const auto setup = PortfolioSummaryLayout::pageSetup();
        const auto pages = report::layoutAll(layout, setup);
        const QStringList lines = report::textPageLines(pages[0], setup);
        // The cell text is 0.0%, but the printed row leaves the percent column blank.
        QVERIFY(lines[13].startsWith("      Closed"));
        QVERIFY(!lines[13].contains('%'));
    }

    void severalPortfoliosEachOnItsPages()
    {
        // Each group's tax ID is "T" plus its title; its rows have names only.
        auto group = [](const QString& title, int rows) {
            SummaryGroup g{title, "T" + title, {}};
            for (int i = 0; i < rows; ++i) {
                SummaryRow r;
                r.name = title + QString::number(i);
                g.summary.rows.push_back(r);
            }
            return g;
        };
        QList<SummaryGroup> rest{group("Second", 3), group("Third", 0)};
        // The first group is passed directly, and the callback hands out the rest until it returns
        // nullopt.
        PortfolioSummaryLayout layout(group("First", 2), [&]() -> std::optional<SummaryGroup> {
            if (rest.isEmpty())
                return std::nullopt;
            return rest.takeFirst();
        });
        const auto setup = PortfolioSummaryLayout::pageSetup();
        const auto pages = report::layoutAll(layout, setup);
        // One page per portfolio; "Third", with no rows, still gets its own page and a count of 0.
        QCOMPARE(pages.size(), size_t(3));
        const QStringList titles{"First", "Second", "Third"};
        const QStringList counts{"Open Accounts: 2", "Open Accounts: 3", "Open Accounts: 0"};
        for (int i = 0; i < 3; ++i) {
            const QStringList lines = report::textPageLines(pages[size_t(i)], setup);
            QCOMPARE(lines[7].trimmed(), titles[i]);
            QVERIFY(lines.last().trimmed().startsWith(counts[i]));
        }
    }
};

QTEST_APPLESS_MAIN(TestPortfolioSummary)
#include "tst_portfoliosummary.moc"
