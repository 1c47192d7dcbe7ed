/*
 * Builds the volatility-between-dates table. computeVolRow turns one issue's price records between
 * two dates into a mean step move, a return and their ratio. computeVolatility runs it over every
 * listed row and the benchmark, collects the averages, sorts by volatility and numbers the ranks.
 * listVolatility must fill the rows first; setAnnualized and sortVolatility later rework the same
 * report in place. VolReport formats cells and averages for the screen, and VolLayout prints the
 * same rows in its own number format with a footer. The toggled flag is cleared by each
 * computation and set by an annualizing switch, and it picks the format of the average return.
 */
#include "core/graphs/Volatility.h"

#include "core/base/Format.h"

#include <cmath>

namespace orv::indicators {

using report::Justify;
using report::PageBuilder;

namespace {
const QString kNumber = QStringLiteral("#,##0.00");
const QString kAverage = QStringLiteral("##,###.#0");
const QString kAverageSwitched = QStringLiteral("#####.#0");
const QString kPrinted = QStringLiteral("##,##0.#0");
constexpr double kRiskFloor = 0.01;  // a volatility at or below this has no reward to risk
}  // namespace

// Weekly mode adds seven days whatever the weekday. Daily mode moves at least one day, then keeps
// stepping while isWeekend reports true, so a Friday leads to the following Monday.
Day nextChartDay(Day d, bool daily)
{
    if (!daily)
        return d + 7;
    ++d;
    while (isWeekend(d))
        ++d;
    return d;
}

void computeVolRow(VolRow& row, const std::vector<PricePoint>& span, Day left, Day right, bool daily)
{
    // Resets every computed value to its "missing" default but keeps the id and name, so an early
    // return below leaves a blank row rather than numbers from an earlier interval.
    row = VolRow{row.issueId, row.name};
    // The first record must sit exactly on L, because its price is the base of both the return and
    // the first move.
    if (row.issueId < 0 || span.empty() || span.front().date != left)
        return;
    const double pL = span.front().adj;
    // A return needs a record exactly on R, R after L, and a base price above kAverageZero so the
    // division is meaningful. Example: pL 20 and a last price of 25 give (25/20 - 1) * 100 = 25.
    if (span.back().date == right && right > left && pL > kAverageZero)
        row.ret = (span.back().adj / pL - 1) * 100;

    // From L, one chart step at a time up to R, each step that lands on a
    // record adds the size of the move from the previous record found. The
    // walk ends at R also when the steps pass over it (a weekly interval that
    // is not whole weeks), where waiting to land exactly on R would not end.
    double prev = pL, sum = 0;
    int count = 0;
    // Starts at 1 because span[0] is the record at L, already taken as prev.
    size_t i = 1;
    for (Day d = nextChartDay(left, daily); d <= right; d = nextChartDay(d, daily)) {
        // The span is in date order, so i only moves forward; records dated between chart days,
        // such as midweek records in weekly mode, are passed over.
        while (i < span.size() && span[i].date < d)
            ++i;
        // With no records left, no later chart day can land on one.
        if (i >= span.size())
            break;
        // A chart day with no record is skipped, and prev is kept, so the next move is measured
        // from the last record found.
        if (span[i].date != d)
            continue;
        // A move from a price at or below kAverageZero is not counted, but that price still
        // becomes the base of the next move.
        if (prev > kAverageZero) {
            sum += std::abs(span[i].adj / prev - 1);
            ++count;
        }
        prev = span[i].adj;
    }
    // Volatility is set only when the row also has a return, so a row with no record on R stays
    // blank even if moves were counted. Example: moves of 2%, 1% and 3% give 0.06 * 100 / 3 = 2.
    if (count > 0 && row.hasReturn()) {
        row.volatility = sum * 100 / count;
        // Example: a return of 25 and a volatility of 2 give (25 + 100) / 2 = 62.5.
        if (row.volatility > kRiskFloor)
            row.rewardRisk = (row.ret + 100) / row.volatility;
    }
}

// ---- The report ----------------------------------------------------------------

QStringList VolReport::headings()
{
    return {QStringLiteral("Security Name"), QStringLiteral("Ave Volatility"), QStringLiteral("Return"),
            QStringLiteral("Reward/Risk"), QStringLiteral("Rank")};
}

QStringList VolReport::rowCells(const VolRow& r, bool benchmarkRow) const
{
    // Missing values print as blank cells. The benchmark row shows benchmarkRankText in place of a
    // rank, and a rank of 0 or less is blank.
    return {r.name,
            r.hasVolatility() ? fmtNumber(r.volatility, kNumber) : QString(),
            r.hasReturn() ? fmtNumber(r.ret, kNumber) : QString(),
            r.hasRewardRisk() ? fmtNumber(r.rewardRisk, kNumber) : QString(),
            benchmarkRow ? benchmarkRankText() : r.rank > 0 ? QString::number(r.rank) : QString()};
}

QStringList VolReport::cells(int row) const { return rowCells(rows[size_t(row)], false); }
QStringList VolReport::benchmarkCells() const { return rowCells(benchmark, true); }

QString VolReport::averageVolatilityText() const
{
    const auto m = volatility.mean();
    // When mean() gives no value, the average cell is blank.
    return m ? fmtNumber(*m, kAverage) : QString();
}

QString VolReport::averageReturnText() const
{
    const auto m = ret.mean();
    // After an annualizing switch, the return average uses the format without thousands
    // separators.
    return m ? fmtNumber(*m, toggled ? kAverageSwitched : kAverage) : QString();
}

QString VolReport::averageRewardRiskText() const
{
    const auto m = rewardRisk.mean();
    // Unlike the other two averages, a missing reward to risk prints "N/A" instead of a blank.
    return m ? fmtNumber(*m, kAverage) : QStringLiteral("N/A");
}

QString VolReport::sortedText() const
{
    // The status bar names the volatility column by its short name.
    return indicators::sortedText(sortColumn == Volatility ? QStringLiteral("Ave Vol") : headings().value(sortColumn));
}

QString VolReport::intervalText() const
{
    return indicators::intervalText(settings.left, settings.right, settings.dateFormat);
}

QString VolReport::returnModeText() const { return indicators::returnModeText(annualized); }

Message noFundsBetweenDateLinesMessage()
{
    return Message::warning(QStringLiteral("No funds with adjusted prices between date lines"));
}
Message noDataForDateLinesMessage() { return Message::error(QStringLiteral("No data for the two date lines")); }

void listVolatility(VolReport& report, const std::vector<ListedIssue>& issues, const ListedIssue& benchmark)
{
    // Starts every listed issue over as an uncomputed row with rank -1 and clears all three
    // averages; computeVolatility fills them in later.
    report.rows.clear();
    report.rows.reserve(issues.size());
    for (const ListedIssue& i : issues)
        report.rows.push_back(VolRow{i.issueId, i.name});
    report.benchmark = VolRow{benchmark.issueId, benchmark.name};
    report.volatility = report.ret = report.rewardRisk = {};
}

namespace {

void computeOne(PriceReader& reader, const VolSettings& s, VolRow& row)
{
    // A negative id reads nothing, so computeVolRow returns the row blank.
    const std::vector<PricePoint> span =
        row.issueId < 0 ? std::vector<PricePoint>{} : reader.between(row.issueId, s.left, s.right);
    computeVolRow(row, span, s.left, s.right, s.daily);
}

void convertReturns(VolReport& report, bool toAnnual)
{
    // When annualExponent gives no value, nothing changes, not even the return average. Otherwise
    // the return average is rebuilt from the converted rows, while the volatility and
    // reward-to-risk averages keep their values.
    const auto e = annualExponent(report.settings.left, report.settings.right, toAnnual);
    if (!e)
        return;
    report.ret = {};
    for (VolRow& r : report.rows) {
        if (!r.hasReturn())
            continue;
        r.ret = powerReturn(r.ret, *e);
        report.ret.add(r.ret);
    }
    if (report.benchmark.hasReturn())
        report.benchmark.ret = powerReturn(report.benchmark.ret, *e);
}

}  // namespace

bool computeVolatility(ORVDataModule& dm, VolReport& report, Progress* progress)
{
    PriceReader reader(dm);
    // Clears the averages and toggled before the loop, so the average return goes back to the
    // kAverage format.
    report.volatility = report.ret = report.rewardRisk = {};
    report.toggled = false;
    if (progress)
        progress->setRange(int(report.rows.size()));
    for (VolRow& r : report.rows) {
        computeOne(reader, report.settings, r);
        if (r.hasReturn())
            report.ret.add(r.ret);
        if (r.hasVolatility())
            report.volatility.add(r.volatility);
        if (r.hasRewardRisk())
            report.rewardRisk.add(r.rewardRisk);
        if (progress) {
            progress->step();
            // A cancel returns at once, with the rows computed so far updated and the rest as they
            // were; the benchmark, sort, ranks and annualizing are all skipped.
            if (progress->cancelled())
                return false;
        }
    }
    computeOne(reader, report.settings, report.benchmark);
    // Sorts descending by volatility and then numbers the rows by position, so rank 1 is the most
    // volatile row.
    sortVolatility(report, VolReport::Volatility, false);
    for (size_t i = 0; i < report.rows.size(); ++i)
        report.rows[i].rank = int(i) + 1;
    // Rows are computed as total returns, so when annualizing is on they are converted after the
    // loop, and convertReturns also rebuilds the return average.
    if (report.annualized)
        convertReturns(report, true);
    return true;
}

void computeVolatilityBenchmark(ORVDataModule& dm, VolReport& report, const ListedIssue& benchmark)
{
    report.benchmark = VolRow{benchmark.issueId, benchmark.name};
    PriceReader reader(dm);
    computeOne(reader, report.settings, report.benchmark);
    // Recomputes only the benchmark row; the averages, ranks and order of the listed rows are left
    // unchanged.
    if (report.annualized && report.benchmark.hasReturn())
        if (const auto e = annualExponent(report.settings.left, report.settings.right, true))
            report.benchmark.ret = powerReturn(report.benchmark.ret, *e);
}

void setAnnualized(VolReport& report, bool on)
{
    // Converts only on a real change, so returns are never converted twice in the same direction.
    if (report.annualized == on)
        return;
    report.annualized = on;
    report.toggled = true;
    convertReturns(report, on);
}

void sortVolatility(VolReport& report, int column, bool ascending)
{
    report.sortColumn = column;
    report.ascending = ascending;
    sortRows(
        report.rows,
        [column](const VolRow& r) {
            // The default case covers the Volatility column and any column number not listed.
            switch (column) {
            case VolReport::Name:
                return textKey(r.name);
            case VolReport::Return:
                return numberKey(r.ret);
            case VolReport::RewardRisk:
                return numberKey(r.rewardRisk);
            case VolReport::Rank:
                return numberKey(r.rank);
            default:
                return numberKey(r.volatility);
            }
        },
        [](const VolRow& r) { return r.name; }, ascending);
}

// ---- Printed layout ---------------------------------------------------------

QStringList VolLayout::headings() const
{
    // Two-line headings keep every word whole in the one-inch columns.
    return {QStringLiteral("Security Name"), QStringLiteral("Ave\nVolatility"), QStringLiteral("Return"),
            QStringLiteral("Reward/\nRisk"), QStringLiteral("Rank")};
}

QStringList VolLayout::cells(int row) const
{
    // A negative row index selects the benchmark row.
    const VolRow& r = row < 0 ? report_.benchmark : report_.rows[size_t(row)];
    return {r.name,
            r.hasVolatility() ? fmtNumber(r.volatility, kPrinted) : QString(),
            r.hasReturn() ? fmtNumber(r.ret, kPrinted) : QString(),
            r.hasRewardRisk() ? fmtNumber(r.rewardRisk, kPrinted) : QString(),
            row < 0 ? benchmarkRankText() : r.rank > 0 ? QString::number(r.rank) : QString()};
}

report::ColumnSet VolLayout::columns() const
{
    // The five widths sum to 5.5, with a 0.05 margin on each column.
    const double m = 0.05;
    return {{1.5, Justify::Left, m},
            {1.0, Justify::Right, m},
            {1.0, Justify::Right, m},
            {1.0, Justify::Right, m},
            {1.0, Justify::Right, m}};
}

report::ColumnSet VolLayout::footerColumns() const
{
    const double m = 0.05;
    // The three footer widths sum to 6.0.
    return {{2.2, Justify::Left, m}, {2.3, Justify::Left, m}, {1.5, Justify::Right, m}};
}

void VolLayout::footer(PageBuilder& b)
{
    // The label on a line of its own (it is wider than the name column), the
    // averages under their columns.
    b.printColumns({averageCaption(report_.choiceText)});
    b.lineFeed();
    // After the caption line, the averages are printed with column set 1 and the mode, sort and
    // page number with set 2.
    b.selectColumnSet(1);
    b.printColumns({QString(), report_.averageVolatilityText(), report_.averageReturnText(),
                    report_.averageRewardRiskText()});
    b.lineFeed();
    b.selectColumnSet(2);
    b.printColumns({QStringLiteral("Return: ") + report_.returnModeText(), report_.sortedText(),
                    QStringLiteral("Page ") + QString::number(b.pageNumber())});
}

}  // namespace orv::indicators
