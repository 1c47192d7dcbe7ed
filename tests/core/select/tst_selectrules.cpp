// Guards the selection marks of Select Funds: "&Select All" / "&Clear All"
// reach every entry; a toggle on a blank cell changes nothing; a heading click
// selects only its column; "&Open Accounts" skips holdings at or below 0.00005
// shares while "All &Investments" takes them; a failing batch rolls back
// whole; the sheet's marks follow the table; the status panel text.
#include <QtTest>

#include "SelectFixture.h"
#include "core/masterlist/MasterListService.h"
#include "core/select/SelectRules.h"

using namespace orv;

namespace {
// Converts the vector to a QList so QCOMPARE can print both sides on a mismatch. Element order is
// kept, so each comparison also checks the order that selectedMLIDs returns.
QList<int> ids(const std::vector<int>& v)
{
    return QList<int>(v.begin(), v.end());
}
}  // namespace

class TestSelectRules : public QObject {
    Q_OBJECT
private:
    testing::DataPathFixture* fx_ = nullptr;
    // Entry ids from init: A at col 0 row 1, B at col 0 row 2, C at col 1 row 1, D at col 2 row 4.
    // Column 0 therefore holds exactly A and B.
    int a_ = 0, b_ = 0, c_ = 0, d_ = 0;

private Q_SLOTS:
    // QtTest calls init before each test function, so each test gets a fresh data path with the
    // same four entries.
    void init()
    {
        fx_ = new testing::DataPathFixture;
        QVERIFY(fx_->ok());
        a_ = fx_->addEntry(QStringLiteral("A"), 0, 1);
        b_ = fx_->addEntry(QStringLiteral("B"), 0, 2);
        c_ = fx_->addEntry(QStringLiteral("C"), 1, 1);
        d_ = fx_->addEntry(QStringLiteral("D"), 2, 4);
    }
    void cleanup()
    {
        delete fx_;
        fx_ = nullptr;
    }

    void selectAllClearAll()
    {
        QVERIFY(masterlist::setAllSelected(fx_->dm(), true).ok());
        // The expected order is the order in which init inserted the entries.
        QCOMPARE(ids(selectedMLIDs(fx_->dm())), (QList<int>{a_, b_, c_, d_}));
        QVERIFY(masterlist::setAllSelected(fx_->dm(), false).ok());
        QVERIFY(selectedMLIDs(fx_->dm()).empty());
    }

