#pragma once
// The Price History report of one Master List entry: its daily prices (or its
// Friday prices, weekly) with the adjusted price, the moving average of the
// adjusted prices and the percent change of the adjusted price from the row
// before, for one calendar year or for all years. The rows are computed once
// here and read by the window's grid, the printout, the text file and the
// command line.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/base/Progress.h"
#include "core/reports/EntryRowsLayout.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace orv {

class ORVDataModule;

struct PriceHistoryRow {
    Day date = kNoDay;
    std::optional<double> price;  // empty: the record is a hole
    double adjPrice = 0;
    std::optional<double> movAve;  // empty: fewer than L adjusted prices so far
    std::optional<double> change;  // percent change of the adjusted price
};

struct PriceHistoryReport {
    int MLID = 0;
    QString title;  // LongName, or ShortName when the long name is blank
    QString type;
    bool weekly = false;
    std::optional<int> year;  // one year; nothing: all years
    int length = 0;            // L: MovAveDaily1 or MovAveWeekly1
    bool hasPrices = false;
    Day firstDate = -1, lastDate = -1;
    std::vector<PriceHistoryRow> rows;

    static constexpr int columnCount = 5;
    // Two-line headings ("Mov Ave\n(200 days)").
    QStringList headings() const;
    // The texts of a row, the same on screen, on paper and in files.
    QStringList cells(int row) const;
    bool variableAnnuity() const;
    // The entry has no prices at all: "No data entered for entry!".
    std::optional<Message> emptyMessage() const;
};

// Whether a price record takes part in the weekly view: Fridays only, the rule
// of the Prices table's weekly filter.
bool isWeeklyPriceDay(Day day);

// The report for the entry. One year: 1 January to 31 December of `year`, the
// moving average starting from the records before the year; nothing listed when
// the year lies outside the entry's prices. The progress steps once per row.
Result<PriceHistoryReport> computePriceHistory(ORVDataModule& dm, int mlID, bool weekly, std::optional<int> year,
                                               Progress* progress = nullptr);

// The printed layout: portrait, one line per row as in the grid.
class PriceHistoryLayout : public EntryRowsLayout {
public:
    explicit PriceHistoryLayout(const PriceHistoryReport& report);
    static report::PageSetup pageSetup();
    static constexpr const char* jobTitle = "ORV Price History Report";
    static constexpr const char* tempFileName = "PriceHxRpt.TMP";
};

}  // namespace orv
