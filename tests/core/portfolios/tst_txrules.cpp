// Guards the transaction rules: completion of shares, amount and share price
// (thresholds, the "changed on the last visit" marks), the share price taken from
// the date (money market funds without a price), "Usual" stored as empty text,
// saving that resolves the wrong portfolio or issue or leaves the holding stale,
// the four views (rows, order, names), the bulk deletions that must remove exactly
// the view's transactions and holdings, the refusals of the Transactions command,
// the holding's parameters and the targets of entry for several portfolios.
#include "../../support/SeedRows.h"
#include "../store/StoreFixture.h"
#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/portfolios/TxRules.h"

using namespace orv;
using namespace orv::store;
using namespace orvtest;
using tx::TxView;

namespace {
// Inserts a Portfolio row with only ShortName set and returns the new id as int.
int addPf(ORVDataModule& dm, const QString& name)
{
    PortfolioRec r;
    r.ShortName = name;
    return int(*insertRow(dm, TableId::Portfolio, toFields(r)));
}

// Builds a transaction whose share price is amount / shares, or 0 when shares is 0, which avoids a
// division by zero (10 shares for 100 gives 10). Type defaults to "Usual", the shown form.
TransactionRec txRec(Day date, const QString& side, double shares, double amount, const QString& type = "Usual")
{
    TransactionRec r;
    r.Date = date;
    r.BuySell = side;
    r.Shares = shares;
    r.Amount = amount;
    r.SharePrice = shares ? amount / shares : 0.0;
    r.Type = type;
    return r;
}

// Two portfolios (A, B) and two issues (F, G) with transactions in every pair.
struct TwoByTwo {
    OpenStore s;
    // a and b are portfolio ids; f and g are Master List ids.
    int a, b, f, g;
    TwoByTwo()
    {
        a = addPf(s.dm, "A");
        b = addPf(s.dm, "B");
        f = int(addML(s.dm, "F", 1, 0));
        g = int(addML(s.dm, "G", 2, 0));
        // The day falls by one with each save, so the eight rows take days 45000 down to 44993.
        // B/G is saved first with the latest days and A/F last with the earliest. Each pair ends
        // with two buys of 10, a holding of 20 shares.
        int day = 45000;
        for (const char* pf : {"B", "A"})
            for (const char* ml : {"G", "F"})
                for (int i = 0; i < 2; ++i) {
                    // Portfolio and issue are passed by short name for saveTransaction to resolve.
                    // Any refusal aborts the run.
                    const auto r = tx::saveTransaction(s.dm, txRec(day--, "Buy", 10, 100), pf, ml);
                    if (!r)
                        qFatal("%s", qPrintable(r.message().text));
                }
    }
};
}  // namespace

class TestTxRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void completeShares_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("shares");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("amountChangedLastVisit");
        QTest::addColumn<double>("expAmount");
        QTest::addColumn<double>("expPrice");
        // With price 12.50, 100 shares give an amount of 1250.
        QTest::newRow("100 at 12.50 gives 1250") << 12.5 << 0.0 << 100.0 << 0.0 << false << 1250.0 << 12.5;
        // A change in shares of 0.00005, below 0.00009, keeps the amount 7 and recomputes the
        // price as amount / shares.
        QTest::newRow("change below 0.00009 ignored") << 12.5 << 100.0 << 100.00005 << 7.0 << false << 7.0
                                                      << 7.0 / 100.00005;
        // A change of 0.0001 recomputes the amount as shares × price, i.e. 100.0001 × 12.5.
        QTest::newRow("change 0.0001 recomputes amount") << 12.5 << 100.0 << 100.0001 << 7.0 << false
                                                        << 100.0001 * 12.5 << 12.5;
        // When the amount was changed on the last visit it wins, and the price becomes 1300 / 100
        // = 13.
        QTest::newRow("amount typed before keeps amount, fixes price") << 12.5 << 0.0 << 100.0 << 1300.0 << true
                                                                       << 1300.0 << 13.0;
        QTest::newRow("no share price: amount untouched") << 0.0 << 0.0 << 100.0 << 0.0 << false << 0.0 << 0.0;
        // With zero shares, the amount stays 0 and the price 12.5 is left alone.
        QTest::newRow("zero shares leave the price") << 12.5 << 5.0 << 0.0 << 0.0 << false << 0.0 << 12.5;
    }
    void completeShares()
    {
        QFETCH(double, price);
        QFETCH(double, before);
        QFETCH(double, shares);
        QFETCH(double, amount);
        QFETCH(bool, amountChangedLastVisit);
        QFETCH(double, expAmount);
        QFETCH(double, expPrice);
        // TxFigures is filled in the order shares, amount, share price.
        tx::TxFigures f{shares, amount, price};
        tx::completeAfterShares(f, before, amountChangedLastVisit);
        QVERIFY2(qAbs(f.amount - expAmount) < 1e-9, qPrintable(QString::number(f.amount)));
        QVERIFY2(qAbs(f.sharePrice - expPrice) < 1e-9, qPrintable(QString::number(f.sharePrice)));
        // Completing after a shares entry never alters the shares themselves.
        QCOMPARE(f.shares, shares);
    }

    void completeAmount_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("shares");
        QTest::addColumn<bool>("sharesChangedLastVisit");
        QTest::addColumn<double>("expShares");
        QTest::addColumn<double>("expPrice");
        // 1000 at 12.50 gives 1000 / 12.5 = 80 shares.
        QTest::newRow("1000 at 12.50 gives 80 shares") << 12.5 << 0.0 << 1000.0 << 0.0 << false << 80.0 << 12.5;
        QTest::newRow("change below 0.009 ignored") << 12.5 << 1000.0 << 1000.005 << 50.0 << false << 50.0
                                                   << 1000.005 / 50.0;
        // Either side of the 0.009 threshold, up and down.
        QTest::newRow("change 0.0085 ignored") << 12.5 << 1000.0 << 1000.0085 << 50.0 << false << 50.0
                                              << 1000.0085 / 50.0;
        // Above 0.009 the shares follow amount / price, e.g. 1000.0095 / 12.5. Below it, the
        // shares stay 50 and the price becomes amount / 50.
        QTest::newRow("change 0.0095 recomputes shares") << 12.5 << 1000.0 << 1000.0095 << 50.0 << false
                                                        << 1000.0095 / 12.5 << 12.5;
        QTest::newRow("drop 0.0085 ignored") << 12.5 << 1000.0 << 999.9915 << 50.0 << false << 50.0
                                            << 999.9915 / 50.0;
        QTest::newRow("drop 0.0095 recomputes shares") << 12.5 << 1000.0 << 999.9905 << 50.0 << false
                                                      << 999.9905 / 12.5 << 12.5;
        // Shares changed on the last visit are kept, and the price becomes 1000 / 40 = 25.
        QTest::newRow("shares typed before are kept") << 12.5 << 0.0 << 1000.0 << 40.0 << true << 40.0 << 25.0;
        // A price of 0.0001 is too small to divide by. The shares stay 0 and the price is left
        // unchanged.
        QTest::newRow("price at threshold 0.0001 not used") << 0.0001 << 0.0 << 1000.0 << 0.0 << false << 0.0
                                                            << 0.0001;
    }
    void completeAmount()
    {
        QFETCH(double, price);
        QFETCH(double, before);
        QFETCH(double, amount);
        QFETCH(double, shares);
        QFETCH(bool, sharesChangedLastVisit);
        QFETCH(double, expShares);
        QFETCH(double, expPrice);
        tx::TxFigures f{shares, amount, price};
        tx::completeAfterAmount(f, before, sharesChangedLastVisit);
        QVERIFY2(qAbs(f.shares - expShares) < 1e-9, qPrintable(QString::number(f.shares)));
        QVERIFY2(qAbs(f.sharePrice - expPrice) < 1e-9, qPrintable(QString::number(f.sharePrice)));
    }

    // A typed number in the entry dialog: the shared format, "." as decimal point,
    // blank as 0; anything else refused with the field named, never read as 0.
    void parseTypedNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.5" << true << 12.5;
        // Group separators and outer blanks are accepted. Partial numbers such as "-", "." and
        // "1e" are refused rather than read as 0.
        QTest::newRow("group separators") << " 1,250.75 " << true << 1250.75;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("blank is zero") << "  " << true << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("point only") << "." << false << 0.0;
        QTest::newRow("half an exponent") << "1e" << false << 0.0;
        QTest::newRow("letters") << "12abc" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
    }
    void parseTypedNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // The shared formats are set to US English first, making "," the group separator and "."
        // the decimal point for the parse.
        initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto v = tx::parseTxNumber(text, QStringLiteral("Shares"));
        QCOMPARE(v.ok(), ok);
        if (ok) {
            QCOMPARE(*v, value);
        } else {
            // A refusal is an Error whose text names both the field and the trimmed input.
            QCOMPARE(v.message().type, MsgType::Error);
            QVERIFY(v.message().text.contains(QStringLiteral("Shares")));
            QVERIFY(v.message().text.contains(text.trimmed()));
        }
    }

    void priceAfterDate_data()
    {
        QTest::addColumn<double>("remembered");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<double>("price");
        // A price found on the date replaces the share price, even when it is 0. Without a price,
        // a Money Market Fund gets 1.0, while any other type keeps its current price (an empty
        // optional).
        QTest::newRow("price found") << 12.5 << "Mutual Fund" << true << 12.5;
        QTest::newRow("price 0 found") << 0.0 << "Stock" << true << 0.0;
        QTest::newRow("money market without price") << tx::kNoPriceOnDate << "Money Market Fund" << true << 1.0;
        QTest::newRow("other type without price") << tx::kNoPriceOnDate << "Stock" << false << 0.0;
    }
    void priceAfterDate()
    {
        QFETCH(double, remembered);
        QFETCH(QString, type);
        QFETCH(bool, changes);
        QFETCH(double, price);
        const auto p = tx::sharePriceAfterDate(remembered, type);
        QCOMPARE(p.has_value(), changes);
        if (p)
            QCOMPARE(*p, price);
    }

    void priceOnDateLookup()
    {
        OpenStore s;
        const int f = int(addML(s.dm, "F", 1, 0));
        PriceRec p;
        p.MLID = f;
        p.Date = 45001;
        p.Price = 12.5;
        QVERIFY(orv::testing::seedPriceRow(s.dm, p).ok());
        // The lookup needs an exact date. 45002 returns kNoPriceOnDate even though 45001 has a
        // price.
        QCOMPARE(tx::priceOnDate(s.dm, f, 45001), 12.5);
        QCOMPARE(tx::priceOnDate(s.dm, f, 45002), tx::kNoPriceOnDate);
        // The no-price marker is shown as "N/A".
        QCOMPARE(tx::priceOnDateText(tx::kNoPriceOnDate, formats().FmtPrice), QString("N/A"));
        // Variable Annuity prices use the shared price format with three more decimal places.
        QCOMPARE(tx::pricePattern("Variable Annuity"), formats().FmtPrice + "000");
        QCOMPARE(tx::pricePattern("Stock"), formats().FmtPrice);
    }

    void types()
    {
        // "Usual" is stored as empty text and shown back as "Usual". A blank reinvest choice reads
        // as "All".
        QCOMPARE(tx::storedType("Usual"), QString());
        QCOMPARE(tx::storedType("Income"), QString("Income"));
        QCOMPARE(tx::shownType(QString()), QString("Usual"));
        QCOMPARE(tx::reinvestChoice("All"), QString("All"));
        QCOMPARE(tx::reinvestChoice("None"), QString("None"));
        QCOMPARE(tx::reinvestChoice(""), QString("All"));
        // A fee heading is cut to its first 16 characters: "A heading longer" is exactly 16.
        QCOMPARE(tx::feeHeading("A heading longer than sixteen"), QString("A heading longer"));
        // 45000 % 7 is 4, so the day is 45003, and the expected default date is one day earlier,
        // 45002.
        QCOMPARE(tx::defaultTxDate(45000 + (7 - 45000 % 7)), 45000 + (7 - 45000 % 7) - 1);  // Saturday -> Friday
    }

    void saveStoresUsualEmptyAndUpdatesHolding()
    {
        OpenStore s;
        addPf(s.dm, "IRA");
        addML(s.dm, "FUND", 1, 0);
        // The side "buy" and the portfolio name "ira" are typed in lower case. The save still
        // resolves IRA and stores the side as "Buy".
        const auto seq = tx::saveTransaction(s.dm, txRec(45000, "buy", 100, 1250), "ira", "FUND");
        QVERIFY2(seq.ok(), seq.ok() ? "" : qPrintable(seq.message().text));
        const auto t = tx::transaction(s.dm, *seq);
        QVERIFY(t);
        QCOMPARE(t->Type, QString());
        QCOMPARE(t->BuySell, QString("Buy"));
        // LastTxBookmark must hold the sequence of the row just saved.
        QCOMPARE(s.dm.LastTxBookmark, *seq);
        // A first save creates the holding with the row's 100 shares and Reinvest "All".
        QCOMPARE(holding(s.dm, t->PfID, t->MLID)->Shares, 100.0);
        QCOMPARE(holding(s.dm, t->PfID, t->MLID)->Reinvest, QString("All"));
        // The store's cursor reads the record too.
        Table& c = s.dm.fftblTransactions();
        QVERIFY(c.gotoBookmark(*seq));
        // The cursor's Portfolio column gives the portfolio's short name, not its id.
        QCOMPARE(c.stringValue("Portfolio"), QString("IRA"));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("pf");
        QTest::addColumn<QString>("ml");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("unknown portfolio") << "NOPE" << "FUND" << "Buy" << "Portfolio NOPE not found.";
        QTest::newRow("unknown security") << "IRA" << "NOPE" << "Buy" << "Security NOPE not found in the Master List.";
        QTest::newRow("linear type") << "IRA" << "-LIN" << "Buy" << "No transactions allowed for Linear Type.";
        QTest::newRow("bad side") << "IRA" << "FUND" << "Hold" << "Buy/Sell must be \"Buy\" or \"Sell\".";
    }
    // Refusal messages are compared exactly. After any refusal, both the transaction table and the
    // holding table are still empty.
    void saveRefusals()
    {
        QFETCH(QString, pf);
        QFETCH(QString, ml);
        QFETCH(QString, side);
        QFETCH(QString, refusal);
        OpenStore s;
        addPf(s.dm, "IRA");
        addML(s.dm, "FUND", 1, 0);
        // The type argument "Linear type" is what makes -LIN refused.
        addML(s.dm, "-LIN", 2, 0, "Linear type");
        const auto seq = tx::saveTransaction(s.dm, txRec(45000, side, 1, 1), pf, ml);
        QVERIFY(!seq.ok());
        QCOMPARE(seq.message().text, refusal);
        QCOMPARE(s.dm.fftblTransactions().recordCount(), 0);
        QCOMPARE(s.dm.fftblTransxSummary().recordCount(), 0);
    }

    void editMovingToAnotherHolding()
    {
        TwoByTwo t;
        // A/F starts with two buys of 10, a holding of 20.
        const auto rows = tx::viewRows(t.s.dm, TxView::PortfolioIssue, t.a, t.f);
        QCOMPARE(rows.size(), size_t(2));
        auto r = *tx::transaction(t.s.dm, rows[0].Sequence);
        r.Shares = 3;
        // Editing the first buy to 3 shares and moving it to B/G takes its original 10 out of A/F
        // (20 → 10) and adds the new 3 to B/G (20 → 23).
        QVERIFY(tx::saveTransaction(t.s.dm, r, "B", "G").ok());
        QCOMPARE(holding(t.s.dm, t.a, t.f)->Shares, 10.0);
        QCOMPARE(holding(t.s.dm, t.b, t.g)->Shares, 23.0);
        // Moving the last one away deletes the holding it left.
        r = *tx::transaction(t.s.dm, rows[1].Sequence);
        QVERIFY(tx::saveTransaction(t.s.dm, r, "B", "G").ok());
        QVERIFY(!holding(t.s.dm, t.a, t.f));
    }

    void views_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QStringList>("pairs");
        // A and F are the chosen portfolio and issue. Each list is in date order, so A F comes
        // first because A/F was saved last with the earliest days.
        QTest::newRow("portfolio, all") << int(TxView::PortfolioAll) << QStringList{"A F", "A F", "A G", "A G"};
        QTest::newRow("portfolio, issue") << int(TxView::PortfolioIssue) << QStringList{"A F", "A F"};
        QTest::newRow("all portfolios, issue") << int(TxView::AllPortfoliosIssue)
                                               << QStringList{"A F", "A F", "B F", "B F"};
        QTest::newRow("all, all") << int(TxView::AllAll)
                                  << QStringList{"A F", "A F", "A G", "A G", "B F", "B F", "B G", "B G"};
    }
    void views()
    {
        QFETCH(int, view);
        QFETCH(QStringList, pairs);
        TwoByTwo t;
        QStringList got;
        Day last = 0;
        // The views over all portfolios or all issues ignore the passed a or f.
        for (const auto& r : tx::viewRows(t.s.dm, TxView(view), t.a, t.f)) {
            got << r.Portfolio + " " + r.MLShortName;
            // last starts at 0, so the first row always passes.
            QVERIFY(r.Date >= last);  // date order in every view
            last = r.Date;
        }
        // Dates were given falling, so date order is the reverse of entry order.
        QCOMPARE(got, pairs);
    }

    void bulkDelete_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("holdingsLeft");
        QTest::addColumn<QString>("question");
        // The counts follow from two transactions per pair. The questions keep their double spaces
        // around ALL and around the names.
        QTest::newRow("portfolio, all") << int(TxView::PortfolioAll) << 4 << QStringList{"B F", "B G"}
                                        << "Delete  ALL  transactions for portfolio:  A ?";
        QTest::newRow("portfolio, issue") << int(TxView::PortfolioIssue) << 2 << QStringList{"A G", "B F", "B G"}
                                          << "Delete  ALL  transactions of  F  for portfolio  A ?";
        QTest::newRow("all portfolios, issue") << int(TxView::AllPortfoliosIssue) << 4 << QStringList{"A G", "B G"}
                                               << "Delete  ALL  transactions of  F  for  ALL  portfolios?";
        QTest::newRow("all, all") << int(TxView::AllAll) << 8 << QStringList{}
                                  << "Delete  ALL  transactions for  ALL  portfolios?";
    }
    void bulkDelete()
    {
        QFETCH(int, view);
        QFETCH(int, deleted);
        QFETCH(QStringList, holdingsLeft);
        QFETCH(QString, question);
        TwoByTwo t;
        QCOMPARE(tx::bulkDeleteQuestion(TxView(view), "A", "F"), question);
        NullProgress p;
        const auto n = tx::deleteView(t.s.dm, TxView(view), t.a, t.f, p);
        QVERIFY(n.ok());
        QCOMPARE(*n, deleted);
        // The table held eight transactions before the delete.
        QCOMPARE(t.s.dm.fftblTransactions().recordCount(), 8 - deleted);
        QStringList left;
        for (const auto& [pf, pfName] : {std::pair{t.a, "A"}, std::pair{t.b, "B"}})
            for (const auto& [ml, mlName] : {std::pair{t.f, "F"}, std::pair{t.g, "G"}})
                if (holding(t.s.dm, pf, ml)) {
                    left << QString("%1 %2").arg(pfName, mlName);
                    // Each holding that survives still has 20 shares, so a bulk delete removes
                    // whole holdings of its view and touches no other holding.
                    QCOMPARE(holding(t.s.dm, pf, ml)->Shares, 20.0);
                }
        QCOMPARE(left, holdingsLeft);
    }

    void optionTextsDoubleAmpersands()
    {
        // Every "&" in a name is doubled, which Qt widget texts read as a literal ampersand rather
        // than a mnemonic.
        QCOMPARE(tx::viewOptionTexts("A&B", "S&P 500"),
                 (QStringList{"A&&B, All Transactions", "A&&B, S&&P 500", "All Portfolios, S&&P 500",
                              "All Portfolios, All Transactions"}));
        QCOMPARE(tx::bulkDeleteQuestion(TxView::PortfolioAll, "A&B", ""),
                 QString("Delete  ALL  transactions for portfolio:  A&&B ?"));
    }

    void deleteOne()
    {
        TwoByTwo t;
        const auto rows = tx::viewRows(t.s.dm, TxView::PortfolioIssue, t.a, t.f);
        // Deleting the first of A/F's two buys leaves 10 shares. Deleting the second removes the
        // holding. Deleting the same sequence again must fail.
        QVERIFY(tx::deleteTransaction(t.s.dm, rows[0].Sequence).ok());
        QCOMPARE(holding(t.s.dm, t.a, t.f)->Shares, 10.0);
        QVERIFY(tx::deleteTransaction(t.s.dm, rows[1].Sequence).ok());
        QVERIFY(!holding(t.s.dm, t.a, t.f));
        QVERIFY(!tx::deleteTransaction(t.s.dm, rows[1].Sequence).ok());
        // The question embeds the date through fmtDate.
        QCOMPARE(tx::deleteOneQuestion(45000),
                 "Are you sure you want to delete the highlighted transaction on " + fmtDate(45000) + "?");
    }

    void totals()
    {
        TwoByTwo t;
        PriceRec p;
        p.MLID = t.f;
        // F gets prices of 2 on 44000 and 3 on 44001. The totals use the later one: 20 shares × 3
        // = 60, with priceDate 44001.
        p.Date = 44000;
        p.Price = 2.0;
        QVERIFY(orv::testing::seedPriceRow(t.s.dm, p).ok());
        p.Date = 44001;
        p.Price = 3.0;
        QVERIFY(orv::testing::seedPriceRow(t.s.dm, p).ok());
        QVERIFY(tx::setHoldingParameters(t.s.dm, t.a, t.f, "None", "ACC", "555").ok());
        const auto one = tx::viewTotals(t.s.dm, TxView::PortfolioIssue, t.a, t.f);
        QVERIFY(one.hasHolding && one.hasPrice);
        QCOMPARE(one.shares, 20.0);
        QCOMPARE(one.value, 60.0);
        QCOMPARE(one.priceDate, 44001);
        // Reinvest and AccountNumber come from the parameters just set on A/F.
        QCOMPARE(one.Reinvest, QString("None"));
        QCOMPARE(one.AccountNumber, QString("ACC"));
        const auto all = tx::viewTotals(t.s.dm, TxView::AllPortfoliosIssue, t.a, t.f);
        // Over all portfolios the shares add to 40, and 40 × 3 = 120.
        QCOMPARE(all.shares, 40.0);
        QCOMPARE(all.value, 120.0);
        const auto noPrice = tx::viewTotals(t.s.dm, TxView::AllPortfoliosIssue, t.a, t.g);
        // G has holdings but no price rows, so hasHolding is true and hasPrice is false.
        QVERIFY(noPrice.hasHolding && !noPrice.hasPrice);
    }

    void holdingParameters()
    {
        TwoByTwo t;
        const int h = int(addML(t.s.dm, "H", 3, 0));
        // H has no holding for A, so setting its parameters is refused.
        const Status none = tx::setHoldingParameters(t.s.dm, t.a, h, "All", "", "");
        QVERIFY(!none.ok());
        QCOMPARE(none.message().text, QString("No transaction entered yet."));
        // "Some" is not an accepted reinvest choice; "CapGain" is.
        QVERIFY(!tx::setHoldingParameters(t.s.dm, t.a, t.f, "Some", "", "").ok());
        QVERIFY(tx::setHoldingParameters(t.s.dm, t.a, t.f, "CapGain", "X", "Y").ok());
        // Later posts keep the holding's parameters.
        QVERIFY(tx::saveTransaction(t.s.dm, txRec(46000, "Sell", 5, 50), "A", "F").ok());
        const auto r = *holding(t.s.dm, t.a, t.f);
        QCOMPARE(r.Reinvest, QString("CapGain"));
        QCOMPARE(r.AccountNumber, QString("X"));
        QCOMPARE(r.Shares, 15.0);
    }

    void issueRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("withPrice");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("linear") << "-LIN" << "Linear type" << true << "No transactions allowed for Linear Type.";
        // A name starting with "[Pf]" is refused even though its type is Mutual Fund and it has a
        // price.
        QTest::newRow("[Pf]") << "[Pf]IRA" << "Mutual Fund" << true << "No transactions allowed for [Pf] type issues.";
        // An issue with no price rows is refused until a closing price exists.
        QTest::newRow("no price") << "FUND" << "Mutual Fund" << false << "A closing price must first be entered.";
        QTest::newRow("allowed") << "FUND" << "Mutual Fund" << true << "";
    }
    void issueRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, withPrice);
        QFETCH(QString, refusal);
        OpenStore s;
        const int ml = int(addML(s.dm, name, 1, 0, type));
        if (withPrice) {
            PriceRec p;
            p.MLID = ml;
            p.Date = 45000;
            p.Price = 1;
            QVERIFY(orv::testing::seedPriceRow(s.dm, p).ok());
        }
        const Status st = tx::checkIssueForTransactions(s.dm, *masterListEntry(s.dm, ml));
        // A success is mapped to the empty string, so one comparison covers both the allowed row
        // and the refusals.
        QCOMPARE(st.ok() ? QString() : st.message().text, refusal);
    }

    void multipleEntryTargets()
    {
        TwoByTwo t;
        const int c = addPf(t.s.dm, "C");
        NullProgress p;
        // All three portfolios are selected. B is the one being entered for, so the targets are
        // the other two, A then C.
        QVERIFY(SelectAllPortfolios(t.s.dm, p).ok());
        const auto found = tx::multipleEntryTargets(t.s.dm, t.b);
        QVERIFY(found.ok());
        const std::vector<PortfolioRec>& targets = *found;
        QCOMPARE(targets.size(), size_t(2));
        QCOMPARE(targets[0].ShortName, QString("A"));
        QCOMPARE(targets[1].PfID, c);
        // viewRows over all portfolios and issues ignores the ids 0, 0. Its last row is the
        // latest-dated transaction.
        const auto saved = *tx::transaction(t.s.dm, tx::viewRows(t.s.dm, TxView::AllAll, 0, 0).back().Sequence);
        const TransactionRec copy = tx::copyForPortfolio(saved);
        // The copy drops its Sequence to 0, so saving it adds a new row. Shares and date are
        // copied unchanged.
        QCOMPARE(copy.Sequence, qint64(0));
        QCOMPARE(copy.Shares, saved.Shares);
        QCOMPARE(copy.Date, saved.Date);
    }
};

QTEST_GUILESS_MAIN(TestTxRules)
#include "tst_txrules.moc"
