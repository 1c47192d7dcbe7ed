// Guards the graph's day arithmetic: display ranges that start or end on a
// weekend, weekday and week positions, the snapping of date lines, their
// placement from offsets larger than the range, the limits that keep the left
// line before the right one, key moves at the ends of the range, and which line
// a click moves.
#include "GraphFixture.h"

#include <QtTest>

using namespace orv;
using namespace orv::graphs;
using orvtest::day;

// Each name_data slot declares columns and rows, and the slot of the same name runs once per row
// with QFETCH. clickMoveSnapsAndLimits runs only once, and its three clickMove calls share one
// DateLines, so each step starts where the last one left it.
class TestGraphDates : public QObject {
    Q_OBJECT
private slots:
    void range_data();
    void range();
    void positions_data();
    void positions();
    void snap_data();
    void snap();
    void placement_data();
    void placement();
    void keys_data();
    void keys();
    void clicks_data();
    void clicks();
    void clickMoveSnapsAndLimits();
};

// Years count back from the most recent one: 2006 with 2 years covers 2005–2006, and 2021 with 5
// covers 2017–2021. Daily rows expect the first and last weekday inside those years; weekly rows
// expect the first and last Friday.
void TestGraphDates::range_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("years");
    QTest::addColumn<bool>("daily");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // 1 January 2005 is a Saturday, 31 December 2006 a Sunday.
    QTest::newRow("daily 2005-2006") << 2006 << 2 << true << day(2005, 1, 3) << day(2006, 12, 29);
    // Ten years ending with 2006 start in 1997, whose first Friday is 3 January, and the weekly
    // range ends on the last Friday of 2006.
    QTest::newRow("weekly ten years") << 2006 << 10 << false << day(1997, 1, 3) << day(2006, 12, 29);
    // 1 January 2023 is a Sunday; 31 December 2024 a Tuesday.
    QTest::newRow("daily sunday start") << 2024 << 2 << true << day(2023, 1, 2) << day(2024, 12, 31);
    // 31 December 2021 is itself a Friday; 1 January 2021 too.
    QTest::newRow("weekly on fridays") << 2021 << 5 << false << day(2017, 1, 6) << day(2021, 12, 31);
}

void TestGraphDates::range()
{
    QFETCH(int, year);
    QFETCH(int, years);
    QFETCH(bool, daily);
    QFETCH(int, first);
    QFETCH(int, last);
    // Comparing through dateFromDay makes a failure print calendar dates rather than bare day
    // numbers.
    const DisplayRange r = displayRange(year, years, daily);
    QCOMPARE(dateFromDay(r.first), dateFromDay(first));
    QCOMPARE(dateFromDay(r.last), dateFromDay(last));
    // In every row the axis reaches exactly one week past each end of the range, daily or weekly.
    QCOMPARE(r.axisMin(), first - 7);
    QCOMPARE(r.axisMax(), last + 7);
}

void TestGraphDates::positions_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("s");
    QTest::addColumn<bool>("daily");
    QTest::addColumn<int>("pos");
    // Daily positions count weekdays from s, so Saturday and Sunday add nothing: Monday to the
    // next Monday is 5, not 7. Monday 3 January 2005 to Friday 29 December 2006 is 104 five-day
    // weeks, 520 weekdays, so the zero-based position of the last one is 519.
    const Day mon = day(2005, 1, 3);
    QTest::newRow("same day") << mon << mon << true << 0;
    QTest::newRow("friday") << mon + 4 << mon << true << 4;
    QTest::newRow("next monday") << mon + 7 << mon << true << 5;
    QTest::newRow("two years of weekdays") << day(2006, 12, 29) << mon << true << 519;
    // mon + 2 is a Wednesday and mon + 9 the Wednesday after, so one weekend lies between them and
    // the count is 5.
    QTest::newRow("from a wednesday across a weekend") << mon + 9 << mon + 2 << true << 5;
    // Weekly positions count whole weeks: 70 days from one Friday to another is 10.
    QTest::newRow("weeks") << mon + 4 + 70 << mon + 4 << false << 10;
}

void TestGraphDates::positions()
{
    QFETCH(int, d);
    QFETCH(int, s);
    QFETCH(bool, daily);
    QFETCH(int, pos);
    QCOMPARE(position(d, s, daily), pos);
    if (daily) {
        // The count agrees with the records a weekday history holds.
        const auto recs = orvtest::weekdayPrices(s, d, [](int i) { return i; });
        // The history holds both ends, so it has one more record than the position; the same day
        // gives one record and position 0.
        QCOMPARE(int(recs.size()) - 1, pos);
    }
}

