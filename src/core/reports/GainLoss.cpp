/*
 * Computes the gain/loss report for a date range over the chosen portfolios and securities, with
 * internal rates of return. computeGainLoss builds the issue entries once, then for each portfolio
 * resets rep.issues, runs a PortfolioPass over that portfolio's transactions and adds its totals.
 * A pass lists the transactions inside the period, values the holdings at begin and end through
 * one shared PriceReader, and appends cash flows to rep.flows, which build up across all
 * portfolios. At the end, solveIrr turns those flows into an annual rate for each issue (when
 * summaries are on) and for the total.
 */
#include "core/reports/GainLoss.h"

#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace orv::report {

namespace {

// Holdings smaller than this in magnitude are not valued.
constexpr double kValuedShares = 0.00009;

// The reinvest mode of a holding: 0 nothing reinvested, 1 capital gains, 2 all.
int reinvestMode(const QString& reinvest)
{
    // Any other text, including an unknown one, gives mode 2.
    if (reinvest == QStringLiteral("None"))
        return 0;
    if (reinvest == QStringLiteral("CapGain"))
        return 1;
    return 2;
}

// Reinvested distributions are not new money: a "Buy" of a capital gain under
// mode 1 or 2, or of income under mode 2, counts as nothing.
double effectiveAmount(const TransactionRec& t, int mode)
{
    // Sells always keep their full amount.
    if (t.BuySell == QStringLiteral("Buy")) {
        if (t.Type == QStringLiteral("CapGain") && mode >= 1)
            return 0;
        if (t.Type == QStringLiteral("Income") && mode == 2)
            return 0;
    }
    return t.Amount;
}

int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The price of a security on a day, one index lookup each: the day's price;
// for a day recorded without a price the latest earlier price (or the first
// row's); nothing recorded on the day gives 0. The last two are logged.
class PriceReader {
public:
    // The three statements are prepared once and rebound on each call through reset and bind.
    explicit PriceReader(ORVDataModule& dm)
        : exact_(dm.query(QStringLiteral("SELECT Price FROM %1 WHERE MLID = ? AND Date = ? "
                                         "ORDER BY MLID, Date LIMIT 1")
                              .arg(ORVDataModule::qualified(store::TableId::Prices)))),
          earlier_(dm.query(QStringLiteral("SELECT Price FROM %1 WHERE MLID = ? AND Date < ? AND Price IS NOT NULL "
                                           "ORDER BY MLID DESC, Date DESC LIMIT 1")
                                .arg(ORVDataModule::qualified(store::TableId::Prices)))),
          first_(dm.query(QStringLiteral("SELECT Price FROM %1 WHERE MLID = ? ORDER BY MLID, Date LIMIT 1")
                              .arg(ORVDataModule::qualified(store::TableId::Prices))))
    {
    }

    double priceOn(int mlID, Day day, bool& logged)
    {
        logged = false;
        // The day is bound as a double, the same way the dates are read back with real().
        exact_.reset().bind(1, mlID).bind(2, double(day));
        // No row on the day gives 0 and is logged; failed_ records a query error separately from
        // the case where no row exists.
        if (!exact_.next()) {
            failed_ = failed_ || exact_.failed();
            logged = true;
            return 0;
        }
        if (!exact_.isNull(0))
            return exact_.real(0);
        logged = true;
        // Falls back to the latest non-null price before the day.
        earlier_.reset().bind(1, mlID).bind(2, double(day));
        if (earlier_.next())
            return earlier_.real(0);
        failed_ = failed_ || earlier_.failed();
        first_.reset().bind(1, mlID);
        // With no earlier price, the first row's price is used; a null there also gives 0.
        if (first_.next())
            return first_.isNull(0) ? 0.0 : first_.real(0);
        failed_ = failed_ || first_.failed();
        return 0;
    }
    bool failed() const { return failed_; }

private:
    Query exact_, earlier_, first_;
    bool failed_ = false;
};

// One portfolio's pass over its transactions in date order.
class PortfolioPass {
public:
    PortfolioPass(GainLossReport& rep, PriceReader& prices, const std::unordered_map<int, QString>& shortNames)
        : rep_(rep), prices_(prices), shortNames_(shortNames)
    {
    }

