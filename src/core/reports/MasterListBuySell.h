#pragma once
// The Master List Buy/Sell report: for every Master List entry the latest
// price, how far it stands above or below its moving average (the indicator,
// limited to +/-99.9 %), the price at which the next price would equal its
// moving average (the buy/sell trigger), and what the active portfolio's
// holding of the entry is worth. Entries in the main grid's layout under their
// column headings, or alphabetically; sorted by indicator or by value; on daily
// or weekly data. The lines are computed once here and read by the window's
// grid, the printout, the text file and the command line.
//
// Each entry reads a bounded number of price records, newest first by the
// Prices index: its last record and the L - 1 records of the average before it
// (every fifth record, weekly), never its whole history.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/base/Progress.h"
#include "core/reports/PageLayout.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace orv {

class ORVDataModule;

enum class BuySellSort { None, Indicator, CurrentValue };

// The signal of one entry from its latest price and the adjusted prices before
// it, newest first (one per step), with the moving-average length L.
struct BuySellSignal {
    std::optional<double> indicator;  // percent above (+) or below (-) the average, within +/-99.9
    std::optional<double> trigger;    // the average of the L - 1 newest values
    QString sign;                     // "+  ", "-  " or "=  "
};
BuySellSignal buySellSignal(double price, const std::vector<double>& earlierAdj, int length);

struct BuySellLine {
    int key = 0;         // MLID; minus the grid column for a group heading line
    bool group = false;  // a group heading line: the column's heading in `name`
    QString name;        // ShortName, with two leading blanks in the structure view
    Day asOf = -1;       // date of the price record used; -1 without prices
    std::optional<double> indicator;
    int length = 0;
    QString sign;
    std::optional<double> price, trigger, currentValue;
};

struct MasterListBuySell {
    bool alphabetical = false;
    bool weekly = false;
    BuySellSort sort = BuySellSort::None;
    std::vector<BuySellLine> lines;
    double total = 0;        // the sum of the current values
    bool cancelled = false;  // the load was cancelled part-way

    static constexpr int columnCount = 6;
    static QStringList headings();  // two-line headings ("Moving Average\nIndicator")
    // The printed headings: "Current Value" on two lines to fit its column.
    static QStringList printHeadings();
    QStringList cells(int line) const;
    // The status texts: the view or sort ("Master List Table Structure", "Sorted
    // By Security", "Sorted By Moving Average Indicator", "Sorted By Current
    // Value") and the data ("Daily statistics", "Weekly statistics").
    QString viewText() const;
    QString frequencyText() const;
    QString totalLine() const;  // "Total    $1,234.56"

    static Message noEntriesMessage();  // "No entries in table."
};

// Loads every entry's signal (no current values yet) in the structure or the
// alphabetical view; the progress steps once per entry and a cancel stops the
// load with `cancelled` set.
Result<MasterListBuySell> loadBuySell(ORVDataModule& dm, bool alphabetical, bool weekly,
                                      Progress* progress = nullptr);
// The current values of the portfolio's holdings (shares x price) and their
// total; without a portfolio (-1) none.
Status applyPortfolio(ORVDataModule& dm, MasterListBuySell& report, int pfID);
// Sorts the lines by indicator or current value, largest first (unavailable
// values last); None leaves the order.
void sortBuySell(MasterListBuySell& report, BuySellSort sort);

// The printed layout: a header on every page (title, portfolio title and tax
// ID, the two heading lines and the rule row), one line per row with group
// lines in bold, and the closing lines with the view and the total.
class BuySellLayout : public report::LayoutEvents {
public:
    BuySellLayout(const MasterListBuySell& report, QString pfTitle, QString taxID)
        : report_(report), title_(std::move(pfTitle)), taxID_(std::move(taxID))
    {
    }
    static report::PageSetup pageSetup();
    static constexpr const char* jobTitle = "ORV Master List Buy/Sell Report";
    static constexpr const char* tempFileName = "MLBuySellRpt.TMP";

    void reportBefore(report::PageBuilder& b) override;
    void pageHeader(report::PageBuilder& b) override;
    bool hasRows() override { return !report_.lines.empty(); }
    void printRow(report::PageBuilder& b) override;
    bool rowAfter(report::PageBuilder& b) override;
    void reportAfter(report::PageBuilder& b) override;

private:
    const MasterListBuySell& report_;
    QString title_, taxID_;
    int row_ = 0;
};

}  // namespace orv
