/*
 * Computes the Portfolio Summary rows and prints them through the page layout.
 * computePortfolioSummary walks the portfolio's holdings and settles each row's shares, name and
 * price, recounting the shares from transactions when an as-of date is given. It drops the rows
 * outside the view, sums the rounded values and sorts the rows by name. PortfolioSummaryLayout
 * feeds one SummaryGroup at a time to layoutReport and asks its next function for the following
 * portfolio only when the current one ends.
 */
#include "core/reports/PortfolioSummary.h"

#include "core/base/Format.h"
#include "core/base/Tolerances.h"
#include "core/config/AppState.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <algorithm>
#include <cmath>

namespace orv {

using report::Column;
using report::Justify;
using report::PageBuilder;

namespace {
// Bound as the price threshold of the as-of query, so prices within 0.0009 of zero are passed
// over.
constexpr double kPriceZero = 0.0009;

// The price and date of a row: without an as-of date the latest record, whatever
// its price; with one, the latest record on or before it whose price is larger
// than 0.0009 in magnitude, else the earliest record. Nothing without prices.
std::optional<std::pair<double, Day>> priceUsed(Query& latest, Query& asOfPrice, Query& earliest, int mlID,
                                                std::optional<Day> asOf)
{
    // Reads only the first result row; a null price counts as 0, and the date column, read as a
    // number, becomes a Day.
    const auto first = [](Query& q) -> std::optional<std::pair<double, Day>> {
        if (!q.next())
            return std::nullopt;
        return std::make_pair(q.isNull(0) ? 0.0 : q.real(0), Day(q.real(1)));
    };
    if (!asOf)
        return first(latest.reset().bind(1, mlID));
    if (auto p = first(asOfPrice.reset().bind(1, mlID).bind(2, double(*asOf)).bind(3, kPriceZero)))
        return p;
    return first(earliest.reset().bind(1, mlID));
}

}  // namespace

QStringList PortfolioSummary::headings()
{
    return {QStringLiteral("Security"), QStringLiteral("Account #"), QStringLiteral("Phone"), QStringLiteral("Date"),
            QStringLiteral("Price"),    QStringLiteral("Portfolio %"), QStringLiteral("Shares"), QStringLiteral("Value")};
}

QString PortfolioSummary::percentText(int row) const
{
    // The guard also covers zero and negative totals, so the division below never has a zero
    // divisor.
    if (totalIsZero())
        return QStringLiteral("0.0%");
    const SummaryRow& r = rows[size_t(row)];
    // Uses the unrounded price × shares, not the row's value. Example: price 12.5, 100 shares and
    // a total of 5000 give 1250 × 100 / 5000 = 25, formatted with ##0.0%.
    return fmtNumber(r.price * r.shares * 100 / total, QStringLiteral("##0.0%"));
}

QStringList PortfolioSummary::cells(int row) const
{
    const SummaryRow& r = rows[size_t(row)];
    return {r.name.trimmed(),
            r.accountNumber.trimmed(),
            r.phone.trimmed(),
            r.priceDate == kNoDay ? QString() : fmtDate(r.priceDate),
            fmtPrice(r.price),
            percentText(row),
            fmtPrice4(r.shares),
            fmtMoney(r.value).trimmed()};
}

QString PortfolioSummary::countLine() const
{
    static const char* const words[] = {"Open Accounts: ", "Closed Accounts: ", "Open and Closed Accounts: "};
    return QString::fromLatin1(words[int(view)]) + QString::number(rows.size());
}

QString PortfolioSummary::totalLine() const
{
    if (rows.empty())
        return {};
    return QStringLiteral("Total    ") + fmtMoney(total).trimmed();
}

std::optional<Message> PortfolioSummary::emptyMessage() const
{
    if (!rows.empty())
        return std::nullopt;
    return Message{MsgType::Custom, QStringLiteral("No transactions to display!\n") + countLine(), Btn::OK, true};
}

// Adding 0.5 and then truncating rounds toward positive. For example, 0.125 gives 12.5 + 0.5 = 13
// cents, so 0.13, while −0.125 gives −12.5 + 0.5 = −12, so −0.12.
double summaryRowValue(double price, double shares) { return std::trunc(price * shares * 100 + 0.5) / 100; }

Result<PortfolioSummary> computePortfolioSummary(ORVDataModule& dm, int pfID, SummaryView view,
                                                 std::optional<Day> asOf)
{
    if (!dm.isOpen())
        return Message::error(QStringLiteral("The tables are not open."));
    PortfolioSummary s;
    s.view = view;
    s.asOf = asOf;
    // One record per row, found by the Prices index (MLID, Date), instead of
    // every price of the issue.
    const QString prices = ORVDataModule::qualified(store::TableId::Prices);
    Query latest = dm.query(QStringLiteral("SELECT Price, Date FROM %1 WHERE MLID = ? ORDER BY MLID DESC, Date DESC, "
                                           "rowid DESC LIMIT 1").arg(prices));
    Query asOfPrice = dm.query(QStringLiteral("SELECT Price, Date FROM %1 WHERE MLID = ? AND Date <= ? AND "
                                              "abs(Price) > ? ORDER BY MLID DESC, Date DESC, rowid DESC LIMIT 1")
                                   .arg(prices));
    Query earliest = dm.query(
        QStringLiteral("SELECT Price, Date FROM %1 WHERE MLID = ? ORDER BY MLID, Date, rowid LIMIT 1").arg(prices));
    for (const TransxSummaryRec& h : store::holdingsOf(dm, pfID)) {
        SummaryRow r;
        r.MLID = h.MLID;
        r.accountNumber = h.AccountNumber.left(20);
        r.phone = h.Phone.left(20);
        r.shares = h.Shares;
        // With an as-of date, the holding's share count is replaced by the sum of the transactions
        // dated on or before it, with Buy adding and any other kind subtracting.
        if (asOf) {
            r.shares = 0;
            for (const TransactionRec& t : store::transactionsOf(dm, pfID, h.MLID))
                if (t.Date <= *asOf)
                    r.shares += t.BuySell == QStringLiteral("Buy") ? t.Shares : -t.Shares;
        }
        // Without a Master List entry the name stays empty, and such rows sort before named ones.
        if (const auto ml = store::masterListEntry(dm, h.MLID)) {
            r.name = ml->ShortName;
            if (!ml->Ticker.trimmed().isEmpty())
                r.name += QStringLiteral("  (") + ml->Ticker + QLatin1Char(')');
            r.name = r.name.left(28);
        }
        // The view filter runs after the shares are known and before the price lookup, so rows
        // that are dropped cost no price query.
        const bool open = std::abs(r.shares) > kSharesZero;
        if ((view == SummaryView::Open && !open) || (view == SummaryView::Closed && open))
            continue;

        if (const auto used = priceUsed(latest, asOfPrice, earliest, h.MLID, asOf)) {
            r.price = used->first;
            r.priceDate = used->second;
        }
        // The total adds the rounded values, so it equals the sum of the values shown.
        r.value = summaryRowValue(r.price, r.shares);
        s.total += r.value;
        s.rows.push_back(std::move(r));
    }
    // A stable sort keeps the holdings' order among rows with the same name.
    std::stable_sort(s.rows.begin(), s.rows.end(), [](const SummaryRow& a, const SummaryRow& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return s;
}

Result<SummaryGroup> computeSummaryGroup(ORVDataModule& dm, const PortfolioRec& pf, SummaryView view,
                                         std::optional<Day> asOf)
{
    auto summary = computePortfolioSummary(dm, pf.PfID, view, asOf);
    if (!summary)
        return summary.message();
    // The texts making the portfolio active would set, without making it active.
    AppState names;
    setActivePortfolio(names, PortfolioNames{pf.PfID, pf.ShortName, pf.LongName, pf.TaxID});
    return SummaryGroup{names.ActivePfTitle, names.ActivePfTaxID, std::move(summary.value())};
}

std::vector<PortfolioRec> sortedByShortName(std::vector<PortfolioRec> pfs)
{
    std::stable_sort(pfs.begin(), pfs.end(), [](const PortfolioRec& a, const PortfolioRec& b) {
        return a.ShortName.compare(b.ShortName, Qt::CaseInsensitive) < 0;
    });
    return pfs;
}

std::unique_ptr<PortfolioSummaryLayout> PortfolioSummaryLayout::forPortfolios(ORVDataModule& dm,
                                                                              std::vector<PortfolioRec> pfs,
                                                                              SummaryView view,
                                                                              std::optional<Day> asOf,
                                                                              std::shared_ptr<Status> error)
{
    if (pfs.empty())
        return nullptr;
    // The first portfolio is computed now, so a failure is reported before any page is laid out;
    // error must point to a Status.
    auto first = computeSummaryGroup(dm, pfs.front(), view, asOf);
    if (!first) {
        *error = first.message();
        return nullptr;
    }
    // dm is captured by reference and must outlive the layout. at starts at 1 because the front
    // portfolio is already taken, and once error holds a failure no further portfolio is computed.
    auto next = [&dm, pfs = std::move(pfs), view, asOf, error, at = size_t(1)]() mutable -> std::optional<SummaryGroup> {
        if (at >= pfs.size() || !error->ok())
            return std::nullopt;
        auto g = computeSummaryGroup(dm, pfs[at++], view, asOf);
        if (!g) {
            *error = g.message();
            return std::nullopt;
        }
        return std::move(g.value());
    };
    return std::make_unique<PortfolioSummaryLayout>(std::move(first.value()), std::move(next));
}

// ---- Printed layout ---------------------------------------------------------

PortfolioSummaryLayout::PortfolioSummaryLayout(SummaryGroup first, std::function<std::optional<SummaryGroup>()> next)
    : group_(std::move(first)), next_(std::move(next))
{
}

report::PageSetup PortfolioSummaryLayout::pageSetup() { return report::PageSetup{11.0, 8.5, 0.5, 1.0}; }

void PortfolioSummaryLayout::reportBefore(PageBuilder& b)
{
    b.setFontSlot(1, {QStringLiteral("Arial"), 16});
    b.setFontSlot(2, {QStringLiteral("Arial"), 10});
    b.setFontSlot(3, {QStringLiteral("Arial"), 9});
    b.setFontSlot(4, {QStringLiteral("Arial"), 8});
    const double m = 0.05;
    // The eight widths sum to 10.0 inches, which centres the table on the 11-inch page at a left
    // margin of 0.5.
    b.setColumnSet(1, {{2.0, Justify::Left, m},
                       {1.15, Justify::Right, m},
                       {1.15, Justify::Right, m},
                       {0.9, Justify::Right, m},
                       {0.9, Justify::Right, m},
                       {0.9, Justify::Right, m},
                       {1.5, Justify::Right, m},
                       {1.5, Justify::Right, m}});
    // This set also sums to 10.0, so its second column spans 7.5 to 10.5 inches, over the Total
    // and Value columns of set 1.
    b.setColumnSet(2, {{7.0, Justify::Left, m}, {3.0, Justify::Right, m}});
    row_ = 0;
}

void PortfolioSummaryLayout::pageHeader(PageBuilder& b)
{
    b.selectFont(1, true);
    b.printCenter(QStringLiteral("Portfolio Summary Report"));
    b.lineFeed(2);
    b.selectFont(2, true);
    b.printCenter(group_.title);
    b.lineFeed();
    b.selectFont(3, false, true);
    b.printCenter(QStringLiteral("Tax ID:  ") + group_.taxID);
    b.lineFeed(3);
    b.selectFont(3, true);
    b.selectColumnSet(1);
    b.printHeadings(PortfolioSummary::headings());
    b.printRule();
    b.lineFeed();
    b.selectFont(4);
    pageRow_ = 0;
}

// Must match printRow: the sixth, eleventh, ... row of a page asks for its blank line too, so the
// break check sees both lines (slot 4 makes each one line).
int PortfolioSummaryLayout::rowLines(PageBuilder&) { return (pageRow_ > 0 && pageRow_ % 5 == 0) ? 2 : 1; }

void PortfolioSummaryLayout::printRow(PageBuilder& b)
{
    if (pageRow_ > 0 && pageRow_ % 5 == 0)
        b.lineFeed();
    QStringList cells = group_.summary.cells(row_);
    // With a zero total, the Portfolio % cell prints blank rather than 0.0%.
    if (group_.summary.totalIsZero())
        cells[5].clear();
    b.selectColumnSet(1);
    b.printColumns(cells);
    b.lineFeed();
    ++pageRow_;
}

bool PortfolioSummaryLayout::rowAfter(PageBuilder&) { return ++row_ < int(group_.summary.rows.size()); }

bool PortfolioSummaryLayout::groupAfter(PageBuilder& b)
{
    // groupLines returns 2 to match the two lineFeeds below, each one line in slot 4.
    b.selectFont(4);
    b.selectColumnSet(2);
    b.printColumns({QString(), PageBuilder::ruleText()});
    b.lineFeed();
    b.selectColumnSet(1);
    b.printColumns({group_.summary.countLine(), {}, {}, {}, {}, {}, QStringLiteral("Total"),
                    fmtMoney(group_.summary.total).trimmed()});
    b.lineFeed();
    if (!next_)
        return false;
    auto g = next_();
    // Getting nothing from next_, whether the list is done or a portfolio failed, ends the report
    // normally; a failure reaches the caller only through the shared error.
    if (!g)
        return false;
    // group_ is replaced before returning true, so the header that layoutReport writes next
    // already shows the new portfolio's title, and that header resets pageRow_.
    group_ = std::move(*g);
    row_ = 0;
    return true;
}

}  // namespace orv