    void run(const std::vector<TransactionRec>& txs, const std::unordered_map<int, int>& modes,
             const QString& pfName)
    {
        if (txs.empty())
            return;
        // Maps each MLID to its position in issues; transactions of securities that are not in the
        // report are skipped.
        std::unordered_map<int, size_t> index;
        for (size_t i = 0; i < rep_.issues.size(); ++i)
            index.emplace(rep_.issues[i].MLID, i);
        for (const TransactionRec& t : txs) {
            const auto at = index.find(t.MLID);
            if (at == index.end())
                continue;
            GainLossIssue& issue = rep_.issues[at->second];
            const auto m = modes.find(t.MLID);
            // A security with no holding record is treated as fully reinvested.
            const int mode = m == modes.end() ? 2 : m->second;
            const int dir = t.BuySell == QStringLiteral("Buy") ? 1 : -1;
            const double eff = effectiveAmount(t, mode);
            // The period is (begin, end]: with begin 100 and end 200, a transaction dated 100 is
            // left out and one dated 200 is listed.
            if (rep_.begin < t.Date && t.Date <= rep_.end) {
                addToTotals(t, dir, eff, issue);
                list(t, dir, pfName);
            }
            // Every transaction drives the valuation, including those outside the period.
            valuationStep(&t, dir, &issue);
            // state_ is 0 before the begin value is taken, 1 inside the period and 2 once the end
            // value is taken. Flows are kept only in state 1; the fees are added whatever the
            // direction.
            if (state_ < 2) {
                const double flow = dir * eff + t.Commission + t.Fee1 + t.Fee2;
                if (state_ == 1)
                    rep_.flows.push_back(CashFlow{t.Date, flow, t.MLID});
            }
        }
        // This final step takes any value not yet taken, so a portfolio with no transaction inside
        // the period still gets both values here.
        valuationStep(nullptr, 0, rep_.issues.empty() ? nullptr : &rep_.issues.front());
    }

    const GainLossTotals& totals() const { return totals_; }

private:
    void addToTotals(const TransactionRec& t, int dir, double eff, GainLossIssue& issue)
    {
        // Buys add their effective amount plus costs; sells subtract their effective amount.
        double added = dir * eff;
        if (dir == 1)
            added += t.Commission + t.Fee1 + t.Fee2;  // sells add no fees here
        totals_.netAdditions += added;
        if (rep_.issueSummaries)
            issue.netAdditions += added;
        totals_.commission += t.Commission;
        totals_.fee1 += t.Fee1;
        totals_.fee2 += t.Fee2;
        // Capital gain and income use the raw Amount whatever the direction or reinvest mode.
        if (t.Type == QStringLiteral("CapGain"))
            totals_.capGain += t.Amount;
        else if (t.Type == QStringLiteral("Income"))
            totals_.income += t.Amount;
    }

    void list(const TransactionRec& t, int dir, const QString& pfName)
    {
        GainLossTx x;
        x.PfID = t.PfID;
        x.MLID = t.MLID;
        x.portfolioName = pfName;
        // A security with no known short name gets an empty label; names are cut to 16 characters.
        x.securityName = shortNames_.count(t.MLID) ? shortNames_.at(t.MLID).left(16) : QString();
        x.date = t.Date;
        x.direction = dir;
        x.shares = t.Shares;
        x.amount = t.Amount;
        x.sharePrice = t.SharePrice.value_or(0);
        x.commission = t.Commission;
        x.fee1 = t.Fee1;
        x.fee2 = t.Fee2;
        x.type = t.Type.left(8);
        x.comment = t.Comment.left(40);
        rep_.transactions.push_back(std::move(x));
    }

    // t is null at end of data, where issue is the first entry.
    void valuationStep(const TransactionRec* t, int dir, GainLossIssue* issue)
    {
        const bool atEnd = t == nullptr;
        // Transactions on or before begin build up the opening shares.
        if (!atEnd && t->Date <= rep_.begin)
            issue->shares += dir * t->Shares;
        // The first transaction inside the period (or the end of data) takes the begin value
        // before its own shares are added, so that value covers only earlier holdings.
        if (atEnd || (rep_.begin < t->Date && t->Date <= rep_.end)) {
            if (state_ == 0) {
                totals_.valueBegin = valueAt(rep_.begin, true);
                // sharesBegin is the share count of the issue that triggered the step, not a sum
                // over all issues.
                totals_.sharesBegin = issue ? issue->shares : 0;
                appendFlows(rep_.begin, totals_.valueBegin, 1, true);
                state_ = 1;
            }
            if (!atEnd)
                issue->shares += dir * t->Shares;
        }
        // The first transaction after end takes the end value; its shares are never added, because
        // it fails both the opening and the period tests.
        if (state_ == 1 && (atEnd || t->Date > rep_.end)) {
            totals_.valueEnd = valueAt(rep_.end, false);
            totals_.sharesEnd = issue ? issue->shares : 0;
            // The begin value enters the flows with a plus sign like a buy, and the end value with
            // a minus sign, so the flows net to zero at the right rate.
            appendFlows(rep_.end, totals_.valueEnd, -1, false);
            state_ = 2;
        }
    }

