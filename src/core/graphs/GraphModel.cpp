/*
 * Builds and updates the model of one graph. openIssue reads the issue, startRunState seeds the
 * shared run state from it, and settingsFrom combines that state with the configuration. show then
 * fills the range, date lines, issue series and first moving average, and setView loads the series
 * a view needs. Every change of view or zoom ends in rescale, which sets the two axis ranges.
 * runState holds one instance for the whole program, and markGraphsNotOpened resets it.
 */
#include "core/graphs/GraphModel.h"

#include "core/base/IssueType.h"
#include "core/store/DataModule.h"

#include <cmath>

namespace orv::graphs {

GraphRunState& runState()
{
    // A function-local static: one state shared by every caller, created on first use.
    static GraphRunState s;
    return s;
}

void markGraphsNotOpened()
{
    runState() = GraphRunState{};
}

IssueData readIssue(ORVDataModule& dm, int mlID)
{
    IssueData d;
    const auto e = store::masterListEntry(dm, mlID);
    // With no entry, d keeps its defaults, so mlID -1 tells callers nothing was found.
    if (!e)
        return d;
    d.mlID = e->MLID;
    d.shortName = e->ShortName.trimmed();
    d.linear = issueTypeOf(e->Type) == IssueType::Linear;
    d.movAveDaily1 = e->MovAveDaily1;
    d.movAveDaily2 = e->MovAveDaily2;
    d.movAveWeekly1 = e->MovAveWeekly1;
    d.movAveWeekly2 = e->MovAveWeekly2;
    d.prices = store::pricesOf(dm, mlID);
    d.hasPrices = !d.prices.empty();
    if (d.hasPrices) {
        // first and last come from the two ends of the price list, so they are right only because
        // the prices arrive in date order.
        d.first = d.prices.front().Date;
        d.last = d.prices.back().Date;
    }
    return d;
}

Shown shownIn(View v)
{
    Shown s;
    switch (v) {
    case View::Default: s.G = s.MV1 = true; break;
    case View::MovAve2: s.G = s.MV1 = s.MV2 = true; break;
    case View::Comparison: s.G = s.C = true; break;
    case View::RelStrBenchmark: s.RS = s.RSmv1 = true; break;
    case View::RelStrComparison: s.G = s.RS = true; break;
    }
    return s;
}

GraphSettings settingsFrom(const ConfigRecord& cfg, const GraphRunState& run)
{
    GraphSettings s;
    s.daily = cfg.GraphDaily;
    s.years = s.daily ? cfg.YearsDisplayedDaily : cfg.YearsDisplayedWeekly;
    s.mostRecentYear = run.mostRecentYear;
    s.leftOffset = cfg.LeftDateLineOffset;
    s.rightOffset = cfg.RightDateLineOffset;
    s.zoom = run.zoom;
    return s;
}

Message noDataMessage(const QString& shortName)
{
    return Message::error(QStringLiteral("No data entered for: ") + shortName);
}

Message noGraphOnBlankEntryMessage()
{
    return Message::warning(QStringLiteral("No graph on blank entry."));
}

Message dateLinesHiddenMessage()
{
    return Message::warning(QStringLiteral("Left and right datelines invisible because of screen resolution.\r"
                                           "Make them appear by zooming or moving one of the date lines."));
}

Message comparisonNoDataMessage()
{
    return Message::error(QStringLiteral("Comparison:  No data entered to chart."));
}

Message linearRelStrMessage()
{
    return Message::error(QStringLiteral("Can't display relative strength for linear types."));
}

Message benchmarkUnusableMessage()
{
    return Message::error(
        QStringLiteral("Benchmark:  No data entered to chart, or data does not overlap selected issue data."));
}

Result<IssueData> openIssue(ORVDataModule& dm, int mlID)
{
    IssueData d = readIssue(dm, mlID);
    // A missing entry gives the same refusal, with an empty name.
    if (d.mlID < 0)
        return noDataMessage(QString());
    if (!d.hasPrices)
        return noDataMessage(d.shortName);
    return d;
}

void startRunState(GraphRunState& run, const IssueData& issue)
{
    run = GraphRunState{};
    run.opened = true;
    // The year of the last price becomes the most recent year shown. For example, a last price in
    // March 2000 shows years ending on 31 December 2000.
    run.mostRecentYear = dateFromDay(issue.last).year();
}

void show(GraphModel& m, const GraphSettings& s)
{
    m.daily = s.daily;
    m.steps = stepsFor(s.daily);
    m.movAve1 = s.daily ? m.issue.movAveDaily1 : m.issue.movAveWeekly1;
    m.movAve2 = s.daily ? m.issue.movAveDaily2 : m.issue.movAveWeekly2;
    // The range is computed before the date lines, which are placed back from its last day, and
    // before the series, which are loaded over it.
    m.range = displayRange(s.mostRecentYear, s.years, s.daily);
    m.zoom = s.zoom;
    m.lines = placeDateLines(m.range, s.leftOffset, s.rightOffset, s.daily);
    m.view = View::Default;

    IssueSeries is = loadIssueSeries(m.issue.prices, m.range, m.daily);
    m.G = std::move(is.adj);
    m.GNAV = std::move(is.price);
    m.G.title = m.issue.shortName;
    m.G.linear = m.GNAV.linear = m.issue.linear;
    m.MV1 = movingAverage(m.issue.prices, m.movAve1, m.range, m.daily);
    // Without issue points, the first moving average is dropped too.
    if (m.G.empty())
        m.MV1.clear();
    // MV2 keeps only its title until the MovAve2 view loads it, and the comparison and relative
    // strength series are emptied likewise.
    m.MV2 = Series{};
    m.MV2.title = movAveTitle(m.movAve2, m.daily);
    m.C = m.CNAV = m.RS = m.RSmv1 = Series{};
    m.RS.title = QStringLiteral("Rel Str of ") + m.issue.shortName;
    m.RSmv1.title = movAveTitle(m.movAve1, m.daily);
    // The view was set to Default above, so the scale covers the issue group.
    rescale(m);
}

Status setView(GraphModel& m, View v, const IssueData& comparison, const IssueData& benchmark)
{
    // Choosing the view already on, or Default, goes back to Default. Series already loaded stay
    // in the model but are no longer shown.
    if (v == m.view || v == View::Default) {
        m.view = View::Default;
        rescale(m);
        return Status::success();
    }
    switch (v) {
    case View::Default: break;
    case View::MovAve2:
        m.MV2 = movingAverage(m.issue.prices, m.movAve2, m.range, m.daily);
        if (m.G.empty())
            m.MV2.clear();
        break;
    case View::Comparison: {
        // Returns before anything changes, so a refused view leaves m as it was.
        if (!comparison.hasPrices)
            return comparisonNoDataMessage();
        m.comparison = comparison;
        IssueSeries cs = loadIssueSeries(comparison.prices, m.range, m.daily);
        m.C = std::move(cs.adj);
        m.CNAV = std::move(cs.price);
        m.C.title = comparison.shortName;
        m.C.linear = m.CNAV.linear = comparison.linear;
        break;
    }
    case View::RelStrBenchmark:
    case View::RelStrComparison: {
        if (m.issue.linear)
            return linearRelStrMessage();
        // The benchmark must overlap the issue's first to last price days. The relative strength
        // is then computed from G.
        const Overlap ov = benchmarkOverlap(m.issue.first, m.issue.last, benchmark.prices);
        if (!ov.usable)
            return benchmarkUnusableMessage();
        m.benchmark = benchmark;
        m.overlap = ov;
        m.RS = relativeStrength(m.G, benchmark.prices, ov, m.range, m.daily);
        m.RS.title = QStringLiteral("Rel Str of ") + m.issue.shortName;
        // The average of the relative strength uses the first moving-average period.
        m.RSmv1 = seriesAverage(m.RS, m.movAve1);
        m.RSmv1.title = movAveTitle(m.movAve1, m.daily);
        break;
    }
    }
    m.view = v;
    rescale(m);
    return Status::success();
}

namespace {

AxisRange margins(const Extremes& e, bool linear)
{
    return linear ? linearMargins(e) : logMargins(e);
}

// An axis spanning `span` (natural log) up from lo, with the 2% margins.
AxisRange sharedSpan(const Extremes& e, double span)
{
    // A low at or below zero has no logarithm, so the plain log margins are used instead.
    if (e.lo <= 0.0)
        return logMargins(e);
    const double l = std::log(e.lo);
    // Example: lo 10 and a span of ln 2 give about 9.86 to 20.28, which is the span plus 2% of it
    // below and above.
    return {std::exp(l - 0.02 * span), std::exp(l + 1.02 * span), true};
}

}  // namespace

void rescale(GraphModel& m)
{
    const Shown sh = m.shown();
    // The issue group is G plus whichever moving averages the view shows, measured within the
    // zoom.
    Extremes issueGroup = extremes(m.G, m.zoom, m.daily);
    if (sh.MV1)
        issueGroup.widen(extremes(m.MV1, m.zoom, m.daily));
    if (sh.MV2)
        issueGroup.widen(extremes(m.MV2, m.zoom, m.daily));
    Scale& sc = m.scale;
    sc.ticsRight = false;

    if (m.view == View::RelStrBenchmark) {
        Extremes e = extremes(m.RS, m.zoom, m.daily);
        // The average widens the range only when zoomed.
        if (m.zoom.on)
            e.widen(extremes(m.RSmv1, m.zoom, m.daily));
        sc.left = sc.right = logMargins(e);
        sc.ticSpan = e;
        return;
    }
    // Views without a second series scale both axes alike from the issue group.
    if (m.view != View::Comparison && m.view != View::RelStrComparison) {
        sc.left = sc.right = margins(issueGroup, m.issue.linear);
        sc.ticSpan = issueGroup;
        return;
    }
    const Series& other = m.view == View::Comparison ? m.C : m.RS;
    const bool otherLinear = other.linear;
    const Extremes eo = extremes(other, m.zoom, m.daily);
    const bool issueHas = issueGroup.any, otherHas = eo.any;
    if (issueHas && otherHas) {
        const double is = logSpan(issueGroup), os = logSpan(eo);
        // The group with the wider log span owns the tic axis. When both series are logarithmic,
        // the other axis gets that same span up from its own low, so equal ratios look equally
        // tall on both axes. When either side is linear, the other axis keeps its own plain
        // margins.
        if (is >= os) {
            sc.left = margins(issueGroup, m.issue.linear);
            if (otherLinear)
                sc.right = linearMargins(eo);
            else if (m.issue.linear)
                sc.right = logMargins(eo);
            else
                sc.right = sharedSpan(eo, is);
            sc.ticSpan = issueGroup;
        } else {
            sc.right = margins(eo, otherLinear);
            if (m.issue.linear)
                sc.left = linearMargins(issueGroup);
            else if (otherLinear)
                sc.left = logMargins(issueGroup);
            else
                sc.left = sharedSpan(issueGroup, os);
            // Tics are drawn against the right axis when the other series owns the tic span.
            sc.ticsRight = true;
            sc.ticSpan = eo;
        }
    } else if (otherHas) {
        // When only the other series has points, both axes and the tics follow it.
        sc.right = sc.left = margins(eo, otherLinear);
        sc.ticsRight = true;
        sc.ticSpan = eo;
    } else {
        sc.left = sc.right = margins(issueGroup, m.issue.linear);
        sc.ticSpan = issueGroup;
    }
}

void zoomToLines(GraphModel& m)
{
    m.zoom.on = true;
    // A week of room beyond each line, clamped to the unzoomed bottom axis. For example, a left
    // line on day 1000 with axisMin 995 gives 995.
    m.zoom.first = std::max(m.lines.left - 7, m.range.axisMin());
    m.zoom.last = std::min(m.lines.right + 7, m.range.axisMax());
    rescale(m);
}

void zoomReset(GraphModel& m)
{
    m.zoom = Zoom{};
    rescale(m);
}

void saveOffsets(const GraphModel& m, ConfigRecord& cfg)
{
    // These are the same offsets placeDateLines reads, so the next showing places the lines the
    // same number of days back from the range's last day.
    cfg.LeftDateLineOffset = m.range.last - m.lines.left;
    cfg.RightDateLineOffset = m.range.last - m.lines.right;
}

}  // namespace orv::graphs