void TestGraphDates::snap_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<bool>("daily");
    QTest::addColumn<int>("snapped");
    // Daily snapping sends Saturday back to Friday and Sunday on to Monday. Weekly snapping picks
    // the nearest Friday: Saturday to Monday lie 1–3 days after fri and go back, while Tuesday to
    // Thursday lie 3–1 days before fri + 7 and go forward.
    const Day fri = day(2024, 1, 5);
    QTest::newRow("daily saturday") << fri + 1 << true << fri;
    QTest::newRow("daily sunday") << fri + 2 << true << fri + 3;
    QTest::newRow("daily wednesday") << fri - 2 << true << fri - 2;
    QTest::newRow("weekly saturday") << fri + 1 << false << fri;
    QTest::newRow("weekly sunday") << fri + 2 << false << fri;
    QTest::newRow("weekly monday") << fri + 3 << false << fri;
    QTest::newRow("weekly tuesday") << fri + 4 << false << fri + 7;
    QTest::newRow("weekly wednesday") << fri + 5 << false << fri + 7;
    QTest::newRow("weekly thursday") << fri + 6 << false << fri + 7;
    QTest::newRow("weekly friday") << fri << false << fri;
}

void TestGraphDates::snap()
{
    QFETCH(int, d);
    QFETCH(bool, daily);
    QFETCH(int, snapped);
    QCOMPARE(snapDateLine(d, daily), snapped);
}

void TestGraphDates::placement_data()
{
    QTest::addColumn<int>("leftOffset");
    QTest::addColumn<int>("rightOffset");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // Range: Monday 3 January 2005 to Friday 29 December 2006.
    const Day last = day(2006, 12, 29);
    const Day first = day(2005, 1, 3);
    // Offsets count calendar days back from the last day, and the result is snapped. The range is
    // about 725 days long, so an offset of 5000 or 6000 falls back to its default of 300 or 100,
    // as the next two rows show.
    QTest::newRow("defaults") << 300 << 100 << snapDateLine(last - 300, true) << snapDateLine(last - 100, true);
    QTest::newRow("right offset beyond the range")
        << 300 << 5000 << snapDateLine(last - 300, true) << snapDateLine(last - 100, true);
    QTest::newRow("both beyond the range")
        << 6000 << 5000 << snapDateLine(last - 300, true) << snapDateLine(last - 100, true);
    // The left line would lie after the right one: halfway between the first day
    // and the right line.
    QTest::newRow("left after right") << 50 << 5000 << snapDateLine((last - 100 + first) / 2, true)
                                      << snapDateLine(last - 100, true);
    // With zero offsets the right line sits on the last day. The left line would fall on it too,
    // so it goes halfway to the first day; the sum of day numbers is halved with integer division
    // and then snapped.
    QTest::newRow("zero offsets") << 0 << 0 << snapDateLine((last + first) / 2, true) << last;
}

void TestGraphDates::placement()
{
    QFETCH(int, leftOffset);
    QFETCH(int, rightOffset);
    QFETCH(int, left);
    QFETCH(int, right);
    // This is the same daily 2005–2006 range the data rows used to compute their expected days.
    const DisplayRange r = displayRange(2006, 2, true);
    const DateLines l = placeDateLines(r, leftOffset, rightOffset, true);
    QCOMPARE(dateFromDay(l.left), dateFromDay(left));
    QCOMPARE(dateFromDay(l.right), dateFromDay(right));
    // Placement always leaves the right line active, and both lines on weekdays.
    QVERIFY(l.rightActive);
    QVERIFY(!isWeekend(l.left) && !isWeekend(l.right));
}

