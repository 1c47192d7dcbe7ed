// Guards Select Funds: marks left from before are cleared on show; a
// double-click or Enter toggles the entry and moves one row down, while a
// double-click on a blank cell changes nothing (no mark, no move, no close);
// single-select closes with the one entry chosen (by double-click, or by OK on
// the cell moved to last); a heading click selects its column only in
// multi-select mode; "&Select All"/"&Clear All"; "&Open Accounts" and
// "All &Investments" for the active portfolio and, in multi-portfolio mode, for
// every selected portfolio; the status texts; hidden account buttons; selected
// cells in the selected colours; the right-button Quick Report and its blank
// cell message.
#include <QAbstractItemModelTester>
#include <QtTest>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include "../../core/select/SelectFixture.h"
#include "core/masterlist/MasterListService.h"
#include "core/portfolios/ActivePortfolio.h"
#include "core/select/SelectRules.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/select/QuickMLReport.h"
#include "gui/select/SelectFunds.h"

using namespace orv;

namespace {
// Returns the viewport point at the middle of a cell. row counts from 1, as the sheet and status
// bar do, so it maps to model row row-1; col is the 0-based model column. scrollTo comes first
// because a cell scrolled out of view, such as column 40, has a visualRect outside the viewport.
QPoint cellCenter(TfrmSelectFunds& w, int row, int col)
{
    const QModelIndex i = w.OvcTableSelect->model()->index(row - 1, col);
    w.OvcTableSelect->scrollTo(i);
    return w.OvcTableSelect->visualRect(i).center();
}
// The single click makes the cell active first. So even where the double-click does nothing, as on
// a blank cell, the active cell is the clicked one.
void doubleClickCell(TfrmSelectFunds& w, int row, int col)
{
    const QPoint p = cellCenter(w, row, col);
    QTest::mouseClick(w.OvcTableSelect->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(w.OvcTableSelect->viewport(), Qt::LeftButton, {}, p);
}
// Copies to a QList so QCOMPARE can compare against QList literals and print both sides on
// failure.
QList<int> ids(const std::vector<int>& v)
{
    return QList<int>(v.begin(), v.end());
}
}  // namespace

class TestSelectFunds : public QObject {
    Q_OBJECT
private:
    // A new fixture for each test, made in init and deleted in cleanup, so marks, portfolios and
    // holdings from one test never reach the next.
    testing::DataPathFixture* fx_ = nullptr;
    // MLIDs of the four entries: Apple at column 0 row 1, Birch at column 0 row 2, Cedar at column
    // 1 row 1, and Dogwood at column 2 row 3.
    int a_ = 0, b_ = 0, c_ = 0, d_ = 0;

