// The graph window's performance reports as the user sees them: the commands
// enabled in the graph window, the grids showing the core's rows, benchmark and
// averages, the sort commands and heading clicks, "Annualized" switched on and
// off, a column choice (also an empty one), the periods dialog refusing and
// storing, and the report that finds no return closing with its warning.
#include "../../core/graphs/GraphFixture.h"
#include "../../core/store/StoreFixture.h"
#include "../../support/SessionFixture.h"

#include "core/base/Progress.h"
#include "core/config/AppState.h"
#include "core/masterlist/MasterListService.h"
#include "core/prices/PriceHistory.h"
#include "gui/base/MessageDlg.h"
#include "gui/graphs/GrRptPerf.h"
#include "gui/graphs/Graphs.h"
#include "gui/reports/ReportCellsModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace orv;
using namespace orv::testing;
using orvtest::day;

namespace {

// Weekday prices over 2024 rising by `step` a day from `start`.
void storePrices(ORVDataModule& dm, int ml, double start, double step)
{
    NullProgress bar;
    std::vector<std::pair<Day, double>> prices;
    int i = 0;
    for (Day d = day(2024, 1, 1); d <= day(2024, 12, 31); ++d)
        if (!isWeekend(d))
            prices.emplace_back(d, start + step * i++);
    if (!prices::StorePricesAndUpdate(dm, ml, prices, bar).ok())
        qFatal("prices not stored");
}

QStringList columnTexts(const QAbstractItemModel* m, int column)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

QStringList rowTexts(const QAbstractItemModel* m, int row)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->index(row, c).data().toString();
    return out;
}

// A data path of three funds in column 1 (A +, B ++, C without 2024 prices
// after June) and one in column 2, with the benchmark unset.
struct Fixture {
    SessionFixture s;
    int a = 0, b = 0, c = 0, d = 0;
    bool ok = false;
    Fixture()
    {
        // An empty data path of its own (no example data).
        const QString data = s.filePath(QStringLiteral("Data"));
        QDir().mkpath(data);
        QDir().mkpath(s.userPath());
        QFile alias(s.userPath() + QStringLiteral("/ORVAlias.TXT"));
        if (!s.ok() || !alias.open(QIODevice::WriteOnly))
            return;
        alias.write("ORVData;" + data.toUtf8() + "\n");
        alias.close();
        if (!s.openData())
            return;
        ORVDataModule& dm = s.dm();
        if (!store::masterList(dm).empty() || !masterlist::ensureHeadingRows(dm).ok())
            return;
        a = int(orvtest::addML(dm, QStringLiteral("Alpha"), 1, 0));
        b = int(orvtest::addML(dm, QStringLiteral("Beta"), 2, 0));
        c = int(orvtest::addML(dm, QStringLiteral("Gamma"), 3, 0));
        d = int(orvtest::addML(dm, QStringLiteral("Delta"), 1, 1));
        storePrices(dm, a, 10, 0.01);
        storePrices(dm, b, 10, 0.02);
        storePrices(dm, d, 20, 0.01);
        NullProgress bar;
        std::vector<std::pair<Day, double>> early;
        for (Day x = day(2024, 1, 1); x <= day(2024, 5, 31); ++x)
            if (!isWeekend(x))
                early.emplace_back(x, 5.0);
        ok = prices::StorePricesAndUpdate(dm, c, early, bar).ok();
        appState().Config.GraphBenchmarkMLID = -1;
        appState().Config.MPPPeriodDays = {5, 25, 100};
        appState().Config.MPPWeights = {5, 4, 3, 2, 1};
        appState().Config.UserIntervalsDaily = {day(2024, 1, 2), day(2024, 3, 1), day(2024, 3, 1), day(2024, 12, 2)};
    }
    PerfReportInputs inputs() const
    {
        PerfReportInputs in;
        in.T = day(2024, 12, 31);
        in.left = day(2024, 1, 2);
        in.right = day(2024, 12, 2);
        in.daily = true;
        in.dateFormat = QStringLiteral("mm/dd/yyyy");
        return in;
    }
};

}  // namespace

