// Guards the graph window: Graphs > Selected Issue on a blank cell or an issue
// without prices, panel labels that differ from the core's figures, keys and
// clicks that do not move the date lines as the user expects, zoom that does not
// reach the chart, a values panel not as high as its rows need, view choices
// whose menu checks and speed buttons disagree
// (also after a chooser left without a choice), the refusal of relative strength
// for a linear type, pictures not written, and the option and date dialogs
// storing what they show.
#include "../../core/graphs/GraphFixture.h"
#include "../../core/store/StoreFixture.h"
#include "../select/MainFixture.h"

#include "core/base/Progress.h"
#include "core/graphs/GraphSettings.h"
#include "core/prices/PriceHistory.h"
#include "gui/base/MessageDlg.h"
#include "gui/graphs/GraphDialogs.h"
#include "gui/graphs/Graphs.h"

#include <qcustomplot.h>

#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

using namespace orv;
using namespace orv::testing;
using orvtest::day;

namespace {

// Weekday prices from 2019 to the middle of 2021 for an entry.
void storePrices(ORVDataModule& dm, int ml, double start, double step)
{
    NullProgress bar;
    std::vector<std::pair<Day, double>> prices;
    int i = 0;
    for (Day d = day(2019, 1, 1); d <= day(2021, 6, 30); ++d)
        if (!isWeekend(d))
            prices.emplace_back(d, start + step * i++);
    if (!prices::StorePricesAndUpdate(dm, ml, prices, bar).ok())
        qFatal("prices not stored");
}

}  // namespace

class TestGraphWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { graphs::markGraphsNotOpened(); }
    void selectedIssueCommand();
    void panelAndDateLines();
    void viewsAndChoosers();
    void linearRefusesRelativeStrength();
    void savePictures();
    void dialogsStore();
};

void TestGraphWindow::selectedIssueCommand()
{
    MainFixture f;
    QVERIFY(f.ok());
    RecordingMessageSink sink;
    const int empty = f.addEntry(QStringLiteral("EMPTY"), 0, 1);
    const int full = f.addEntry(QStringLiteral("FULL"), 0, 2);
    QVERIFY(empty > 0 && full > 0);
    storePrices(f.dm(), full, 10, 0.01);
    f.main->LoadGrid();
    QAction* cmd = f.main->action(QStringLiteral("mmGraphSelected"));
    QVERIFY(cmd && cmd->isEnabled());
    QCOMPARE(cmd->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));

    f.main->setActiveCell(1, 0);
    cmd->trigger();
    QTRY_COMPARE(sink.texts(), QStringList{"No data entered for: EMPTY"});
    QCOMPARE(sink.shown.front().type, MsgType::Error);
    QVERIFY(f.seen.isEmpty());

    sink.shown.clear();
    f.main->setActiveCell(5, 0);
    cmd->trigger();
    QTRY_COMPARE(sink.texts(), QStringList{"No graph on blank entry."});

    sink.shown.clear();
    f.main->setActiveCell(2, 0);
    cmd->trigger();
    QTRY_COMPARE(f.seen, QStringList{"frmGraphs"});
    QVERIFY(sink.shown.isEmpty());
}

