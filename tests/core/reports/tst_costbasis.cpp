// Guards the Cost Basis figures and their outputs: a running average cost off
// by a cent after buys, sales, fees, splits and distributions; a closed position
// that carries its old cost into the next purchase; cash received before any
// purchase counted as cost; a wrong label or Type colour; an export whose cells
// are not quoted as the grid shows them, or that replaces a user's file without
// being told to; a printout that loses the status line or puts two portfolios
// on one page; and the empty report's message.
#include "../../support/SeedRows.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/reports/CostBasis.h"
#include "core/reports/TextRender.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace orv;
using namespace orvtest;

namespace {

const Day kFriday = 45359;  // 8 March 2024

// "Buy|type|shares|amount|commission|fee1|fee2" (missing fields are 0 or blank).
TransactionRec txFrom(const QString& line, Day day)
{
    // Fields are split on '|' with empty parts kept, so "Buy||100|1000" leaves the type blank and
    // puts the share count at index 2.
    const QStringList f = line.split('|');
    // A field past the end of the line, or an empty one, reads as 0. So "Buy||100|1000" has no
    // commission or fees.
    const auto num = [&f](int i) { return i < f.size() && !f[i].isEmpty() ? f[i].toDouble() : 0.0; };
    TransactionRec t;
    t.Date = day;
    t.BuySell = f.value(0);
    t.Type = f.value(1);
    t.Shares = num(2);
    t.Amount = num(3);
    t.Commission = num(4);
    t.Fee1 = num(5);
    t.Fee2 = num(6);
    // The price is set only for a positive share count. This keeps zero-share fee and distribution
    // rows from dividing by zero; sales are written with positive shares here too.
    if (t.Shares > 0)
        t.SharePrice = t.Amount / t.Shares;
    return t;
}

// Each line is dated one day after the previous one, starting from kFriday, so list order is also
// date order and no two rows share a date.
std::vector<TransactionRec> txsFrom(const QStringList& lines)
{
    std::vector<TransactionRec> txs;
    for (int i = 0; i < lines.size(); ++i)
        txs.push_back(txFrom(lines[i], kFriday + i));
    return txs;
}

}  // namespace

