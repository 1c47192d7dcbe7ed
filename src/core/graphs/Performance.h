#pragma once
// Price performance of the issues for the graph window's two performance
// reports: the Multiple Periods Performances (five periods and a weighted
// momentum, at a reference day T) and the Performances Between Dates (the
// return between the left and right date lines, ranked). The row computations
// are pure functions over an exact-day price lookup; the reports hold the rows,
// the column averages, the benchmark row and the sort, and lay themselves out
// for printing. The window, the printout and orvane-cli all read the same texts.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/base/Progress.h"
#include "core/graphs/IndicatorFrame.h"
#include "core/reports/PageLayout.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace orv {

class ORVDataModule;
struct ConfigRecord;

namespace graphs {

// ---- Prices and issues ------------------------------------------------------------------

// The adjusted price of an issue's record dated exactly `day`; nothing when the
// issue has no record that day (there is never a search for a nearby record).
using DayPrice = std::function<std::optional<double>(int mlID, Day day)>;

// The exact-day look-up of the indicator reports' price reader (by the Prices
// index, so a report reads only the records its rows need).
DayPrice exactDayPrices(indicators::PriceReader& reader);

// The benchmark row's issue for GraphBenchmarkMLID; nothing when no benchmark
// is set or its entry is gone (a "Linear type" one is listed, never computed).
std::optional<indicators::ListedIssue> benchmarkOf(ORVDataModule& dm, int benchmarkMLID);

// ---- Periods and returns ----------------------------------------------------------------

constexpr double kNoPerformance = -200.0;
constexpr float kNoMomentum = -1.0e9f;
inline bool hasPerformance(double v) { return v > kNoPerformance; }
inline bool hasMomentum(float m) { return m > -999999999.999; }

// The percent change from `from` to `to`; annualized over `days` days as
// (exp(ln(to/from) x 365/days) - 1) x 100. Nothing when the start price is not
// above zero, or when an annualized period has no positive length.
std::optional<double> periodPerformance(double from, double to, int days, bool annualized);

// The start of a trailing period of `length` ending on T: `length` weekdays
// before T on the daily chart, `length` weeks (7 days each) on the weekly chart.
Day mppPeriodStart(Day T, int length, bool daily);

// The settings one report computes with.
struct MPPSettings {
    bool daily = true;
    std::array<int, 3> lengths{5, 25, 100};   // weekdays (daily) or weeks (weekly)
    std::array<Day, 4> intervals{};           // from and to of period 4, then of period 5
    std::array<float, 5> weights{5, 4, 3, 2, 1};
    bool annualized = false;

    // The chart mode's lengths and user intervals and the weights of the record.
    static MPPSettings fromConfig(const ConfigRecord& cfg, bool daily, bool annualized);
};

struct MPPValues {
    std::array<double, 5> perf{kNoPerformance, kNoPerformance, kNoPerformance, kNoPerformance, kNoPerformance};
    float momentum = kNoMomentum;
};

// One issue's five performances and momentum at T. Periods 1 to 3 need the
// records dated T and dated the period's start; periods 4 and 5 need the records
// dated the interval's from and to day. The momentum is the weighted mean of the
// computed periods when their weights add up to more than 0.01.
MPPValues computeMPP(int mlID, Day T, const MPPSettings& s, const DayPrice& price);

// The return in percent from the record dated L to the one dated R; empty
// (kNoPerformance) when either is missing.
double returnBetween(int mlID, Day L, Day R, const DayPrice& price);
// A computed return annualized (toAnnual) over L..R or given back as the total
// return, with the exponent in single precision; empty returns stay empty, and
// date lines on the same day leave every return as it is.
double convertReturn(double r, Day L, Day R, bool toAnnual);

// Picture texts of the reports: "#####.##" in the window, "##,##0.#0" printed;
// empty values give empty texts.
QString mppCellText(double v);
QString printedValueText(double v);

// ---- Multiple Periods Performances ----------------------------------------------------------

struct MPPRow {
    int MLID = -1;
    QString name;
    MPPValues v;
};

class MPPReport {
public:
    static constexpr int columnCount = 7;  // name, five periods, momentum
    static constexpr const char* title = "Multiple Periods Performances";
    static constexpr const char* jobTitle = "Multiple Periods Performances Report";
    static constexpr const char* tempFileName = "MPP.TMP";
    static constexpr const char* statusCaption = "Calculating performances...";

    MPPSettings settings;
    Day T = kNoDay;
    QString dateFormat;  // the graph date format
    QString columnName = QStringLiteral("All Issues");
    std::vector<MPPRow> rows;
    std::optional<MPPRow> benchmark;  // nothing: "Not chosen"
    std::array<double, 6> sums{};
    std::array<int, 6> counts{};
    std::array<float, 6> averages{};
    int sortColumn = 1;  // 0 name, 1-5 periods, 6 momentum
    bool descending = true;

    // Rows in list order with empty values; the benchmark row (nothing when none).
    void setIssues(const std::vector<indicators::ListedIssue>& issues, std::optional<indicators::ListedIssue> bench);
    void setBenchmark(std::optional<indicators::ListedIssue> bench);
    // Computes every row (one progress step each; false when cancelled), the
    // averages, then the benchmark row, and sorts by the sort in force.
    bool compute(const DayPrice& price, Progress& progress);
    void computeBenchmark(const DayPrice& price);
    void sort(int column, bool descending);