class TestPerformanceWindows : public QObject {
    Q_OBJECT
private slots:
    void graphCommandsEnabled();
    void performanceWindow();
    void performanceColumnChoiceAndEmpty();
    void mppWindow();
    void mppPeriodsDialog();
};

void TestPerformanceWindows::graphCommandsEnabled()
{
    Fixture f;
    QVERIFY(f.ok);
    TfrmGraphs g(f.a);
    QVERIFY(!g.isEmptyGraph());
    for (QAction* a : {g.mmPerformancesBetweenDates, g.mmMPPForMostRecentDate, g.mmMPPForRightDateLine})
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
    // Each command opens its report with the graph's days: the issue's last
    // price, the right date line, the two date lines.
    QStringList seen;
    g.openIndicatorReport = [&](QDialog* w) {
        if (auto* m = qobject_cast<TfrmGrRptMPP*>(w))
            seen << QStringLiteral("MPP %1").arg(m->report().T);
        if (auto* p = qobject_cast<TfrmGrRptPerf*>(w))
            seen << QStringLiteral("Perf %1 %2").arg(p->report().L).arg(p->report().R);
    };
    const graphs::GraphModel& m = g.model();
    g.mmMPPForMostRecentDate->trigger();
    g.mmMPPForRightDateLine->trigger();
    g.mmPerformancesBetweenDates->trigger();
    QCOMPARE(seen, (QStringList{QStringLiteral("MPP %1").arg(day(2024, 12, 31)),
                                QStringLiteral("MPP %1").arg(m.lines.right),
                                QStringLiteral("Perf %1 %2").arg(m.lines.left).arg(m.lines.right)}));
}

