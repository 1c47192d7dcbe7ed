// Guards the indicator report windows: the graph window's commands that do not
// open them with its date lines and chart mode, grids whose models break the
// item-model rules, a header grid without the benchmark row, an empty column
// accepted (or its refusal leaving the other column chosen), a benchmark change
// that is not stored or not shown, sorts that lose the ranks, the make-all
// length not reaching the rows, and the volatility window staying open with
// nothing to show.
#include "../../core/graphs/GraphFixture.h"
#include "../../core/store/StoreFixture.h"
#include "../../support/SeedRows.h"
#include "../../support/SessionFixture.h"

#include "core/config/AppState.h"
#include "gui/base/MessageDlg.h"
#include "gui/graphs/GraphDialogs.h"
#include "gui/graphs/Graphs.h"
#include "gui/graphs/RptMovAveIndicator.h"
#include "gui/graphs/RptVolatility.h"
#include "gui/reports/ReportCellsModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace orv;
using namespace orv::testing;
using orvtest::day;

namespace {

// Ten weekday records from this day run from 01/01/2024 to 01/12/2024, the range the volatility
// window's date lines use below.
const Day kStart = day(2024, 1, 1);  // a Monday

// `count` weekday records from kStart with adjusted prices from `adj`.
int fund(ORVDataModule& dm, const QString& name, int col, int row, int count, const std::function<double(int)>& adj)
{
    // The entry's daily and weekly first lengths of 3 and 2 are what the reset and edit checks
    // later expect back.
    MasterListRec r = orvtest::mlEntry(name, row, col);
    r.MovAveDaily1 = 3;
    r.MovAveWeekly1 = 2;
    const int ml = int(*insertEntryRow(dm, r));
    // All price rows go in one transaction, and qFatal stops the whole run if a row or the commit
    // fails, so no test goes on with partial data.
    Transaction tx(dm);
    Day d = kStart;
    // The counter moves the day once per record and the inner loop then skips Saturday and Sunday,
    // so record 5 lands on Monday 01/08/2024.
    for (int i = 0; i < count; ++i, ++d) {
        while (isWeekend(d))
            ++d;
        if (!seedPriceRow(dm, PriceRec{ml, d, adj(i), adj(i)}).ok())
            qFatal("price not stored");
    }
    if (!tx.commit().ok())
        qFatal("not committed");
    return ml;
}

// Reads the display text of one column for every row, for either the list or the header model.
QStringList column(const QAbstractItemModel* m, int c)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

}  // namespace

class TestIndicatorWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Low ends on 9 and High on 11 after flat prices of 10, and Index rises by 1 a day, so the
    // ranks are High 1, Index 2, Low 3.
    void movAveWindow()
    {
        SessionFixture s;
        QVERIFY(s.ok() && s.openData());
        RecordingMessageSink sink;
        QVERIFY(store::insertRow(s.dm(), store::TableId::MasterListColHdrs, store::toFields(ColHdrRec{1, "Stocks"})).ok());
        QVERIFY(store::insertRow(s.dm(), store::TableId::MasterListColHdrs, store::toFields(ColHdrRec{2, "Empty"})).ok());
        fund(s.dm(), "Low", 0, 1, 10, [](int i) { return i == 9 ? 9.0 : 10.0; });
        fund(s.dm(), "High", 0, 2, 10, [](int i) { return i == 9 ? 11.0 : 10.0; });
        const int bench = fund(s.dm(), "Index", 2, 1, 10, [](int i) { return 10.0 + i; });
        // The benchmark setting is shared application state, so it is cleared here to get "Not
        // Chosen" and cleared again at the end for the other tests.
        appState().Config.GraphBenchmarkMLID = -1;

        TfrmMovAveIndicator w({false, kNoDay, QStringLiteral("mm/dd/yyyy"), true});
        // The testers are declared after the window, so they are destroyed first and check the
        // models on every change for the window's whole life.
        QAbstractItemModelTester listTester(w.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester headTester(w.headerModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w.windowTitle(), QString("Moving Average Indicator"));
        QCOMPARE(w.width(), 605);
        // The three items are the all-issues entry plus the two headers stored above.
        QCOMPARE(w.cboxColumn->count(), 3);
        QCOMPARE(w.cboxColumn->itemText(1), QString("Stocks"));
        QCOMPARE(column(w.listModel(), 0), (QStringList{"High", "Index", "Low"}));
        QCOMPARE(column(w.listModel(), 5), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(w.headerModel(), 0), (QStringList{"Security Name", "Not Chosen"}));
        QCOMPARE(w.headerModel()->index(1, 5).data().toString(), QString("Benchmark"));
        QCOMPARE(w.panels[0]->text(), QString("Sorted: MovAve Indicator"));
        QCOMPARE(w.panels[1]->text(), QString("Daily Statistics"));
        QCOMPARE(w.panels[2]->text(), QString());
        QCOMPARE(w.lblAveText->text(), QString("All Issues Average"));
        // Index rises every day, so the average over all issues shows a leading plus sign.
        QVERIFY(w.lblAveMAIndicator->text().startsWith("+  "));

        // An empty column: refused, the previous choice back.
        w.chooseColumn(2);
        QCOMPARE(sink.texts(), QStringList{"No entries in that Master List column"});
        QCOMPARE(w.cboxColumn->currentIndex(), 0);
        QCOMPARE(w.listModel()->rowCount(), 3);
        w.chooseColumn(1);
        QCOMPARE(column(w.listModel(), 0), (QStringList{"High", "Low"}));
        QCOMPARE(w.lblAveText->text(), QString("Stocks Average"));

        // Sorting by name keeps the ranks; "OK" makes every length 2 and ranks again.
        w.listGrid->setCurrentIndex(w.listModel()->index(0, 0));
        // Row 0 is made current first, so the sort command has a row to act on.
        w.sortActive(false);
        QCOMPARE(column(w.listModel(), 0), (QStringList{"Low", "High"}));
        // With only High and Low left, High is rank 1 and Low rank 2, and the name sort keeps
        // those ranks.
        QCOMPARE(column(w.listModel(), 5), (QStringList{"2", "1"}));
        QCOMPARE(w.panels[0]->text(), QString("Sorted: Security Name"));
        w.OvcNumericField1stMovAve->setValue(2);
        w.sbtnEditMovAveOK->click();
        QCOMPARE(column(w.listModel(), 0), (QStringList{"High", "Low"}));
        // Column 4 shows the length in use in brackets: 2 after OK, then the stored 3 after reset.
        QVERIFY(w.listModel()->index(0, 4).data().toString().endsWith("(2)"));
        w.sbtnEditMovAveReset->click();
        QVERIFY(w.listModel()->index(0, 4).data().toString().endsWith("(3)"));

        // Change Benchmark: stored and shown; an invalid choice changes nothing.
        sink.shown.clear();
        // The chooser is swapped for a lambda that returns the Index entry's id, so no picker is
        // opened.
        w.chooseBenchmarkIssue = [bench] { return std::optional<int>(bench); };
        w.mmChangeBenchmark->trigger();
        QCOMPARE(appState().Config.GraphBenchmarkMLID, bench);
        QCOMPARE(w.headerModel()->index(1, 0).data().toString(), QString("Index"));
        QVERIFY(w.headerModel()->index(1, 4).data().toString().startsWith("+  "));
        // An id of -1 stands for no valid issue. The test expects a message and expects the stored
        // benchmark to stay as it was.
        w.chooseBenchmarkIssue = [] { return std::optional<int>(-1); };
        w.mmChangeBenchmark->trigger();
        QCOMPARE(sink.texts(), QStringList{"No valid issue selected!"});
        QCOMPARE(appState().Config.GraphBenchmarkMLID, bench);
        appState().Config.GraphBenchmarkMLID = -1;
    }

    void volatilityWindow()
    {
        SessionFixture s;
        QVERIFY(s.ok() && s.openData());
        RecordingMessageSink sink;
        QVERIFY(store::insertRow(s.dm(), store::TableId::MasterListColHdrs, store::toFields(ColHdrRec{1, "Funds"})).ok());
        QVERIFY(store::insertRow(s.dm(), store::TableId::MasterListColHdrs, store::toFields(ColHdrRec{2, "Late"})).ok());
        fund(s.dm(), "Calm", 0, 1, 10, [](int i) { return 10.0 + 0.1 * i; });
        // Wild alternates between 10 and 12 while Calm climbs by 0.1 a day, so Wild sorts first by
        // average volatility. Later has no prices and comes last.
        fund(s.dm(), "Wild", 0, 2, 10, [](int i) { return i % 2 ? 12.0 : 10.0; });
        MasterListRec late = orvtest::mlEntry("Later", 1, 1);
        QVERIFY(insertEntryRow(s.dm(), late).ok());
        appState().Config.GraphBenchmarkMLID = -1;

        // The two date lines from kStart to kStart + 11 appear in panel 1 as 01/01/2024 to
        // 01/12/2024.
        TfrmGrRptVol w({kStart, kStart + 11, QStringLiteral("mm/dd/yyyy"), true});
        QAbstractItemModelTester listTester(w.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w.width(), 495);
        QCOMPARE(column(w.listModel(), 0), (QStringList{"Wild", "Calm", "Later"}));
        QCOMPARE(w.panels[0]->text(), QString("Sorted: Ave Vol"));
        QCOMPARE(w.panels[1]->text(), QString("01/01/2024  to  01/12/2024"));
        QCOMPARE(w.panels[2]->text(), QString("Total Return"));
        QVERIFY(!w.lblAveVol->text().isEmpty());
        // Row 1 is Calm. Its return text is kept so the test can check that a second Annualized
        // toggle brings it back.
        const QString totalReturn = w.listModel()->index(1, 2).data().toString();
        w.mmAnnualized->trigger();
        QCOMPARE(w.panels[2]->text(), QString("Annualized"));
        QVERIFY(w.listModel()->index(1, 2).data().toString() != totalReturn);
        w.mmAnnualized->trigger();
        QCOMPARE(w.listModel()->index(1, 2).data().toString(), totalReturn);

        // A column with entries but no data between the lines closes the window.
        w.show();
        // The window must be shown so that its later hiding can be observed.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Item 2 holds only the Later entry, which has no prices, so the report finds nothing
        // between the lines.
        w.chooseColumn(2);
        QCOMPARE(sink.texts(), QStringList{"No data for the two date lines"});
        // QTRY_VERIFY polls while running the event loop, so a close queued after the message is
        // still seen.
        QTRY_VERIFY(!w.isVisible());
    }

    void volatilityWithoutData()
    {
        SessionFixture s;
        QVERIFY(s.ok() && s.openData());
        RecordingMessageSink sink;
        // Prices exist only on 01/01 to 01/03, while the lines span 01/21 to 01/31.
        fund(s.dm(), "Calm", 0, 1, 3, [](int) { return 10.0; });
        TfrmGrRptVol w({kStart + 20, kStart + 30, QStringLiteral("mm/dd/yyyy"), true});
        w.show();
        // The message is only awaited after show, so QTRY_COMPARE lets the event loop run until it
        // arrives.
        QTRY_COMPARE(sink.texts(), QStringList{"No funds with adjusted prices between date lines"});
        QTRY_VERIFY(!w.isVisible());
    }

    // OK writes the issue's four lengths; a checked group's two go to every entry.
    void lengthsDialog()
    {
        SessionFixture s;
        QVERIFY(s.ok() && s.openData());
        RecordingMessageSink sink;
        const int a = fund(s.dm(), "A", 0, 1, 3, [](int) { return 10.0; });
        const int b = fund(s.dm(), "B", 0, 2, 3, [](int) { return 10.0; });
        graphs::IssueData issue;
        issue.mlID = a;
        issue.shortName = QStringLiteral("A");
        issue.movAveDaily1 = 3;
        issue.movAveDaily2 = 5;
        issue.movAveWeekly1 = 2;
        issue.movAveWeekly2 = 4;
        TfrmGrEditMovAveLengths d(issue);
        QCOMPARE(d.windowTitle(), QString("Edit Moving Average Lengths"));
        QCOMPARE(d.cbSaveAllDaily->text(), QString("Save values for all funds in database"));
        // The fields map to daily first, daily second and weekly first length, as the stored
        // values checked below confirm.
        d.ed[0]->setValue(50);
        d.ed[1]->setValue(20);
        d.ed[2]->setValue(30);
        d.cbSaveAllDaily->setChecked(true);
        static_cast<QDialog&>(d).accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const auto ea = store::masterListEntry(s.dm(), a);
        const auto eb = store::masterListEntry(s.dm(), b);
        QCOMPARE(ea->MovAveDaily1, 50);
        QCOMPARE(ea->MovAveWeekly1, 30);
        // B is not the edited issue. Only the checked daily group's two lengths are copied to it.
        QCOMPARE(eb->MovAveDaily1, 50);
        QCOMPARE(eb->MovAveDaily2, 20);
        QCOMPARE(eb->MovAveWeekly1, 2);  // the weekly group was not checked
        // An empty sink shows that OK raised no message.
        QVERIFY(sink.shown.isEmpty());
    }

    void graphCommands()
    {
        SessionFixture s;
        QVERIFY(s.ok() && s.openData());
        RecordingMessageSink sink;
        // 400 weekday records run well past 2024, giving the graph enough data for its date lines
        // and commands.
        const int ml = fund(s.dm(), "Fund", 0, 1, 400, [](int i) { return 10.0 + 0.01 * i; });
        graphs::markGraphsNotOpened();
        TfrmGraphs g(ml);
        QVERIFY(!g.isEmptyGraph());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QStringList opened;
        Day right = kNoDay, left = kNoDay;
        // The hook receives each report dialog instead of it being opened. It records the dialog's
        // object name and the date line that the report was built with.
        g.openIndicatorReport = [&](QDialog* d) {
            opened << d->objectName();
            if (auto* m = qobject_cast<TfrmMovAveIndicator*>(d))
                right = m->report().settings.rightDateLine;
            if (auto* v = qobject_cast<TfrmGrRptVol*>(d))
                left = v->report().settings.left;
        };
        for (QAction* a : {g.mmMovAveForMostRecentDate, g.mmMovAveForRightDateLine, g.mmVolatilityBetweenDates}) {
            QVERIFY(a->isEnabled());
            a->trigger();
        }
        // Both moving average commands open the same report type, and the volatility command opens
        // its own.
        QCOMPARE(opened, (QStringList{"frmMovAveIndicator", "frmMovAveIndicator", "frmGrRptVol"}));
        // The captured lines must equal the graph model's current right and left lines.
        QCOMPARE(right, g.model().lines.right);
        QCOMPARE(left, g.model().lines.left);
    }
};

// QTEST_MAIN supplies main and runs each private slot in turn. The moc include below is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestIndicatorWindows)
#include "tst_indicatorwindows.moc"