void TestGraphWindow::panelAndDateLines()
{
    SessionFixture s;
    QVERIFY(s.ok() && s.openData());
    RecordingMessageSink sink;
    const int ml = int(orvtest::addML(s.dm(), QStringLiteral("FUND"), 40, 0));
    storePrices(s.dm(), ml, 10, 0.01);
    TfrmGraphs w(ml);
    QVERIFY(!w.isEmptyGraph());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const graphs::GraphModel& m = w.model();
    QCOMPARE(m.range.first, day(2020, 1, 1));
    QCOMPARE(m.range.last, day(2021, 12, 31));

    // The labels show the core's panel.
    const graphs::ValuesPanel p = graphs::valuesPanel(m, appState().Config.GraphDateFormat);
    QCOMPARE(w.lblDateLeft->text(), p.dateLeft);
    QCOMPARE(w.lblDateRight->text(), p.dateRight);
    QCOMPARE(w.lblRight[1]->text(), p.row[1].right);
    QCOMPARE(w.lblCaption[2]->text(), QStringLiteral("Mov Ave"));
    QCOMPARE(w.lblName[0]->text(), QStringLiteral("$10,000"));
    QCOMPARE(w.lbl1RtTenK->text(), p.tenK1);
    QVERIFY(w.imgRtDL->isVisible() && !w.imgLtDL->isVisible());

    // Right moves the active (right) line a weekday on; Space makes the left one active.
    const Day right = m.lines.right;
    QTest::keyClick(w.chartORV, Qt::Key_Right);
    QCOMPARE(m.lines.right, graphs::snapDateLine(right + 1, true) == right + 1 ? right + 1 : right + 3);
    QVERIFY(w.lblDateRight->text() != p.dateRight);
    QTest::keyClick(w.chartORV, Qt::Key_Space);
    QVERIFY(!m.lines.rightActive);
    QVERIFY(w.imgLtDL->isVisible());
    const Day left = m.lines.left;
    QTest::keyClick(w.chartORV, Qt::Key_Left, Qt::ControlModifier);
    QVERIFY(left - m.lines.left >= 35 && left - m.lines.left <= 39);

    // A right-button click between the lines moves the right line there.
    const double mid = (w.chart().dayToPixel(m.lines.left) + w.chart().dayToPixel(m.lines.right)) / 2;
    const QRect plot = w.chartORV->axisRect()->rect();
    w.clickChart(QPointF(mid, plot.center().y()), graphs::MouseButton::Right);
    QVERIFY(m.lines.rightActive);
    QVERIFY(std::abs(w.chart().dayToPixel(m.lines.right) - mid) < 6);

    // Zoom: the bottom axis runs from a week before the left line to a week after the right one.
    w.mmZoom->trigger();
    QCOMPARE(w.chartORV->xAxis->range().lower, double(m.lines.left - 7));
    QCOMPARE(w.chartORV->xAxis->range().upper, double(m.lines.right + 7));
    QVERIFY(graphs::runState().zoom.on);
    w.mmZoomReset->trigger();
    QCOMPARE(w.chartORV->xAxis->range().lower, double(m.range.first - 7));

    // Closing stores the offsets of the lines.
    const Day l = m.lines.left, r = m.lines.right;
    w.reject();
    QCOMPARE(appState().Config.LeftDateLineOffset, m.range.last - l);
    QCOMPARE(appState().Config.RightDateLineOffset, m.range.last - r);
    QVERIFY(sink.shown.isEmpty());
}

