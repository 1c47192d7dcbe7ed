/*
 * Converts between QDate and day numbers by a fixed Julian-day offset, reads strict yyyy-mm-dd
 * text, and does weekday arithmetic directly on day numbers, where day mod 7 gives the weekday.
 */
#include "core/base/Dates.h"

namespace orv {

namespace {
// Julian day of 1899-12-30. A plain constant (not a static QDate) so that
// conversions work during other files' static initialisation too.
constexpr qint64 kEpochJulianDay = 2415019;
}

Day dayFromDate(const QDate& date)
{
    if (!date.isValid())
        return kNoDay;
    return static_cast<Day>(date.toJulianDay() - kEpochJulianDay);
}

QDate dateFromDay(Day day)
{
    return QDate::fromJulianDay(kEpochJulianDay + day);
}

Day today()
{
    return dayFromDate(QDate::currentDate());
}

std::optional<Day> parseIsoDay(const QString& text)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return std::nullopt;
    // Every position but the two dashes must be an ASCII digit, so the toInt calls below cannot
    // fail; QDate then rejects impossible days such as 2023-02-30.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return std::nullopt;
    const QDate d(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!d.isValid() || d.year() < 1)
        return std::nullopt;
    return dayFromDate(d);
}

int weekday(Day day)
{
    // C++ % keeps the sign of a negative day, so -1 % 7 is -1, shifted to 6: 1899-12-29 was a
    // Friday.
    const int w = day % 7;
    return w < 0 ? w + 7 : w;
}

bool isWeekend(Day day)
{
    const int w = weekday(day);
    return w == Wd::Saturday || w == Wd::Sunday;
}

Day FridayOnOrBefore(Day day)
{
    // Friday -> 0, Saturday -> 1, Sunday -> 2, ..., Thursday -> 6 days back.
    return day - (weekday(day) + 1) % 7;
}

Day AddWeekdays(Day day, int n)
{
    const int d = day + (n / 5) * 7 + (n % 5);
    const int w = (n % 5) + (day % 7);
    // Example: Friday day 6 plus 1 gives d = 7 and w = 1 + 6 = 7 > 6, so the weekend is skipped
    // and the result is day 9, a Monday.
    if (n > 0)
        return w > 6 ? d + 2 : d;
    return w < 2 ? d - 2 : d;
}

Day WeekendToFriday(Day day)
{
    switch (weekday(day)) {
    case Wd::Saturday:
        return day - 1;
    case Wd::Sunday:
        return day - 2;
    default:
        return day;
    }
}

}  // namespace orv
