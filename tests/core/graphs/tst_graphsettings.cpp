// Guards the graph settings: a date format stored in the wrong case or with the
// regional flag left set, a regional choice that does not take the report date
// format, the zoom kept after the years change, user intervals written into the
// other chart mode, title lines not cut, and print margins that lose the
// picture's shape or drift when the unit changes back and forth.
#include "core/graphs/GraphSettings.h"

#include <QtTest>
#include <cmath>

using namespace orv;
using namespace orv::graphs;

class TestGraphSettings : public QObject {
    Q_OBJECT
private slots:
    void dateFormat_data();
    void dateFormat();
    void userIntervals();
    void title();
    void margins_data();
    void margins();
    void unitRoundTrip();
};

void TestGraphSettings::dateFormat_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("regional");
    QTest::newRow("mm/dd/yyyy") << "MM/DD/YYYY" << "mm/dd/yyyy" << false;
    QTest::newRow("dd-mmm-yy") << "DD-Mmm-YY" << "dd-mmm-yy" << false;
    QTest::newRow("regional") << regionalCaption() << "dd.mm.yyyy" << true;
}

void TestGraphSettings::dateFormat()
{
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    QFETCH(bool, regional);
    ConfigRecord cfg;
    cfg.GraphDateFormatRegional = !regional;
    GraphRunState run;
    run.mostRecentYear = 2006;
    run.zoom = Zoom{true, 100, 200};
    DateYearsChoice c = dateYearsChoice(cfg, run);
    c.formatIndex = int(dateFormatCaptions().indexOf(caption));
    c.yearsDaily = 3;
    c.yearsWeekly = 20;
    c.mostRecentYear = 2004;
    applyDateYears(c, cfg, run, QStringLiteral("DD.MM.YYYY"));
    QCOMPARE(cfg.GraphDateFormat, stored);
    QCOMPARE(cfg.GraphDateFormatRegional, regional);
    QCOMPARE(cfg.YearsDisplayedDaily, 3);
    QCOMPARE(cfg.YearsDisplayedWeekly, 20);
    QCOMPARE(run.mostRecentYear, 2004);
    QVERIFY(!run.zoom.on);
    // The dialog opens again on the same choice.
    QCOMPARE(dateFormatCaptions()[dateYearsChoice(cfg, run).formatIndex], caption);
}

void TestGraphSettings::userIntervals()
{
    ConfigRecord cfg;
    setUserInterval(cfg, true, 2, 100, 200);
    setUserInterval(cfg, false, 1, 300, 400);
    QCOMPARE(userInterval(cfg, true, 2), std::make_pair(100, 200));
    QCOMPARE(userInterval(cfg, false, 1), std::make_pair(300, 400));
    QCOMPARE(userInterval(cfg, true, 1), std::make_pair(0, 0));
    QCOMPARE(userInterval(cfg, false, 2), std::make_pair(0, 0));
}

void TestGraphSettings::title()
{
    GraphOptionsRecord o;
    const QString longLine(250, QLatin1Char('x'));
    storeTitle(o, QStringLiteral("one\r\n") + longLine + QStringLiteral("\nthree"), QString(50, QLatin1Char('F')));
    QCOMPARE(o.TitleLine1, QStringLiteral("one"));
    QCOMPARE(o.TitleLine2, longLine.left(200));
    QCOMPARE(o.TitleFontName.size(), 40);
    storeTitle(o, QStringLiteral("only"), QStringLiteral("Arial"));
    QCOMPARE(o.TitleLine2, QString());
}

void TestGraphSettings::margins_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("shape");  // (chart + panel height) / chart width
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("right");
    // Letter paper, 8.5 x 11 inches; the picture 7 inches wide.
    QTest::newRow("portrait keeps the shape") << false << 0.75 << 0.75 << 0.75 << 11 - (0.75 + 7 * 0.75) << 0.75;
    // A tall picture would need a negative bottom margin: the sides grow.
    QTest::newRow("tall picture") << false << 2.0 << 0.75 << (8.5 - 9.5 / 2.0) / 2 << 0.75 << (8.5 - 9.5 / 2.0) / 2;
    QTest::newRow("landscape") << true << 0.75 << 0.75 << 0.75 << 0.75 << 0.75;
}

void TestGraphSettings::margins()
{
    QFETCH(bool, landscape);
    QFETCH(double, shape);
    QFETCH(double, top);
    QFETCH(double, left);
    QFETCH(double, bottom);
    QFETCH(double, right);
    const Margins m = defaultMargins(0, landscape, PageSize{8.5, 11}, shape);
    QVERIFY(std::abs(m[0] - top) < 1e-9);
    QVERIFY(std::abs(m[1] - left) < 1e-9);
    QVERIFY(std::abs(m[2] - bottom) < 1e-9);
    QVERIFY(std::abs(m[3] - right) < 1e-9);
    if (!landscape) {
        // The picture area has the on-screen shape.
        const double w = 8.5 - m[1] - m[3], h = 11 - m[0] - m[2];
        QVERIFY(std::abs(h / w - shape) < 1e-9);
    }
}

void TestGraphSettings::unitRoundTrip()
{
    const Margins in{0.75, 0.75, 1.5, 0.75};
    const Margins cm = convertMargins(in, 0, 1);
    QVERIFY(std::abs(cm[0] - 1.905) < 1e-12);
    const Margins back = convertMargins(cm, 1, 0);
    for (int i = 0; i < 4; ++i)
        QVERIFY(std::abs(back[std::size_t(i)] - in[std::size_t(i)]) < 1e-12);
    QCOMPARE(defaultMargins(1, true, PageSize{21.59, 27.94}, 0.75)[0], 2.0);
}

QTEST_APPLESS_MAIN(TestGraphSettings)
#include "tst_graphsettings.moc"