void TestGraphWindow::viewsAndChoosers()
{
    SessionFixture s;
    QVERIFY(s.ok() && s.openData());
    RecordingMessageSink sink;
    const int ml = int(orvtest::addML(s.dm(), QStringLiteral("FUND"), 40, 0));
    const int other = int(orvtest::addML(s.dm(), QStringLiteral("OTHER"), 41, 0));
    const int bare = int(orvtest::addML(s.dm(), QStringLiteral("BARE"), 42, 0));
    storePrices(s.dm(), ml, 10, 0.01);
    storePrices(s.dm(), other, 50, 0.2);
    appState().Config.GraphComparisonMLID = -1;
    TfrmGraphs w(ml);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Second average: three lines in the legend, menu and button checked.
    w.mm2ndMovingAverage->trigger();
    QCOMPARE(w.model().view, graphs::View::MovAve2);
    QVERIFY(w.mm2ndMovingAverage->isChecked() && w.sbtn2ndMovAve->isChecked());
    QCOMPARE(w.chartORV->legend->itemCount(), 3);
    QCOMPARE(w.lblCaption[3]->text(), QStringLiteral("2nd Ave"));
    // The values panel: 4 rows at 84 pixels, 3 rows at 68 (and its unused row hidden).
    QCOMPARE(w.pnlValues->height(), 84);
    QVERIFY(w.lblLeft[3]->isVisible());
    w.mm2ndMovingAverage->trigger();
    QCOMPARE(w.pnlValues->height(), 68);
    QVERIFY(!w.lblLeft[3]->isVisible() && w.lblLeft[2]->isVisible());
    w.mm2ndMovingAverage->trigger();

    // The comparison chooser left without a choice: back to the default view, no button down.
    w.chooseIssue = [](bool) { return std::optional<int>(); };
    w.sbtnComparison->trigger();
    QCOMPARE(w.model().view, graphs::View::MovAve2);
    for (QAction* b : {w.sbtnComparison, w.sbtnRelStrBenchmark, w.sbtnRelStrComparison})
        QVERIFY(!b->isChecked());
    QVERIFY(w.sbtn2ndMovAve->isChecked());

    // A comparison without prices is refused.
    w.chooseIssue = [bare](bool) { return std::optional<int>(bare); };
    w.mmComparisonDisplay->trigger();
    QCOMPARE(sink.texts(), QStringList{"Comparison:  No data entered to chart."});
    QCOMPARE(appState().Config.GraphComparisonMLID, bare);
    QVERIFY(!w.mmComparisonDisplay->isChecked());

    // A comparison that moves more carries the tics on the right axis.
    sink.shown.clear();
    appState().Config.GraphComparisonMLID = other;
    w.mmComparisonDisplay->trigger();
    QCOMPARE(w.model().view, graphs::View::Comparison);
    QVERIFY(w.mmComparisonDisplay->isChecked() && w.sbtnComparison->isChecked() && !w.sbtn2ndMovAve->isChecked());
    QVERIFY(w.model().scale.ticsRight);
    QCOMPARE(w.lblName[2]->text(), QStringLiteral("OTHER"));
    QVERIFY(w.pnlRcrosshValue->isVisible());

    // Relative strength against the other issue: starts at 1.0.
    appState().Config.GraphBenchmarkMLID = other;
    w.mmRelStrToBenchmark->trigger();
    QCOMPARE(w.model().view, graphs::View::RelStrBenchmark);
    QCOMPARE(w.model().RS.values.front(), 1.0);
    QCOMPARE(w.lblName[2]->text(), QStringLiteral("Rel To: OTHER"));
    // Choosing it again returns to the default view.
    w.mmRelStrToBenchmark->trigger();
    QCOMPARE(w.model().view, graphs::View::Default);
    QVERIFY(!w.sbtnRelStrBenchmark->isChecked());
    QVERIFY(sink.shown.isEmpty());

    // The view is remembered for the next window.
    w.mmRelStrAsComparisonFund->trigger();
    w.reject();
    TfrmGraphs again(ml);
    QCOMPARE(again.model().view, graphs::View::RelStrComparison);
    QVERIFY(again.mmRelStrAsComparisonFund->isChecked());
}

void TestGraphWindow::linearRefusesRelativeStrength()
{
    SessionFixture s;
    QVERIFY(s.ok() && s.openData());
    RecordingMessageSink sink;
    const int ml = int(orvtest::addML(s.dm(), QStringLiteral("LIN"), 40, 0, QStringLiteral("Linear type")));
    storePrices(s.dm(), ml, -5, 0.02);
    TfrmGraphs w(ml);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.chartORV->yAxis->scaleType(), QCPAxis::stLinear);
    QVERIFY(w.lblName[0]->text().isEmpty());
    // With both lines on the prices: no $10,000 figure, the growth as a difference.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(w.chartORV, Qt::Key_Left, Qt::ControlModifier);
    QVERIFY(w.model().lines.right <= w.model().issue.last);
    QVERIFY(w.lbl1RtTenK->text().isEmpty());
    const graphs::GraphModel& m = w.model();
    QCOMPARE(w.lbl1Ratio->text(),
             fmtPrice(*m.G.valueAt(m.lines.right, true) - *m.G.valueAt(m.lines.left, true)));
    w.mmRelStrAsComparisonFund->trigger();
    QCOMPARE(sink.texts(), QStringList{"Can't display relative strength for linear types."});
    QVERIFY(!w.sbtnRelStrComparison->isChecked());
    QCOMPARE(w.model().view, graphs::View::Default);
}