    void showWindow(TfrmSelectFunds& w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

private Q_SLOTS:
    void init()
    {
        fx_ = new testing::DataPathFixture;
        QVERIFY(fx_->ok());
        a_ = fx_->addEntry(QStringLiteral("Apple"), 0, 1);
        b_ = fx_->addEntry(QStringLiteral("Birch"), 0, 2);
        c_ = fx_->addEntry(QStringLiteral("Cedar"), 1, 1);
        d_ = fx_->addEntry(QStringLiteral("Dogwood"), 2, 3);
        fillMLDisplay(fx_->dm(), fx_->dm().MLDisplay);
    }
    void cleanup()
    {
        delete fx_;
        fx_ = nullptr;
    }

    void showClearsAndToggles()
    {
        // Every entry is marked before the window exists, so the empty selection below proves that
        // showing the window clears old marks.
        QVERIFY(masterlist::setAllSelected(fx_->dm(), true).ok());
        TfrmSelectFunds w;
        showWindow(w);
        QAbstractItemModelTester tester(w.OvcTableSelect->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(selectedMLIDs(fx_->dm()).empty());
        QCOMPARE(w.windowTitle(), QStringLiteral("Select Funds"));
        // The sheet: MaxRow 3 -> 13 data rows, 100 columns.
        QCOMPARE(w.OvcTableSelect->model()->rowCount(), 13);
        QCOMPARE(w.OvcTableSelect->model()->columnCount(), 100);

        // Apple, at row 1 column 0, becomes marked, and the active cell moves to row 2, which is
        // Birch, the cell the Enter below then toggles.
        doubleClickCell(w, 1, 0);
        QCOMPARE(ids(selectedMLIDs(fx_->dm())), QList<int>{a_});
        QCOMPARE(w.activeRow(), 2);  // one row down
        QCOMPARE(w.activeCol(), 0);
        QVERIFY(w.display().at(1, 0).selected);
        // Selected cells take the selected colours.
        const QModelIndex idx = w.OvcTableSelect->model()->index(0, 0);
        QCOMPARE(idx.data(Qt::BackgroundRole).value<QColor>(),
                 toQColor(appState().Config.MLTableOptionsCurrent.SelectedColor));
        // Model row 1, column 1 is sheet row 2 of column 1, a blank cell. An unselected cell gives
        // no background.
        QVERIFY(!w.OvcTableSelect->model()->index(1, 1).data(Qt::BackgroundRole).isValid());

        // Enter on the active cell (Birch) toggles it too.
        QTest::keyClick(w.OvcTableSelect, Qt::Key_Return);
        QCOMPARE(ids(selectedMLIDs(fx_->dm())), (QList<int>{a_, b_}));
        QCOMPARE(w.activeRow(), 3);
        // A second double-click takes the mark away again.
        doubleClickCell(w, 1, 0);
        QCOMPARE(ids(selectedMLIDs(fx_->dm())), QList<int>{b_});
        // In multi-select mode toggling never closes the window.
        QVERIFY(w.isVisible());
    }

    void blankCellChangesNothing_data()
    {
        QTest::addColumn<bool>("single");
        QTest::newRow("multi-select") << false;
        QTest::newRow("single-select") << true;
    }
    void blankCellChangesNothing()
    {
        QFETCH(bool, single);
        TfrmSelectFunds w;
        w.setSingleSelect(single);
        showWindow(w);
        doubleClickCell(w, 2, 1);  // column 1 has only row 1
        QVERIFY(selectedMLIDs(fx_->dm()).empty());
        // The click moved the active cell to row 2, column 1. The blank double-click did not step
        // it down to row 3 as it does on an entry.
        QCOMPARE(w.activeRow(), 2);
        QCOMPARE(w.activeCol(), 1);
        QVERIFY(w.isVisible());
        // result() is still 0, its value before any accept, so even single-select mode chose
        // nothing.
        QCOMPARE(w.result(), 0);
        doubleClickCell(w, 12, 40);  // beyond every entry
        QVERIFY(selectedMLIDs(fx_->dm()).empty());
        QVERIFY(w.isVisible());
    }

    void singleSelectChooses_data()
    {
        QTest::addColumn<bool>("byOK");
        QTest::newRow("double-click") << false;
        QTest::newRow("OK on the active cell") << true;
    }
    void singleSelectChooses()
    {
        QFETCH(bool, byOK);
        TfrmSelectFunds w;
        w.setSingleSelect(true);
        showWindow(w);
        if (byOK) {
            // Starts on Apple and moves right to column 1, row 1, which is Cedar. OK then chooses
            // the active cell's entry without any double-click.
            QTest::mouseClick(w.OvcTableSelect->viewport(), Qt::LeftButton, {}, cellCenter(w, 1, 0));
            QTest::keyClick(w.OvcTableSelect, Qt::Key_Right);  // moves to Cedar
            w.bbtnOK->click();
        } else {
            // Dogwood, at row 3 column 2. In single-select mode the double-click closes the window
            // at once.
            doubleClickCell(w, 3, 2);
        }
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.selectedMLID(), std::optional<int>(byOK ? c_ : d_));
        QCOMPARE(int(w.selectedMLIDs().size()), 1);
    }

    void headingClick_data()
    {
        QTest::addColumn<bool>("single");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("multi-select") << false << QList<int>{1, 2};  // MLIDs of column 0
        QTest::newRow("single-select") << true << QList<int>{};
    }
    void headingClick()
    {
        QFETCH(bool, single);
        QFETCH(QList<int>, expected);
        TfrmSelectFunds w;
        w.setSingleSelect(single);
        showWindow(w);
        QHeaderView* h = w.OvcTableSelect->horizontalHeader();
        // Clicks halfway down heading 0, 10 pixels in from its left edge, so the press lands on
        // column 0 and not on a section border.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 10, h->height() / 2));
        QList<int> want;
        // Maps 1 to Apple's MLID and 2 to Birch's, the two entries of column 0.
        for (int i : expected)
            want << (i == 1 ? a_ : b_);
        QCOMPARE(ids(selectedMLIDs(fx_->dm())), want);
        QVERIFY(w.isVisible());
    }

    void selectAllClearAll()
    {
        TfrmSelectFunds w;
        showWindow(w);
        w.bbtnSelectAll->click();
        QCOMPARE(int(selectedMLIDs(fx_->dm()).size()), 4);
        // Dogwood's cell, row 3 column 2, follows the mark both ways, so the buttons update the
        // display as well as the stored marks.
        QVERIFY(w.display().at(3, 2).selected);
        w.bbtnClearAll->click();
        QVERIFY(selectedMLIDs(fx_->dm()).empty());
        QVERIFY(!w.display().at(3, 2).selected);
    }

    void accountButtons_data()
    {
        QTest::addColumn<bool>("multiPf");
        QTest::addColumn<bool>("openOnly");
        QTest::addColumn<QList<int>>("expected");  // 0 Apple, 1 Birch, 2 Cedar, 3 Dogwood
        QTest::newRow("active, open") << false << true << QList<int>{0};
        QTest::newRow("active, all") << false << false << QList<int>{0, 1};
        QTest::newRow("selected portfolios, open") << true << true << QList<int>{0, 3};
        QTest::newRow("selected portfolios, all") << true << false << QList<int>{0, 1, 2, 3};
    }
    void accountButtons()
    {
        QFETCH(bool, multiPf);
        QFETCH(bool, openOnly);
        QFETCH(QList<int>, expected);
        // Indexes 0 to 3 of the expected lists pick their MLIDs from this array.
        const int all[4] = {a_, b_, c_, d_};
        const int p1 = fx_->addPortfolio(QStringLiteral("Active"));
        const int p2 = fx_->addPortfolio(QStringLiteral("Second"));
        const int p3 = fx_->addPortfolio(QStringLiteral("Unmarked"));
        fx_->addHolding(p1, a_, 10);
        // 0.00001 shares counts as not open, so in the active portfolio Birch is picked only by
        // All Investments.
        fx_->addHolding(p1, b_, 0.00001);
        // A zero holding: Cedar also counts only for All Investments.
        fx_->addHolding(p2, c_, 0);
        fx_->addHolding(p2, d_, 7);
        fx_->addHolding(p3, b_, 99);  // not selected: never counts in multi mode
        // Only Active and Second are selected. Unmarked's 99 Birch shares would make Birch open if
        // unselected portfolios counted, and the "selected portfolios, open" row expects only
        // Apple and Dogwood.
        QVERIFY(store::updateRow(fx_->dm(), store::TableId::Portfolio, p1, {{"Selected", true}}).ok());
        QVERIFY(store::updateRow(fx_->dm(), store::TableId::Portfolio, p2, {{"Selected", true}}).ok());
        // Makes Active the active portfolio, which single-portfolio mode uses and shows in status
        // panel 1.
        QVERIFY(SelectActivePortfolio(fx_->dm(), appState(), QStringLiteral("Active")));
        TfrmSelectFunds w;
        w.setMultiPortfolio(multiPf);
        showWindow(w);
        // In multi-portfolio mode the panel is empty, since no single portfolio applies.
        QCOMPARE(w.statusText(1), multiPf ? QString() : QStringLiteral("Active"));
        (openOnly ? w.bbtnOpenAccounts : w.bbtnAllInvestments)->click();
        QList<int> want;
        for (int i : expected)
            want << all[i];
        QCOMPARE(ids(selectedMLIDs(fx_->dm())), want);
    }

    void statusAndCallerOptions()
    {
        TfrmSelectFunds w;
        // Hides only Open Accounts and All Investments; Select All stays visible.
        w.hideAccountButtons();
        w.setWindowTitle(QStringLiteral("Select Benchmark"));
        w.setStatusPrompt(QStringLiteral("Pick one"));
        showWindow(w);
        QVERIFY(!w.bbtnOpenAccounts->isVisible());
        QVERIFY(!w.bbtnAllInvestments->isVisible());
        QVERIFY(w.bbtnSelectAll->isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Select Benchmark"));
        // Panel 0 shows column then row, both counted from 1. The start cell is row 1, column 0,
        // so it reads 1:1. setActiveCell(3, 2) means row 3, column 2, so it reads 3:3.
        QCOMPARE(w.statusText(0), QStringLiteral(" Col:Row  1:1"));
        QCOMPARE(w.statusText(2), QStringLiteral("Pick one"));
        w.setActiveCell(3, 2);
        QCOMPARE(w.statusText(0), QStringLiteral(" Col:Row  3:3"));

        // A window that is not shown and has no prompt set gives the default hint in panel 2.
        TfrmSelectFunds plain;
        QCOMPARE(plain.statusText(2), QStringLiteral("Double-Click Mouse or Press Enter to Select"));
    }

    void rightButtonQuickReport()
    {
        TfrmSelectFunds w;
        showWindow(w);
        RecordingMessageSink sink;
        QStringList opened;
        // Quick Report opens modally from the mouse release, and mouseRelease does not return
        // while it runs. So this timer polls every 20 ms for it, records its caption and accepts
        // it.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<TfrmQuickMLReport*>(QApplication::activeModalWidget())) {
                opened << d->windowTitle();
                d->accept();
            }
        });
        closer.start(20);
        // A right-button release on row 1, column 1, which is Cedar, opens Quick Report for Cedar
        // and also makes Cedar the current entry.
        QTest::mouseRelease(w.OvcTableSelect->viewport(), Qt::RightButton, {}, cellCenter(w, 1, 1));
        QCOMPARE(opened, QStringList{QStringLiteral("Cedar")});
        QCOMPARE(appState().CurMLID, c_);
        // Row 5 of column 1 is blank, so there is no window, only the message. The right button
        // marks no entry either.
        QTest::mouseRelease(w.OvcTableSelect->viewport(), Qt::RightButton, {}, cellCenter(w, 5, 1));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("No data on blank entry.")});
        QVERIFY(selectedMLIDs(fx_->dm()).empty());
    }
};

QTEST_MAIN(TestSelectFunds)
#include "tst_selectfunds.moc"