void TestPerformanceWindows::performanceWindow()
{
    Fixture f;
    QVERIFY(f.ok);
    RecordingMessageSink sink;
    std::optional<int> answer = f.d;
    TfrmGrRptPerf w(f.inputs());
    w.chooseBenchmarkIssue = [&] { return answer; };
    QAbstractItemModelTester t1(w.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester t2(w.headerModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.width(), 430);
    QVERIFY(sink.shown.isEmpty());

    // Ranked by return; Gamma has no price on the right line and comes last.
    const graphs::PerfReport& r = w.report();
    QCOMPARE(columnTexts(w.listModel(), 0), (QStringList{"Beta", "Alpha", "Delta", "Gamma"}));
    QCOMPARE(columnTexts(w.listModel(), 2), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(w.listModel()->index(0, 1).data().toString(), r.cells(0).at(1));
    QCOMPARE(w.listModel()->index(3, 1).data().toString(), QString());
    QCOMPARE(rowTexts(w.headerModel(), 1), (QStringList{"Not Chosen", "", "Benchmark"}));
    QCOMPARE(w.lblAveText->text(), QStringLiteral("All Issues Average"));
    QCOMPARE(w.lblAveReturn->text(), r.averageText());
    QCOMPARE(w.panels[0]->text(), QStringLiteral("Sorted: Return"));
    QCOMPARE(w.panels[1]->text(), QStringLiteral("01/02/2024  to  12/02/2024"));
    QCOMPARE(w.panels[2]->text(), QStringLiteral("Total Return"));

    // Sorting by name keeps the ranks.
    w.listGrid->setCurrentIndex(w.listModel()->index(0, 0));
    w.mmSortAscending->trigger();
    QCOMPARE(columnTexts(w.listModel(), 0), (QStringList{"Alpha", "Beta", "Delta", "Gamma"}));
    QCOMPARE(columnTexts(w.listModel(), 2), (QStringList{"2", "1", "3", "4"}));
    QCOMPARE(w.panels[0]->text(), QStringLiteral("Sorted: Security Name"));

    // Annualized and back: panel 2 follows, the figures come back.
    const QString before = w.listModel()->index(0, 1).data().toString();
    w.mmAnnualized->trigger();
    QCOMPARE(w.panels[2]->text(), QStringLiteral("Annualized"));
    QVERIFY(w.listModel()->index(0, 1).data().toString() != before);
    w.mmAnnualized->trigger();
    QCOMPARE(w.listModel()->index(0, 1).data().toString(), before);
    QCOMPARE(columnTexts(w.listModel(), 2), (QStringList{"2", "1", "3", "4"}));

    // A benchmark chosen: its row is computed; the average does not change.
    const QString ave = w.lblAveReturn->text();
    w.mmChangeBenchmark->trigger();
    QCOMPARE(appState().Config.GraphBenchmarkMLID, f.d);
    QCOMPARE(w.headerModel()->index(1, 0).data().toString(), QStringLiteral("Delta"));
    QVERIFY(!w.headerModel()->index(1, 1).data().toString().isEmpty());
    QCOMPARE(w.lblAveReturn->text(), ave);
    // A chooser left without a choice changes nothing.
    answer.reset();
    w.mmChangeBenchmark->trigger();
    QCOMPARE(appState().Config.GraphBenchmarkMLID, f.d);
}

void TestPerformanceWindows::performanceColumnChoiceAndEmpty()
{
    Fixture f;
    QVERIFY(f.ok);
    RecordingMessageSink sink;
    {
        TfrmGrRptPerf w(f.inputs());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.cboxColumn->count() >= 3);
        QCOMPARE(w.cboxColumn->itemText(0), QStringLiteral("All Issues"));
        // Sorted by name, then the second column chosen: by return again.
        w.listGrid->setCurrentIndex(w.listModel()->index(0, 0));
        w.mmSortAscending->trigger();
        w.chooseColumn(2);
        QCOMPARE(columnTexts(w.listModel(), 0), (QStringList{"Delta"}));
        QCOMPARE(w.panels[0]->text(), QStringLiteral("Sorted: Return"));
        QCOMPARE(w.lblAveText->text(), w.cboxColumn->itemText(2) + QStringLiteral(" Average"));
        // An empty column: the message, the previous choice back.
        w.chooseColumn(5);
        QCOMPARE(sink.texts(), QStringList{"No entries in that Master List column"});
        QCOMPARE(w.cboxColumn->currentIndex(), 2);
        QVERIFY(w.isVisible());
    }
    // No issue has prices on both lines: the warning, and the window closes.
    sink.shown.clear();
    PerfReportInputs in = f.inputs();
    in.left = day(2023, 1, 3);
    TfrmGrRptPerf w(in);
    w.show();
    QTRY_COMPARE(sink.texts(), QStringList{"No funds with adjusted prices between date lines"});
    QCOMPARE(sink.shown.front().type, MsgType::Warning);
    QTRY_VERIFY(!w.isVisible());
}

void TestPerformanceWindows::mppWindow()
{
    Fixture f;
    QVERIFY(f.ok);
    RecordingMessageSink sink;
    TfrmGrRptMPP w(f.inputs());
    QAbstractItemModelTester t1(w.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester t2(w.averageModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.width(), 630);
    QVERIFY(sink.shown.isEmpty());
    const graphs::MPPReport& r = w.report();

    // Headings from the settings; the grid shows the core's texts.
    QCOMPARE(w.headerModel()->index(0, 1).data().toString(), QStringLiteral("Last 5\nDays"));
    QCOMPARE(w.headerModel()->index(0, 4).data().toString(), QStringLiteral("01/02/2024\nto 03/01/2024"));
    for (int row = 0; row < int(r.rows.size()); ++row)
        QCOMPARE(rowTexts(w.listModel(), row), r.cells(row));
    QCOMPARE(rowTexts(w.averageModel(), 0), r.averageCells());
    QCOMPARE(w.headerModel()->index(1, 0).data().toString(), QStringLiteral("Not chosen"));
    // Gamma has no record on T: periods 1-3 empty, period 4 computed.
    int gamma = -1;
    for (int row = 0; row < int(r.rows.size()); ++row)
        if (r.rows[row].name == QStringLiteral("Gamma"))
            gamma = row;
    QVERIFY(gamma >= 0);
    QCOMPARE(w.listModel()->index(gamma, 1).data().toString(), QString());
    QVERIFY(graphs::hasPerformance(r.rows[gamma].v.perf[3]));
    QCOMPARE(w.listModel()->index(gamma, 4).data().toString(), r.cells(gamma).at(4));
    QCOMPARE(w.panels[1]->text(), QStringLiteral("Sorted:  Last 5 Days"));
    QCOMPARE(w.panels[2]->text(), QStringLiteral("As of:  12/31/2024"));
    QCOMPARE(w.panels[0]->text(), QStringLiteral("1 / 4"));

    // A heading click sorts: names ascending, values descending; the sort stays
    // over "Annualized".
    emit w.OvcTableHeader->clicked(w.headerModel()->index(0, 6));
    QCOMPARE(r.sortColumn, 6);
    QCOMPARE(w.panels[1]->text(), QStringLiteral("Sorted:  Momentum"));
    QCOMPARE(columnTexts(w.listModel(), 0).last(), QStringLiteral("Gamma"));
    w.mmAnnualized->trigger();
    QCOMPARE(w.panels[3]->text(), QStringLiteral("Annualized"));
    QCOMPARE(r.sortColumn, 6);
    QCOMPARE(columnTexts(w.listModel(), 0).last(), QStringLiteral("Gamma"));
    emit w.OvcTableHeader->clicked(w.headerModel()->index(0, 0));
    QCOMPARE(columnTexts(w.listModel(), 0), (QStringList{"Alpha", "Beta", "Delta", "Gamma"}));
}

void TestPerformanceWindows::mppPeriodsDialog()
{
    Fixture f;
    QVERIFY(f.ok);
    RecordingMessageSink sink;
    TfrmGrRptMPP w(f.inputs());
    // OK writes the lengths and weights; the headings follow.
    bool accepted = false;
    w.editDialog = [&](TfrmGrEditMPPTimeCoefs& dlg) {
        dlg.edDays[1]->setValue(10);
        dlg.edWeights[0]->setValue(0);
        dlg.accept();
        accepted = dlg.result() == QDialog::Accepted;
        return accepted;
    };
    w.editCoefs(false);
    QVERIFY(accepted);
    QCOMPARE(appState().Config.MPPPeriodDays[1], 10);
    QCOMPARE(appState().Config.MPPWeights[0], 0.0f);
    QCOMPARE(w.headerModel()->index(0, 2).data().toString(), QStringLiteral("Last 10\nDays"));
    // Cancel writes nothing.
    w.editDialog = [&](TfrmGrEditMPPTimeCoefs& dlg) {
        dlg.edDays[0]->setValue(50);
        return false;
    };
    w.editCoefs(false);
    QCOMPARE(appState().Config.MPPPeriodDays[0], 5);

    // The dialog opens with the record's values and shows the user intervals.
    TfrmGrEditMPPTimeCoefs dlg(QStringLiteral("mm/dd/yyyy"));
    QCOMPARE(dlg.edDays[1]->value(), 10);
    QCOMPARE(dlg.edWeeks[2]->value(), appState().Config.MPPPeriodWeeks[2]);
    QCOMPARE(dlg.lblDailyDates[0]->text(), QStringLiteral("01/02/2024"));
    QCOMPARE(dlg.edDays[0]->minimum(), 1);
    QCOMPARE(dlg.edDays[0]->maximum(), 999);
    QCOMPARE(dlg.edWeights[0]->maximum(), 9.9);
}

QTEST_MAIN(TestPerformanceWindows)
#include "tst_performancewindows.moc"
