#pragma once
// Gain/loss between two dates: for the selected securities of one portfolio (or
// of several together), their value at the begin and at the end date, the money
// added in between, the gain or loss, and the internal rate of return of the
// cash flows. Computed once here, read only; the window, the printout and the
// command line read the same rows.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/base/Progress.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orv {

class ORVDataModule;

namespace report {

// What a failed IRR solve stores; any IRR not above kIrrShownLimit shows "N/A".
constexpr float kIrrFailed = -250.0f;
constexpr float kIrrShownLimit = -200.0f;

// The refusal of a run cancelled through its progress.
inline const QString kGainLossCancelled = QStringLiteral("The report was cancelled.");

// One selected security, rebuilt for every portfolio processed.
struct GainLossIssue {
    int MLID = 0;
    QString name;  // LongName, or ShortName when the long name is blank; 40 characters
    double shares = 0;  // running share count while the transactions are walked
    // Per security (issue summaries only):
    double valueBegin = 0, valueEnd = 0, netAdditions = 0;
    float irr = kIrrFailed;
    double gainLoss() const { return valueEnd - valueBegin - netAdditions; }
};

// A transaction dated inside the period, kept for display and printing.
struct GainLossTx {
    int PfID = 0, MLID = 0;
    QString portfolioName;  // ShortName, 12 characters, only with several portfolios
    QString securityName;   // ShortName, 16 characters
    Day date = kNoDay;
    int direction = 1;  // +1 for "Buy", -1 otherwise
    double shares = 0, amount = 0, sharePrice = 0, commission = 0, fee1 = 0, fee2 = 0;
    QString type;     // 8 characters
    QString comment;  // 40 characters
};

// A cash flow of the IRR: positive is money into the investment. key is the
// security's MLID, or 0 for a flow of the whole selection.
struct CashFlow {
    Day date = kNoDay;
    double amount = 0;
    int key = 0;
};

struct GainLossTotals {
    double sharesBegin = 0, sharesEnd = 0, valueBegin = 0, valueEnd = 0, netAdditions = 0;
    double commission = 0, fee1 = 0, fee2 = 0, capGain = 0, income = 0;
    float irr = kIrrFailed;
    double gainLoss() const { return valueEnd - valueBegin - netAdditions; }
    GainLossTotals& operator+=(const GainLossTotals& o);
};

struct GainLossRequest {
    Day begin = kNoDay, end = kNoDay;
    std::vector<int> portfolios;  // PfIDs in list order; more than one: several portfolios
    std::vector<int> securities;  // MLIDs; kept in Master List order, "Linear type" dropped
    bool issueSummaries = false;  // single portfolio only: per-security values and IRRs
    Progress* progress = nullptr;  // one step per portfolio; a cancel ends the run
};

struct GainLossReport {
    Day begin = kNoDay, end = kNoDay;
    bool issueSummaries = false;
    bool severalPortfolios = false;
    std::vector<GainLossIssue> issues;  // of the last portfolio processed
    std::vector<GainLossTx> transactions;
    std::vector<CashFlow> flows;  // of every portfolio, in the order produced
    GainLossTotals totals;
    QStringList errorLog;  // the pricing problems met; empty when none

    // The portfolio IRR again from another starting rate ("Try Another IRR").
    float irrFrom(double startRate) const;

    static QStringList transactionHeadings(bool severalPortfolios, const QString& fee1Heading,
                                           const QString& fee2Heading);
    // The grid's texts of a listed transaction; "Portfolio" first with several portfolios.
    QStringList transactionCells(int row) const;
    // Name, value at begin + "\n" + net additions, value at end + "\n" + gain/loss, IRR.
    QStringList summaryCells(int row) const;
};

// "N/A" for a failed IRR (not above -200), else the percent with one decimal.
QString irrText(float irr);

// The IRR solver: the continuously compounded annual rate r of the flows with
// the key (0: all flows), valued at the end date, found by Newton steps from
// startRate; the result is the annual rate in percent, kIrrFailed on failure.
float solveIrrStated(const std::vector<CashFlow>& flows, Day end, int key, double startRate);

// The solver above, and when it fails a bracketing search for a rate between
// -99.99 % and +10,000 % at which the flows' value changes sign.
float solveIrr(const std::vector<CashFlow>& flows, Day end, int key, double startRate);

// The selected Master List entries (Selected set, not "Linear type") in table order.
std::vector<int> selectedSecurities(ORVDataModule& dm);

// Runs the report over the portfolios. Refused when the tables are not open or
// a read fails, and with kGainLossCancelled when the progress reports a cancel;
// the tables are not written.
Result<GainLossReport> computeGainLoss(ORVDataModule& dm, const GainLossRequest& req);

}  // namespace report
}  // namespace orv
