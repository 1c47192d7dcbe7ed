/*
 * Computes the day numbers the graph works with: a chart mode's steps, the calendar span moved
 * onto chart days, a day's index in a loaded series, and where the two date lines sit. Key moves
 * skip weekends and click moves snap the line. Both kinds of move then pass the line through
 * limitLeft or limitRight, so a moved line stays inside the range and on its side of the other
 * line.
 */
#include "core/graphs/GraphDates.h"

#include <QDate>
#include <cmath>

namespace orv::graphs {

Steps stepsFor(bool daily)
{
    // Daily: one record per point, and keys move 1 or 37 days. Weekly: 5 records per point, and
    // keys move 7 or 182 days.
    return daily ? Steps{1, 1, 37} : Steps{5, 7, 182};
}

DisplayRange displayRange(int mostRecentYear, int years, bool daily)
{
    DisplayRange r;
    // For mostRecentYear 2000 and years 2 the span is 1 January 1999 (a Friday) to 31 December
    // 2000 (a Sunday). Daily, the last day then moves back two days to Friday 29 December.
    r.first = dayFromDate(QDate(mostRecentYear - years + 1, 1, 1));
    r.last = dayFromDate(QDate(mostRecentYear, 12, 31));
    if (daily) {
        if (weekday(r.first) == Wd::Sunday)
            r.first += 1;
        else if (weekday(r.first) == Wd::Saturday)
            r.first += 2;
        if (weekday(r.last) == Wd::Sunday)
            r.last -= 2;
        else if (weekday(r.last) == Wd::Saturday)
            r.last -= 1;
    } else {
        // (Friday - weekday + 7) % 7 is the number of days forward to the next Friday, and 0 when
        // the day is already one.
        r.first += (Wd::Friday - weekday(r.first) + 7) % 7;
        r.last = FridayOnOrBefore(r.last);
    }
    return r;
}

int position(Day d, Day s, bool daily)
{
    // Day numbers of charts are positive, so div is floor division here.
    if (daily)
        return (d - s) - 2 * (d / 7 - s / 7);
    return (d - s) / 7;
}

Day snapDateLine(Day d, bool daily)
{
    const int wd = weekday(d);
    if (daily) {
        if (wd == Wd::Saturday)
            return d - 1;
        if (wd == Wd::Sunday)
            return d + 1;
        return d;
    }
    // Weekly: Saturday to Monday go back to the Friday before, and Tuesday to Thursday go forward
    // to the Friday after.
    switch (wd) {
    case Wd::Saturday: return d - 1;
    case Wd::Sunday: return d - 2;
    case Wd::Monday: return d - 3;
    case Wd::Tuesday: return d + 3;
    case Wd::Wednesday: return d + 2;
    case Wd::Thursday: return d + 1;
    default: return d;
    }
}

DateLines placeDateLines(const DisplayRange& r, int leftOffset, int rightOffset, bool daily)
{
    DateLines l;
    l.right = r.last - rightOffset;
    // An offset reaching back to or past the range's first day falls back to 100 days (300 for the
    // left line).
    if (l.right <= r.first)
        l.right = r.last - 100;
    l.right = snapDateLine(l.right, daily);
    l.left = r.last - leftOffset;
    if (l.left <= r.first)
        l.left = r.last - 300;
    // A left line that is not before the right one is put halfway between the range's first day
    // and the right line.
    if (l.left >= l.right)
        l.left = (l.right + r.first) / 2;
    l.left = snapDateLine(l.left, daily);
    l.rightActive = true;
    return l;
}

Day limitLeft(Day left, Day right, const DisplayRange& r, bool daily)
{
    if (left < r.first)
        left = r.first;
    if (left >= right) {
        // Daily, the line goes to the weekday before the other line, with Sunday or Saturday going
        // back to Friday. Weekly, it goes one week before.
        if (daily) {
            left = right - 1;
            if (weekday(left) == Wd::Sunday)
                left -= 2;
            else if (weekday(left) == Wd::Saturday)
                left -= 1;
        } else {
            left = right - 7;
        }
    }
    return left;
}

Day limitRight(Day right, Day left, const DisplayRange& r, bool daily)
{
    if (right > r.last)
        right = r.last;
    if (right <= left) {
        if (daily) {
            right = left + 1;
            if (weekday(right) == Wd::Saturday)
                right += 2;
            else if (weekday(right) == Wd::Sunday)
                right += 1;
        } else {
            right = left + 7;
        }
    }
    return right;
}

void keyMove(DateLines& lines, bool forward, bool large, const DisplayRange& r, bool daily)
{
    const Steps st = stepsFor(daily);
    const int step = (large ? st.largeKey : st.key) * (forward ? 1 : -1);
    Day& line = lines.rightActive ? lines.right : lines.left;
    Day d = line + step;
    if (daily) {
        // A daily step onto a weekend skips it, whichever direction the key moved: Saturday goes
        // on to Monday and Sunday goes back to Friday.
        if (weekday(d) == Wd::Saturday)
            d += 2;
        else if (weekday(d) == Wd::Sunday)
            d -= 2;
    }
    line = lines.rightActive ? limitRight(d, lines.left, r, daily) : limitLeft(d, lines.right, r, daily);
}

bool clickMovesRight(double x, double leftPx, double rightPx, MouseButton button)
{
    if (x >= rightPx)
        return true;
    if (x <= leftPx)
        return false;
    return button == MouseButton::Right;
}

void clickMove(DateLines& lines, bool right, double dayUnderPointer, const DisplayRange& r, bool daily)
{
    // The fractional day under the pointer is rounded to the nearest day before snapping.
    const Day d = snapDateLine(Day(std::lround(dayUnderPointer)), daily);
    if (right)
        lines.right = limitRight(d, lines.left, r, daily);
    else
        lines.left = limitLeft(d, lines.right, r, daily);
    lines.rightActive = right;
}

bool isClick(double pressX, double pressY, double releaseX, double releaseY)
{
    // Both limits are inclusive, so a 2-pixel drift on each axis still counts as a click.
    return std::abs(releaseX - pressX) <= 2 && std::abs(releaseY - pressY) <= 2;
}

}  // namespace orv::graphs
