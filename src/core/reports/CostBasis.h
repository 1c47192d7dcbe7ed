#pragma once
// The Cost Basis report: one security in one portfolio followed through all
// its transactions with the running average cost (no lots: every sale takes
// its cost at the average cost per share in force before it). After each
// transaction: the share total, the total cost, the average cost per share,
// the cost of the shares given up and the realised profit or loss. The rows
// are computed once here and read by the window's grid, the printout, the
// spreadsheet export and the command line.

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
struct TransactionRec;

// How the Type column shows a row's label.
enum class CostTypeColour {
    Plain,
    WhiteOnRed,  // the label contains "Sell"
    RedText,     // the label contains "Receive"
};

struct CostRow {
    Day date = kNoDay;
    QString label;        // at most 17 characters
    double amount = 0;    // Amount adjusted for the fees
    double price = 0;     // SharePrice (0 when not given)
    double shares = 0;    // negative for a sale
    double totalShares = 0;
    double totalCost = 0;
    double averageCost = 0;
    double costBasis = 0;   // cost of the shares given up by this transaction
    double profitLoss = 0;  // realised gain of a sale
};

// The label of a transaction before the fee and split rules: its BuySell when
// the type is blank ("Usual"), "Reinvest " or "Receive " + type for a buy or a
// sale of a distribution type; at most 17 characters.
QString costTypeLabel(const QString& buySell, const QString& type);

// The rows of a holding's transactions, taken in the order given (date, then
// entry order).
std::vector<CostRow> costRows(const std::vector<TransactionRec>& txs);

struct CostBasis {
    QString pfShortName;
    QString pfTitle;           // ActivePfTitle of the portfolio
    QString securityShortName;
    QString securityName;      // LongName, or ShortName when it is blank
    std::vector<CostRow> rows;
    // The security's latest price record (its price and date), if any.
    std::optional<double> latestPrice;
    Day latestPriceDate = kNoDay;

    static constexpr int columnCount = 10;
    static QStringList headings();       // the grid's
    static QStringList printHeadings();  // the printout's ("# Shares")
    // The grid's texts of a row (also printed, exported and listed by the
    // command line); cost basis and profit/loss blank when at most 0.005.
    QStringList cells(int row) const;
    static CostTypeColour typeColour(const QString& label);

    // "March 8, 2024 current value:  $1,234.56", "No Accounts" without rows.
    QString statusLine() const;
    // "No transactions ever made!" when there are no rows, else nothing.
    std::optional<Message> emptyMessage() const;

    // "PF,FUND Cost Basis.prn": the name the export offers.
    QString exportFileName() const;
    // The comma-separated export: title line, headings, one line per row with
    // each cell quoted as the grid shows it.
    QString exportText() const;
};

// The rows of the security in the portfolio, with the names of both and the
// latest price. An unknown security is refused.
Result<CostBasis> computeCostBasis(ORVDataModule& dm, const PortfolioRec& pf, int mlID);

// Writes the export to path as a whole (the old file stays untouched when the
// write fails). An existing file is replaced only when `replace` is true, so a
// user's file is never overwritten without being asked.
Status writeCostBasisExport(const CostBasis& report, const QString& path, bool replace);
// "FILE already exists.\r\rReplace it?" for the export.
Message replaceExportQuestion(const QString& path);

// The printed layout: landscape, the header on every page, one line per row,
// the status line after each portfolio's rows, and each further portfolio
// (asked of `next` when one ends) on a new page.
class CostBasisLayout : public report::LayoutEvents {
public:
    explicit CostBasisLayout(CostBasis first, std::function<std::optional<CostBasis>()> next = {});
    static report::PageSetup pageSetup();
    static constexpr const char* jobTitle = "ORV Cumulative Shares Report";
    static constexpr const char* tempFileName = "PfCumSharesRpt.TMP";

    // The same security in several portfolios, each computed when the one
    // before it is printed. A portfolio that cannot be computed ends the job;
    // `error` says why.
    static std::unique_ptr<CostBasisLayout> forPortfolios(ORVDataModule& dm, std::vector<PortfolioRec> pfs, int mlID,
                                                          std::shared_ptr<Status> error);

    void reportBefore(report::PageBuilder& b) override;
    void pageHeader(report::PageBuilder& b) override;
    bool hasRows() override { return !report_.rows.empty(); }
    void printRow(report::PageBuilder& b) override;
    bool rowAfter(report::PageBuilder& b) override;
    int groupLines(report::PageBuilder& b) override;
    bool groupAfter(report::PageBuilder& b) override;

private:
    CostBasis report_;
    std::function<std::optional<CostBasis>()> next_;
    int row_ = 0;
};

}  // namespace orv
