/*
 * Applies the price entry rules by issue type, builds the rows of the year view and of the date
 * views from the Master List and the price records, and tells which rows differ from what was
 * loaded. An empty cell holds NoPrice. LoadDatePrices sets both price and loadedPrice, so
 * rowChanged sees only later edits.
 */
#include "core/prices/PriceEntry.h"

#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace orv::prices {

std::optional<double> AcceptPrice(const QString& type, double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const IssueType t = issueTypeOf(type);
    if (t == IssueType::Linear)
        return value > kNoPriceLimit ? std::optional<double>(value) : std::nullopt;
    if (t == IssueType::MoneyMarketFund)
        return std::llround(value * 1000000.0) == 1000000 ? std::optional<double>(1.0) : std::nullopt;
    // Any other type: 0.000001 passes and 0.0000009 itself is refused.
    return value > 0.0000009 ? std::optional<double>(value) : std::nullopt;
}

QString refusedPriceText(const QString& type, double value)
{
    const IssueType t = issueTypeOf(type);
    // Fifteen significant digits, so a typed 0.1 shows as 0.1; a value that is not finite is named
    // only as "that value".
    const QString v = std::isfinite(value) ? QString::number(value, 'g', 15) : QStringLiteral("that value");
    if (t == IssueType::Linear)
        return QStringLiteral("The price %1 is refused: it must be above -999,999,999.999.").arg(v);
    if (t == IssueType::MoneyMarketFund)
        return QStringLiteral("The price %1 is refused: a Money Market Fund is priced 1.000000.").arg(v);
    return QStringLiteral("The price %1 is refused: it must be greater than zero.").arg(v);
}

QString dataRangeText(const PriceDateRange& range)
{
    if (!range.hasPrices)
        return QStringLiteral("No data entered.");
    return QStringLiteral("Prices exist from:  ") + fmtDate(range.first) + QStringLiteral("  to  ") +
           fmtDate(range.last);
}

QString yearRowText(Day day)
{
    QString t = fmtDate(day);
    if (weekday(day) == Wd::Friday)
        t = QStringLiteral("Fri  ") + t;
    // The cut keeps the "Fri  " prefix and drops the end of the date text when the whole is longer
    // than 16 characters.
    return t.left(16);
}

std::vector<YearRow> YearRows(ORVDataModule& dm, int mlID, int year)
{
    const Day first = dayFromDate(QDate(year, 1, 1));
    const Day last = dayFromDate(QDate(year, 12, 31));
    // Only priced records enter the map, so a filled hole (null Price) gives NoPrice just as a day
    // without a record does; for a repeated date the last record read wins.
    QHash<Day, double> priced;
    for (const PriceRec& r : store::pricesBetween(dm, mlID, first, last))
        if (r.Price)
            priced.insert(r.Date, *r.Price);
    std::vector<YearRow> rows;
    // Every calendar day is walked and weekends are skipped: a year of 365 days starting on a
    // Monday gives 261 rows.
    for (Day d = first; d <= last; ++d) {
        if (isWeekend(d))
            continue;
        YearRow row;
        row.text = yearRowText(d);
        row.date = d;
        row.price = priced.value(d, NoPrice);
        rows.push_back(row);
    }
    return rows;
}

QString yearSaveStatusText(int year) { return QStringLiteral("Saving prices for ") + QString::number(year); }

int futureYearRow(const std::vector<YearRow>& rows)
{
    // Rows without a price are passed over, so an empty cell on a future day does not stop a save.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!isNoPrice(rows[i].price) && !priceDateAllowed(rows[i].date))
            return int(i);
    return -1;
}

std::vector<DateRow> ColumnRows(ORVDataModule& dm, int colNum)
{
    std::vector<DateRow> rows;
    for (const MasterListRec& e : store::masterList(dm))
        if (e.ColNum == colNum)
            rows.push_back({e.MLID, e.ShortName.trimmed().left(16), e.Type, NoPrice, NoPrice});
    return rows;
}

std::vector<DateRow> AlphaRows(ORVDataModule& dm)
{
    std::vector<MasterListRec> all = store::masterList(dm);
    // The stable sort keeps Master List order among equal short names; names are compared
    // untrimmed and with case.
    std::stable_sort(all.begin(), all.end(),
                     [](const MasterListRec& a, const MasterListRec& b) { return a.ShortName < b.ShortName; });
    std::vector<DateRow> rows;
    for (const MasterListRec& e : all)
        rows.push_back({e.MLID, e.ShortName.trimmed().left(16), e.Type, NoPrice, NoPrice});
    return rows;
}

void LoadDatePrices(ORVDataModule& dm, std::vector<DateRow>& rows, Day day)
{
    for (DateRow& r : rows) {
        // One look-up per row, on the exact day.
        const auto rec = store::priceOn(dm, r.MLID, day);
        r.price = (rec && rec->Price) ? *rec->Price : NoPrice;
        r.loadedPrice = r.price;
    }
}

void SetMoneyMarketRows(std::vector<DateRow>& rows)
{
    for (DateRow& r : rows)
        if (r.shortName.trimmed().startsWith(QLatin1Char('$')))
            r.price = 1.0;
}

bool rowChanged(const DateRow& r)
{
    if (isNoPrice(r.price))
        return false;  // an empty cell never writes (the empty marker is not a price)
    if (isNoPrice(r.loadedPrice))
        return true;
    // The tolerance ignores float noise: loaded 1.0 and typed 1.00000005 is not a change.
    return std::abs(r.price - r.loadedPrice) > 0.0000001;
}

bool anyRowChanged(const std::vector<DateRow>& rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const DateRow& r) { return rowChanged(r); });
}

QString weekendRefusalText() { return QStringLiteral("No Data on Saturday or Sunday"); }

QString deleteConfirmText()
{
    return QStringLiteral("Are you sure you want to PERMANENTLY delete the highlighted records?");
}

}  // namespace orv::prices
