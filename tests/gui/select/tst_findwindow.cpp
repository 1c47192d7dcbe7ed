// Guards "&Find" from the main menu: nine entries give the message and no
// window, ten open it; the grid starts sorted by name and re-sorts by the
// chosen field with entries without a value first; OK and a double-click make
// the located entry the main grid's active cell (whatever row it sorted to);
// Cancel leaves the active cell alone.
#include <QAbstractItemModelTester>
#include <QtTest>
#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolTip>

#include "MainFixture.h"
#include "gui/base/MessageDlg.h"
#include "gui/select/FindMasterListEntry.h"

using namespace orv;

namespace {
// Reads one column top to bottom, with an empty string where a cell has no item, so blank tickers
// compare as "".
QStringList column(QTableWidget* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, col) ? grid->item(r, col)->text() : QString());
    return out;
}
// Returns the row whose first column holds the name, or -1 if none does.
int rowOf(QTableWidget* grid, const QString& name)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->text() == name)
            return r;
    return -1;
}
}  // namespace

class TestFindWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ten entries is the smallest count for which Find opens its window.
    void nineVersusTen_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("opens");
        QTest::newRow("nine") << 9 << false;
        QTest::newRow("ten") << 10 << true;
    }
    void nineVersusTen()
    {
        QFETCH(int, entries);
        QFETCH(bool, opens);
        testing::MainFixture fx;
        QVERIFY(fx.ok());
        // Placements i % 4 and i / 4 + 1 give each entry its own cell: nine entries fill columns 0
        // to 3 over rows 1 to 3.
        for (int i = 0; i < entries; ++i)
            QVERIFY(fx.addEntry(QStringLiteral("Fund %1").arg(i), i % 4, i / 4 + 1) > 0);
        // Entries written straight into the table appear in the main window only after LoadGrid.
        fx.main->LoadGrid();
        RecordingMessageSink sink;
        QAction* find = fx.main->action(QStringLiteral("mmFind"));
        QVERIFY(find && find->isEnabled());
        find->trigger();
        // Whether the window opened is read from fx.seen, which the fixture's timer fills with the
        // dialog's object name. With no onDialog set, the timer rejects the dialog.
        if (opens) {
            QVERIFY(sink.texts().isEmpty());
            QCOMPARE(fx.seen, QStringList{QStringLiteral("frmFindMasterListEntry")});
        } else {
            QCOMPARE(sink.texts(), QStringList{QStringLiteral("Feature meant for large number of Master List entries.")});
            QCOMPARE(sink.shown.first().type, MsgType::Information);
            QVERIFY(fx.seen.isEmpty());
        }
    }

    void sortsAndLocates_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("OK button") << false;
        QTest::newRow("double-click") << true;
    }
    // Eleven entries, three of them with an empty ticker (Alpha, echo and India). Checks the
    // initial name order, the ticker order, and where the located entry lands.
    void sortsAndLocates()
    {
        QFETCH(bool, doubleClick);
        testing::MainFixture fx;
        QVERIFY(fx.ok());
        const char* names[] = {"zulu", "Alpha", "mike", "Bravo", "echo", "Delta", "kilo", "Hotel", "golf", "India", "Lima"};
        const char* tickers[] = {"ZZ", "", "MM", "bb", "", "DD", "kk", "HH", "GG", "", "LL"};
        for (int i = 0; i < 11; ++i)
            QVERIFY(fx.addEntry(QString::fromLatin1(names[i]), i % 3, i / 3 + 2, QString::fromLatin1(tickers[i])) > 0);
        fx.main->LoadGrid();
        // Sets the active cell away from Delta's cell, so moving it there is observable.
        fx.main->setActiveCell(1, 0);

        QStringList firstNames, tickerOrder;
        int activeColumn = -1;
        // onDialog runs from the fixture's timer while the dialog is modal. A failed QVERIFY
        // inside it returns only from the lambda, so the results are captured and compared after
        // trigger returns.
        fx.onDialog = [&](QDialog* d) {
            auto* w = qobject_cast<TfrmFindMasterListEntry*>(d);
            QVERIFY(w);
            QAbstractItemModelTester tester(w->grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            firstNames = column(w->grid, 0);
            // rbSorted[1] sorts by ticker, and the grid's current column follows to column 1.
            w->rbSorted[1]->click();
            tickerOrder = column(w->grid, 1);
            activeColumn = w->grid->currentColumn();
            const int row = rowOf(w->grid, QStringLiteral("Delta"));
            w->grid->setCurrentCell(row, 1);
            if (doubleClick) {
                const QRect cell = w->grid->visualItemRect(w->grid->item(row, 1));
                // A single click first selects the cell, and the double-click then confirms it.
                QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(w->grid->viewport(), Qt::LeftButton, {}, cell.center());
            } else {
                w->bbtnOK->click();
            }
        };
        fx.main->action(QStringLiteral("mmFind"))->trigger();
        QCOMPARE(firstNames, (QStringList{"Alpha", "Bravo", "Delta", "echo", "golf", "Hotel", "India", "kilo", "Lima",
                                          "mike", "zulu"}));
        // The three empty tickers come first, followed by the others in an order that ignores
        // case.
        QCOMPARE(tickerOrder.mid(0, 3), (QStringList{"", "", ""}));
        QCOMPARE(tickerOrder.mid(3), (QStringList{"bb", "DD", "GG", "HH", "kk", "LL", "MM", "ZZ"}));
        QCOMPARE(activeColumn, 1);
        // Delta is entry 5: column 5 % 3 = 2, row 5 / 3 + 2 = 3.
        QCOMPARE(fx.main->activeRow(), 3);
        QCOMPARE(fx.main->activeCol(), 2);
    }

    // Ten entries in column 1, rows 1 to 10. Choosing a row in the window and then cancelling must
    // leave the active cell at (4, 3).
    void cancelLeavesActiveCell()
    {
        testing::MainFixture fx;
        QVERIFY(fx.ok());
        for (int i = 0; i < 10; ++i)
            QVERIFY(fx.addEntry(QStringLiteral("Fund %1").arg(i), 1, i + 1) > 0);
        fx.main->LoadGrid();
        fx.main->setActiveCell(4, 3);
        fx.onDialog = [](QDialog* d) {
            auto* w = qobject_cast<TfrmFindMasterListEntry*>(d);
            w->grid->setCurrentCell(5, 0);
            w->bbtnCancel->click();
        };
        fx.main->action(QStringLiteral("mmFind"))->trigger();
        // Exactly one dialog opened, and the fixture saw it.
        QCOMPARE(fx.seen.size(), 1);
        QCOMPARE(fx.main->activeRow(), 4);
        QCOMPARE(fx.main->activeCol(), 3);
    }

    // Builds the window directly from the data module, without the menu command, and checks its
    // title, sizes, headers, sort fields and tooltips.
    void windowLayout()
    {
        testing::MainFixture fx;
        QVERIFY(fx.ok());
        for (int i = 0; i < 9; ++i)
            fx.addEntry(QStringLiteral("Fund %1").arg(i), 0, i + 1);
        const QString longest = QStringLiteral("$Sample MoneyMkt");  // 16 characters
        fx.addEntry(longest, 1, 1);
        TfrmFindMasterListEntry w(fx.dm());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Find Master List Entry"));
        QVERIFY(w.width() >= 397);
        QCOMPARE(w.grid->rowCount(), 10);

        // Names whole, all four columns in view, whatever the sorted field.
        QVERIFY(w.grid->fontMetrics().horizontalAdvance(longest) + 4 < w.grid->columnWidth(0));
        QVERIFY(w.grid->fontMetrics().horizontalAdvance(QString(16, QLatin1Char('X'))) < w.grid->columnWidth(0));
        // For each of the four sort fields, the name column stays at the left edge and column 3
        // starts inside the viewport.
        for (int f = 0; f < 4; ++f) {
            w.rbSorted[f]->click();
            QCOMPARE(w.grid->columnViewportPosition(0), 0);
            QVERIFY(w.grid->columnViewportPosition(3) < w.grid->viewport()->width());
        }
        // A cell too narrow for its text shows the whole text as its tooltip.
        w.grid->setColumnWidth(0, 30);
        const int row = rowOf(w.grid, longest);
        const QRect cell = w.grid->visualItemRect(w.grid->item(row, 0));
        QHelpEvent tip(QEvent::ToolTip, cell.center(), w.grid->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(w.grid->viewport(), &tip);
        QTRY_COMPARE(QToolTip::text(), longest);
        QToolTip::hideText();
        // Switching back to the name sort restores row selection, and the four headers keep their
        // order.
        w.rbSorted[0]->click();
        QCOMPARE(w.grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QStringList heads;
        for (int c = 0; c < 4; ++c)
            heads << w.grid->horizontalHeaderItem(c)->text();
        QCOMPARE(heads, (QStringList{"Name", "Ticker", "ICDI Number", "CUSIP"}));
        QVERIFY(w.rbSorted[0]->isChecked());
    }
};

QTEST_MAIN(TestFindWindow)
#include "tst_findwindow.moc"
