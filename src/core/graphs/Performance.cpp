/*
 * Computes, formats and prints the graph window's two performance reports and checks edits to the
 * performance settings. Prices come in through a DayPrice function of exact-day adjusted prices.
 * computeMPP and returnBetween turn those prices into percent changes with periodPerformance, and
 * MPPReport and PerfReport store them in their rows, column averages and benchmark row, then sort.
 * setIssues must run before compute. PerfReport numbers its ranks only after annualizing and
 * sorting, and its setAnnualized converts the stored returns in place. The layout classes print
 * page by page through a PageBuilder, with FivesLayout counting report rows and page rows so an
 * empty line falls after every fifth row of a page.
 */
#include "core/graphs/Performance.h"

#include "core/base/Format.h"
#include "core/config/ConfigRecord.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <cmath>

namespace orv::graphs {

using report::Justify;
using report::PageBuilder;

// ---- Prices and issues ------------------------------------------------------------------

DayPrice exactDayPrices(indicators::PriceReader& reader)
{
    // The lambda holds the reader by reference, so the reader must outlive every copy of the
    // returned DayPrice.
    return [&reader](int mlID, Day day) -> std::optional<double> {
        // A negative ID gives nothing without a read, so rows that were never given an issue
        // always come out empty.
        if (mlID < 0)
            return std::nullopt;
        const auto p = reader.on(mlID, day);
        return p ? std::optional<double>(p->adj) : std::nullopt;
    };
}

std::optional<indicators::ListedIssue> benchmarkOf(ORVDataModule& dm, int benchmarkMLID)
{
    // Both a set ID and an existing master-list entry are required before the benchmark issue is
    // built.
    if (benchmarkMLID < 0 || !store::masterListEntry(dm, benchmarkMLID))
        return std::nullopt;
    return indicators::benchmarkIssue(dm, benchmarkMLID);
}

// ---- Periods and returns ----------------------------------------------------------------

std::optional<double> periodPerformance(double from, double to, int days, bool annualized)
{
    // A zero or negative start price has no ratio; an annualized period of no
    // length has no exponent.
    if (!(from > 0) || to < 0)
        return std::nullopt;
    // Example: from 10 to 12 gives ratio 1.2, a total of 20%; annualized over 730 days it is
    // exp(ln 1.2 × 0.5) − 1 ≈ 9.54%.
    const double ratio = to / from;
    if (!annualized)
        return (ratio - 1) * 100;
    // Only the annualized path uses `days`, which is why returnBetween can pass 0 for a total
    // return.
    if (days <= 0)
        return std::nullopt;
    return (std::exp(std::log(ratio) * 365.0 / days) - 1) * 100;
}

// Daily lengths count weekdays through AddWeekdays; weekly lengths count calendar weeks, e.g.
// length 4 gives T − 28.
Day mppPeriodStart(Day T, int length, bool daily) { return daily ? AddWeekdays(T, -length) : T - 7 * length; }

MPPSettings MPPSettings::fromConfig(const ConfigRecord& cfg, bool daily, bool annualized)
{
    MPPSettings s;
    s.daily = daily;
    // The chart mode decides which config arrays are read; only the first three lengths and four
    // interval days are copied.
    const auto& lengths = daily ? cfg.MPPPeriodDays : cfg.MPPPeriodWeeks;
    const auto& iv = daily ? cfg.UserIntervalsDaily : cfg.UserIntervalsWeekly;
    for (int k = 0; k < 3; ++k)
        s.lengths[k] = lengths[k];
    for (int k = 0; k < 4; ++k)
        s.intervals[k] = iv[k];
    s.weights = cfg.MPPWeights;
    s.annualized = annualized;
    return s;
}

MPPValues computeMPP(int mlID, Day T, const MPPSettings& s, const DayPrice& price)
{
    MPPValues v;
    if (mlID < 0)
        return v;
    double S = 0, W = 0;
    // Empty results are skipped, so a missing price neither fills the cell nor adds its weight to
    // the momentum's divisor.
    auto add = [&](int k, std::optional<double> p) {
        if (!p)
            return;
        v.perf[k] = *p;
        S += double(s.weights[k]) * *p;
        W += double(s.weights[k]);
    };
    // Periods 1 to 3 share the price on T; without a record on T all three stay empty, while
    // periods 4 and 5 are still tried.
    if (const auto pT = price(mlID, T)) {
        for (int k = 0; k < 3; ++k) {
            // The day count passed on is T − start in calendar days, even when the start was
            // counted in weekdays.
            const Day start = mppPeriodStart(T, s.lengths[k], s.daily);
            if (const auto ps = price(mlID, start))
                add(k, periodPerformance(*ps, *pT, T - start, s.annualized));
        }
    }
    // k = 3 uses intervals[0] and [1]; k = 4 uses intervals[2] and [3].
    for (int k = 3; k < 5; ++k) {
        const Day f = s.intervals[2 * (k - 3)], t = s.intervals[2 * (k - 3) + 1];
        const auto pf = price(mlID, f);
        if (!pf)
            continue;
        if (const auto pt = price(mlID, t))
            add(k, periodPerformance(*pf, *pt, t - f, s.annualized));
    }
    // Example: weights 5,4,3,2,1 with only periods 1 and 2 at 10 and 4 give S = 66 and W = 9, so
    // momentum 7.33. If every computed period has weight 0, the momentum stays kNoMomentum.
    if (W > 0.01)
        v.momentum = float(S / W);
    return v;
}

double returnBetween(int mlID, Day L, Day R, const DayPrice& price)
{
    if (mlID < 0)
        return kNoPerformance;
    const auto pL = price(mlID, L);
    if (!pL)
        return kNoPerformance;
    const auto pR = price(mlID, R);
    if (!pR)
        return kNoPerformance;
    // Always a total return here; annualizing is done later by convertReturn.
    return periodPerformance(*pL, *pR, 0, false).value_or(kNoPerformance);
}

double convertReturn(double r, Day L, Day R, bool toAnnual)
{
    if (!hasPerformance(r))
        return r;
    // With no exponent, for example date lines on the same day, the return is given back
    // unchanged.
    const auto e = indicators::annualExponent(L, R, toAnnual);
    return e ? indicators::powerReturn(r, *e) : r;
}

QString mppCellText(double v)
{
    return hasPerformance(v) ? formatNumber(v, QStringLiteral("#####.##"), formatsLocale()) : QString();
}

QString printedValueText(double v)
{
    return hasPerformance(v) ? formatNumber(v, QStringLiteral("##,##0.#0"), formatsLocale()) : QString();
}

namespace {

QString momentumText(float m, const QString& pattern)
{
    return hasMomentum(m) ? formatNumber(double(m), pattern, formatsLocale()) : QString();
}

// The n-th row of a page gets an empty line before it after every fifth.
int rowLinesOnPage(int pageRow) { return pageRow > 0 && pageRow % 5 == 0 ? 2 : 1; }

}  // namespace

// ---- Printed rows ------------------------------------------------------------------------------

int FivesLayout::rowLines(PageBuilder& b) { return rowLinesOnPage(pageRow_) * b.fontLines(); }

// Advances both counters after a row is printed and reports whether a row remains; pageHeader
// resets pageRow_ on each page.
bool FivesLayout::rowAfter(PageBuilder&)
{
    ++row_;
    ++pageRow_;
    return row_ < count_;
}

void FivesLayout::startRow(PageBuilder& b)
{
    // This uses the same pageRow_ test as rowLines, so the height reserved for a row matches what
    // it prints. Example: pageRow_ 5 feeds one empty line first.
    if (rowLinesOnPage(pageRow_) == 2)
        b.lineFeed();
}

// ---- Multiple Periods Performances ----------------------------------------------------------

void MPPReport::setIssues(const std::vector<indicators::ListedIssue>& issues, std::optional<indicators::ListedIssue> bench)
{
    // Earlier rows are dropped, and the new rows stay empty until compute runs.
    rows.clear();
    rows.reserve(issues.size());
    for (const indicators::ListedIssue& i : issues)
        rows.push_back({i.issueId, i.name, {}});
    setBenchmark(std::move(bench));
}

void MPPReport::setBenchmark(std::optional<indicators::ListedIssue> bench)
{
    // The old benchmark is cleared first, so an empty `bench` shows "Not chosen".
    benchmark.reset();
    if (bench)
        benchmark = MPPRow{bench->issueId, bench->name, {}};
}

bool MPPReport::compute(const DayPrice& price, Progress& progress)
{
    // The totals are cleared so a recompute does not add to the previous run's sums.
    sums = {};
    counts = {};
    averages = {};
    progress.setRange(int(rows.size()));
    for (MPPRow& r : rows) {
        r.v = computeMPP(r.MLID, T, settings, price);
        // Indexes 0 to 4 of sums, counts and averages are the periods; index 5 is the momentum.
        for (int k = 0; k < 5; ++k)
            if (hasPerformance(r.v.perf[k])) {
                sums[k] += r.v.perf[k];
                ++counts[k];
            }
        if (hasMomentum(r.v.momentum)) {
            sums[5] += double(r.v.momentum);
            ++counts[5];
        }
        progress.step();
        // The check comes after the step, so the row just computed is kept. A cancel skips the
        // averages, the benchmark and the sort.
        if (progress.cancelled())
            return false;
    }
    // A column with no values keeps an average of 0; averageCells and hasAverage test counts to
    // show it blank.
    for (int k = 0; k < 6; ++k)
        if (counts[k] > 0)
            averages[k] = float(sums[k] / counts[k]);
    computeBenchmark(price);
    sort(sortColumn, descending);
    return true;
}

void MPPReport::computeBenchmark(const DayPrice& price)
{
    if (benchmark)
        benchmark->v = computeMPP(benchmark->MLID, T, settings, price);
}

void MPPReport::sort(int column, bool desc)
{
    // Out-of-range columns are clamped to 0..6.
    sortColumn = std::clamp(column, 0, columnCount - 1);
    descending = desc;
    const int c = sortColumn;
    indicators::sortRows(
        rows,
        [c](const MPPRow& r) {
            // Grid column 1 to 5 maps to perf[0..4], column 6 to the momentum, and column 0 to the
            // name as text.
            return c == 0   ? indicators::textKey(r.name)
                   : c == 6 ? indicators::numberKey(double(r.v.momentum))
                            : indicators::numberKey(r.v.perf[c - 1]);
        },
        [](const MPPRow& r) { return r.name; }, !descending);
}

QStringList MPPReport::headings() const
{
    QStringList h{QStringLiteral("Security Name")};
    const QString unit = settings.daily ? QStringLiteral("Days") : QStringLiteral("Weeks");
    for (int k = 0; k < 3; ++k)
        h << QStringLiteral("Last %1\n%2").arg(settings.lengths[k]).arg(unit);
    for (int k = 0; k < 2; ++k)
        h << QStringLiteral("%1\nto %2")
                 .arg(formatDate(settings.intervals[2 * k], dateFormat, formatsLocale()),
                      formatDate(settings.intervals[2 * k + 1], dateFormat, formatsLocale()));
    h << QStringLiteral("Momentum");
    return h;
}

QStringList MPPReport::cells(int row) const
{
    const MPPRow& r = rows.at(row);
    QStringList c{r.name};
    for (double p : r.v.perf)
        c << mppCellText(p);
    c << momentumText(r.v.momentum, QStringLiteral("#####.##"));
    return c;
}

QStringList MPPReport::benchmarkCells() const
{
    // Seven cells, so the benchmark row is as wide as the grid.
    if (!benchmark)
        return {QStringLiteral("Not chosen"), {}, {}, {}, {}, {}, {}};
    QStringList c{benchmark->name};
    for (double p : benchmark->v.perf)
        c << mppCellText(p);
    c << momentumText(benchmark->v.momentum, QStringLiteral("#####.##"));
    return c;
}

QStringList MPPReport::averageCells() const
{
    QStringList c{QStringLiteral("Average")};
    for (int k = 0; k < 6; ++k)
        c << (counts[k] > 0 ? formatNumber(double(averages[k]), QStringLiteral("#####.##"), formatsLocale())
                            : QString());
    return c;
}

// Rows are counted from zero but shown from one: row 2 of 12 gives "3 / 12".
QString MPPReport::positionText(int row, int count) { return QStringLiteral("%1 / %2").arg(row + 1).arg(count); }

QString MPPReport::sortedText() const
{
    return QStringLiteral("Sorted:  ") + QString(headings().at(sortColumn)).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString MPPReport::asOfText() const
{
    return QStringLiteral("As of:  ") + formatDate(T, dateFormat, formatsLocale());
}

QString MPPReport::returnsText() const { return indicators::returnModeText(settings.annualized); }

report::PageSetup MPPReport::pageSetup() { return report::PageSetup{8.5, 11.0, 0.75, 1.6}; }

void MPPLayout::reportBefore(PageBuilder& b)
{
    // Slot 1 is the title, slot 2 the as-of line and slot 3 the table.
    b.setFontSlot(1, {QStringLiteral("Arial"), 18});
    b.setFontSlot(2, {QStringLiteral("Arial"), 12});
    b.setFontSlot(3, {QStringLiteral("Arial"), 8});
    const double m = 0.05;
    // Seven widths in inches, one for each heading column.
    b.setColumnSet(1, {{1.25, Justify::Left, m},
                       {0.75, Justify::Right, m},
                       {0.75, Justify::Right, m},
                       {0.75, Justify::Right, m},
                       {1.25, Justify::Right, m},
                       {1.25, Justify::Right, m},
                       {1.0, Justify::Right, m}});
    // row_ restarts so each print begins with the first row.
    row_ = 0;
}

namespace {

QStringList printedMPP(const QString& name, const MPPValues& v)
{
    QStringList c{name};
    for (double p : v.perf)
        c << printedValueText(p);
    c << momentumText(v.momentum, QStringLiteral("##,##0.#0"));
    return c;
}

}  // namespace

void MPPLayout::pageHeader(PageBuilder& b)
{
    b.selectFont(1, true);
    b.printCenter(QString::fromLatin1(MPPReport::title));
    b.lineFeed(2);
    b.selectFont(2);
    b.printCenter(r_.asOfText());
    b.lineFeed(3);
    b.selectFont(3, true);
    b.selectColumnSet(1);
    // Two heading lines: the part before the line break (or the whole heading),
    // then the part after it.
    QStringList first, second;
    // A heading without a line break fills the first line and leaves the second line blank.
    for (const QString& h : r_.headings()) {
        const qsizetype nl = h.indexOf(QLatin1Char('\n'));
        first << (nl >= 0 ? h.left(nl) : h);
        second << (nl >= 0 ? h.mid(nl + 1) : QString());
    }
    b.printColumns(first);
    b.lineFeed();
    b.printColumns(second);
    b.lineFeed(2);
    b.selectFont(3);
    // The benchmark is repeated under the headings on every page.
    b.printColumns(r_.benchmark ? printedMPP(r_.benchmark->name, r_.benchmark->v)
                                : QStringList{QStringLiteral("Not chosen")});
    b.lineFeed(2);
    // Resetting pageRow_ here makes the groups of five restart on each page.
    pageRow_ = 0;
}

void MPPLayout::printRow(PageBuilder& b)
{
    b.selectFont(3);
    startRow(b);
    // row_ is advanced by rowAfter, not here.
    const MPPRow& r = r_.rows[row_];
    b.printColumns(printedMPP(r.name, r.v));
    b.lineFeed();
}

void MPPLayout::pageFooter(PageBuilder& b)
{
    // Feeds to the page's last line so the footer sits at the bottom however many rows were
    // printed.
    b.feedLines(b.setup().linesPerPage() - b.line());
    b.selectFont(3);
    b.lineFeed();
    QStringList avg{QStringLiteral("Average")};
    for (int k = 0; k < 6; ++k)
        avg << (r_.counts[k] > 0 ? formatNumber(double(r_.averages[k]), QStringLiteral("##,##0.#0"), formatsLocale())
                                 : QString());
    b.printColumns(avg);
    b.lineFeed(2);
    // The footer lines take the table's left edge and width, so they line up with the columns.
    const double left = b.leftMargin(1), width = b.tableWidth(1);
    b.printAt(left, width, Justify::Left, r_.sortedText());
    b.lineFeed();
    b.printAt(left, width, Justify::Left, QStringLiteral("Returns: ") + r_.returnsText());
    // No line feed comes before this, so the page number is right-justified on the same line as
    // the returns text.
    b.printAt(left, width, Justify::Right, QStringLiteral("Page %1").arg(b.pageNumber()));
}

// ---- Performances Between Dates -----------------------------------------------------------

void PerfReport::setIssues(const std::vector<indicators::ListedIssue>& issues, std::optional<indicators::ListedIssue> bench)
{
    rows.clear();
    rows.reserve(issues.size());
    for (const indicators::ListedIssue& i : issues)
        rows.push_back({i.issueId, i.name, kNoPerformance, 0});
    setBenchmark(std::move(bench));
}

void PerfReport::setBenchmark(std::optional<indicators::ListedIssue> bench)
{
    benchmark.reset();
    if (bench)
        benchmark = PerfRow{bench->issueId, bench->name, kNoPerformance, 0};
}

bool PerfReport::compute(const DayPrice& price, Progress& progress)
{
    count = 0;
    total = 0;
    progress.setRange(int(rows.size()));
    for (PerfRow& r : rows) {
        // The first pass stores total returns only; annualizing is a second pass.
        r.ret = returnBetween(r.MLID, L, R, price);
        if (hasPerformance(r.ret)) {
            ++count;
            total += r.ret;
        }
        progress.step();
        if (progress.cancelled())
            return false;
    }
    if (benchmark)
        benchmark->ret = returnBetween(benchmark->MLID, L, R, price);
    // The total is rebuilt from the annualized returns, and count is kept from the first pass.
    if (annualized) {
        total = 0;
        for (PerfRow& r : rows) {
            r.ret = convertReturn(r.ret, L, R, true);
            if (hasPerformance(r.ret))
                total += r.ret;
        }
        if (benchmark)
            benchmark->ret = convertReturn(benchmark->ret, L, R, true);
    }
    // Ranks follow the return, highest first; rows without one come last.
    sort(1, true);
    for (int i = 0; i < int(rows.size()); ++i)
        rows[i].rank = i + 1;
    return true;
}

void PerfReport::computeBenchmark(const DayPrice& price)
{
    if (!benchmark)
        return;
    benchmark->ret = returnBetween(benchmark->MLID, L, R, price);
    // returnBetween gives a total return, so it is converted only when the switch is on.
    if (annualized)
        benchmark->ret = convertReturn(benchmark->ret, L, R, true);
}

void PerfReport::setAnnualized(bool on)
{
    // Returning early keeps the returns from being converted twice in the same direction.
    if (on == annualized)
        return;
    annualized = on;
    total = 0;
    for (PerfRow& r : rows) {
        // `on` picks the direction: to annual, or back to total.
        r.ret = convertReturn(r.ret, L, R, on);
        if (hasPerformance(r.ret))
            total += r.ret;
    }
    if (benchmark)
        benchmark->ret = convertReturn(benchmark->ret, L, R, on);
}

void PerfReport::sort(int column, bool desc)
{
    sortColumn = std::clamp(column, 0, columnCount - 1);
    descending = desc;
    const int c = sortColumn;
    indicators::sortRows(
        rows,
        [c](const PerfRow& r) {
            return c == 0 ? indicators::textKey(r.name)
                          : indicators::numberKey(c == 1 ? r.ret : double(r.rank));
        },
        [](const PerfRow& r) { return r.name; }, !descending);
}

QStringList PerfReport::headings() const
{
    return {QStringLiteral("Security Name"), QStringLiteral("Return"), QStringLiteral("Rank")};
}

namespace {

QString returnCell(double r)
{
    return hasPerformance(r) ? formatNumber(r, QStringLiteral("##,##0.#0"), formatsLocale()) : QString();
}

}  // namespace

QStringList PerfReport::cells(int row) const
{
    const PerfRow& r = rows.at(row);
    // The rank is shown even for rows without a return.
    return {r.name, returnCell(r.ret), QString::number(r.rank)};
}

QStringList PerfReport::benchmarkCells() const
{
    if (!benchmark)
        return {indicators::notChosenText(), QString(), indicators::benchmarkRankText()};
    return {benchmark->name, returnCell(benchmark->ret), indicators::benchmarkRankText()};
}

QString PerfReport::averageText() const
{
    // No computed return gives an empty text and avoids dividing by zero.
    if (count <= 0)
        return {};
    // Example: total 30 over 4 returns gives 7.50.
    return formatNumber(total / count, annualized ? QStringLiteral("#####.#0") : QStringLiteral("##,###.#0"),
                        formatsLocale());
}

QString PerfReport::sortedText() const { return indicators::sortedText(headings().at(sortColumn)); }

QString PerfReport::intervalText() const
{
    return indicators::intervalText(L, R, dateFormat);
}

QString PerfReport::returnsText() const { return indicators::returnModeText(annualized); }

std::optional<Message> PerfReport::emptyMessage(bool afterColumnChoice) const
{
    if (count > 0)
        return std::nullopt;
    if (afterColumnChoice)
        return Message::error(QStringLiteral("No data for the two date lines"));
    return Message::warning(QStringLiteral("No funds with adjusted prices between date lines"));
}

report::PageSetup PerfReport::pageSetup() { return report::PageSetup{8.5, 11.0, 1.0, 1.5}; }

void PerfLayout::reportBefore(PageBuilder& b)
{
    b.setFontSlot(1, {QStringLiteral("Arial"), 18});
    b.setFontSlot(2, {QStringLiteral("Arial"), 12});
    b.setFontSlot(3, {QStringLiteral("Arial"), 10});
    const double m = 0.05;
    // Three columns: name, return and rank.
    b.setColumnSet(1, {{2.0, Justify::Left, m}, {1.0, Justify::Right, m}, {1.0, Justify::Right, m}});
    row_ = 0;
}

void PerfLayout::pageHeader(PageBuilder& b)
{
    b.selectFont(1, true);
    b.printCenter(QString::fromLatin1(PerfReport::title));
    b.lineFeed(2);
    b.selectFont(2);
    b.printCenter(r_.intervalText());
    b.lineFeed(3);
    b.selectFont(3, true);
    b.selectColumnSet(1);
    b.printColumns(r_.headings());
    b.lineFeed(2);
    b.selectFont(3);
    b.printColumns(r_.benchmarkCells());
    b.lineFeed(2);
    pageRow_ = 0;
}

void PerfLayout::printRow(PageBuilder& b)
{
    b.selectFont(3);
    startRow(b);
    b.printColumns(r_.cells(row_));
    b.lineFeed();
}

void PerfLayout::pageFooter(PageBuilder& b)
{
    b.feedLines(b.setup().linesPerPage() - b.line());
    b.selectFont(3);
    // An extra line is fed unless the page's row count is a multiple of five, zero included.
    if (pageRow_ % 5 != 0)
        b.lineFeed();
    const double left = b.leftMargin(1), width = b.tableWidth(1);
    b.printAt(left, width, Justify::Left,
              r_.count > 0 ? r_.averageLabel() + QStringLiteral("     ") + r_.averageText() : r_.averageLabel());
    b.lineFeed(2);
    b.printAt(left, width, Justify::Left, QStringLiteral("Return: ") + r_.returnsText());
    b.lineFeed();
    // The sort text and the page number use the first and third table columns.
    b.printColumns({r_.sortedText(), QString(), QStringLiteral("Page %1").arg(b.pageNumber())});
}

// ---- Edit Time Intervals and Momentum Coefficients ---------------------------------------------

MPPCoefs mppCoefs(const ConfigRecord& cfg)
{
    MPPCoefs c;
    for (int k = 0; k < 3; ++k) {
        c.days[k] = cfg.MPPPeriodDays[k];
        c.weeks[k] = cfg.MPPPeriodWeeks[k];
    }
    c.weights = cfg.MPPWeights;
    return c;
}

std::optional<std::pair<int, Message>> applyMPPCoefs(const MPPCoefs& c, ConfigRecord& cfg)
{
    for (int k = 0; k < 3; ++k) {
        // Checks run in the order days[k], then weeks[k], for each k, and the first failure
        // returns its field index.
        if (c.days[k] < 1 || c.days[k] > 999)
            return std::pair{k, Message::error(QStringLiteral("A period length must be from 1 to 999."))};
        if (c.weeks[k] < 1 || c.weeks[k] > 999)
            return std::pair{3 + k, Message::error(QStringLiteral("A period length must be from 1 to 999."))};
    }
    std::array<float, 5> w{};
    for (int k = 0; k < 5; ++k) {
        // The negated test also refuses NaN, and the 1e-6 slack lets a float 9.9 pass.
        if (!(c.weights[k] >= 0.0f) || c.weights[k] > 9.9f + 1e-6f)
            return std::pair{6 + k, Message::error(QStringLiteral("A momentum coefficient must be from 0 to 9.9."))};
        // Example: 2.46 is stored as 2.5.
        w[k] = float(std::round(double(c.weights[k]) * 10) / 10);
    }
    // Nothing is written until every check passes, so a refusal leaves cfg untouched.
    for (int k = 0; k < 3; ++k) {
        cfg.MPPPeriodDays[k] = c.days[k];
        cfg.MPPPeriodWeeks[k] = c.weeks[k];
    }
    cfg.MPPWeights = w;
    return std::nullopt;
}

}  // namespace orv::graphs
