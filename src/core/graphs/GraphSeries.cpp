/*
 * Builds the graph's series from date-ordered price records. Each builder finds its start with a
 * binary search and, for weekly charts, moves forward to a Friday record. It then walks the
 * records by the record step and stops once it reaches the display range's last day. movingAverage
 * keeps a ring of the last n prices with a running sum. relativeStrength reads the issue's values
 * through Series::valueAt and scales the ratio to start at 1.0. extremes and the margin functions
 * turn the finished series into axis ranges.
 */
#include "core/graphs/GraphSeries.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace orv::graphs {

namespace {

// Index of the first record dated on or after d (the table's index seek).
std::size_t firstOnOrAfter(const std::vector<PriceRec>& recs, Day d)
{
    // lower_bound needs the records sorted by Date; it returns recs.size() when every record is
    // earlier than d.
    return std::size_t(std::lower_bound(recs.begin(), recs.end(), d,
                                        [](const PriceRec& r, Day day) { return r.Date < day; }) -
                       recs.begin());
}

// Weekly charts start on a Friday record.
std::size_t forwardToFriday(const std::vector<PriceRec>& recs, std::size_t i)
{
    // Returns recs.size() when no Friday follows, so the callers' loops then add nothing.
    while (i < recs.size() && weekday(recs[i].Date) != Wd::Friday)
        ++i;
    return i;
}

}  // namespace

std::optional<double> Series::valueAt(Day d, bool daily) const
{
    if (days.empty() || d < days.front() || d > days.back())
        return std::nullopt;
    // The index counts weekdays (or weeks) from the first point, so it only hits the right value
    // when the series has one point per weekday or week, as the builders add them.
    const int p = position(d, days.front(), daily);
    if (p < 0 || std::size_t(p) >= values.size())
        return std::nullopt;
    return values[std::size_t(p)];
}

IssueSeries loadIssueSeries(const std::vector<PriceRec>& recs, const DisplayRange& r, bool daily)
{
    IssueSeries s;
    // A display range that misses the records entirely gives an empty series.
    if (recs.empty() || r.last < recs.front().Date || r.first > recs.back().Date)
        return s;
    std::size_t i = firstOnOrAfter(recs, r.first);
    if (!daily)
        i = forwardToFriday(recs, i);
    const std::size_t step = std::size_t(stepsFor(daily).record);
    // An upper bound on the points; capacity() copies the same bound to the price twin.
    s.adj.days.reserve(recs.size() - std::min(i, recs.size()));
    s.price.days.reserve(s.adj.days.capacity());
    for (; i < recs.size(); i += step) {
        const PriceRec& p = recs[i];
        // The seek already skips earlier records, so this test only drops days past the range's
        // end.
        if (r.contains(p.Date)) {
            s.adj.add(p.Date, p.AdjPrice);
            s.price.add(p.Date, p.Price.value_or(kNullPrice));
        }
        // The walk ends at the first record on or after the range's last day.
        if (p.Date >= r.last)
            break;
    }
    return s;
}

QString movAveTitle(int n, bool daily)
{
    return QString::number(n) + (daily ? QStringLiteral(" Day MovAve") : QStringLiteral(" Wk MovAve"));
}

Series movingAverage(const std::vector<PriceRec>& recs, int n, const DisplayRange& r, bool daily)
{
    Series s;
    s.title = movAveTitle(n, daily);
    if (n < 1 || recs.empty() || r.last < recs.front().Date || r.first > recs.back().Date)
        return s;
    std::size_t i;
    if (daily) {
        // Starts n-1 weekdays early so the first point in the range already averages n prices; for
        // n = 5 the walk starts 4 weekdays before r.first.
        i = firstOnOrAfter(recs, AddWeekdays(r.first, -(n - 1)));
    } else {
        // Weekly: (n-1) weeks of 7 days back, then forward to a Friday.
        i = forwardToFriday(recs, firstOnOrAfter(recs, r.first - (n - 1) * 7));
    }
    const std::size_t step = std::size_t(stepsFor(daily).record);
    // The last n values in a ring, with their running sum.
    std::vector<double> ring(std::size_t(n), 0.0);
    std::size_t count = 0;
    double sum = 0.0;
    for (; i < recs.size(); i += step) {
        const PriceRec& p = recs[i];
        // The newest price takes the slot count % n. Once n are summed, the oldest is subtracted
        // after the point is written. Prices 10, 20, 30 with n = 3 give sum 60 and a point of 20,
        // then ring[0] = 10 leaves the sum at 50 for the next price.
        ring[count % std::size_t(n)] = p.AdjPrice;
        sum += p.AdjPrice;
        ++count;
        if (count >= std::size_t(n)) {
            if (r.contains(p.Date))
                s.add(p.Date, sum / n);
            sum -= ring[(count - std::size_t(n)) % std::size_t(n)];
        }
        if (p.Date >= r.last)
            break;
    }
    return s;
}

