#pragma once
// What the indicator reports of the graph window share: the issues they list
// (every Master List entry in column-then-row order, or one column's entries in
// row order), the benchmark row, the ranking and sorting of rows, the sign and
// cap of a percentage, the averages under the list, the annualizing of returns
// and the status texts; and a reader that finds the few price records a row
// needs by the Prices index (one exact day, the last or first record, the n
// records before a day, the records between two days) and never reads a whole
// history.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/store/DataModule.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orv::indicators {

// ---- Listing -----------------------------------------------------------------

constexpr int kAllIssues = -1;  // the column choice "All Issues"

// One listed issue: its MLID, or -1 for an entry of "Linear type" (listed but
// never computed), and its short name (at most 16 characters).
struct ListedIssue {
    int issueId = -1;
    QString name;
    int movAveDaily1 = 0, movAveWeekly1 = 0;  // the entry's first moving-average lengths
};

// The column choice's items: "All Issues", then every heading of the column
// headings table in table order. Item i (from 1) is Master List column i - 1.
QStringList columnChoices(ORVDataModule& dm);
// Master List column of a column choice item (-1 for "All Issues").
inline int columnOfChoice(int item) { return item <= 0 ? kAllIssues : item - 1; }
inline int choiceOfColumn(int column) { return column < 0 ? 0 : column + 1; }

// The issues of a column choice: every entry in column-then-row order, or the
// entries of one column in row order. An empty column is refused with
// noEntriesInColumnMessage (beep, Error).
Result<std::vector<ListedIssue>> listIssues(ORVDataModule& dm, int column);

Message noEntriesInColumnMessage();  // "No entries in that Master List column"
Message noValidIssueMessage();       // "No valid issue selected!"

// ---- Benchmark -----------------------------------------------------------------

QString notChosenText();      // "Not Chosen": the benchmark row's name without a benchmark
QString benchmarkRankText();  // "Benchmark": the benchmark row's rank cell

// The benchmark row's issue for GraphBenchmarkMLID: "Not Chosen" and -1 when
// no benchmark is set or its entry is gone; -1 (not computed) for a linear one.
ListedIssue benchmarkIssue(ORVDataModule& dm, int benchmarkMLID);

// The benchmark chosen in the Select Funds dialog: the first entry marked
// Selected, refused with noValidIssueMessage when there is none or it is of
// "Linear type".
Result<int> benchmarkFromSelection(ORVDataModule& dm);
// The same for an entry named by its MLID (a test's or the command line's choice).
Result<int> benchmarkFromEntry(ORVDataModule& dm, std::optional<int> mlID);

// ---- Values --------------------------------------------------------------------

constexpr double kPercentCap = 99.9;   // indicators are limited to +/-99.9
constexpr double kEvenBand = 0.05;     // below this (in size) a percentage reads "="
constexpr double kAverageZero = 0.0000009;  // an average or price this small divides by nothing

// "=  " when |v| < 0.05, else "+  " or "-  ".
QString signText(double v);
// v limited to +/-99.9.
double capPercent(double v);
// The sign, then |v| limited to 99.9 in "###0.0%" ("+  3.2%").
QString signedPercent(double v);
// The same followed by the moving-average length: "+  3.2% (50)".
QString signedPercentOf(double v, int length);

// A column's sum and count of computed values.
struct Average {
    double sum = 0;
    int count = 0;
    void add(double v)
    {
        sum += v;
        ++count;
    }
    std::optional<double> mean() const { return count > 0 ? std::optional<double>(sum / count) : std::nullopt; }
};

// ---- Order ---------------------------------------------------------------------

// The value a row sorts by in one column: a name (text) or a number; an empty
// number sorts as its initial value (-1, -200, ...).
struct SortKey {
    bool text = false;
    QString name;
    double value = 0;
};
SortKey textKey(const QString& name);
SortKey numberKey(double value);

// The order of `count` rows sorted by key, ascending or descending; rows with
// equal keys are ordered by name, ascending. Returns the row indexes in order.
std::vector<int> sortedOrder(int count, const std::function<SortKey(int)>& key,
                             const std::function<QString(int)>& name, bool ascending);

// Rows put into `order` (from sortedOrder).
template <class Row>
void reorder(std::vector<Row>& rows, const std::vector<int>& order)
{
    std::vector<Row> out;
    out.reserve(rows.size());
    for (int i : order)
        out.push_back(std::move(rows[size_t(i)]));
    rows = std::move(out);
}

// Sorts rows by key and direction, ties by name.
template <class Row, class KeyFn, class NameFn>
void sortRows(std::vector<Row>& rows, KeyFn key, NameFn name, bool ascending)
{
    const auto order = sortedOrder(
        int(rows.size()), [&](int i) { return key(rows[size_t(i)]); },
        [&](int i) { return name(rows[size_t(i)]); }, ascending);
    reorder(rows, order);
}

// ---- Returns -------------------------------------------------------------------

// A return r in percent raised to the power e: (exp(ln(1 + r/100) x e) - 1) x 100,
// the exponent held in single precision.
double powerReturn(double r, float exponent);
// The exponent that annualizes a return between days L and R (365 / (R - L)),
// or back to the total return (the inverse); nothing when R is not after L.
std::optional<float> annualExponent(Day left, Day right, bool toAnnual);

// ---- Status texts --------------------------------------------------------------

QString sortedText(const QString& heading);  // "Sorted: " and the heading
QString statisticsText(bool daily);          // "Daily Statistics" / "Weekly Statistics"
QString averageCaption(const QString& choice);  // the column choice and " Average"
QString intervalText(Day left, Day right, const QString& dateFormat);  // "L  to  R"
QString returnModeText(bool annualized);     // "Total Return" / "Annualized"

// ---- Price records -------------------------------------------------------------

struct PricePoint {
    Day date = kNoDay;
    double adj = 0;
};

// Reads price records by the Prices index (MLID, Date) with statements
// prepared once; every read is bounded by a key or a limit. A failed read is
// recorded in the data module (storageFault) and reads as no record.
class PriceReader {
public:
    explicit PriceReader(ORVDataModule& dm);

    std::optional<PricePoint> on(int mlID, Day day);
    std::optional<PricePoint> last(int mlID);
    std::optional<PricePoint> first(int mlID);
    // Up to `count` records dated before `day`, newest first.
    std::vector<PricePoint> before(int mlID, Day day, int count);
    // The records dated from `from` to `to`, in date order.
    std::vector<PricePoint> between(int mlID, Day from, Day to);

    // The first failed read, or success.
    Status status() const { return status_; }

private:
    std::optional<PricePoint> one(Query& q);
    void noteFailure(Query& q);

    ORVDataModule& dm_;
    Query on_, last_, first_, before_, between_;
    Status status_;
};

}  // namespace orv::indicators
