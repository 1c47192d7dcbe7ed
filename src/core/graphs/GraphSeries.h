#pragma once
// The series of the graph window, built from an issue's price records (date
// order, one record per weekday as the adjusted-price engine keeps them): the
// issue series with its record step, moving averages over a running sum, the
// relative strength to a benchmark and its average, and the extremes and axis
// ranges that scale them.

#include "core/graphs/GraphDates.h"
#include "core/store/Records.h"

#include <QString>
#include <optional>
#include <vector>

namespace orv::graphs {

// Stored for an empty closing price in the price series; any value at or below
// kNullPriceLimit reads as "no price".
constexpr double kNullPrice = -999999999.999;
constexpr double kNullPriceLimit = -999999998.999;

struct Series {
    QString title;
    bool linear = false;
    std::vector<Day> days;
    std::vector<double> values;

    bool empty() const { return days.empty(); }
    Day firstDay() const { return days.empty() ? kNoDay : days.front(); }
    Day lastDay() const { return days.empty() ? kNoDay : days.back(); }
    void add(Day d, double v)
    {
        days.push_back(d);
        values.push_back(v);
    }
    void clear()
    {
        days.clear();
        values.clear();
    }
    // The value at day d, found by counting weekdays (weeks) from the first point;
    // nothing outside the points.
    std::optional<double> valueAt(Day d, bool daily) const;
};

// The issue series (AdjPrice) and its closing-price twin (Price, kNullPrice when
// empty) within the display range. Weekly: Friday records, every fifth record.
struct IssueSeries {
    Series adj;
    Series price;
};
IssueSeries loadIssueSeries(const std::vector<PriceRec>& recs, const DisplayRange& r, bool daily);

// The moving average of length n of AdjPrice: a point for each record in the
// range from the n-th value on. Empty for n < 1.
Series movingAverage(const std::vector<PriceRec>& recs, int n, const DisplayRange& r, bool daily);
QString movAveTitle(int n, bool daily);

// The benchmark's usable overlap with the issue's prices.
struct Overlap {
    bool usable = false;
    Day first = kNoDay;
    Day last = kNoDay;
};
Overlap benchmarkOverlap(Day issueFirst, Day issueLast, const std::vector<PriceRec>& bench);

// Issue growth relative to the benchmark's, 1.0 on its first point.
Series relativeStrength(const Series& issue, const std::vector<PriceRec>& bench, const Overlap& ov,
                        const DisplayRange& r, bool daily);
// The plain average of the last n points of a series, from its n-th point.
Series seriesAverage(const Series& s, int n);

// ---- Scaling -----------------------------------------------------------------

struct Extremes {
    double lo = 1.0;
    double hi = 100.0;
    bool any = false;  // false: an empty series (1 to 100)
    void widen(const Extremes& o);
};
// The zoomed bottom axis, when zoomed.
struct Zoom {
    bool on = false;
    Day first = kNoDay;
    Day last = kNoDay;
};
// Smallest and largest value; while zoomed only at the days of the axis, stepping
// by the key step, that lie within the series (the whole series when none does).
Extremes extremes(const Series& s, const Zoom& z, bool daily);

struct AxisRange {
    double lo = 1.0;
    double hi = 100.0;
    bool log = true;
};
AxisRange linearMargins(const Extremes& e);
// Logarithmic margins; values not above zero cannot lie on a logarithmic axis,
// so such extremes get linear margins and a linear axis.
AxisRange logMargins(const Extremes& e);
// ln(hi/lo); 0 when the extremes cannot be put on a logarithmic axis.
double logSpan(const Extremes& e);

}  // namespace orv::graphs