void TestGraphDates::keys_data()
{
    QTest::addColumn<bool>("daily");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("rightActive");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("newLeft");
    QTest::addColumn<int>("newRight");
    // In each row rightActive picks the line that moves and forward sets the direction. A small
    // step moves one weekday (daily) or one week (weekly). A large step is cut at the range's
    // ends, and a line that would reach the other line stays where it is.
    const DisplayRange dr = displayRange(2006, 2, true);
    const DisplayRange wr = displayRange(2006, 10, false);
    // fri is Friday 2 June 2006 and mon the Monday after it, so the two are adjacent weekdays. A
    // left line on fri therefore cannot move forward, and a right line on mon cannot move back.
    const Day fri = day(2006, 6, 2), mon = fri + 3;
    QTest::newRow("right at the last day stays") << true << fri << dr.last << true << true << false << fri << dr.last;
    QTest::newRow("left at the first day stays") << true << dr.first << fri << false << false << false << dr.first << fri;
    QTest::newRow("left into the right line stays one weekday before")
        << true << fri << mon << false << true << false << fri << mon;
    QTest::newRow("right into the left line stays one weekday after")
        << true << fri << mon << true << false << false << fri << mon;
    QTest::newRow("friday forward is monday") << true << fri - 30 << fri << true << true << false << fri - 30 << mon;
    QTest::newRow("monday back is friday") << true << fri - 30 << mon << true << false << false << fri - 30 << fri;
    // fri - 37 is a Wednesday, so the large daily step back lands there unchanged; snapDateLine
    // only confirms it is a weekday.
    QTest::newRow("large step back") << true << fri - 100 << fri << true << false << true << fri - 100
                                     << snapDateLine(fri - 37, true);
    QTest::newRow("large step beyond the end") << true << fri << dr.last - 10 << true << true << true << fri << dr.last;
    QTest::newRow("weekly week forward") << false << fri - 70 << fri << true << true << false << fri - 70 << fri + 7;
    QTest::newRow("weekly large step to the end")
        << false << fri << wr.last - 14 << true << true << true << fri << wr.last;
    QTest::newRow("weekly left into right") << false << fri - 7 << fri << false << true << false << fri - 7 << fri;
}

void TestGraphDates::keys()
{
    QFETCH(bool, daily);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(bool, rightActive);
    QFETCH(bool, forward);
    QFETCH(bool, large);
    QFETCH(int, newLeft);
    QFETCH(int, newRight);
    // The range is picked by mode so that it matches dr or wr in keys_data.
    const DisplayRange r = daily ? displayRange(2006, 2, true) : displayRange(2006, 10, false);
    DateLines l{left, right, rightActive};
    keyMove(l, forward, large, r, daily);
    QCOMPARE(dateFromDay(l.left), dateFromDay(newLeft));
    QCOMPARE(dateFromDay(l.right), dateFromDay(newRight));
    // After any move the left line is strictly before the right one.
    QVERIFY(l.left < l.right);
    if (daily)
        QVERIFY(!isWeekend(l.left) && !isWeekend(l.right));
}

void TestGraphDates::clicks_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("right");
    // clicks() puts the left line at x 100 and the right one at 400. Outside the lines, or exactly
    // on one, the side decides whatever the button. Between them only the right mouse button moves
    // the right line; the left and middle buttons move the left one.
    QTest::newRow("right of the right line") << 500.0 << int(MouseButton::Left) << true;
    QTest::newRow("on the right line") << 400.0 << int(MouseButton::Left) << true;
    QTest::newRow("left of the left line") << 50.0 << int(MouseButton::Right) << false;
    QTest::newRow("on the left line") << 100.0 << int(MouseButton::Right) << false;
    QTest::newRow("between, left button") << 250.0 << int(MouseButton::Left) << false;
    QTest::newRow("between, right button") << 250.0 << int(MouseButton::Right) << true;
    QTest::newRow("between, middle button") << 250.0 << int(MouseButton::Middle) << false;
}

void TestGraphDates::clicks()
{
    QFETCH(double, x);
    QFETCH(int, button);
    QFETCH(bool, right);
    QCOMPARE(clickMovesRight(x, 100.0, 400.0, MouseButton(button)), right);
    // A shift of 2 in each coordinate between the two points still counts as a click; a shift of 3
    // in one coordinate does not.
    QVERIFY(isClick(10, 10, 12, 8));
    QVERIFY(!isClick(10, 10, 13, 10));
}

void TestGraphDates::clickMoveSnapsAndLimits()
{
    const DisplayRange r = displayRange(2006, 2, true);
    const Day fri = day(2006, 6, 2);
    // The left line starts 30 days before the right one, which sits on fri with the right line
    // active.
    DateLines l{fri - 30, fri, true};
    // A Saturday under the pointer (rounded from 0.4 past it) snaps to the Friday.
    clickMove(l, false, fri - 6 + 0.4, r, true);
    QCOMPARE(l.left, fri - 7);
    // Moving the left line by click makes it the active one.
    QVERIFY(!l.rightActive);
    // The left line clicked beyond the right one stays one weekday before it.
    clickMove(l, false, fri + 20, r, true);
    QCOMPARE(l.left, fri - 1);
    // The right line clicked past the range's end lands on its last day.
    clickMove(l, true, r.last + 30, r, true);
    QCOMPARE(l.right, r.last);
    // Moving the right line makes it active again.
    QVERIFY(l.rightActive);
}

// QTEST_APPLESS_MAIN runs the slots without constructing a QCoreApplication.
QTEST_APPLESS_MAIN(TestGraphDates)
#include "tst_graphdates.moc"
