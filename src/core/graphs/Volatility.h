#pragma once
// The Volatility Between Dates report: for every listed issue, between the
// graph's two date lines L and R, the mean size of the price moves from one
// chart point to the next ("Ave Volatility", in percent), the return over the
// interval and the ratio of the two ("Reward/Risk"); ranked by volatility,
// with the benchmark above the list and the averages below it. Returns may be
// shown annualized.
//
// Each row reads only its records from L to R, by the Prices index.

#include "core/base/Progress.h"
#include "core/graphs/IndicatorFrame.h"
#include "core/graphs/IndicatorLayout.h"

namespace orv::indicators {

struct VolRow {
    int issueId = -1;  // -1: listed, never computed ("Linear type")
    QString name;
    double volatility = -1;
    double ret = -200;
    double rewardRisk = -1;
    int rank = -1;
    bool hasVolatility() const { return volatility > -1; }
    bool hasReturn() const { return ret > -200; }
    bool hasRewardRisk() const { return rewardRisk > -1; }
};

// The next chart day after d: daily the next weekday, weekly a week on.
Day nextChartDay(Day d, bool daily);
// Computes a row from its records dated L to R, in date order.
void computeVolRow(VolRow& row, const std::vector<PricePoint>& span, Day left, Day right, bool daily);

struct VolSettings {
    Day left = kNoDay, right = kNoDay;
    bool daily = true;
    QString dateFormat = QStringLiteral("mm/dd/yyyy");
};

class VolReport {
public:
    enum Col { Name, Volatility, Return, RewardRisk, Rank, ColumnCount };
    // The status window's caption while the rows are computed.
    static constexpr const char* statusCaption = "Calculating volatilities...";

    VolSettings settings;
    std::vector<VolRow> rows;
    VolRow benchmark;
    Average volatility, ret, rewardRisk;  // over the computed rows
    bool annualized = false;
    bool toggled = false;  // the returns were switched since the last computation
    int sortColumn = Volatility;
    bool ascending = false;
    QString choiceText = QStringLiteral("All Issues");

    static QStringList headings();
    QStringList cells(int row) const;
    QStringList benchmarkCells() const;
    // The three averages: "##,###.#0" ("#####.#0" for the return after a
    // switch of the annualizing); "N/A" for a reward to risk without values.
    QString averageVolatilityText() const;
    QString averageReturnText() const;
    QString averageRewardRiskText() const;
    QString sortedText() const;  // "Sorted: Ave Vol" at opening
    QString intervalText() const;
    QString returnModeText() const;
    // Every listed row lacks a return or every one lacks a volatility.
    bool empty() const { return ret.count == 0 || volatility.count == 0; }

private:
    QStringList rowCells(const VolRow& r, bool benchmarkRow) const;
};

Message noFundsBetweenDateLinesMessage();  // Warning, at opening
Message noDataForDateLinesMessage();        // Error, after a column choice

void listVolatility(VolReport& report, const std::vector<ListedIssue>& issues, const ListedIssue& benchmark);
// Computes every row (progress per row; a cancel returns false), the
// benchmark, ranks by volatility descending, and annualizes again when the
// switch is on.
bool computeVolatility(ORVDataModule& dm, VolReport& report, Progress* progress = nullptr);
void computeVolatilityBenchmark(ORVDataModule& dm, VolReport& report, const ListedIssue& benchmark);
// Switches the returns (rows and benchmark) to annualized or back to total;
// volatility and reward to risk stay.
void setAnnualized(VolReport& report, bool on);
void sortVolatility(VolReport& report, int column, bool ascending);

// The printed report (see IndicatorLayout): the interval under the title; the
// footer holds the averages, the kind of return, the sort and the page number.
class VolLayout : public IndicatorLayout {
public:
    explicit VolLayout(const VolReport& report) : report_(report) {}
    static report::PageSetup pageSetup() { return IndicatorLayout::pageSetup(); }
    static constexpr const char* jobTitle = "Volatility Between Dates";
    static constexpr const char* tempFileName = "GrVol.TMP";

protected:
    QString title() const override { return QString::fromLatin1(jobTitle); }
    QString subtitle() const override { return report_.intervalText(); }
    QStringList headings() const override;
    QStringList cells(int row) const override;
    int rowCount() const override { return int(report_.rows.size()); }
    report::ColumnSet columns() const override;
    report::ColumnSet footerColumns() const override;
    void footer(report::PageBuilder& b) override;

private:
    const VolReport& report_;
};

}  // namespace orv::indicators
