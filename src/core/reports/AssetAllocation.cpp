/*
 * Computes and prints the Asset Allocation report. computeAllocationMatrix makes one pass over
 * every holding of the chosen portfolios and adds each holding's dollar value into a 10 x 10
 * matrix of allocation category by sub-category. allocationFigures takes one category's row of
 * that matrix and turns it into labels, values and percentages of the total. AllocationFigures
 * supplies the texts shared by the grid, the pie and the printout. AssetAllocationLayout prints
 * one AllocationFigures through the report::PageBuilder events: fonts and columns first, then the
 * header, ten rows, and finally the totals.
 */
#include "core/reports/AssetAllocation.h"

#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/masterlist/AllocAssignments.h"
#include "core/store/DataModule.h"

#include <cmath>

namespace orv {

using report::Justify;
using report::PageBuilder;

namespace {
constexpr double kPriceFloor = 0.0001;  // a price at or below this values the holding at nothing
constexpr double kValueZero = 0.005;    // a value below this (in magnitude) counts as 0
constexpr float kSlicePct = 0.009f;     // the pie shows sub-categories above this percentage
const char* const kPctPattern = "###0.0%";
}  // namespace

Day allocationAsOf(Day day) { return WeekendToFriday(day); }

QString allocationAsOfText(Day asOf) { return QStringLiteral("As of:  ") + fmtDate(asOf); }

Result<AllocationMatrix> computeAllocationMatrix(ORVDataModule& dm, const std::vector<PortfolioRec>& pfs, Day asOf,
                                                 Day today, Progress& progress)
{
    // Every query below needs open tables, so a closed module is refused before any is prepared.
    if (!dm.isOpen())
        return Message::error(QStringLiteral("The tables are not open."));
    using store::TableId;
    const auto q = [](TableId t) { return ORVDataModule::qualified(t); };
    // The four queries are prepared once and then re-bound for each portfolio or holding; reset()
    // clears the previous binding before each use.
    Query holdings = dm.query(QStringLiteral("SELECT MLID, Shares FROM %1 WHERE PfID = ? ORDER BY PfID, rowid")
                                  .arg(q(TableId::TransxSummary)));
    Query name = dm.query(QStringLiteral("SELECT ShortName FROM %1 WHERE MLID = ?").arg(q(TableId::MasterList)));
    // Only a price dated exactly on asOf is found; if several records share that date, the one
    // entered first is used.
    Query price = dm.query(QStringLiteral("SELECT Price FROM %1 WHERE MLID = ? AND Date = ? ORDER BY rowid LIMIT 1")
                               .arg(q(TableId::Prices)));
    // Ordering by Date lets the summing loop stop at the first transaction after asOf.
    Query txs = dm.query(QStringLiteral("SELECT Date, BuySell, Shares FROM %1 WHERE PfID = ? AND MLID = ? "
                                        "ORDER BY PfID, MLID, Date, rowid")
                             .arg(q(TableId::Transactions)));
    // Builds one extra column per sub-category, so column 0 of the alloc query is AllocID and
    // columns 1 to kAllocSubs are the percentages.
    QString pctCols;
    for (int j = 1; j <= kAllocSubs; ++j)
        pctCols += QStringLiteral(", ") + pctField(j);
    // AllocID is limited to 1 to 10, so AllocID - 1 below always indexes a valid matrix row.
    Query alloc = dm.query(QStringLiteral("SELECT AllocID%1 FROM %2 WHERE MLID = ? AND AllocID BETWEEN 1 AND 10 "
                                          "ORDER BY MLID, AllocID")
                               .arg(pctCols, q(TableId::AssetAllocValues)));

    // The held shares are today's; another day sums the transactions up to it.
    const bool current = asOf == allocationAsOf(today);
    AllocationMatrix m;
    for (const PortfolioRec& pf : pfs) {
        m.portfolios.push_back(pf.ShortName);
        std::vector<std::pair<int, double>> held;
        holdings.reset().bind(1, pf.PfID);
        // All the holdings of a portfolio are read before the inner queries run, so the holdings
        // query is not stepped while the others are in use.
        while (holdings.next())
            held.emplace_back(int(holdings.int64(0)), holdings.real(1));
        if (holdings.failed())
            return Message::error(holdings.error());
        // The progress range restarts for each portfolio, at that portfolio's number of holdings.
        progress.setRange(int(held.size()));
        for (const auto& [mlID, heldShares] : held) {
            name.reset().bind(1, mlID);
            // A security missing from the master list still counts; its status line simply shows
            // an empty name.
            const QString shortName = name.next() ? name.text(0) : QString();
            progress.setStatus(QStringLiteral(" ") + pf.ShortName + QStringLiteral(" : ") + shortName);

            // A missing or NULL price leaves p at 0, so the holding is skipped but still takes its
            // progress step.
            double p = 0;
            price.reset().bind(1, mlID).bind(2, double(asOf));
            if (price.next() && !price.isNull(0))
                p = price.real(0);
            if (p > kPriceFloor) {
                double shares = heldShares;
                if (!current) {
                    // Example: Buy 100 and Sell 30 before asOf, then Buy 50 after it, sum to 70.
                    // The loop breaks at the later Buy. Any BuySell other than "Buy" subtracts.
                    shares = 0;
                    txs.reset().bind(1, pf.PfID).bind(2, mlID);
                    while (txs.next()) {
                        if (Day(txs.real(0)) > asOf)
                            break;
                        shares += txs.text(1) == QLatin1String("Buy") ? txs.real(2) : -txs.real(2);
                    }
                }
                double value = shares * p;
                // Rounding-level values are zeroed so they add nothing to the total or to any
                // cell.
                if (std::abs(value) < kValueZero)
                    value = 0;
                m.total += value;
                alloc.reset().bind(1, mlID);
                // A security can carry several categories. Each category's percentages are taken
                // through float and then spread over its row. Example: 25 in sub-category 3 of a
                // 2000.00 holding adds 500.00 to that cell.
                while (alloc.next()) {
                    auto& row = m.cell[size_t(alloc.int64(0) - 1)];
                    for (int j = 0; j < kAllocSubs; ++j)
                        row[size_t(j)] += double(float(alloc.real(j + 1))) / 100.0 * value;
                }
            }
            // A storage fault found by any of the queries ends the pass with the fault's message
            // rather than with partial figures.
            if (!dm.storageFault().ok())
                return dm.storageFault().message();
            progress.step();
            // Cancelling returns the partial matrix as a success, marked by cancelled; the caller
            // must check that flag.
            if (progress.cancelled()) {
                m.cancelled = true;
                return m;
            }
        }
    }
    return m;
}

// Copies one category's matrix row and derives its percentages of the whole portfolio total, so
// the ten percentages need not sum to 100.
AllocationFigures allocationFigures(const AllocationMatrix& m, const AssetAllocHdrRec& category)
{
    AllocationFigures f;
    f.title = category.Title;
    f.total = m.total;
    // An AllocID outside 1 to 10 gives all-zero values instead of reading outside the matrix.
    const int at = category.AllocID - 1;
    for (int j = 0; j < kAllocRows; ++j) {
        f.labels[size_t(j)] = subCategoryLabel(category.Sub[size_t(j)]);
        f.values[size_t(j)] = at >= 0 && at < kAllocRows ? m.cell[size_t(at)][size_t(j)] : 0.0;
    }
    // When the total is not positive, the percentages and both column sums stay 0. Example: total
    // 10000 and a value of 2500 give 25.0.
    if (m.total > 0) {
        for (int j = 0; j < kAllocRows; ++j) {
            f.pcts[size_t(j)] = float(f.values[size_t(j)] / m.total * 100);
            f.pctSum += f.pcts[size_t(j)];
            f.valueSum += f.values[size_t(j)];
        }
    }
    return f;
}

QStringList AllocationFigures::headings(const QString& title)
{
    return {title, QStringLiteral("Allocation"), QStringLiteral("Value")};
}

// A blank sub-category still yields three cells, so every row has the same shape for the grid and
// the printout.
QStringList AllocationFigures::cells(int row) const
{
    if (blank(row))
        return {labels[size_t(row)], QString(), QString()};
    return {labels[size_t(row)], fmtNumber(pcts[size_t(row)], QString::fromLatin1(kPctPattern)),
            fmtMoney(values[size_t(row)]).trimmed()};
}

QString AllocationFigures::pctSumText() const { return fmtNumber(pctSum, QString::fromLatin1(kPctPattern)); }
QString AllocationFigures::valueSumText() const { return fmtMoney(valueSum).trimmed(); }
QString AllocationFigures::totalText() const { return fmtMoney(total).trimmed(); }

// Rows with a percentage of 0.009 or less, blank rows included, are left out of the pie.
std::vector<AllocationFigures::Slice> AllocationFigures::slices() const
{
    std::vector<Slice> out;
    for (int j = 0; j < kAllocRows; ++j)
        if (pcts[size_t(j)] > kSlicePct)
            out.push_back({labels[size_t(j)].trimmed(), values[size_t(j)], pcts[size_t(j)]});
    return out;
}

// ---- Printed layout ---------------------------------------------------------

AssetAllocationLayout::AssetAllocationLayout(AllocationFigures figures, QString portfolioTitle, Day asOf,
                                             bool multiple, std::vector<QString> portfolios, QByteArray chartPng,
                                             double chartAspect)
    : f_(std::move(figures)), title_(std::move(portfolioTitle)), asOf_(asOf), multiple_(multiple),
      pfs_(std::move(portfolios)), chart_(std::move(chartPng)), aspect_(chartAspect > 0 ? chartAspect : 1.0)
{
}

report::PageSetup AssetAllocationLayout::pageSetup() { return report::PageSetup{8.5, 11.0, 1.0, 1.0}; }

void AssetAllocationLayout::reportBefore(PageBuilder& b)
{
    b.setFontSlot(1, {QStringLiteral("Arial"), 16});
    b.setFontSlot(2, {QStringLiteral("Arial"), 10});
    b.setFontSlot(3, {QStringLiteral("Arial"), 9});
    b.setFontSlot(4, {QStringLiteral("Arial"), 8});
    // The page is 7.5 inches wide from its left margin: the table on the left,
    // the chart picture from 4.5 to 7.5 inches.
    const double left = (b.setup().pageWidth - 7.5) / 2;
    // The three columns are 4.0 inches wide. On the 8.5-inch page set up here, left is (8.5 - 7.5)
    // / 2 = 0.5.
    b.setColumnSet(1, {{1.75, Justify::Left, 0.05}, {0.75, Justify::Right, 0.05}, {1.5, Justify::Right, 0.05}},
                   left);
    // Resets the row counter, so printing the same layout again starts from the first
    // sub-category.
    row_ = 0;
}

void AssetAllocationLayout::pageHeader(PageBuilder& b)
{
    b.selectFont(1, true);
    b.printCenter(QStringLiteral("Portfolio Asset Allocation Report"));
    b.lineFeed(2);
    b.selectFont(2, true);
    b.printCenter(multiple_ ? QStringLiteral("Multiple Portfolios") : title_);
    b.lineFeed(2);
    b.selectFont(3);
    b.printCenter(allocationAsOfText(asOf_));
    b.lineFeed(3);
    // The chart stands beside the table, its top at the table's top.
    if (!chart_.isEmpty()) {
        // Places the chart 4.5 inches right of the column set's left edge, beyond the 4.0-inch
        // table.
        const double x = b.leftMargin(1) + 4.5;
        b.printPicture(x, 3.0, 3.0 * aspect_, chart_);
    }
    b.selectColumnSet(1);
    b.selectFont(3, true);
    b.printColumns(AllocationFigures::headings(f_.title));
    b.lineFeed();
    b.selectFont(3);
}

void AssetAllocationLayout::printRow(PageBuilder& b)
{
    b.printColumns(f_.cells(row_));
    b.lineFeed();
}

// Pre-increments and continues while rows remain, so exactly kAllocRows rows print, including
// blank ones.
bool AssetAllocationLayout::rowAfter(PageBuilder&) { return ++row_ < kAllocRows; }

// Prints the column sums and the portfolio total in the last two columns. With several portfolios,
// it then lists their names.
void AssetAllocationLayout::reportAfter(PageBuilder& b)
{
    b.selectColumnSet(1);
    b.selectFont(3, true);
    b.printColumns({QStringLiteral("Column Total")});
    b.selectFont(3);
    b.printColumns({QString(), f_.pctSumText(), f_.valueSumText()});
    b.lineFeed(2);
    b.selectFont(3, true);
    b.printColumns({QStringLiteral("Portfolio Total")});
    b.selectFont(3);
    b.printColumns({QString(), QString(), f_.totalText()});
    b.lineFeed(8);
    if (!multiple_)
        return;
    b.selectFont(3, true);
    b.printAt(b.leftMargin(1), 7.5, Justify::Left, QStringLiteral("Multiple Portfolios"));
    b.lineFeed(2);
    b.selectFont(4);
    for (size_t i = 0; i < pfs_.size(); ++i) {
        // Seven names share a line, one inch apart. Nine names give a line of seven and a line of
        // two, because the last name also ends a line.
        const int col = int(i % 7);
        b.printAt(b.leftMargin(1) + col, 1.0, Justify::Left, pfs_[i]);
        if (col == 6 || i + 1 == pfs_.size())
            b.lineFeed();
    }
}

}  // namespace orv
