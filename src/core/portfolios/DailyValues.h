#pragma once
// Daily portfolio values: one portfolio, or several together, turned into a
// price history stored as the prices of a Master List pseudo-entry ("[Pf]" +
// the portfolio's short name, or "[Pf]Multiple" + four digits), which the graph
// window then charts like any issue.
//
// For every weekday of the run the engine sums shares held x that day's price
// over the holdings (Value) and the money put in or taken out (CashFlow; a
// reinvested distribution is no cash flow). The adjusted value (AdjValue) equals
// Value on the last day and removes the effect of every later deposit or
// withdrawal from the days before it, so its day-to-day changes show the
// investment result only. Price = Value and AdjPrice = AdjValue are stored.
//
// Prices are read by one forward walk per holding (one indexed lookup at its
// first valued day, then its records in date order); the store is one
// transaction through the price history (prices::StorePortfolioValues).

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/base/Progress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orv {

class ORVDataModule;

namespace pfvalues {

// One calendar day of a run (weekend days stay zero).
struct PfValueElement {
    Day Date = kNoDay;
    double Value = 0;     // market value of the holdings
    double AdjValue = 0;  // cash-flow-adjusted value
    double CashFlow = 0;  // money put in that day, negative when taken out
};
using TPfValueArray = std::vector<PfValueElement>;

// The dates of an issue's first and last price record.
struct MinMaxDates {
    Day MinDate = kNoDay;
    Day MaxDate = kNoDay;
};

enum class Mode { ActivePortfolio = 1, SelectedPortfolios = 2 };

enum class Outcome {
    NothingToBuild,  // nothing held, or no day with both prices and transactions
    Stored,          // the values are the entry's prices now (possibly none)
    Refused,         // negative values, or money into a worthless portfolio
    Cancelled,       // stopped by the user; nothing stored
};

struct RunResult {
    Outcome outcome = Outcome::NothingToBuild;
    int storedDays = 0;  // price records written
    Day first = kNoDay, last = kNoDay;  // the days of the run (NothingToBuild: unset)
};

// Texts of the progress window's two status panels (0 and 1).
using PanelText = std::function<void(int panel, const QString& text)>;

// "PfValue.TXT" in tempPath (with its trailing separator).
QString pfValueFilePath(const QString& tempPath);

// Builds the daily values of the active portfolio (ActivePortfolio) or of every
// portfolio marked Selected (SelectedPortfolios) and stores them as the prices
// of entry mlID. PfValue.TXT (tempPath) is written after each portfolio with the
// whole array so far; it is deleted when the prices are stored and stays when
// the run is refused or cancelled. A database error is returned as such.
Result<RunResult> BuildDailyValues(ORVDataModule& dm, Mode mode, int mlID, const QString& tempPath, Progress& bar,
                                   const PanelText& panel = {});

// The same over the portfolios given (in the order given; portfolios holding
// nothing are passed over). ActivePortfolio is this with the active portfolio.
Result<RunResult> buildDailyValuesOf(ORVDataModule& dm, const std::vector<int>& pfIDs, int mlID,
                                     const QString& tempPath, Progress& bar, const PanelText& panel = {});

// ---- The pieces of a run, for its callers and tests -------------------------

// The first half of a run: the days and, for each, Value and CashFlow summed
// over the portfolios given (AdjValue not yet set), PfValue.TXT written after
// each portfolio. outcome is NothingToBuild or Cancelled when the run ends
// here, else Stored (meaning: ready to be adjusted and stored).
struct ComputedValues {
    RunResult run;
    TPfValueArray values;  // day run.first + i at index i
};
Result<ComputedValues> computeDailyValues(ORVDataModule& dm, const std::vector<int>& pfIDs,
                                          const QString& entryName, const QString& tempPath, Progress& bar,
                                          const PanelText& panel = {});

// The highest index whose absolute Value exceeds 0.001; -1 when there is none.
int lastValuedIndex(const TPfValueArray& values);

// Fills AdjValue of the elements 0 .. last, going backwards with a factor that
// starts at 1 and is multiplied by Value / (Value - CashFlow) on every day
// (after the first) with a cash flow. False, leaving the array unusable, when a
// Value at 0 .. last is below -0.001, or when money comes in on a day the
// portfolio was worth nothing before it (|Value - CashFlow| below 0.01).
bool computeAdjValues(TPfValueArray& values, int last);

// PfValue.TXT: the entry name, then one line per Monday-to-Friday element:
// date (FmtDate), two blanks, Value (FmtMoney), two blanks, CashFlow (FmtMoney).
QString pfValueFileText(const QString& entryName, const TPfValueArray& values);

// ---- The "[Pf]" entries ------------------------------------------------------

// "[Pf]" + the portfolio's short name.
QString currentPortfolioEntryName(const QString& pfShortName);
// "[Pf]Multiple" + the first of "0001" ... "9999" no Master List entry is named
// with; refused when all are taken.
Result<QString> nextMultipleEntryName(ORVDataModule& dm);

// The entry named `name`: found (existed true; nothing is recomputed) or added
// as a "Mutual Fund" with moving averages 200, 100, 39 and 20, not selected, at
// column 0 of the row below the sheet's last row, with empty allocation rows.
struct PfEntry {
    int mlID = 0;
    QString name;
    bool existed = false;
};
Result<PfEntry> findOrAddEntry(ORVDataModule& dm, const QString& name);

// The list file of a "[Pf]Multiple" entry (tempPath + name + ".TXT"): the short
// names of the portfolios it sums, one per line.
Status writePortfolioList(const QString& tempPath, const QString& entryName, const QStringList& pfShortNames);

// "Building daily values for:  " + the entry name (the progress window's label).
QString buildingLabel(const QString& entryName);
// The progress label of the store.
QString storingStatusText();  // "Entering prices and dates to database..."

// The refusal of a run: "Some portfolio values are negative or zero - must be
// corrected before graph is displayed." and where the values file is (Error).
Message negativeValuesMessage(const QString& tempPath);
// The same asked after the run (Error with a beep, Yes/No; Yes views the file).
Message negativeValuesQuestion(const QString& tempPath);

}  // namespace pfvalues
}  // namespace orv
