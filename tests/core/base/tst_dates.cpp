// Guards the weekday arithmetic behind every price series and weekly chart:
// a wrong weekday numbering, FridayOnOrBefore landing on the wrong Friday, and
// AddWeekdays miscounting across weekends (Friday+1, Monday-1, several weeks,
// negative steps) — any slip shifts every later price position; and the date
// typed on the command line read loosely (a slash, a time, trailing or leading
// text, a day the month does not have taken as some date).
#include <QtTest>

#include "core/base/Dates.h"

using namespace orv;

namespace {

// Turns a calendar date into the program's Day number, so the data rows can be written as readable
// dates rather than raw day counts.
Day d(int y, int m, int dd)
{
    return dayFromDate(QDate(y, m, dd));
}

// Reference: step one calendar day at a time, counting only Monday-Friday.
Day walkWeekdays(Day day, int n)
{
    // With n = 0 the loop never runs and the start day comes back unchanged; a negative n walks
    // backwards one calendar day at a time.
    const int step = n >= 0 ? 1 : -1;
    // The start day itself is never counted, and weekend days are passed over without using up a
    // step: Friday with n = 1 visits Saturday and Sunday and stops on Monday.
    for (int left = std::abs(n); left > 0;) {
        day += step;
        if (!isWeekend(day))
            --left;
    }
    return day;
}

}  // namespace

