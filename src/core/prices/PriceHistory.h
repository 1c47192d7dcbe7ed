#pragma once
// Price history: the one writer of the Prices and Distributions tables.
//
// Every operation here is one change: it opens its own transaction (nested in
// the caller's when there is one), writes the rows, keeps the derived data of the
// issue right (filled holes and adjusted prices) and notes the issue it changed,
// so the data module's listeners hear of it once the outermost transaction
// commits. A refusal or a failing write at any step rolls everything back: every
// table is left as it was and nobody is notified.
//
// The upkeep after each kind of change:
// - new prices later than the issue's latest ex-date: the holes of the new
//   stretch are filled and its adjusted prices reset;
// - any other change of prices: holes filled and adjusted prices reset over the
//   whole issue, then adjusted for every distribution;
// - a change of distributions: adjusted prices reset, then adjusted for every
//   distribution;
// - prices deleted: unpriced records at either end go, and so do the
//   distributions later than the new last price; then the issue is rebuilt.
//
// Progress: the long operations set the range to the number of records they walk
// and step through it; they do not test for cancel (an issue is always finished),
// except RebuildIssues, which tests for cancel between issues.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/base/Progress.h"
#include "core/distributions/Distributions.h"
#include "core/prices/AdjPrices.h"
#include "core/prices/PriceEntry.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orv {

class ORVDataModule;

