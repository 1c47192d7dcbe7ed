/*
 * Validates, saves and deletes an issue's distributions and turns them into portfolio
 * transactions. CheckDistribution checks a record and derives Total for a split.
 * AddDistributionToPortfolios saves the record through prices::SaveDistribution and, when asked,
 * calls ReinvestAllPortfolios under the same transaction guard. For each portfolio that holds the
 * issue, SharesHeldAt gives the shares held on the ex-date, ReinvestmentTransactions builds rows
 * from the holding's Reinvest option, and the ledger writes them. HasDsbTransactions finds rows
 * already entered so those portfolios can be skipped, and deleting also goes through the ledger.
 */
#include "core/distributions/Distributions.h"

#include "core/base/DbMessages.h"
#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/base/Progress.h"
#include "core/portfolios/Ledger.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"

#include <algorithm>
#include <cmath>

namespace orv::dsb {

using store::TableId;

namespace {

// The qualified name of the transactions table, used in the raw SQL of HasDsbTransactions.
QString txTable() { return ORVDataModule::qualified(TableId::Transactions); }

Message warn(const QString& text)
{
    Message m = Message::warning(text);
    m.beep = true;
    return m;
}

// Wraps a beeping warning with the field the form should focus.
DsbCheck refuse(const QString& text, DsbField focus) { return {Status(warn(text)), focus}; }
DsbCheck refuse(const Message& m, DsbField focus = DsbField::None) { return {Status(m), focus}; }

// The transaction functions below keep their signatures for their callers; the
// ledger does the writing.
Result<int> deleteTransactions(ORVDataModule& dm, int mlID, const std::vector<Day>& days, Progress& bar,
                               bool perTransaction)
{
    // perTransaction is true for one ex-date and false when all of them are deleted together.
    return ledger::deleteDistributionEntries(dm, mlID, days, bar, perTransaction);
}

}  // namespace

// ---- Rounding ----------------------------------------------------------------

double RoundDecimals(int digits, double x)
{
    // The integer part is split off and only the fraction is scaled, so the whole-number part
    // keeps its precision.
    const double scale = std::pow(10.0, digits);
    const double i = std::trunc(x);
    const double e = (x - i) * scale;
    double t = std::trunc(e);
    const double r = e - t;
    // nearbyint rounds ties to even in the default rounding mode.
    if (std::fabs(std::nearbyint(r * 10.0)) >= 5.0)
        t += r > 0 ? 1.0 : -1.0;
    return i + t / scale;
}

// ---- Texts ---------------------------------------------------------------------

QString resettingStatusText() { return QStringLiteral("Resetting adj prices..."); }
QString adjustingStatusText() { return QStringLiteral("Adjusting for distributions..."); }
QString updatingSummariesText() { return QStringLiteral("Updating transaction summaries."); }
QString deletingAllText() { return QStringLiteral("Deleting all distributions."); }
QString deleteOneQuestion() { return QStringLiteral("Are you sure you want to delete this distribution?"); }
QString deleteTxQuestion(Day exDate)
{
    return QStringLiteral("Delete corresponding transactions on ") + fmtDate(exDate) + QStringLiteral("?");
}
QString deleteAllQuestion() { return QStringLiteral("Are you sure you want to delete ALL distributions?"); }
QString deleteAllTxQuestion() { return QStringLiteral("Delete all corresponding transactions?"); }
QString allDoneText() { return QStringLiteral("All done!"); }

Message linearTypeMessage() { return Message::warning(QStringLiteral("No distributions for Linear Type.")); }
Message noPriceMessage() { return Message::warning(QStringLiteral("A closing price must first be entered.")); }

Status checkIssueForDistributions(ORVDataModule& dm, const MasterListRec& issue)
{
    // Linear issues are refused before the price check.
    if (issueTypeOf(issue.Type) == IssueType::Linear)
        return linearTypeMessage();
    if (!GetPriceDateRange(dm, issue.MLID).hasPrices)
        return noPriceMessage();
    return Status::success();
}

// ---- Saving ----------------------------------------------------------------------

DistributionRec newDistribution(int mlID, Day day)
{
    DistributionRec r;
    r.MLID = mlID;
    // All three dates start on the given day.
    r.ExDate = r.RecDate = r.PayDate = day;
    return r;
}

Message duplicateExDateMessage() { return warn(QStringLiteral("Disbritubion already exists for Ex-Date.")); }

DsbCheck CheckDistribution(ORVDataModule& dm, DistributionRec& r)
{
    if (isWeekend(r.ExDate))
        return refuse(QStringLiteral("Ex-Date cannot be a Saturday or Sunday."), DsbField::ExDate);
    // Days compare as doubles with half a day of slack, so a record date equal to the ex-date
    // passes.
    if (double(r.RecDate) > double(r.ExDate) + 0.5)
        return refuse(QStringLiteral("Record Date cannot be later than the Ex-Date."), DsbField::RecDate);
    const PriceDateRange range = GetPriceDateRange(dm, r.MLID);
    // Without prices the message ends with no date.
    if (!range.hasPrices || r.ExDate > range.last)
        return refuse(QStringLiteral("Ex-Date cannot be after date of last price: ") +
                          (range.hasPrices ? fmtDate(range.last) : QString()),
                      DsbField::ExDate);
    if (r.SplitFactor >= kMinSplitFactor) {
        if (r.ReinvestPri < kMinAmount)
            return refuse(QStringLiteral("Reinvest price cannot be zero."), DsbField::ReinvestPri);
        // Total is derived for a split: a factor of 2 with a reinvest price of 10 gives 2*10-10 =
        // 10.
        r.Total = r.SplitFactor * r.ReinvestPri - r.ReinvestPri;
    } else {
        if (r.Total < kMinAmount)
            return refuse(QStringLiteral("Total distribution must be greater than zero."), DsbField::Total);
        if (r.ReinvestPri < kMinAmount)
            return refuse(QStringLiteral("Reinvest price cannot be zero."), DsbField::ReinvestPri);
    }
    return {};
}

std::optional<DistributionRec> DistributionOn(ORVDataModule& dm, int mlID, Day exDate)
{
    // A linear scan that returns the first distribution on that ex-date.
    for (const DistributionRec& d : store::distributionsOf(dm, mlID))
        if (d.ExDate == exDate)
            return d;
    return std::nullopt;
}

// ---- Deleting --------------------------------------------------------------------

Result<int> DeleteDsbTransactions(ORVDataModule& dm, int mlID, Day exDate, Progress& bar)
{
    return deleteTransactions(dm, mlID, {exDate}, bar, true);
}

Result<int> DeleteAllDsbTransactions(ORVDataModule& dm, int mlID, const std::vector<Day>& exDates, Progress& bar)
{
    return deleteTransactions(dm, mlID, exDates, bar, false);
}

// ---- Automatic reinvestment -------------------------------------------------------

DsbAmounts DsbAmounts::of(const DistributionRec& r)
{
    return {r.ExDate, r.Income, r.CapGain, r.ReinvestPri, r.SplitFactor};
}

bool CallsForAutoEntry(const DsbAmounts& a)
{
    // Decides whether saving also enters transactions in the portfolios.
    return a.Income >= kMinSplitFactor || a.CapGain >= kMinSplitFactor || a.SplitFactor >= kMinSplitFactor;
}

std::vector<HoldingPortfolio> HoldingPortfolios(ORVDataModule& dm, int mlID)
{
    std::vector<HoldingPortfolio> out;
    for (const auto& pf : store::portfolios(dm)) {
        const auto h = store::holding(dm, pf.PfID, mlID);
        // Only portfolios with a holding of the issue are listed, each with its Reinvest option.
        if (h)
            out.push_back({pf.PfID, pf.ShortName, pf.LongName, h->Reinvest});
    }
    return out;
}

QString portfolioStatusText(const HoldingPortfolio& pf)
{
    return QStringLiteral(" ") + pf.ShortName + QStringLiteral(" : ") + pf.LongName;
}

double SharesHeldAt(ORVDataModule& dm, int pfID, int mlID, Day day)
{
    double held = 0.0;
    for (const auto& t : store::transactionsOf(dm, pfID, mlID)) {
        // The loop stops at the first later transaction, so it relies on the store returning them
        // in date order; for example, Buy 100 and then Sell 30 before the day give 70.
        if (double(t.Date) > double(day) + 0.5)
            break;
        held += t.BuySell.trimmed() == QLatin1String("Buy") ? t.Shares : -t.Shares;
    }
    return held;
}

std::vector<TransactionRec> ReinvestmentTransactions(int pfID, int mlID, double held, const QString& reinvest,
                                                     const DsbAmounts& a)
{
    std::vector<TransactionRec> out;
    // A near-zero holding yields no rows.
    if (std::fabs(held) <= kMinHeld)
        return out;
    const QString option = reinvest.trimmed();
    auto base = [&] {
        TransactionRec t;
        t.PfID = pfID;
        t.MLID = mlID;
        t.Date = a.ExDate;
        t.SharePrice = a.ReinvestPri;
        return t;
    };
    auto cash = [&](double perShare, bool reinvested, const QString& type) {
        TransactionRec t = base();
        // A reinvested part buys shares at the reinvest price: 100 held, 0.5 a share and a price
        // of 20 give 2.5 shares and an amount of 50; a part that is not reinvested is a Sell of
        // zero shares that records the cash.
        if (reinvested) {
            t.BuySell = QStringLiteral("Buy");
            t.Shares = RoundDecimals(4, held * perShare / a.ReinvestPri);
        } else {
            t.BuySell = QStringLiteral("Sell");
            t.Shares = 0;
        }
        t.Amount = RoundDecimals(2, held * perShare);
        t.Type = type;
        // The Comment field holds 40 characters; large figures are cut there.
        t.Comment = (QStringLiteral("Dsb: ") + fmtPrice5(perShare) + QStringLiteral("/sh  Reinv: ") +
                     fmtPrice(a.ReinvestPri) + QStringLiteral("/sh"))
                        .left(40);
        out.push_back(t);
    };
    // Income is reinvested only with the option "All"; a capital gain is reinvested with any
    // option except "None".
    if (a.Income > kMinPart)
        cash(a.Income, option == QLatin1String("All"), QStringLiteral("Income"));
    if (a.CapGain > kMinPart)
        cash(a.CapGain, option != QLatin1String("None"), QStringLiteral("CapGain"));
    // A split row is built only when there is no cash part: a factor of 1.5 on 200 held adds 100
    // shares at no amount.
    if (a.Income < kMinPart && a.CapGain < kMinPart && a.SplitFactor > kMinSplitFactor) {
        TransactionRec t = base();
        t.BuySell = QStringLiteral("Buy");
        t.Shares = RoundDecimals(4, (a.SplitFactor - 1.0) * held);
        t.Amount = 0;
        t.Type = QString();
        t.Comment = (QStringLiteral("Split factor: ") + fmtNumber(a.SplitFactor, QStringLiteral("0.#0"))).left(40);
        out.push_back(t);
    }
    return out;
}

Result<int> ReinvestForPortfolio(ORVDataModule& dm, int pfID, int mlID, const QString& reinvest,
                                 const DsbAmounts& a)
{
    // The reinvest price is required only when there is a cash part; the negated comparison also
    // refuses NaN.
    if (!(a.ReinvestPri >= kMinAmount) && (a.Income > kMinPart || a.CapGain > kMinPart))
        return Message::warning(QStringLiteral("Reinvest price cannot be zero."));
    const auto rows = ReinvestmentTransactions(pfID, mlID, SharesHeldAt(dm, pfID, mlID, a.ExDate), reinvest, a);
    return ledger::addReinvestmentEntries(dm, pfID, mlID, rows);
}

bool HasDsbTransactions(ORVDataModule& dm, int pfID, int mlID, const DsbAmounts& a)
{
    // Bound as the fifth parameter, so split rows match only for a distribution that is purely a
    // split.
    const bool split = a.Income < kMinPart && a.CapGain < kMinPart && a.SplitFactor > kMinSplitFactor;
    // The ex-date is matched within half a day either way.
    Query q = dm.query(QStringLiteral("SELECT 1 FROM %1 WHERE PfID = ? AND MLID = ? AND Date > ? - 0.5 AND "
                                      "Date < ? + 0.5 AND (trim(Type) IN ('Income', 'CapGain') OR "
                                      "(? AND BuySell = 'Buy' AND Comment LIKE 'Split factor: %')) LIMIT 1")
                           .arg(txTable()));
    q.bind(1, pfID).bind(2, mlID).bind(3, double(a.ExDate)).bind(4, double(a.ExDate)).bind(5, split ? 1 : 0);
    return q.next();
}

std::vector<HoldingPortfolio> PortfoliosLacking(ORVDataModule& dm, int mlID, const DsbAmounts& a)
{
    std::vector<HoldingPortfolio> out;
    for (const HoldingPortfolio& pf : HoldingPortfolios(dm, mlID))
        if (!HasDsbTransactions(dm, pf.PfID, mlID, a))
            out.push_back(pf);
    return out;
}

Result<int> ReinvestAllPortfolios(ORVDataModule& dm, int mlID, const DsbAmounts& a, Progress& bar, bool skipEntered,
                                  int* skipped)
{
    if (skipped)
        *skipped = 0;
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();
    const auto all = store::portfolios(dm);
    // The range counts every portfolio, and the bar steps for each one, holders or not.
    bar.setRange(int(all.size()));
    int written = 0;
    for (const auto& pf : all) {
        bar.step();
        const auto h = store::holding(dm, pf.PfID, mlID);
        if (!h)
            continue;
        // When skipping is asked for, portfolios that already have the distribution's rows are
        // counted and left out.
        if (skipEntered && HasDsbTransactions(dm, pf.PfID, mlID, a)) {
            if (skipped)
                ++*skipped;
            continue;
        }
        bar.setStatus(portfolioStatusText({pf.PfID, pf.ShortName, pf.LongName, h->Reinvest}));
        const auto n = ReinvestForPortfolio(dm, pf.PfID, mlID, h->Reinvest, a);
        // The first failure returns before commit, and its message is passed up.
        if (!n)
            return n;
        written += *n;
    }
    if (const Status st = guard.commit(); !st)
        return st.message();
    bar.setStatus(QString());
    return written;
}

Message nothingToEnterMessage()
{
    return Message::info(QStringLiteral("This distribution has no income, capital gain or split to enter in the "
                                        "portfolios."));
}

Message noPortfolioLacksMessage(Day exDate)
{
    return Message::info(QStringLiteral("Every portfolio holding this issue already has the distribution of ") +
                         fmtDate(exDate) + QStringLiteral(" entered."));
}

// ---- One change each ----------------------------------------------------------------

DsbCheck AddDistributionToPortfolios(ORVDataModule& dm, DistributionRec& r, bool reinvestPortfolios, Progress& bar,
                                     int* transactions)
{
    if (transactions)
        *transactions = 0;
    Transaction guard(dm);
    if (!guard.started())
        return refuse(transactionNotStarted());
    // The record is saved before any reinvestment, and a refusal keeps the field to focus.
    if (const DsbCheck c = prices::SaveDistribution(dm, r, std::nullopt, bar); !c.ok())
        return c;
    const DsbAmounts amounts = DsbAmounts::of(r);
    // Transactions are entered only when the caller asks and the amounts call for them.
    if (reinvestPortfolios && CallsForAutoEntry(amounts)) {
        const auto n = ReinvestAllPortfolios(dm, r.MLID, amounts, bar);
        if (!n)
            return refuse(n.message());
        if (transactions)
            *transactions = *n;
    }
    // The saved distribution and its transactions are committed together here.
    if (const Status st = guard.commit(); !st)
        return refuse(st.message());
    return {};
}

}  // namespace orv::dsb