// Each slot named x_data fills a table that QtTest feeds, row by row, to the slot x, which reads
// the columns back with QFETCH.
class TestDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void weekday_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("expected");
        // Day 0 is Saturday 1899-12-30, one day after the Friday in the last row, so the numbering
        // must also hold for negative days.
        QTest::newRow("day 0 is a Saturday") << 0 << int(Wd::Saturday);
        QTest::newRow("day 1 is a Sunday") << 1 << int(Wd::Sunday);
        // These rows straddle a year end, so a weekday worked out from the year rather than from
        // the day count would show.
        QTest::newRow("2026-12-28 Monday") << d(2026, 12, 28) << int(Wd::Monday);
        QTest::newRow("2026-12-31 Thursday") << d(2026, 12, 31) << int(Wd::Thursday);
        QTest::newRow("2027-01-01 Friday") << d(2027, 1, 1) << int(Wd::Friday);
        QTest::newRow("1899-12-29 (day -1) Friday") << -1 << int(Wd::Friday);
    }
    void weekday()
    {
        QFETCH(int, day);
        QFETCH(int, expected);
        // Together with the Qt check below, these rows pin the numbering at Saturday 0 through
        // Friday 6: (dayOfWeek + 1) % 7 maps Saturday 6 to 0, Sunday 7 to 1, Monday 1 to 2 and
        // Friday 5 to 6.
        QCOMPARE(orv::weekday(day), expected);
        QCOMPARE(isWeekend(day), expected == Wd::Saturday || expected == Wd::Sunday);
        // Matches the calendar: Qt counts Monday 1 .. Sunday 7.
        QCOMPARE((dateFromDay(day).dayOfWeek() + 1) % 7, expected);
    }

    void fridayOnOrBefore_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("back");
        // The week from Friday 2026-12-25 to Thursday 2026-12-31.
        const char* names[] = {"Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday"};
        // Row i is i days after Friday 2026-12-25 and expects a step back of exactly i days:
        // Thursday 2026-12-31 is row 6 and goes back to 2026-12-25, while Friday itself stays
        // where it is.
        for (int i = 0; i < 7; ++i)
            QTest::newRow(names[i]) << d(2026, 12, 25) + i << i;
    }
    void fridayOnOrBefore()
    {
        QFETCH(int, day);
        QFETCH(int, back);
        QCOMPARE(FridayOnOrBefore(day), day - back);
        // This is checked apart from the subtraction above, so a result that matched day - back
        // but was not a Friday would still be caught.
        QCOMPARE(orv::weekday(FridayOnOrBefore(day)), int(Wd::Friday));
    }

    void weekendToFriday_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("expected");
        // Only Saturday and Sunday move, to the Friday before; every weekday comes back as it was.
        QTest::newRow("Saturday back one") << d(2026, 12, 26) << d(2026, 12, 25);
        QTest::newRow("Sunday back two") << d(2026, 12, 27) << d(2026, 12, 25);
        QTest::newRow("Monday unchanged") << d(2026, 12, 28) << d(2026, 12, 28);
        QTest::newRow("Thursday unchanged") << d(2026, 12, 31) << d(2026, 12, 31);
        QTest::newRow("Friday unchanged") << d(2027, 1, 1) << d(2027, 1, 1);
    }
    void weekendToFriday()
    {
        QFETCH(int, day);
        QFETCH(int, expected);
        QCOMPARE(WeekendToFriday(day), expected);
    }

    void addWeekdays_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        // Crossing one weekend turns a single weekday step into a three-day calendar jump, in
        // either direction.
        QTest::newRow("Friday + 1 is Monday") << d(2026, 12, 25) << 1 << d(2026, 12, 28);
        QTest::newRow("Monday - 1 is Friday") << d(2026, 12, 28) << -1 << d(2026, 12, 25);
        QTest::newRow("Friday + 0 stays") << d(2026, 12, 25) << 0 << d(2026, 12, 25);
        QTest::newRow("Monday + 4 is Friday") << d(2026, 12, 28) << 4 << d(2027, 1, 1);
        QTest::newRow("Monday + 5 is next Monday") << d(2026, 12, 28) << 5 << d(2027, 1, 4);
        QTest::newRow("Thursday + 3 is Tuesday") << d(2026, 12, 31) << 3 << d(2027, 1, 5);
        // Starting from Wednesday 2026-12-30, 12-31 and 1-1 are steps 1 and 2, 1-4 to 1-8 are
        // steps 3 to 7, and 1-11 to 1-15 are steps 8 to 12.
        QTest::newRow("Wednesday + 12 across two weekends") << d(2026, 12, 30) << 12 << d(2027, 1, 15);
        QTest::newRow("Friday - 5 is the Friday before") << d(2027, 1, 1) << -5 << d(2026, 12, 25);
        QTest::newRow("Tuesday - 7 across a weekend") << d(2027, 1, 5) << -7 << d(2026, 12, 25);
        // 260 weekdays are exactly 52 weeks, so the result is the same weekday 364 calendar days
        // earlier.
        QTest::newRow("Monday - 260 is a year of weekdays") << d(2026, 12, 28) << -260 << d(2025, 12, 29);
    }
    void addWeekdays()
    {
        QFETCH(int, day);
        QFETCH(int, n);
        QFETCH(int, expected);
        QCOMPARE(AddWeekdays(day, n), expected);
    }

    void addWeekdaysMatchesADayByDayWalk()
    {
        // Every weekday start over ten weeks, every step from -20 to 20.
        const Day first = d(2026, 11, 2);
        // 2026-11-02 is a Monday, so the 70 days give ten starts on each weekday; weekend starts
        // are skipped, and n = 0 is included in the steps.
        for (Day start = first; start < first + 70; ++start) {
            if (isWeekend(start))
                continue;
            for (int n = -20; n <= 20; ++n) {
                const Day got = AddWeekdays(start, n);
                const Day want = walkWeekdays(start, n);
                // The message gives both dates in ISO form, plus the weekday number of the start,
                // so a failing start and step can be traced.
                QVERIFY2(got == want, qPrintable(QStringLiteral("start %1 (%2), n %3: got %4, want %5")
                                                     .arg(dateFromDay(start).toString(Qt::ISODate))
                                                     .arg(orv::weekday(start))
                                                     .arg(n)
                                                     .arg(dateFromDay(got).toString(Qt::ISODate))
                                                     .arg(dateFromDay(want).toString(Qt::ISODate))));
            }
        }
    }

    void parseIsoDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");  // kNoDay: refused
        // Only the exact YYYY-MM-DD form of a real date is accepted; every other row is a near
        // miss that must be refused rather than read loosely.
        QTest::newRow("plain") << "2024-01-03" << d(2024, 1, 3);
        QTest::newRow("leap day") << "2024-02-29" << d(2024, 2, 29);
        QTest::newRow("last day of year 9999") << "9999-12-31" << d(9999, 12, 31);
        QTest::newRow("slashes") << "2024/01/03" << int(kNoDay);
        QTest::newRow("with a time") << "2024-01-03T00:00:00" << int(kNoDay);
        QTest::newRow("trailing letter") << "2024-01-03x" << int(kNoDay);
        QTest::newRow("second word") << "2024-01-03 2024" << int(kNoDay);
        QTest::newRow("leading blank") << " 2024-01-03" << int(kNoDay);
        QTest::newRow("trailing blank") << "2024-01-03 " << int(kNoDay);
        // A day that the month lacks must be refused, not rolled over into the next month.
        QTest::newRow("30 February") << "2024-02-30" << int(kNoDay);
        QTest::newRow("29 February of a common year") << "2023-02-29" << int(kNoDay);
        QTest::newRow("month 13") << "2024-13-01" << int(kNoDay);
        QTest::newRow("day 0") << "2024-01-00" << int(kNoDay);
        QTest::newRow("year 0") << "0000-01-03" << int(kNoDay);
        QTest::newRow("one-digit month") << "2024-1-03" << int(kNoDay);
        QTest::newRow("signed year") << "+202-01-03" << int(kNoDay);
        // Digit characters other than ASCII 0-9 are refused, even inside an otherwise well-formed
        // date.
        QTest::newRow("other digits") << QString::fromUtf8("\u0662\u0660\u0662\u0664-01-03") << int(kNoDay);
        QTest::newRow("empty") << "" << int(kNoDay);
    }
    void parseIsoDay()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const std::optional<Day> got = orv::parseIsoDay(text);
        // A refused text comes back as an empty optional, and kNoDay in the expected column only
        // marks that case; in the other branch, value_or makes a wrongly refused valid date fail
        // the comparison instead of throwing.
        if (expected == kNoDay)
            QVERIFY2(!got, qPrintable(text));
        else
            QCOMPARE(got.value_or(kNoDay), expected);
    }
};

// Runs the slots with a core application only, with no widgets.
QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