namespace prices {

// ---- Closing prices ----------------------------------------------------------------

// Stores prices of one issue (each edits the issue's record of that day or adds
// one; Price and AdjPrice both take the price) and applies the upkeep above: only
// the new stretch gets holes filled when no distribution is on or after the
// written days, otherwise the issue is rebuilt. A price that is not a finite
// number, or a day after today (futurePriceMessage), refuses the whole batch.
Status StorePricesAndUpdate(ORVDataModule& dm, int mlID, const std::vector<std::pair<Day, double>>& prices,
                            Progress& bar);

// Save of the year view: stores every row with a price (changed or not), then
// rebuilds the issue with the status texts "Re-assigning adjusted prices" and
// "Adjusting all prices for distributions". A row with a price dated after today
// is refused before anything is written (futurePriceMessage; futureYearRow gives
// the row).
Status SaveYearRows(ORVDataModule& dm, int mlID, const std::vector<YearRow>& rows, Progress& bar);

// Deletes the priced records of the issue on the given days, trims the unpriced
// ends, deletes the distributions later than the new last price (all of them
// when no price is left) and rebuilds the issue (the default status texts).
// Returns the number of records deleted.
Result<int> DeletePricesOn(ORVDataModule& dm, int mlID, const std::vector<Day>& days, Progress& bar);

// Delete of the year view: the records of the days deleted as DeletePricesOn
// does, then SaveYearRows of the rows the view still shows (the deleted rows set
// empty by the caller), which rebuilds the issue. Returns the number of records
// deleted.
Result<int> DeleteYearRows(ORVDataModule& dm, int mlID, const std::vector<Day>& days,
                           const std::vector<YearRow>& rows, Progress& bar);

// Save of a date view: "$" rows take 1.0, then every changed row is stored with
// the update rule, in row order. `showRow` is told each row before it is written.
// Once the save has committed the loaded prices equal the prices. Returns the
// number of rows written. A day after today is refused before any row is touched
// (futurePriceMessage); a failing row undoes the rows before it.
Result<int> SaveDateRows(ORVDataModule& dm, std::vector<DateRow>& rows, Day day, Progress& bar,
                         const std::function<void(const DateRow&)>& showRow = {});

// Delete of a date view for one row: deletes the issue's priced record on the day
// (trim, distributions after the new last price), sets the row empty and rebuilds
// the issue (status "Re-assigning adjusted prices: <name>" then "Adjusting for
// distributions: <name>"), the rebuild running whether or not a record was
// deleted. Returns whether a record was deleted.
Result<bool> DeleteDateRow(ORVDataModule& dm, DateRow& row, Day day, Progress& bar);

// Prices read from a file, for several issues at once: each issue's prices are
// stored (the issue's first record of a day is updated, else one is added; Price
// and AdjPrice both take the price; a later price of the same day wins) and the
// issue then gets the upkeep above once, so it ends exactly as storing the same
// prices one by one would leave it. One read and one write pass per issue, all
// issues in one transaction. Refused like StorePricesAndUpdate (nothing written).
struct IssuePrices {
    int mlID = 0;
    std::vector<std::pair<Day, double>> prices;  // in file order
};
Status StoreImportedPrices(ORVDataModule& dm, const std::vector<IssuePrices>& issues, Progress& bar);

// Distributions read from a file, for one issue: each replaces the issue's
// distribution of the same ex-date or is added (no other check), then the
// adjusted prices are reset and adjusted once. One transaction.
Status StoreImportedDistributions(ORVDataModule& dm, int mlID, const std::vector<DistributionRec>& rows,
                                  Progress& bar);

// The daily values of a portfolio pseudo-entry: every price record of the issue
// is replaced by the rows given (Price and AdjPrice as given, Date as given), in
// one transaction, one progress step per row. No upkeep runs: the rows carry
// their own adjusted prices (values adjusted for deposits and withdrawals),
// which a reset would overwrite, and the pseudo-entry has no distributions. A
// value that is not a finite number refuses the whole batch (nothing written).
Status StorePortfolioValues(ORVDataModule& dm, int mlID, const std::vector<PriceRec>& rows, Progress& bar);

// ---- Adjusted prices ---------------------------------------------------------------

// The full rebuild of one issue in one read and one write: holes filled and
// adjusted prices reset from its first to its last price, then adjusted for its
// distributions. Shows fillText, then adjustText when the issue has
// distributions; the caller clears the status.
Status RebuildIssue(ORVDataModule& dm, int mlID, Progress& bar, const QString& fillText = fillStatusText(),
                    const QString& adjustText = adjustStatusText());

// Rebuilds the issues in the given order with the status texts above, telling
// issueStarts each issue before its rebuild; tests for cancel before each issue.
// Returns the number of issues rebuilt (fewer than asked when cancelled: those
// stay rebuilt), or the database error that stopped the run, which leaves every
// issue as it was.
Result<int> RebuildIssues(ORVDataModule& dm, const std::vector<int>& mlIDs, Progress& bar,
                          const std::function<void(int mlID)>& issueStarts = {});

// Adjusted prices reset to the last price so far, then adjusted for every
// distribution; inserts nothing.
Status ResetAndAdjustForDsbs(ORVDataModule& dm, int mlID, Progress& bar);

// ---- Distributions -----------------------------------------------------------------

// Checks r (dsb::CheckDistribution), refuses a second distribution of the issue
// on the same ex-date, then inserts r (editedExDate empty) or replaces the
// issue's record of editedExDate, and resets and adjusts the adjusted prices.
// r comes back as stored (Total of a split computed).
dsb::DsbCheck SaveDistribution(ORVDataModule& dm, DistributionRec& r, std::optional<Day> editedExDate,
                               Progress& bar);

// Deletes the issue's distribution of that ex-date and, with withTransactions,
// the "Income" and "CapGain" transactions of that day in every portfolio
// (dsb::DeleteDsbTransactions), then resets and adjusts the adjusted prices.
// Returns the number of transactions deleted.
Result<int> DeleteDistribution(ORVDataModule& dm, int mlID, Day exDate, bool withTransactions, Progress& bar);

struct DeletedDistributions {
    std::vector<Day> exDates;  // oldest first
    int transactions = 0;
};
// Deletes every distribution of the issue and, with withTransactions, the
// "Income" and "CapGain" transactions of their ex-dates
// (dsb::DeleteAllDsbTransactions), then resets the adjusted prices.
Result<DeletedDistributions> DeleteAllDistributions(ORVDataModule& dm, int mlID, bool withTransactions,
                                                    Progress& bar);

// ---- The issue as a whole ----------------------------------------------------------

// Deletes every Prices and Distributions row of the issue (prices first, each in
// date order), stepping the progress after each row. Part of deleting the issue
// from the Master List, which runs it inside its own transaction. pricesDone is
// called between the two tables (the delete window ticks off each step).
Status removeIssue(ORVDataModule& dm, int mlID, Progress& progress, const std::function<void()>& pricesDone = {});

}  // namespace prices
}  // namespace orv