    void toggleCells_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("occupied");
        // Column 1, row 1 is entry C, the only occupied cell in these rows.
        QTest::newRow("entry") << 1 << 1 << true;
        // Column 0 holds rows 1 and 2 only, so row 3 is empty even though the column is in use.
        QTest::newRow("blank cell in a used column") << 0 << 3 << false;
        QTest::newRow("blank beyond the sheet") << 50 << 90 << false;
    }
    void toggleCells()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(bool, occupied);
        auto first = toggleSelectedAt(fx_->dm(), col, row);
        QVERIFY(first.ok());
        // An empty optional marks a blank cell. Otherwise the value is the entry's new selected
        // state.
        QCOMPARE(first.value().has_value(), occupied);
        if (occupied) {
            QCOMPARE(*first.value(), true);
            QCOMPARE(ids(selectedMLIDs(fx_->dm())), QList<int>{c_});
            auto second = toggleSelectedAt(fx_->dm(), col, row);
            QCOMPARE(*second.value(), false);
        }
        // Holds for both cases: an occupied cell was toggled on and then off, and a blank cell
        // never set a mark.
        QVERIFY(selectedMLIDs(fx_->dm()).empty());
    }

    void headingSelectsColumn()
    {
        auto n = masterlist::selectColumn(fx_->dm(), 0);
        QVERIFY(n.ok());
        // The returned count is the number of entries marked in column 0, which is A and B.
        QCOMPARE(n.value(), 2);
        QCOMPARE(ids(selectedMLIDs(fx_->dm())), (QList<int>{a_, b_}));
    }

    void heldEntries_data()
    {
        QTest::addColumn<bool>("openOnly");
        QTest::addColumn<QList<int>>("expected");  // indexes into A, B, C, D
        // Worked case for open accounts. A (10) and D (-3) are kept. B, at exactly 0.00005, is
        // left out. C (-0.00001) is left out too, so the size of the holding counts, not its sign.
        QTest::newRow("open accounts") << true << QList<int>{0, 3};
        // Every holding in the portfolio counts here, whatever its size, so B and C are marked as
        // well.
        QTest::newRow("all investments") << false << QList<int>{0, 1, 2, 3};
    }
    void heldEntries()
    {
        QFETCH(bool, openOnly);
        QFETCH(QList<int>, expected);
        const int all[4] = {a_, b_, c_, d_};
        const int pf = fx_->addPortfolio(QStringLiteral("Main"));
        const int other = fx_->addPortfolio(QStringLiteral("Other"));
        fx_->addHolding(pf, a_, 10.0);
        fx_->addHolding(pf, b_, 0.00005);  // exactly the threshold: closed
        fx_->addHolding(pf, c_, -0.00001);
        fx_->addHolding(pf, d_, -3.0);     // a short position is open
        // C's 50 shares sit in another portfolio. Because C is still left out of the open-accounts
        // result, only the chosen portfolio's holdings count.
        fx_->addHolding(other, c_, 50.0);
        auto n = selectHeldEntries(fx_->dm(), pf, openOnly);
        QVERIFY(n.ok());
        QCOMPARE(n.value(), int(expected.size()));
        QList<int> want;
        for (int i : expected)
            want << all[i];
        QCOMPARE(ids(selectedMLIDs(fx_->dm())), want);
    }

    void selectedPortfoliosOnly()
    {
        const int p1 = fx_->addPortfolio(QStringLiteral("Beta"));
        fx_->addPortfolio(QStringLiteral("Alpha"));
        const int p3 = fx_->addPortfolio(QStringLiteral("Aardvark"));
        QVERIFY(store::updateRow(fx_->dm(), store::TableId::Portfolio, p1, {{"Selected", true}}).ok());
        QVERIFY(store::updateRow(fx_->dm(), store::TableId::Portfolio, p3, {{"Selected", true}}).ok());
        const auto sel = selectedPortfolioNames(fx_->dm());
        QCOMPARE(int(sel.size()), 2);
        // The list comes back sorted by ShortName: Aardvark before Beta. Alpha was never selected,
        // so it is absent.
        QCOMPARE(sel[0].ShortName, QStringLiteral("Aardvark"));
        QCOMPARE(sel[1].PfID, p1);
    }

    void sheetMarksFollowTable()
    {
        TMLDisplayArray display;
        // fillMLDisplay builds the sheet once. refreshSelectedFlags later only reloads the marks
        // from the table.
        fillMLDisplay(fx_->dm(), display);
        QVERIFY(masterlist::selectColumn(fx_->dm(), 0).ok());
        refreshSelectedFlags(fx_->dm(), display);
        // The checks read the sheet by (row, column): (1,0) is A, (2,0) is B, and (1,1) is C in
        // column 1, which was not selected.
        QVERIFY(display.at(1, 0).selected);
        QVERIFY(display.at(2, 0).selected);
        QVERIFY(!display.at(1, 1).selected);
        QVERIFY(masterlist::setAllSelected(fx_->dm(), false).ok());
        refreshSelectedFlags(fx_->dm(), display);
        QVERIFY(!display.at(1, 0).selected);
    }

    // A batch that fails half-way leaves no mark behind.
    void failedBatchRollsBack()
    {
        // The temporary trigger aborts any update of D's Selected field. Any batch that reaches D
        // fails partway through.
        QVERIFY(fx_->dm().exec(QStringLiteral("CREATE TEMP TRIGGER failOnD BEFORE UPDATE OF Selected ON MasterList "
                                              "WHEN NEW.MLID = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(d_))
                    .ok());
        const int pf = fx_->addPortfolio(QStringLiteral("Main"));
        fx_->addHolding(pf, a_, 10.0);
        fx_->addHolding(pf, d_, 10.0);
        // The held entries are A and D. A's mark is written in the same batch, so the empty
        // selection afterwards shows that A's mark was rolled back too.
        auto n = selectHeldEntries(fx_->dm(), pf, false);
        QVERIFY(!n.ok());
        QVERIFY(selectedMLIDs(fx_->dm()).empty());
        // Selecting all also reaches D, so it fails as a whole and leaves no marks.
        QVERIFY(!masterlist::setAllSelected(fx_->dm(), true).ok());
        QVERIFY(selectedMLIDs(fx_->dm()).empty());
    }

    void statusText()
    {
        // The column is shown one-based (0 becomes 1, 9 becomes 10). The row is shown as given.
        QCOMPARE(colRowText(0, 1), QStringLiteral(" Col:Row  1:1"));
        QCOMPARE(colRowText(9, 42), QStringLiteral(" Col:Row  10:42"));
    }
};

QTEST_GUILESS_MAIN(TestSelectRules)
#include "tst_selectrules.moc"