    double valueAt(Day day, bool atBegin)
    {
        double sum = 0;
        for (GainLossIssue& e : rep_.issues) {
            // Holdings of 0.00009 shares or fewer are not priced or logged, and that issue's
            // stored value stays as it was.
            if (std::abs(e.shares) <= kValuedShares)
                continue;
            bool logged = false;
            const double value = prices_.priceOn(e.MLID, day, logged) * e.shares;
            if (logged) {
                // The explanation line and a blank line are written once, before the first logged
                // name.
                if (rep_.errorLog.isEmpty())
                    rep_.errorLog << QStringLiteral(
                        "The issues below had no price entered on a date which affects one of the values.")
                                  << QString();
                rep_.errorLog << shortNames_.at(e.MLID) + QStringLiteral("  ") + fmtDate(day);
            }
            sum += value;
            if (rep_.issueSummaries)
                (atBegin ? e.valueBegin : e.valueEnd) = value;
        }
        return sum;
    }

    void appendFlows(Day day, double sum, int sign, bool atBegin)
    {
        // Without summaries, one combined flow with key 0 is added; with summaries, one flow per
        // issue keyed by MLID, so solveIrr can pick out each issue's flows.
        if (!rep_.issueSummaries) {
            rep_.flows.push_back(CashFlow{day, sign * sum, 0});
            return;
        }
        for (const GainLossIssue& e : rep_.issues)
            rep_.flows.push_back(CashFlow{day, sign * (atBegin ? e.valueBegin : e.valueEnd), e.MLID});
    }

    GainLossReport& rep_;
    PriceReader& prices_;
    const std::unordered_map<int, QString>& shortNames_;
    GainLossTotals totals_;
    int state_ = 0;
};

// The flows' value at the end date at continuous rate r.
double flowsValue(const std::vector<CashFlow>& flows, Day end, int key, double r)
{
    // Key 0 takes every flow. Each amount grows continuously over its years to end: 1000 dated 365
    // days before end at r = 0.1 gives 1000·e^0.1 ≈ 1105.17.
    double f = 0;
    for (const CashFlow& c : flows)
        if (key == 0 || c.key == key)
            f += c.amount * std::exp(r * (end - c.date) / 365.0);
    return f;
}

// Looks for a sign change of the flows' value between -99.99 % and +10,000 %
// a year (the one nearest to a zero rate when there are several) and narrows
// it down by halving.
float bracketIrr(const std::vector<CashFlow>& flows, Day end, int key)
{
    // These are the continuous rates for -99.99 % and +10,000 % a year: ln(0.0001) ≈ -9.21 and
    // ln(101) ≈ 4.62.
    const double lo = std::log(1 - 0.9999), hi = std::log(1 + 100.0);
    constexpr int kSteps = 4000;
    std::optional<std::pair<double, double>> best;
    double a = lo, fa = flowsValue(flows, end, key, lo);
    // 4000 equal steps over about 13.8 give intervals about 0.0035 wide.
    for (int i = 1; i <= kSteps; ++i) {
        const double b = lo + (hi - lo) * i / kSteps;
        const double fb = flowsValue(flows, end, key, b);
        // An interval counts when its ends differ in sign or one end is zero, but not when both
        // are zero or either is not finite.
        if (std::isfinite(fa) && std::isfinite(fb) && sign(fa) * sign(fb) <= 0 && (fa != 0 || fb != 0)) {
            const double mid = std::abs((a + b) / 2);
            if (!best || mid < std::abs((best->first + best->second) / 2))
                best = std::make_pair(a, b);
        }
        a = b;
        fa = fb;
    }
    if (!best)
        return kIrrFailed;
    double x = best->first, y = best->second, fx = flowsValue(flows, end, key, x);
    // Bisection stops after 200 halvings or when the interval is narrower than 1e-12.
    for (int i = 0; i < 200 && y - x > 1e-12; ++i) {
        const double m = (x + y) / 2, fm = flowsValue(flows, end, key, m);
        if (fm == 0) {
            x = y = m;
            break;
        }
        if (sign(fm) == sign(fx)) {
            x = m;
            fx = fm;
        } else {
            y = m;
        }
    }
    // Converts the continuous rate to a yearly percentage: r ≈ 0.0953 gives (e^r - 1)·100 ≈ 10.0.
    return float((std::exp((x + y) / 2) - 1) * 100);
}

}  // namespace

