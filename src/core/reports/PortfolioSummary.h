#pragma once
// The Portfolio Summary report: for one portfolio, every security it holds (or
// held) with its account, telephone, price used and its date, shares, value
// and share of the portfolio, and the portfolio total. The rows are computed
// once here and read by the window's grid, the printout, the text file and
// the command line.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/reports/PageLayout.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orv {

class ORVDataModule;
struct PortfolioRec;

enum class SummaryView { Open = 0, Closed = 1, All = 2 };

struct SummaryRow {
    int MLID = 0;
    QString name;  // ShortName + "  (" + Ticker + ")", at most 28 characters
    double price = 0;
    double shares = 0;
    Day priceDate = kNoDay;  // kNoDay: the security has no price record
    QString accountNumber, phone;  // at most 20 characters each
    double value = 0;  // price x shares rounded to cents
};

struct PortfolioSummary {
    SummaryView view = SummaryView::Open;
    std::optional<Day> asOf;  // in force when set
    std::vector<SummaryRow> rows;  // by name, ignoring case
    double total = 0;  // the sum of the rounded row values

    static QStringList headings();
    static constexpr int columnCount = 8;
    // The grid's texts of a row (also printed and written by the command line).
    QStringList cells(int row) const;
    // The "Portfolio %" text of a row; "0.0%" when the total is at most 0.0005.
    QString percentText(int row) const;
    bool totalIsZero() const { return total <= 0.0005; }
    // "Open Accounts: 3", "Closed Accounts: 0", "Open and Closed Accounts: 5".
    QString countLine() const;
    // "Total    $1,234.56", empty when there are no rows.
    QString totalLine() const;
    // The message shown when there are no rows, else nothing.
    std::optional<Message> emptyMessage() const;
};

// Price x shares rounded to cents, halves up.
double summaryRowValue(double price, double shares);

// The rows of the portfolio for the view. With an as-of date the shares are
// summed from the transactions dated on or before it and the price is the
// latest one on or before it that is not zero (the earliest price when none is).
Result<PortfolioSummary> computePortfolioSummary(ORVDataModule& dm, int pfID, SummaryView view,
                                                 std::optional<Day> asOf = std::nullopt);

// One portfolio of a printout: its header texts and its rows.
struct SummaryGroup {
    QString title;  // ActivePfTitle
    QString taxID;  // ActivePfTaxID
    PortfolioSummary summary;
};

// The header texts of a portfolio (its title and tax ID as making it active
// sets them) and its rows; the active portfolio is not changed.
Result<SummaryGroup> computeSummaryGroup(ORVDataModule& dm, const PortfolioRec& pf, SummaryView view,
                                         std::optional<Day> asOf = std::nullopt);

// Several portfolios in one job: their short names in alphabetical order (the
// order of the printout).
std::vector<PortfolioRec> sortedByShortName(std::vector<PortfolioRec> pfs);

// The printed layout: landscape, a header on every page, a blank line before
// rows 6, 11, 16 ... of a page, the count line and total after each portfolio,
// each further portfolio (asked of `next` when one ends) on a new page.
class PortfolioSummaryLayout : public report::LayoutEvents {
public:
    PortfolioSummaryLayout(SummaryGroup first, std::function<std::optional<SummaryGroup>()> next = {});
    static report::PageSetup pageSetup();
    static constexpr const char* jobTitle = "ORV Portfolio Summary Report";
    static constexpr const char* tempFileName = "PfSummaryRpt.TMP";

    // The layout of several portfolios, each computed when the one before it is
    // printed. A portfolio that cannot be computed ends the job; `error` says why.
    static std::unique_ptr<PortfolioSummaryLayout> forPortfolios(ORVDataModule& dm, std::vector<PortfolioRec> pfs,
                                                                 SummaryView view, std::optional<Day> asOf,
                                                                 std::shared_ptr<Status> error);

    void reportBefore(report::PageBuilder& b) override;
    void pageHeader(report::PageBuilder& b) override;
    bool hasRows() override { return !group_.summary.rows.empty(); }
    int rowLines(report::PageBuilder& b) override;
    void printRow(report::PageBuilder& b) override;
    bool rowAfter(report::PageBuilder& b) override;
    int groupLines(report::PageBuilder&) override { return 2; }
    bool groupAfter(report::PageBuilder& b) override;

private:
    SummaryGroup group_;
    std::function<std::optional<SummaryGroup>()> next_;
    int row_ = 0;      // row of the portfolio
    int pageRow_ = 0;  // row of the page
};

}  // namespace orv
