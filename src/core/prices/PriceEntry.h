#pragma once
// The rules of the price entry windows and of `orvane-cli prices`: which typed
// value an issue accepts, the rows of the year view and of the date views and the
// texts they show. Their Save and Delete are operations of PriceHistory.h.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/base/Progress.h"
#include "core/prices/AdjPrices.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orv {

class ORVDataModule;

namespace prices {

// The empty state of a price cell; every value at or below kNoPriceLimit is empty.
constexpr double NoPrice = -1.0e12;
constexpr double kNoPriceLimit = -999999999.999;
inline bool isNoPrice(double v) { return !(v > kNoPriceLimit); }

// The entry rule for an issue of the given Master List type: the value to store,
// or nothing when the value is refused.
// - "Linear type": anything above -999 999 999.999 (zero and negatives too);
// - "Money Market Fund": a value that rounds to 1.000000 at six decimals, stored as
//   exactly 1.0;
// - any other type: a value above 0.0000009.
// Values that are not finite numbers are always refused.
std::optional<double> AcceptPrice(const QString& type, double value);

// Why a value was refused, for callers that must say it (the command line).
QString refusedPriceText(const QString& type, double value);

// "Prices exist from:  <first>  to  <last>" in the shared date format, or
// "No data entered." without price records.
QString dataRangeText(const PriceDateRange& range);

// "Edit Prices" year view.
constexpr int kYearRowsMax = 265;
struct YearRow {
    QString text;  // date text, "Fri  " before Fridays, at most 16 characters
    Day date = kNoDay;
    double price = NoPrice;
};
// The row text of a day: the shared date format, prefixed "Fri  " on Fridays, cut
// to 16 characters.
QString yearRowText(Day day);
// Every Monday to Friday of the year, with the Price of the record on that
// day when it has one (filled holes count as no price).
std::vector<YearRow> YearRows(ORVDataModule& dm, int mlID, int year);

// Save of the year view (SaveYearRows in PriceHistory.h): its status text, and
// the first row with a price dated after today (-1 when none), which the save
// refuses before anything is written.
QString yearSaveStatusText(int year);  // "Saving prices for <year>"
int futureYearRow(const std::vector<YearRow>& rows);

// Date views ("By Master List Column", "Alphabetical Display").
struct DateRow {
    int MLID = 0;
    QString shortName;
    QString type;
    double price = NoPrice;
    double loadedPrice = NoPrice;
};
// Entries of a Master List column (ColNum), in row order.
std::vector<DateRow> ColumnRows(ORVDataModule& dm, int colNum);
// Every entry, in short-name order.
std::vector<DateRow> AlphaRows(ORVDataModule& dm);
// Price (and loaded price) of every row on the day; no record or a filled hole
// gives NoPrice.
void LoadDatePrices(ORVDataModule& dm, std::vector<DateRow>& rows, Day day);
// Rows whose short name begins with "$" take the price 1.0.
void SetMoneyMarketRows(std::vector<DateRow>& rows);
// A row differs from what was loaded by more than 0.0000001 and holds a price.
bool rowChanged(const DateRow& r);
bool anyRowChanged(const std::vector<DateRow>& rows);

// The weekend refusal of the date views and of the command line.
QString weekendRefusalText();  // "No Data on Saturday or Sunday"
// The question before a delete.
QString deleteConfirmText();  // "Are you sure you want to PERMANENTLY delete the highlighted records?"

}  // namespace prices
}  // namespace orv