class TestCostBasis : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected texts, such as "$1,000.00" and "3,000.0000", rely on the US English formats set
    // here once for the whole run.
    void initTestCase()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        setSharedFormats(buildSharedFormats(us), us);
    }

    // Each sequence of one holding's transactions with what every row must show:
    // "label|amount|shares|total shares|total cost|ave cost/sh|cost basis|profit/loss".
    void runningAverageCost_data()
    {
        QTest::addColumn<QStringList>("txs");
        QTest::addColumn<QStringList>("want");
        // The loss text comes from the shared money format rather than being written out, with any
        // padding trimmed.
        const QString loss50 = fmtMoney(-50).trimmed();
        // The 200 shares cost 1000 + 1200 = 2200, an average of 11.000. Selling 50 removes 50 x 11
        // = 550 of cost, which leaves 1650, and 700 - 550 = 150 is the profit.
        QTest::newRow("two buys, one sale")
            << QStringList{"Buy||100|1000", "Buy||100|1200", "Sell||50|700"}
            << QStringList{"Buy|$1,000.00|100.0000|100.0000|$1,000.00|10.000||",
                           "Buy|$1,200.00|100.0000|200.0000|$2,200.00|11.000||",
                           "Sell|$700.00|-50.0000|150.0000|$1,650.00|11.000|$550.00|$150.00"};
        // 40 shares for 1000 average 25.000. The 10 sold carry 250 of cost against 200 received, a
        // loss of 50, and 750 of cost remains.
        QTest::newRow("sale at a loss")
            << QStringList{"Buy||40|1000", "Sell||10|200"}
            << QStringList{"Buy|$1,000.00|40.0000|40.0000|$1,000.00|25.000||",
                           "Sell|$200.00|-10.0000|30.0000|$750.00|25.000|$250.00|" + loss50};
        // Selling all 100 shares drops the total cost to 0, so the later buy of 10 for 300
        // averages 30.000 and not a blend with the old 10.000.
        QTest::newRow("closed and reopened")
            << QStringList{"Buy||100|1000", "Sell||100|1500", "Buy||10|300", "Sell||5|100"}
            << QStringList{"Buy|$1,000.00|100.0000|100.0000|$1,000.00|10.000||",
                           "Sell|$1,500.00|-100.0000|0.0000|$0.00|0.000|$1,000.00|$500.00",
                           "Buy|$300.00|10.0000|10.0000|$300.00|30.000||",
                           "Sell|$100.00|-5.0000|5.0000|$150.00|30.000|$150.00|" + loss50};
        // A buy of no shares with a commission of 10 becomes a Fee row that adds to the cost: 1010
        // / 100 = 10.100. A sale of no shares with a fee of 4 is also labelled Fee but leaves the
        // cost as it was.
        QTest::newRow("a fee alone")
            << QStringList{"Buy||100|1000", "Buy||0|0|10", "Sell||0|0|0|4"}
            << QStringList{"Buy|$1,000.00|100.0000|100.0000|$1,000.00|10.000||",
                           "Fee|$10.00|0.0000|100.0000|$1,010.00|10.100||",
                           "Fee|$4.00|0.0000|100.0000|$1,010.00|10.100||"};
        // The buy's commission is added: 1000 + 10 = 1010, an average of 10.100. The sale's fees
        // come off its amount: 700 - 5 - 2.5 = 692.50. Against 50 x 10.100 = 505 of cost, that is
        // a profit of 187.50.
        QTest::newRow("buy and sell with fees")
            << QStringList{"Buy||100|1000|10", "Sell||50|700|0|5|2.5"}
            << QStringList{"Buy with Fee|$1,010.00|100.0000|100.0000|$1,010.00|10.100||",
                           "Sell with Fee|$692.50|-50.0000|50.0000|$505.00|10.100|$505.00|$187.50"};
        // Both zero-amount buys keep the cost at 1000. The first, of as many shares as are held,
        // shows as Split and halves the average to 5.000; the second stays a Buy, and 1000 / 210 =
        // 4.762.
        QTest::newRow("two-for-one split, then a small free buy")
            << QStringList{"Buy||100|1000", "Buy||100|0", "Buy||10|0"}
            << QStringList{"Buy|$1,000.00|100.0000|100.0000|$1,000.00|10.000||",
                           "Split|$0.00|100.0000|200.0000|$1,000.00|5.000||",
                           "Buy|$0.00|10.0000|210.0000|$1,000.00|4.762||"};
        // Cash income, a Sell of no shares, changes neither shares nor cost. The reinvested
        // capital gain adds 5 shares and 60 of cost: 1060 / 105 = 10.095.
        QTest::newRow("cash and reinvested distributions")
            << QStringList{"Buy||100|1000", "Sell|Income|0|50", "Buy|CapGain|5|60"}
            << QStringList{"Buy|$1,000.00|100.0000|100.0000|$1,000.00|10.000||",
                           "Receive Income|$50.00|0.0000|100.0000|$1,000.00|10.000||",
                           "Reinvest CapGain|$60.00|5.0000|105.0000|$1,060.00|10.095||"};
        // The first average is rounded to three decimals, and the sale of every
        // share takes its cost at that rounded average.
        QTest::newRow("first average rounded")
            << QStringList{"Buy||3000|10000", "Sell||3000|12000"}
            << QStringList{"Buy|$10,000.00|3,000.0000|3,000.0000|$10,000.00|3.333||",
                           "Sell|$12,000.00|-3,000.0000|0.0000|$0.00|0.000|$9,999.00|$2,001.00"};
        // An explicit Usual type must give the same plain Buy and Sell labels as a blank type.
        QTest::newRow("type stored as Usual")
            << QStringList{"Buy|Usual|10|100", "Sell|Usual|10|120"}
            << QStringList{"Buy|$100.00|10.0000|10.0000|$100.00|10.000||",
                           "Sell|$120.00|-10.0000|0.0000|$0.00|0.000|$100.00|$20.00"};
        // Cash received before any purchase is no cost of the shares bought later.
        QTest::newRow("distribution before the first purchase")
            << QStringList{"Sell|Income|0|50", "Buy||100|1000"}
            << QStringList{"Receive Income|$50.00|0.0000|0.0000|$0.00|0.000||",
                           "Buy|$1,000.00|100.0000|100.0000|$1,000.00|10.000||"};
        // The label is expected cut to its first 17 characters, the trailing space included. The
        // commission of 1 makes the amount and cost 101, an average of 10.100.
        QTest::newRow("label cut to 17 characters")
            << QStringList{"Buy|CapGain|10|100|1"}
            << QStringList{"Reinvest CapGain |$101.00|10.0000|10.0000|$101.00|10.100||"};
    }
    void runningAverageCost()
    {
        QFETCH(QStringList, txs);
        QFETCH(QStringList, want);
        CostBasis c;
        c.rows = costRows(txsFrom(txs));
        QCOMPARE(int(c.rows.size()), want.size());
        for (int i = 0; i < want.size(); ++i) {
            // The first cell is the date, which the expected lines leave out. After mid(1), index
            // 2 is the price, dropped because txFrom derives it as amount / shares.
            QStringList shown = c.cells(i).mid(1);
            shown.removeAt(2);  // the price is the transaction's own
            // Splitting the expected line keeps the empty trailing fields, so a buy's blank cost
            // basis and profit/loss must be empty cells.
            QCOMPARE(shown, want[i].split('|'));
        }
    }

    void typeColours_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("colour");
        QTest::newRow("buy") << "Buy" << int(CostTypeColour::Plain);
        QTest::newRow("sell") << "Sell" << int(CostTypeColour::WhiteOnRed);
        QTest::newRow("sell with fee") << "Sell with Fee" << int(CostTypeColour::WhiteOnRed);
        QTest::newRow("receive") << "Receive Income" << int(CostTypeColour::RedText);
        QTest::newRow("reinvest") << "Reinvest CapGain" << int(CostTypeColour::Plain);
        QTest::newRow("split") << "Split" << int(CostTypeColour::Plain);
    }
    void typeColours()
    {
        QFETCH(QString, label);
        QFETCH(int, colour);
        // The colour depends only on the label text, so a sale with a fee must map to the same
        // colour as a plain sale.
        QCOMPARE(int(CostBasis::typeColour(label)), colour);
    }

    // From the tables: only this holding, in date then entry order, with the
    // names, the portfolio title and the latest price of the status line.
    void computedFromTheTables()
    {
        OpenStore s;
        MasterListRec e = mlEntry("GROWTH", 1, 0);
        e.LongName = "Growth & Income Fund";
        // The entry with a long name goes in through insertEntryRow so that its LongName is
        // stored. The second security, added by addML, holds only a buy that must not appear.
        const int ml = int(*orv::testing::insertEntryRow(s.dm, e));
        const int other = int(addML(s.dm, "OTHER", 2, 0));
        PortfolioRec pf;
        pf.ShortName = "IRA";
        pf.LongName = "Retirement";
        pf.TaxID = "123";
        // The new row id is written back into pf, because the transactions below take it from
        // pf.PfID and computeCostBasis receives this record.
        pf.PfID = int(*store::insertRow(s.dm, store::TableId::Portfolio, store::toFields(pf)));
        const auto add = [&](int pfID, int mlID, Day day, const QString& line) {
            TransactionRec t = txFrom(line, day);
            t.PfID = pfID;
            t.MLID = mlID;
            // Blank types are stored as Usual, matching the "type stored as Usual" data row, so
            // the labels come out the same as in the in-memory cases.
            if (t.Type.isEmpty())
                t.Type = "Usual";  // as raw rows may hold it
            const auto r = store::insertRow(s.dm, store::TableId::Transactions, store::toFields(t));
            if (!r)
                qFatal("insert failed: %s", qPrintable(r.message().text));
        };
        add(pf.PfID, ml, kFriday + 3, "Sell||50|700");  // entered first, dated last
        add(pf.PfID, ml, kFriday, "Buy||100|1000");
        add(pf.PfID, ml, kFriday, "Buy||100|1200");  // same day: entry order
        // These two rows belong to another security and to a portfolio id one past this one.
        // Neither may be counted, which leaves three rows.
        add(pf.PfID, other, kFriday, "Buy||7|7");
        add(pf.PfID + 1, ml, kFriday, "Buy||9|9");
        // Only the later price, 12 three days on, may value the holding for the status line; the
        // earlier one at 9 lies before every transaction.
        for (const auto& [day, price] : {std::pair{kFriday + 3, 12.0}, std::pair{kFriday - 3, 9.0}}) {
            PriceRec p;
            p.MLID = ml;
            p.Date = day;
            p.Price = price;
            p.AdjPrice = price;
            QVERIFY(orv::testing::seedPriceRow(s.dm, p).ok());
        }

        const auto c = computeCostBasis(s.dm, pf, ml);
        QVERIFY(c.ok());
        QCOMPARE(c->rows.size(), size_t(3));
        // 2200 and 150 repeat the two-buys-one-sale arithmetic, which holds only if the sale is
        // sorted after both buys.
        QCOMPARE(c->rows[1].totalCost, 2200.0);
        QCOMPARE(c->rows[2].profitLoss, 150.0);
        // Cell 0 of the last row is the sale's date, which shows the sale was moved to the end
        // despite being entered first.
        QCOMPARE(c->cells(2)[0], fmtDate(kFriday + 3));
        QCOMPARE(c->cells(0)[3], QString("10.000"));
        QCOMPARE(c->securityName, QString("Growth & Income Fund"));
        QCOMPARE(c->securityShortName, QString("GROWTH"));
        QCOMPARE(c->pfShortName, QString("IRA"));
        QVERIFY(c->pfTitle.contains("Retirement"));
        // The status line takes the latest price's date and values the 150 remaining shares at 12:
        // 1800.
        QCOMPARE(c->statusLine(), QString("March 11, 2024 current value:  $1,800.00"));
        QVERIFY(!c->emptyMessage());

        // The long name blank: the short name is the title. No transactions.
        const auto none = computeCostBasis(s.dm, pf, int(addML(s.dm, "NOTHING", 3, 0)));
        QVERIFY(none.ok());
        QCOMPARE(none->securityName, QString("NOTHING"));
        QVERIFY(none->rows.empty());
        QCOMPARE(none->statusLine(), QString("No Accounts"));
        const auto m = none->emptyMessage();
        QVERIFY(m);
        QCOMPARE(m->text, QString("No transactions ever made!"));
        QCOMPARE(m->type, MsgType::Custom);
        QVERIFY(m->beep);

        // Rows but no price at all: no date is made up for the value.
        const auto unpriced = computeCostBasis(s.dm, pf, other);
        // The security with one buy of 7 shares has no price row, so its value is 0 and the line
        // has no date in front.
        QCOMPARE(unpriced->statusLine(), QString("current value:  $0.00"));

        // An unknown security id makes the computation fail instead of giving an empty report.
        QVERIFY(!computeCostBasis(s.dm, pf, 999).ok());
    }

    void exportText()
    {
        CostBasis c;
        c.pfShortName = "IRA";
        c.securityShortName = "GROWTH";
        c.rows = costRows(txsFrom({"Buy||1000|10000", "Sell||100|1500"}));
        // The export name is the portfolio, a comma, the security, then a fixed suffix.
        QCOMPARE(c.exportFileName(), QString("IRA,GROWTH Cost Basis.prn"));
        const QString d0 = fmtDate(kFriday), d1 = fmtDate(kFriday + 1);
        // The title and header lines are plain, and every grid cell is quoted as displayed; a
        // buy's blank cost basis and profit/loss become a quoted single space. The sale of 100 at
        // an average of 10 gives 1000 of cost and 1500 - 1000 = 500 profit, leaving 9000.
        QCOMPARE(c.exportText(),
                 "IRA,GROWTH Cost Basis Report\n"
                 "Date,Type,$ Amount,Price/Share,# Shares,Total Shares,Total Cost,Ave Cost/Sh,Ave Cost Basis,"
                 "Profit/Loss\n\"" +
                     d0 + "\",\"Buy\",\"$10,000.00\",\"10.000\",\"1,000.0000\",\"1,000.0000\",\"$10,000.00\","
                          "\"10.000\",\" \",\" \"\n\"" +
                     d1 + "\",\"Sell\",\"$1,500.00\",\"15.000\",\"-100.0000\",\"900.0000\",\"$9,000.00\","
                          "\"10.000\",\"$1,000.00\",\"$500.00\"\n");

        // A slash in the security name becomes an underscore in the file name, while spaces and &
        // are kept.
        c.securityShortName = "S&P 500/Idx";
        QCOMPARE(c.exportFileName(), QString("IRA,S&P 500_Idx Cost Basis.prn"));
    }

    void exportNeverReplacesSilently()
    {
        QTemporaryDir dir;
        CostBasis c;
        c.pfShortName = "P";
        c.securityShortName = "S";
        c.rows = costRows(txsFrom({"Buy||1|1"}));
        const QString path = dir.filePath(c.exportFileName());
        // With overwrite off, a path that does not exist yet is written with exactly the export
        // text.
        QVERIFY(writeCostBasisExport(c, path, false).ok());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), c.exportText());
        f.close();

        const QString mine = dir.filePath("mine.prn");
        QFile m(mine);
        QVERIFY(m.open(QIODevice::WriteOnly));
        m.write("mine");
        m.close();
        // An existing file with overwrite off is refused with a message about the conflict, and
        // its bytes must stay as they were.
        const Status refused = writeCostBasisExport(c, mine, false);
        QVERIFY(!refused.ok());
        QVERIFY(refused.message().text.contains("already exists"));
        QVERIFY(m.open(QIODevice::ReadOnly));
        QCOMPARE(m.readAll(), QByteArray("mine"));
        m.close();
        // Passing true replaces the file's content with the export.
        QVERIFY(writeCostBasisExport(c, mine, true).ok());
        QVERIFY(m.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(m.readAll()), c.exportText());
        m.close();

        // A directory path, or a path whose parent is missing, fails even when overwriting is
        // allowed.
        QVERIFY(!writeCostBasisExport(c, dir.path(), true).ok());
        QVERIFY(!writeCostBasisExport(c, dir.filePath("no/such/x.prn"), true).ok());
    }

    void printedLayout()
    {
        CostBasis c;
        c.pfTitle = "Retirement & More";
        c.securityName = "Growth Fund";
        c.rows = costRows(txsFrom({"Buy||100|1000", "Buy||100|1200", "Sell||50|700"}));
        // The latest price and its date are set directly because no store is used here. The status
        // line values the 150 shares at 12.
        c.latestPrice = 12.0;
        c.latestPriceDate = kFriday;
        CostBasisLayout layout(c);
        const auto setup = CostBasisLayout::pageSetup();
        const auto pages = report::layoutAll(layout, setup);
        QCOMPARE(pages.size(), size_t(1));
        const QStringList lines = report::textPageLines(pages[0], setup);
        // The fourth text line is the report title; the security name and portfolio title follow
        // on their own indented lines.
        QCOMPARE(lines[3].trimmed(), QString("Cost Basis Report"));
        QVERIFY(lines.indexOf(QRegularExpression("^ +Growth Fund$")) > 3);
        const int pfLine = lines.indexOf(QRegularExpression("^ +Retirement & More$"));
        QVERIFY(pfLine > 3);
        // The column header sits two lines under the portfolio title, and the next line underlines
        // it with a rule of '='.
        const QString head = lines[pfLine + 2];
        QVERIFY(head.trimmed().startsWith("Date"));
        QVERIFY(head.contains("# Shares") && !head.contains("# of Shares"));
        QVERIFY(head.endsWith("Profit/Loss"));
        QVERIFY(lines[pfLine + 3].contains(QString(8, '=')));
        // Rows with the grid's texts; blank cost basis and profit/loss print nothing.
        QVERIFY(lines[pfLine + 4].endsWith("10.000"));
        // The first row ends with its average, because blank columns print nothing; the sale ends
        // with its cost basis and profit/loss.
        QVERIFY(lines[pfLine + 6].endsWith("$550.00     $150.00"));
        // One blank line separates the table from the status line.
        QCOMPARE(lines[pfLine + 7], QString());
        QCOMPARE(lines[pfLine + 8].trimmed(), c.statusLine());
        QCOMPARE(lines[pfLine + 8].trimmed(), QString("March 8, 2024 current value:  $1,800.00"));
        // The status line starts under the table's left edge (0.5 inch).
        QVERIFY(lines[pfLine + 8].startsWith("     M"));
    }

    void severalPortfoliosEachOnItsPage()
    {
        // Each report has only a title and rows. No price is set, so a report with rows shows a
        // zero value.
        const auto make = [](const QString& title, QStringList txs) {
            CostBasis c;
            c.pfTitle = title;
            c.securityName = "Fund";
            c.rows = costRows(txsFrom(txs));
            return c;
        };
        QList<CostBasis> rest{make("Second", {}), make("Third", {"Buy||1|5"})};
        // The layout takes the first report plus a callback that hands out the next one until it
        // returns nullopt. Second, with no rows, must still get its own page.
        CostBasisLayout layout(make("First", {"Buy||2|4"}), [&]() -> std::optional<CostBasis> {
            if (rest.isEmpty())
                return std::nullopt;
            return rest.takeFirst();
        });
        const auto setup = CostBasisLayout::pageSetup();
        const auto pages = report::layoutAll(layout, setup);
        QCOMPARE(pages.size(), size_t(3));
        const QStringList titles{"First", "Second", "Third"};
        for (int i = 0; i < 3; ++i) {
            const QStringList lines = report::textPageLines(pages[size_t(i)], setup);
            QVERIFY(lines.contains(QRegularExpression("^ +" + titles[i] + "$")));
            // The last line of each page is that report's own status line.
            QCOMPARE(lines.last().trimmed(), i == 1 ? QString("No Accounts") : QString("current value:  $0.00"));
        }
    }

    // A long history breaks pages with the header on each; every row printed once.
    void longHistoryOverPages()
    {
        QStringList txs;
        // 120 one-share buys at 10 keep the average at 10.000, so each printed row ends with it
        // and can be counted.
        for (int i = 0; i < 120; ++i)
            txs << "Buy||1|10";
        CostBasis c;
        c.securityName = "Fund";
        c.rows = costRows(txsFrom(txs));
        CostBasisLayout layout(c);
        const auto setup = CostBasisLayout::pageSetup();
        const auto pages = report::layoutAll(layout, setup);
        QVERIFY(pages.size() >= 2);
        int rowsSeen = 0;
        for (const auto& p : pages) {
            const QStringList lines = report::textPageLines(p, setup);
            // Every page repeats the report title on the same line.
            QCOMPARE(lines[3].trimmed(), QString("Cost Basis Report"));
            for (const QString& l : lines)
                rowsSeen += l.endsWith(" 10.000") ? 1 : 0;
            // No page holds more than three lines beyond the setup's lines per page.
            QVERIFY(lines.size() <= 3 + setup.linesPerPage());
        }
        // Each of the 120 rows is printed exactly once across all pages.
        QCOMPARE(rowsSeen, 120);
    }
};

QTEST_APPLESS_MAIN(TestCostBasis)
#include "tst_costbasis.moc"