GainLossTotals& GainLossTotals::operator+=(const GainLossTotals& o)
{
    sharesBegin += o.sharesBegin;
    sharesEnd += o.sharesEnd;
    valueBegin += o.valueBegin;
    valueEnd += o.valueEnd;
    netAdditions += o.netAdditions;
    commission += o.commission;
    fee1 += o.fee1;
    fee2 += o.fee2;
    capGain += o.capGain;
    income += o.income;
    return *this;
}

// Newton's method on the same future-value function, summed from single-precision terms; if the
// first round from startRate does not converge, a second round starts from 1.
float solveIrrStated(const std::vector<CashFlow>& flows, Day end, int key, double startRate)
{
    double r = startRate;
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            r = 1;
        for (int step = 0; step < 100; ++step) {
            double f = 0, df = 0;
            for (const CashFlow& c : flows) {
                if (key != 0 && c.key != key)
                    continue;
                const float t = float(end - c.date) / 365.0f;
                if (r * t > 88)
                    return kIrrFailed;  // e^(r t) would overflow single precision
                const float g = float(std::exp(r * t) * c.amount);
                f += g;
                df += double(t) * g;
            }
            double delta;
            // A sum this close to zero counts as a root and ends the iteration.
            if (std::abs(f) < 0.0001)
                delta = 0;
            else if (std::abs(df) < 0.1)
                delta = -0.01 * sign(f) * sign(df);
            else
                delta = f / df;
            r -= delta;
            // The result is accepted once a step is smaller than 0.0001.
            if (std::abs(delta) < 0.0001)
                return float((std::exp(r) - 1) * 100);
        }
    }
    return kIrrFailed;
}

float solveIrr(const std::vector<CashFlow>& flows, Day end, int key, double startRate)
{
    const float irr = solveIrrStated(flows, end, key, startRate);
    // A Newton result above kIrrShownLimit is kept; otherwise the slower bracketing scan is tried.
    if (irr > kIrrShownLimit)
        return irr;
    return bracketIrr(flows, end, key);
}

QString irrText(float irr)
{
    // The negated test also sends NaN to "N/A".
    if (!(irr > kIrrShownLimit))
        return QStringLiteral("N/A");
    return fmtNumber(irr, QStringLiteral("###,###,###,###,##0.0%"));
}

float GainLossReport::irrFrom(double startRate) const { return solveIrr(flows, end, 0, startRate); }

QStringList GainLossReport::transactionHeadings(bool severalPortfolios, const QString& fee1Heading,
                                                const QString& fee2Heading)
{
    QStringList h;
    // The Portfolio column is present only with several portfolios, which is also when
    // transactionCells adds its first cell.
    if (severalPortfolios)
        h << QStringLiteral("Portfolio");
    h << QStringLiteral("Security") << QStringLiteral("Date") << QStringLiteral("Buy/Sell") << QStringLiteral("Shares")
      << QStringLiteral("Amount") << QStringLiteral("Share Price") << QStringLiteral("Commission") << fee1Heading
      << fee2Heading << QStringLiteral("Type") << QStringLiteral("Comment");
    return h;
}

QStringList GainLossReport::transactionCells(int row) const
{
    const GainLossTx& t = transactions[size_t(row)];
    QStringList c;
    if (severalPortfolios)
        c << t.portfolioName;
    c << t.securityName << fmtDate(t.date)
      << (t.direction == 1 ? QStringLiteral("Buy") : QStringLiteral("Sell")) << fmtPrice4(t.shares)
      << fmtMoney(t.amount).trimmed() << fmtMoney(t.sharePrice).trimmed() << fmtMoney(t.commission).trimmed()
      << fmtMoney(t.fee1).trimmed() << fmtMoney(t.fee2).trimmed() << t.type << t.comment;
    return c;
}

