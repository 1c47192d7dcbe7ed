/*
 * Computes and presents the moving-average indicator report. listMovAve turns the listed issues
 * into empty rows holding each entry's moving-average length. computeMovAve then fills each row
 * from a reference price and the records before it, sums the indicators into the average, computes
 * the benchmark and ranks the rows; sortMovAve reorders them by any column afterwards.
 * MovAveReport turns rows into text cells, and MovAveLayout adapts those cells and the footer for
 * the printed page. computeMovAve works on the rows listMovAve leaves, so it follows it.
 */
#include "core/graphs/MovAveIndicator.h"

#include "core/base/Format.h"

#include <cmath>

namespace orv::indicators {

using report::Justify;
using report::PageBuilder;

namespace {

// Weekly: a Sunday-to-Thursday reference steps back (weekday number - 1)
// records, Sunday counting 1, so that a Monday-to-Thursday record reaches the
// Friday before on the rule of one record per weekday.
int weeklyStepBack(Day refDate)
{
    const int wd = weekday(refDate);
    // Friday and Saturday references step back nothing.
    return wd >= Wd::Sunday && wd <= Wd::Thursday ? wd - 1 : 0;
}

const QString kNumber = QStringLiteral("#,##0.00");

}  // namespace

int movAveRecordsBefore(Day refDate, int length, bool weekly)
{
    const int back = weekly ? weeklyStepBack(refDate) : 0;
    // For example, a daily length of 50 needs 49 earlier records. A weekly length of 10 on a
    // Wednesday (step back 3) needs 3 + 5 x 9 = 48. A length below 2 needs only the step back.
    return back + (length >= 2 ? (weekly ? 5 : 1) * (length - 1) : 0);
}

void computeMovAveRow(MovAveRow& row, const PricePoint& ref, const std::vector<PricePoint>& before, int length,
                      bool weekly)
{
    row.length = length;
    // The reference record; weekly, the Friday before a weekday (or the first
    // record when the history starts in between).
    PricePoint r = ref;
    size_t pos = 0;  // records of `before` passed
    if (weekly) {
        const size_t back = size_t(weeklyStepBack(ref.date));
        if (back > 0 && !before.empty()) {
            // With fewer earlier records than the step back, the oldest record available becomes
            // the reference.
            pos = std::min(back, before.size());
            r = before[pos - 1];
        }
    }
    row.asOf = r.date;
    row.price = r.adj;

    double sum = r.adj;
    int count = 1;
    const size_t step = weekly ? 5 : 1;
    // The loop takes every step-th record after the reference: each record daily, or every fifth
    // weekly, one per week. For example, a daily length of 3 averages the reference and the two
    // records before it.
    for (size_t k = pos + step; k <= before.size(); k += step) {
        sum += before[k - 1].adj;
        ++count;
        // If the history runs out before count reaches length, the row keeps no average and no
        // indicator. A length of 1 or less never equals count, which is at least 2 here.
        if (count != length)
            continue;
        const double a = sum / length;
        // An average of zero gives no percentage rather than an infinite one.
        if (std::abs(a) < kAverageZero)
            return;
        // For example, a price of 110 against an average of 100 gives (110 - 100) x 100 / 100 =
        // 10, read "+  10.0%".
        const double ind = (r.adj - a) * 100 / a;
        row.average = a;
        row.sign = signText(ind);
        row.indicator = capPercent(ind);
        return;
    }
}

// ---- The report ----------------------------------------------------------------

QStringList MovAveReport::headings()
{
    return {QStringLiteral("Security Name"), QStringLiteral("As Of"), QStringLiteral("NAV"),
            QStringLiteral("MovAve"), QStringLiteral("MovAve Indicator"), QStringLiteral("Rank")};
}

QStringList MovAveReport::printHeadings()
{
    QStringList h = headings();
    h[AsOf] = QStringLiteral("Ave Of");
    // On two lines, so that the heading stays whole in its column.
    h[Indicator] = QStringLiteral("MovAve\nIndicator");
    return h;
}

QStringList MovAveReport::rowCells(const MovAveRow& r, bool benchmarkRow) const
{
    QStringList c;
    c << r.name;
    // A value not above -1 prints as an empty cell.
    c << (r.asOf > -1 ? fmtDatePattern(r.asOf, settings.dateFormat) : QString());
    c << (r.price > -1 ? fmtNumber(r.price, kNumber) : QString());
    c << (r.average > -1 ? fmtNumber(r.average, kNumber) : QString());
    c << (r.hasIndicator() ? signedPercentOf(r.indicator, r.length) : QString());
    // The benchmark row always shows "Benchmark"; other rows show a rank only when it is above 0.
    c << (benchmarkRow ? benchmarkRankText() : r.rank > 0 ? QString::number(r.rank) : QString());
    return c;
}

QStringList MovAveReport::cells(int row) const { return rowCells(rows[size_t(row)], false); }
QStringList MovAveReport::benchmarkCells() const { return rowCells(benchmark, true); }

QString MovAveReport::averageText() const
{
    const auto m = average.mean();
    if (!m)
        return QStringLiteral("N/A");
    // The trailing spaces pad the on-screen text; the printed footer trims them.
    return signedPercent(*m) + QStringLiteral("     ");
}

QString MovAveReport::sortedText() const { return indicators::sortedText(headings().value(sortColumn)); }
QString MovAveReport::statisticsText() const { return indicators::statisticsText(settings.daily); }
QString MovAveReport::dateLineText() const
{
    if (!settings.forRightDateLine)
        return {};
    return QStringLiteral("As Of Right Date Line: ") + fmtDatePattern(settings.rightDateLine, settings.dateFormat);
}

void listMovAve(MovAveReport& report, const std::vector<ListedIssue>& issues, const ListedIssue& benchmark)
{
    report.rows.clear();
    report.rows.reserve(issues.size());
    for (const ListedIssue& i : issues) {
        MovAveRow r;
        r.issueId = i.issueId;
        r.name = i.name;
        // Linear entries get length -1; the others take the entry's daily or weekly first length,
        // depending on the report setting.
        r.length = i.issueId < 0 ? -1 : report.settings.daily ? i.movAveDaily1 : i.movAveWeekly1;
        report.rows.push_back(std::move(r));
    }
    report.benchmark = MovAveRow{};
    report.benchmark.issueId = benchmark.issueId;
    report.benchmark.name = benchmark.name;
    report.benchmark.length = report.settings.daily ? benchmark.movAveDaily1 : benchmark.movAveWeekly1;
    // Clears the sum and count from any earlier computation.
    report.average = {};
}

namespace {

void computeOne(PriceReader& reader, const MovAveSettings& s, MovAveRow& row)
{
    const int ownLength = row.length;
    // Every computed field is reset and only the id and name are kept, so a row that finds no
    // prices shows nothing from an earlier run; the length was saved first because the reset
    // clears it.
    row = MovAveRow{row.issueId, row.name};
    if (row.issueId < 0)
        return;
    // A positive makeAllLength replaces every entry's own length.
    const int n = s.makeAllLength > 0 ? s.makeAllLength : ownLength;
    row.length = n;
    std::optional<PricePoint> ref;
    if (s.forRightDateLine) {
        ref = reader.on(row.issueId, s.rightDateLine);
        if (!ref)
            ref = reader.first(row.issueId);
    } else {
        ref = reader.last(row.issueId);
    }
    if (!ref)
        return;
    const std::vector<PricePoint> before =
        reader.before(row.issueId, ref->date, movAveRecordsBefore(ref->date, n, !s.daily));
    computeMovAveRow(row, *ref, before, n, !s.daily);
}

void rank(MovAveReport& report)
{
    // Ranks come from an indicator sort in descending order, so rank 1 is the highest indicator;
    // this also leaves sortColumn at Indicator.
    sortMovAve(report, MovAveReport::Indicator, false);
    for (size_t i = 0; i < report.rows.size(); ++i)
        report.rows[i].rank = int(i) + 1;
}

}  // namespace

bool computeMovAve(ORVDataModule& dm, MovAveReport& report, Progress* progress)
{
    PriceReader reader(dm);
    report.average = {};
    if (progress)
        progress->setRange(int(report.rows.size()));
    for (MovAveRow& r : report.rows) {
        computeOne(reader, report.settings, r);
        if (r.hasIndicator())
            report.average.add(r.indicator);
        if (progress) {
            progress->step();
            // Cancelling returns false before the benchmark and ranking, leaving the rows only
            // partly computed and unranked.
            if (progress->cancelled())
                return false;
        }
    }
    // The benchmark is computed after the rows but is neither added to the average nor ranked.
    computeOne(reader, report.settings, report.benchmark);
    rank(report);
    return true;
}

void computeMovAveBenchmark(ORVDataModule& dm, MovAveReport& report, const ListedIssue& benchmark)
{
    report.benchmark = MovAveRow{};
    report.benchmark.issueId = benchmark.issueId;
    report.benchmark.name = benchmark.name;
    report.benchmark.length = report.settings.daily ? benchmark.movAveDaily1 : benchmark.movAveWeekly1;
    PriceReader reader(dm);
    computeOne(reader, report.settings, report.benchmark);
}

void sortMovAve(MovAveReport& report, int column, bool ascending)
{
    report.sortColumn = column;
    report.ascending = ascending;
    sortRows(
        report.rows,
        [column](const MovAveRow& r) {
            switch (column) {
            case MovAveReport::Name:
                return textKey(r.name);
            case MovAveReport::AsOf:
                return numberKey(r.asOf);
            case MovAveReport::Nav:
                return numberKey(r.price);
            case MovAveReport::MovAve:
                return numberKey(r.average);
            case MovAveReport::Rank:
                return numberKey(r.rank);
            // The Indicator column, and any column not listed, sorts by indicator.
            default:
                return numberKey(r.indicator);
            }
        },
        [](const MovAveRow& r) { return r.name; }, ascending);
}

// ---- Printed layout ---------------------------------------------------------

QStringList MovAveLayout::cells(int row) const
{
    const MovAveRow& r = row < 0 ? report_.benchmark : report_.rows[size_t(row)];
    QStringList c = row < 0 ? report_.benchmarkCells() : report_.cells(row);
    // Prices and averages print in the price format.
    c[MovAveReport::Nav] = r.price > -1 ? fmtPrice(r.price) : QString();
    c[MovAveReport::MovAve] = r.average > -1 ? fmtPrice(r.average) : QString();
    return c;
}

report::ColumnSet MovAveLayout::columns() const
{
    const double m = 0.05;
    // Six columns in heading order, 7.0 inches in all; the footer's three columns below also total
    // 7.0.
    return {{1.5, Justify::Left, m},  {1.0, Justify::Right, m}, {1.0, Justify::Right, m},
            {1.0, Justify::Right, m}, {1.5, Justify::Right, m}, {1.0, Justify::Right, m}};
}

report::ColumnSet MovAveLayout::footerColumns() const
{
    const double m = 0.05;
    return {{3.5, Justify::Left, m}, {2.5, Justify::Left, m}, {1.0, Justify::Right, m}};
}

void MovAveLayout::footer(PageBuilder& b)
{
    // The three footer cells are the average caption with the trimmed average, the sort text and
    // the page number.
    b.printColumns({averageCaption(report_.choiceText) + QStringLiteral("     ") + report_.averageText().trimmed(),
                    report_.sortedText(), QStringLiteral("Page ") + QString::number(b.pageNumber())});
}

}  // namespace orv::indicators
