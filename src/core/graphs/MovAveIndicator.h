#pragma once
// The Moving Average Indicator report: for every listed issue its adjusted
// price on a reference day, its moving average on that day and how many
// percent the price stands above or below the average (limited to +/-99.9),
// ranked by that indicator; the benchmark above the list and the average of
// the indicators below it. The reference day is each issue's last record, or
// the record on the graph's right date line (the issue's first record when it
// has none that day). Weekly, a Monday-to-Thursday reference steps back to the
// Friday before and the average takes every fifth record.
//
// Each row reads its reference record and the records of its average before
// it by the Prices index, never a whole history.

#include "core/base/Progress.h"
#include "core/graphs/IndicatorFrame.h"
#include "core/graphs/IndicatorLayout.h"

namespace orv::indicators {

struct MovAveRow {
    int issueId = -1;  // -1: listed, never computed ("Linear type")
    QString name;
    Day asOf = -1;
    double price = -1;
    double average = -1;
    int length = -1;
    double indicator = -200;
    QString sign = QStringLiteral("   ");
    int rank = -1;
    bool hasIndicator() const { return indicator > -200; }
};

// How many records before the reference record a row needs for an average of
// `length` values (weekly: the step back to Friday, then every fifth record).
int movAveRecordsBefore(Day refDate, int length, bool weekly);
// Computes a row from its reference record and the records before it, newest
// first (movAveRecordsBefore of them, or fewer where the history starts). A
// row without `length` values keeps its empty average and indicator.
void computeMovAveRow(MovAveRow& row, const PricePoint& ref, const std::vector<PricePoint>& before, int length,
                      bool weekly);

struct MovAveSettings {
    bool daily = true;
    bool forRightDateLine = false;
    Day rightDateLine = kNoDay;
    int makeAllLength = 0;  // 0: each issue's own length; else the "make all" length
    QString dateFormat = QStringLiteral("mm/dd/yyyy");  // the graph's date format
};

class MovAveReport {
public:
    enum Col { Name, AsOf, Nav, MovAve, Indicator, Rank, ColumnCount };
    // The status window's caption while the rows are computed.
    static constexpr const char* statusCaption = "Calculating moving averages...";

    MovAveSettings settings;
    std::vector<MovAveRow> rows;
    MovAveRow benchmark;
    Average average;  // of the computed rows' indicators
    int sortColumn = Indicator;
    bool ascending = false;
    QString choiceText = QStringLiteral("All Issues");  // the column choice shown

    static QStringList headings();       // the grid's
    static QStringList printHeadings();  // the printout's ("Ave Of" for "As Of", two-line indicator)
    QStringList cells(int row) const;
    QStringList benchmarkCells() const;
    QString averageText() const;  // "N/A", or the sign, the percent and five spaces
    QString sortedText() const;   // "Sorted: " and the sort column's heading
    QString statisticsText() const;
    QString dateLineText() const;  // "As Of Right Date Line: " and the day, or empty

    // The benchmark computed, for a test or the command line.
    const MovAveRow& benchmarkRow() const { return benchmark; }

private:
    QStringList rowCells(const MovAveRow& r, bool benchmarkRow) const;
};

// New rows for the listed issues, every value empty; the benchmark row named.
void listMovAve(MovAveReport& report, const std::vector<ListedIssue>& issues, const ListedIssue& benchmark);
// Computes every row (the progress steps once per row; a cancel stops it and
// returns false), then the benchmark row, then ranks by indicator, descending,
// and leaves the rows in that order.
bool computeMovAve(ORVDataModule& dm, MovAveReport& report, Progress* progress = nullptr);
// The benchmark row alone (after Change Benchmark).
void computeMovAveBenchmark(ORVDataModule& dm, MovAveReport& report, const ListedIssue& benchmark);
// Sorts by a grid column; ranks stay.
void sortMovAve(MovAveReport& report, int column, bool ascending);

// The printed report (see IndicatorLayout): the statistics line under the
// title; prices and averages in the price format; the footer holds the
// average, the sort and the page number.
class MovAveLayout : public IndicatorLayout {
public:
    explicit MovAveLayout(const MovAveReport& report) : report_(report) {}
    static report::PageSetup pageSetup() { return IndicatorLayout::pageSetup(); }
    static constexpr const char* jobTitle = "Moving Average Indicator";
    static constexpr const char* tempFileName = "GrMovAve.TMP";

protected:
    QString title() const override { return QString::fromLatin1(jobTitle); }
    QString subtitle() const override { return report_.statisticsText(); }
    QStringList headings() const override { return MovAveReport::printHeadings(); }
    QStringList cells(int row) const override;
    int rowCount() const override { return int(report_.rows.size()); }
    report::ColumnSet columns() const override;
    report::ColumnSet footerColumns() const override;
    void footer(report::PageBuilder& b) override;

private:
    const MovAveReport& report_;
};

}  // namespace orv::indicators