    // Headings: "Security Name", "Last 5\nDays" ..., "from\nto to" ..., "Momentum".
    QStringList headings() const;
    QStringList cells(int row) const;
    QStringList benchmarkCells() const;  // "Not chosen" and empty values without one
    QStringList averageCells() const;    // "Average" and the averages with a count
    bool hasAverage(int column) const { return counts[column - 1] > 0; }
    // Status texts: "3 / 12", "Sorted:  Last 5 Days", "As of:  12/01/2025",
    // "Total Return" or "Annualized".
    static QString positionText(int row, int count);
    QString sortedText() const;
    QString asOfText() const;
    QString returnsText() const;

    static report::PageSetup pageSetup();
};

// The printed rows of both reports: one line each, an empty line after every
// fifth row of a page.
class FivesLayout : public report::LayoutEvents {
public:
    bool hasRows() override { return count_ > 0; }
    int rowLines(report::PageBuilder& b) override;
    bool rowAfter(report::PageBuilder& b) override;

protected:
    explicit FivesLayout(int count) : count_(count) {}
    // Feeds the empty line before a row when one is due.
    void startRow(report::PageBuilder& b);

    int count_ = 0;
    int row_ = 0;      // row of the report
    int pageRow_ = 0;  // row of the page
};

class MPPLayout : public FivesLayout {
public:
    explicit MPPLayout(const MPPReport& report) : FivesLayout(int(report.rows.size())), r_(report) {}
    void reportBefore(report::PageBuilder& b) override;
    void pageHeader(report::PageBuilder& b) override;
    void printRow(report::PageBuilder& b) override;
    void pageFooter(report::PageBuilder& b) override;

private:
    const MPPReport& r_;
};

// ---- Performances Between Dates -----------------------------------------------------------

struct PerfRow {
    int MLID = -1;
    QString name;
    double ret = kNoPerformance;
    int rank = 0;
};

class PerfReport {
public:
    static constexpr int columnCount = 3;  // name, return, rank
    static constexpr const char* title = "Performances Between Dates";
    static constexpr const char* tempFileName = "GrPerf.TMP";
    static constexpr const char* statusCaption = "Calculating performances...";

    Day L = kNoDay, R = kNoDay;
    QString dateFormat;
    QString columnName = QStringLiteral("All Issues");
    bool annualized = false;
    std::vector<PerfRow> rows;
    std::optional<PerfRow> benchmark;
    int count = 0;
    double total = 0;
    int sortColumn = 1;  // 0 name, 1 return, 2 rank
    bool descending = true;

    void setIssues(const std::vector<indicators::ListedIssue>& issues, std::optional<indicators::ListedIssue> bench);
    void setBenchmark(std::optional<indicators::ListedIssue> bench);
    // Computes the total returns of every row (false when cancelled) and of the
    // benchmark, annualizes them when the switch is on, sorts by return
    // descending and numbers the ranks.
    bool compute(const DayPrice& price, Progress& progress);
    // The benchmark's return again (annualized when the switch is on).
    void computeBenchmark(const DayPrice& price);
    // Flips the switch and converts every return and the total.
    void setAnnualized(bool on);
    void sort(int column, bool descending);

    QStringList headings() const;
    QStringList cells(int row) const;
    QStringList benchmarkCells() const;
    QString averageLabel() const { return columnName + QStringLiteral(" Average"); }
    // total / count in "##,###.#0" (total returns) or "#####.#0" (annualized);
    // empty when no return was computed.
    QString averageText() const;
    QString sortedText() const;
    QString intervalText() const;  // "L  to  R"
    QString returnsText() const;   // "Total Return" or "Annualized"
    // Nothing computed: the Warning shown at opening, or (afterColumnChoice) the
    // Error after a column choice; both close the window.
    std::optional<Message> emptyMessage(bool afterColumnChoice) const;

    static report::PageSetup pageSetup();
};

class PerfLayout : public FivesLayout {
public:
    explicit PerfLayout(const PerfReport& report) : FivesLayout(int(report.rows.size())), r_(report) {}
    void reportBefore(report::PageBuilder& b) override;
    void pageHeader(report::PageBuilder& b) override;
    void printRow(report::PageBuilder& b) override;
    void pageFooter(report::PageBuilder& b) override;

private:
    const PerfReport& r_;
};

// ---- Edit Time Intervals and Momentum Coefficients ---------------------------------------------

struct MPPCoefs {
    std::array<int, 3> days{5, 25, 100};
    std::array<int, 3> weeks{1, 4, 12};
    std::array<float, 5> weights{5, 4, 3, 2, 1};
};
MPPCoefs mppCoefs(const ConfigRecord& cfg);
// OK: a length outside 1..999 or a weight outside 0..9.9 is refused (with the
// field at fault: 0-2 days, 3-5 weeks, 6-10 weights); weights keep one decimal.
// Otherwise the six lengths and five weights are written to the record.
std::optional<std::pair<int, Message>> applyMPPCoefs(const MPPCoefs& c, ConfigRecord& cfg);

}  // namespace graphs
}  // namespace orv