void TestGraphWindow::savePictures()
{
    SessionFixture s;
    QVERIFY(s.ok() && s.openData());
    const int ml = int(orvtest::addML(s.dm(), QStringLiteral("FUND"), 40, 0));
    storePrices(s.dm(), ml, 10, 0.01);
    TfrmGraphs w(ml);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList titles, starts;
    w.chooseFile = [&](const QString& title, const QString& start, const QString&) {
        titles << title;
        starts << QFileInfo(start).fileName();
        return s.filePath(QStringLiteral("pic"));
    };
    w.mmSaveAsBitmap->trigger();
    w.mmSaveAsMetafile->trigger();
    QCOMPARE(titles, (QStringList{"Save As Bitmap", "Save As Metafile"}));
    QCOMPARE(starts, (QStringList{"FUND", "FUND"}));
    QImage bmp(s.filePath(QStringLiteral("pic.BMP")));
    QCOMPARE(bmp.size(), w.chartORV->size());
    QFile svg(s.filePath(QStringLiteral("pic.SVG")));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    QVERIFY(text.startsWith(QStringLiteral("<?xml")));
    QVERIFY(text.contains(QStringLiteral(">FUND</text>")));
    QVERIFY(text.contains(QStringLiteral(">Adjusted Prices</text>")));
    QVERIFY(text.contains(QStringLiteral("<polyline")));
}

void TestGraphWindow::dialogsStore()
{
    SessionFixture s;
    QVERIFY(s.ok() && s.openData());
    ConfigRecord& cfg = appState().Config;
    // Restore Defaults, then Cancel: the defaults stay in force.
    cfg.GraphOptions.FundColor = 0x123456;
    {
        TfrmGraphOptions d;
        d.restoreDefaultsClick();
        d.reject();
    }
    QCOMPARE(cfg.GraphOptions, cfg.GraphOptionsDefault);
    // A colour picked and applied.
    {
        TfrmGraphOptions d;
        d.pickColor = [](const QColor&) { return QColor(1, 2, 3); };
        const auto buttons = d.findChildren<QPushButton*>();
        for (QPushButton* b : buttons)
            if (b->text() == QStringLiteral("Selected Fund..."))
                b->click();
        d.memoTitle->setPlainText(QStringLiteral("a\nb\nc"));
        d.applyClick();
        QCOMPARE(cfg.GraphOptions.FundColor, WinColor(0x030201));
        QCOMPARE(cfg.GraphOptions.TitleLine2, QStringLiteral("b"));
    }
    // Date format: "MM/DD/YYYY" stored in lower case, the regional flag cleared.
    graphs::runState().mostRecentYear = 2020;
    graphs::runState().zoom = graphs::Zoom{true, 10, 20};
    {
        TfrmGraphDateYears d;
        d.rgFormat->button(int(graphs::dateFormatCaptions().indexOf(QStringLiteral("MM/DD/YYYY"))))->setChecked(true);
        d.rgWeekly->button(15)->setChecked(true);
        d.apply();
    }
    QCOMPARE(cfg.GraphDateFormat, QStringLiteral("mm/dd/yyyy"));
    QVERIFY(!cfg.GraphDateFormatRegional);
    QCOMPARE(cfg.YearsDisplayedWeekly, 15);
    QVERIFY(!graphs::runState().zoom.on);
    // User interval 2 of the daily chart takes the date lines.
    {
        TfrmGrEditUserDates d(2, true, graphs::DateLines{100, 200, true});
        d.accept();
    }
    QCOMPARE(graphs::userInterval(cfg, true, 2), std::make_pair(100, 200));
}

QTEST_MAIN(TestGraphWindow)
#include "tst_graphwindow.moc"
