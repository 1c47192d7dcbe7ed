#pragma once
// Day arithmetic of the graph window: the chart mode's steps, the display range,
// the position of a day in a loaded series, and the two date lines (placement,
// snapping, limits, key moves and which line a click moves).

#include "core/base/Dates.h"

namespace orv::graphs {

// Record step (price records per point), key step and large key step in days.
struct Steps {
    int record = 1;
    int key = 1;
    int largeKey = 37;
};
Steps stepsFor(bool daily);

// The calendar years shown: first and last day, both on weekdays (daily) or on
// Fridays (weekly).
struct DisplayRange {
    Day first = kNoDay;
    Day last = kNoDay;
    bool contains(Day d) const { return d >= first && d <= last; }
    // The bottom axis when not zoomed: a week of room on either side.
    Day axisMin() const { return first - 7; }
    Day axisMax() const { return last + 7; }
};
// 1 January of mostRecentYear - years + 1 to 31 December of mostRecentYear,
// moved onto the weekdays (or Fridays) inside that span.
DisplayRange displayRange(int mostRecentYear, int years, bool daily);

// Index of day d in a series whose first point is on day s: weekdays counted from
// s (daily) or whole weeks (weekly). Every read of a loaded series goes through
// this count, so a series must hold one point per weekday (per Friday).
int position(Day d, Day s, bool daily);

// A date line onto a chart day: daily, Saturday back to Friday and Sunday on to
// Monday; weekly, the nearest Friday.
Day snapDateLine(Day d, bool daily);

struct DateLines {
    Day left = kNoDay;
    Day right = kNoDay;
    bool rightActive = true;
};

// The lines at showing, from the offsets (days back from the range's last day).
DateLines placeDateLines(const DisplayRange& r, int leftOffset, int rightOffset, bool daily);

// Keeps a moved line inside the range and on its side of the other line.
Day limitLeft(Day left, Day right, const DisplayRange& r, bool daily);
Day limitRight(Day right, Day left, const DisplayRange& r, bool daily);

// Moves the active line by the key step (large: Ctrl held) forward or back.
void keyMove(DateLines& lines, bool forward, bool large, const DisplayRange& r, bool daily);

enum class MouseButton { Left, Right, Middle };
// Which line a click at pixel x moves: at or right of the right line's pixel the
// right line, at or left of the left line's the left one; between them the right
// button moves the right line, the others the left line. True: the right line.
bool clickMovesRight(double x, double leftPx, double rightPx, MouseButton button);

// A click lands the chosen line on the day under the pointer (rounded, snapped,
// limited) and makes it the active line.
void clickMove(DateLines& lines, bool right, double dayUnderPointer, const DisplayRange& r, bool daily);

// A click is a press and release within 2 pixels of each other.
bool isClick(double pressX, double pressY, double releaseX, double releaseY);

}  // namespace orv::graphs
