#pragma once
// The ledger: the one writer of Transactions and of the holdings summary
// (TransxSummary) that follows them. Every operation runs in its own database
// transaction (nested in the caller's when there is one), recomputes the holding
// of every portfolio and issue whose transactions it changed, names those
// portfolios and issues to the module's change listeners, and returns its
// refusal: a refusal part-way leaves every table as it was.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/store/Records.h"

#include <optional>
#include <vector>

namespace orv {

class ORVDataModule;
class Progress;

namespace ledger {

// The checks every written transaction passes: the portfolio and the issue exist,
// the issue is not of the linear type, "Buy" or "Sell" (any case, stored as
// "Buy"/"Sell"), a date, a type of "Usual" (stored as empty text), "Income" or
// "CapGain", a comment of at most 40 characters. r comes back as it would be stored.
Status checkTransaction(ORVDataModule& dm, TransactionRec& r);

// Adds one transaction (its Sequence is ignored) and recomputes its holding.
// Returns the new Sequence, also kept in LastTxBookmark.
Result<qint64> addTransaction(ORVDataModule& dm, TransactionRec r);

// The same transaction entered into each of the portfolios (r.PfID is replaced
// by each in turn): all of them or, on any refusal, none. Returns the Sequences
// in the order of pfIDs.
Result<std::vector<qint64>> addToPortfolios(ORVDataModule& dm, const TransactionRec& r, const std::vector<int>& pfIDs);

// Replaces the transaction r.Sequence with r. A change of portfolio or issue
// moves it to another holding: both holdings are recomputed.
Status changeTransaction(ORVDataModule& dm, TransactionRec r);

// Deletes one transaction and recomputes its holding.
Status deleteTransaction(ORVDataModule& dm, qint64 sequence);

// Deletes every transaction of a portfolio, of an issue, of one holding (both
// given) or of all portfolios (neither given), and the holdings records of the
// same scope; the progress gets the count as its range and is stepped by the
// number deleted. Returns that number.
Result<int> deleteScope(ORVDataModule& dm, std::optional<int> pfID, std::optional<int> mlID, Progress& progress);

// Every Transactions and TransxSummary row of an issue, for the deletion of the
// issue itself; the transactions are deleted one by one in date order with one
// progress step each.
Status removeIssue(ORVDataModule& dm, int mlID, Progress& progress);

// The issue's "Income" and "CapGain" transactions dated on each of the days (in
// every portfolio; other transactions stay), then the holding of every portfolio
// that lost one ("Updating transaction summaries.", one step per portfolio).
// Portfolio.Selected is cleared on every portfolio before and after. With
// perTransaction the progress shows "Delete for: " + the portfolio and steps per
// transaction of the day, otherwise "For " + the date per day. Returns the number
// of transactions deleted.
Result<int> deleteDistributionEntries(ORVDataModule& dm, int mlID, const std::vector<Day>& days, Progress& progress,
                                      bool perTransaction);

// Writes the entries a distribution brings to one holding (all of pfID and mlID)
// and recomputes the holding; LastTxBookmark ends on the last one. Returns the
// number written.
Result<int> addReinvestmentEntries(ORVDataModule& dm, int pfID, int mlID, const std::vector<TransactionRec>& rows);

// Appends transactions to one holding (all of pfID and mlID; existing ones are
// never matched or replaced), all or none, and recomputes the holding once.
// Returns the number written.
Result<int> appendToHolding(ORVDataModule& dm, int pfID, int mlID, const std::vector<TransactionRec>& rows);

// Writes AccountNumber, Phone and Reinvest of a holding; refused when the holding
// has no record. The texts are checked by the caller's rules.
Status setHoldingParameters(ORVDataModule& dm, int pfID, int mlID, const QString& reinvest,
                            const QString& accountNumber, const QString& phone);

}  // namespace ledger
}  // namespace orv