Overlap benchmarkOverlap(Day issueFirst, Day issueLast, const std::vector<PriceRec>& bench)
{
    Overlap o;
    if (bench.empty())
        return o;
    const Day bFirst = bench.front().Date, bLast = bench.back().Date;
    // The ranges must overlap strictly; a benchmark that only touches the issue's first or last
    // day is not usable.
    if (!(bFirst < issueLast && issueFirst < bLast))
        return o;
    o.usable = true;
    o.first = std::max(bFirst, issueFirst);
    o.last = std::min(bLast, issueLast);
    return o;
}

Series relativeStrength(const Series& issue, const std::vector<PriceRec>& bench, const Overlap& ov,
                        const DisplayRange& r, bool daily)
{
    Series s;
    if (!ov.usable || r.last < ov.first || r.first > ov.last || issue.empty())
        return s;
    const Day s0 = std::max(ov.first, r.first);
    std::size_t i = firstOnOrAfter(bench, s0);
    if (!daily) {
        // The Friday search stops at the overlap's last day; if no Friday is reached, the series
        // stays empty.
        while (i < bench.size() && weekday(bench[i].Date) != Wd::Friday && bench[i].Date < ov.last)
            ++i;
        if (i >= bench.size() || weekday(bench[i].Date) != Wd::Friday)
            return s;
    }
    if (i >= bench.size())
        return s;
    // The base factor makes the series 1.0 on its first day. A base the issue has
    // no value for, or a zero price on either side, would give no finite ratio.
    const std::optional<double> base = issue.valueAt(bench[i].Date, daily);
    if (!base || *base == 0.0 || bench[i].AdjPrice == 0.0)
        return s;
    // If the benchmark is 200 and the issue 50 on the first day, then k = 4, so that day gives
    // 50·4/200 = 1.0. A later issue value of 60 against 220 gives about 1.09.
    const double k = bench[i].AdjPrice / *base;
    const std::size_t step = std::size_t(stepsFor(daily).record);
    for (; i < bench.size(); i += step) {
        const PriceRec& b = bench[i];
        if (r.contains(b.Date)) {
            const std::optional<double> v = issue.valueAt(b.Date, daily);
            if (v && b.AdjPrice != 0.0)
                s.add(b.Date, *v * k / b.AdjPrice);
        }
        // Stops at whichever comes first, the overlap's end or the range's end.
        if (b.Date >= ov.last || b.Date >= r.last)
            break;
    }
    return s;
}

Series seriesAverage(const Series& src, int n)
{
    Series s;
    if (n < 1)
        return s;
    double sum = 0.0;
    for (std::size_t i = 0; i < src.values.size(); ++i) {
        sum += src.values[i];
        // The first point is at index n-1. With n = 3 and values 1, 2, 3, 4, the points are 2 and
        // 3.
        if (i + 1 >= std::size_t(n)) {
            s.add(src.days[i], sum / n);
            sum -= src.values[i + 1 - std::size_t(n)];
        }
    }
    return s;
}

void Extremes::widen(const Extremes& o)
{
    // An empty other leaves this as it is; an empty this takes the other whole.
    if (!o.any)
        return;
    if (!any) {
        *this = o;
        return;
    }
    lo = std::min(lo, o.lo);
    hi = std::max(hi, o.hi);
}

Extremes extremes(const Series& s, const Zoom& z, bool daily)
{
    Extremes e;
    if (s.empty())
        return e;
    auto take = [&e](double v) {
        if (!e.any) {
            e.lo = e.hi = v;
            e.any = true;
        } else {
            e.lo = std::min(e.lo, v);
            e.hi = std::max(e.hi, v);
        }
    };
    // While zoomed, the extremes are sampled only at the axis days inside the series. When none of
    // those days has a value, the extremes fall through to the whole series.
    if (z.on) {
        const int step = stepsFor(daily).key;
        for (Day d = z.first; d <= z.last; d += step) {
            if (d < s.firstDay() || d > s.lastDay())
                continue;
            if (const auto v = s.valueAt(d, daily))
                take(*v);
        }
        if (e.any)
            return e;
    }
    for (double v : s.values)
        take(v);
    return e;
}

AxisRange linearMargins(const Extremes& e)
{
    // The pad is 10% of the span plus 0.1, so a flat series still gets room: lo = hi = 50 gives
    // 49.9 to 50.1.
    const double pad = (std::abs(e.hi - e.lo) + 1.0) * 0.1;
    return {e.lo - pad, e.hi + pad, false};
}

double logSpan(const Extremes& e)
{
    if (e.lo <= 0.0 || e.hi <= 0.0)
        return 0.0;
    return std::log(e.hi / e.lo);
}

AxisRange logMargins(const Extremes& e)
{
    if (e.lo <= 0.0 || e.hi <= 0.0)
        return linearMargins(e);
    const double span = std::log(e.hi / e.lo);
    // A nearly flat series gets its top raised to 1.1·hi. The pad is 2% of the log span on each
    // side: lo = 10 and hi = 100 give about 9.55 to 104.7.
    const double top = std::abs(span) < 0.001 ? std::log(1.1 * e.hi) : std::log(e.hi);
    const double pad = 0.02 * span;
    return {std::exp(std::log(e.lo) - pad), std::exp(top + pad), true};
}

}  // namespace orv::graphs