QStringList GainLossReport::summaryCells(int row) const
{
    const GainLossIssue& e = issues[size_t(row)];
    // The middle cells hold two lines each: the begin value over net additions, and the end value
    // over the gain or loss.
    return {e.name, fmtMoney(e.valueBegin).trimmed() + QLatin1Char('\n') + fmtMoney(e.netAdditions).trimmed(),
            fmtMoney(e.valueEnd).trimmed() + QLatin1Char('\n') + fmtMoney(e.gainLoss()).trimmed(), irrText(e.irr)};
}

std::vector<int> selectedSecurities(ORVDataModule& dm)
{
    std::vector<int> ids;
    for (const MasterListRec& m : store::masterList(dm))
        if (m.Selected && issueTypeOf(m.Type) != IssueType::Linear)
            ids.push_back(m.MLID);
    return ids;
}

Result<GainLossReport> computeGainLoss(ORVDataModule& dm, const GainLossRequest& req)
{
    if (!dm.isOpen())
        return Message::error(QStringLiteral("The tables are not open."));
    GainLossReport rep;
    rep.begin = req.begin;
    rep.end = req.end;
    rep.severalPortfolios = req.portfolios.size() > 1;
    // Per-issue summaries are kept only for a single portfolio, since issues are reset for each
    // portfolio.
    rep.issueSummaries = req.issueSummaries && !rep.severalPortfolios;

    // The issue entries in Master List order, and every short name for the lists.
    const std::unordered_set<int> wanted(req.securities.begin(), req.securities.end());
    std::unordered_map<int, QString> shortNames;
    std::vector<GainLossIssue> entries;
    for (const MasterListRec& m : store::masterList(dm)) {
        // Every short name is kept, wanted or not, for the transaction list and the price log.
        shortNames.emplace(m.MLID, m.ShortName);
        if (!wanted.count(m.MLID) || issueTypeOf(m.Type) == IssueType::Linear)
            continue;
        GainLossIssue e;
        e.MLID = m.MLID;
        e.name = (m.LongName.trimmed().isEmpty() ? m.ShortName : m.LongName).left(40);
        entries.push_back(std::move(e));
    }

    NullProgress quiet;
    // Without a caller's progress, a NullProgress stands in, so the loop needs no null checks.
    Progress& progress = req.progress ? *req.progress : quiet;
    progress.setRange(int(req.portfolios.size()));
    PriceReader prices(dm);
    for (const int pfID : req.portfolios) {
        // Cancellation is checked before each portfolio and drops all partial results.
        if (progress.cancelled())
            return Message::error(kGainLossCancelled);
        // The status shows the portfolio being processed; its name is listed
        // beside its transactions only with several portfolios.
        const auto pf = store::portfolio(dm, pfID);
        progress.setStatus(pf ? pf->ShortName : QString());
        const QString pfName = rep.severalPortfolios && pf ? pf->ShortName.left(12) : QString();
        std::unordered_map<int, int> modes;
        for (const TransxSummaryRec& h : store::holdingsOf(dm, pfID))
            modes[h.MLID] = reinvestMode(h.Reinvest);
        // Each portfolio starts from fresh entries with zero shares; after the loop, issues holds
        // only the last portfolio's figures.
        rep.issues = entries;
        PortfolioPass pass(rep, prices, shortNames);
        pass.run(store::transactionsOfPortfolio(dm, pfID), modes, pfName);
        rep.totals += pass.totals();
        progress.step();
    }
    progress.setStatus(QString());
    if (!dm.storageFault().ok())
        return dm.storageFault().message();
    if (prices.failed())
        return Message::error(QStringLiteral("The prices could not be read."));

    // Each issue's rate uses only the flows keyed by its MLID.
    if (rep.issueSummaries)
        for (GainLossIssue& e : rep.issues)
            e.irr = solveIrr(rep.flows, rep.end, e.MLID, 0);
    // Key 0 makes the total rate use every flow.
    rep.totals.irr = solveIrr(rep.flows, rep.end, 0, 0);
    return rep;
}

}  // namespace orv::report
