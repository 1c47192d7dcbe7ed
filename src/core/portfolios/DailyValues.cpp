#include "core/portfolios/DailyValues.h"

#include "core/base/DbMessages.h"
#include "core/base/Format.h"
#include "core/base/Tolerances.h"
#include "core/config/AppState.h"
#include "core/config/AtomicWrite.h"
#include "core/masterlist/EntryDelete.h"
#include "core/masterlist/MasterListService.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/prices/AdjPrices.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"
#include "core/store/MLDisplay.h"
#include "core/store/Records.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace orv::pfvalues {

namespace {

// Values at or below these are nothing: a value left by rounding is no value,
// a cash flow of a fraction of a cent is no deposit.
constexpr double kValueZero = 0.001;
constexpr double kWorthless = 0.01;

Day roundDay(double raw) { return Day(std::floor(raw + 0.5)); }

Day nextWeekday(Day day) { return AddWeekdays(day, 1); }

// A transaction as the run counts it.
struct TxMove {
    Day day = kNoDay;     // valuation day: a weekend transaction counts on the Friday before
    double shares = 0;    // + bought, - sold
    double cashFlow = 0;  // money in (+) or out (-); a reinvestment is none
};

TxMove moveOf(const TransactionRec& t)
{
    const bool buy = t.BuySell == QLatin1String("Buy");
    const bool reinvested = buy && (t.Type == QLatin1String("Income") || t.Type == QLatin1String("CapGain"));
    const double sign = buy ? 1.0 : -1.0;
    return {WeekendToFriday(t.Date), sign * t.Shares, reinvested ? 0.0 : sign * t.Amount};
}

struct Holding {
    int mlID = 0;
    bool priced = false;
    MinMaxDates dates;
    std::vector<TxMove> moves;  // date order, then entry order
};

struct PortfolioRun {
    int pfID = 0;
    QString shortName;
    std::vector<Holding> holdings;  // TransxSummary order
    int txCount = 0;
    bool hasPrices = false;
    Day firstPrice = kNoDay, lastPrice = kNoDay, firstTx = kNoDay;
    // The portfolio's own days: from the later of its issues' first price and its
    // first transaction to its issues' last price.
    Day first() const { return std::max(firstPrice, firstTx); }
    Day last() const { return lastPrice; }
    bool usable() const { return hasPrices && firstTx != kNoDay && last() >= first(); }
};

// The first and last price dates of an issue: two index lookups, no count of
// its records.
PriceDateRange priceRange(ORVDataModule& dm, int mlID)
{
    const QString table = ORVDataModule::qualified(store::TableId::Prices);
    Query first = dm.query(QStringLiteral("SELECT Date FROM %1 WHERE MLID = ? ORDER BY MLID, Date LIMIT 1").arg(table));
    Query last =
        dm.query(QStringLiteral("SELECT Date FROM %1 WHERE MLID = ? ORDER BY MLID DESC, Date DESC LIMIT 1").arg(table));
    first.bind(1, mlID);
    last.bind(1, mlID);
    PriceDateRange r;
    if (first.next() && last.next()) {
        r.hasPrices = true;
        r.first = roundDay(first.real(0));
        r.last = roundDay(last.real(0));
    }
    return r;
}

Result<PortfolioRun> readPortfolio(ORVDataModule& dm, int pfID)
{
    PortfolioRun run;
    run.pfID = pfID;
    if (const auto pf = store::portfolio(dm, pfID))
        run.shortName = pf->ShortName;
    for (const TransxSummaryRec& h : store::holdingsOf(dm, pfID)) {
        Holding hold;
        hold.mlID = h.MLID;
        const PriceDateRange range = priceRange(dm, h.MLID);
        hold.priced = range.hasPrices;
        hold.dates = {range.first, range.last};
        for (const TransactionRec& t : store::transactionsOf(dm, pfID, h.MLID)) {
            hold.moves.push_back(moveOf(t));
            // The first transaction counts on its valuation day, so that a
            // Saturday purchase opening the portfolio is valued from the Friday.
            const Day d = hold.moves.back().day;
            if (run.firstTx == kNoDay || d < run.firstTx)
                run.firstTx = d;
        }
        run.txCount += int(hold.moves.size());
        if (hold.priced) {
            run.firstPrice = run.hasPrices ? std::min(run.firstPrice, range.first) : range.first;
            run.lastPrice = run.hasPrices ? std::max(run.lastPrice, range.last) : range.last;
            run.hasPrices = true;
        }
        run.holdings.push_back(std::move(hold));
    }
    if (const Status fault = dm.storageFault(); !fault)
        return fault.message();
    return run;
}

// One issue's prices read forward from a day: one indexed lookup for the last
// price on or before the first day, then the records after it in date order,
// each read once. A day without a record, or with an empty price, keeps the
// last price read.
class PriceWalk {
public:
    explicit PriceWalk(ORVDataModule& dm)
        : before_(dm.query(QStringLiteral("SELECT Price FROM %1 WHERE MLID = ? AND Date < ? AND Price IS NOT NULL "
                                          "ORDER BY MLID DESC, Date DESC LIMIT 1")
                               .arg(ORVDataModule::qualified(store::TableId::Prices)))),
          forward_(dm.query(QStringLiteral("SELECT Date, Price FROM %1 WHERE MLID = ? AND Date >= ? AND Date < ? "
                                           "ORDER BY MLID, Date")
                                .arg(ORVDataModule::qualified(store::TableId::Prices))))
    {
    }

    Status start(int mlID, Day first, Day last)
    {
        before_.reset();
        before_.bind(1, mlID).bind(2, first + 0.5);
        // Before the first price there is nothing to value with.
        price_ = before_.next() ? before_.real(0) : 0.0;
        if (before_.failed())
            return databaseError(before_.error());
        forward_.reset();
        forward_.bind(1, mlID).bind(2, first + 0.5).bind(3, last + 0.5);
        return advance();
    }

    // The price of `day`; days are asked in increasing order.
    Result<double> priceOn(Day day)
    {
        while (has_ && recDay_ <= day) {
            if (recPrice_)
                price_ = *recPrice_;
            if (const Status st = advance(); !st)
                return st.message();
        }
        return price_;
    }

private:
    Status advance()
    {
        has_ = forward_.next();
        if (forward_.failed())
            return databaseError(forward_.error());
        if (has_) {
            recDay_ = roundDay(forward_.real(0));
            recPrice_ = forward_.isNull(1) ? std::nullopt : std::optional<double>(forward_.real(1));
        }
        return Status::success();
    }

    Query before_, forward_;
    double price_ = 0;
    bool has_ = false;
    Day recDay_ = kNoDay;
    std::optional<double> recPrice_;
};

// Adds one holding to the array (element i is day base + i): from its first
// valued day to the last price, every weekday gets shares held at the
// end of the day x that day's price, and every transaction day its cash flow.
// Transactions before the portfolio's first day only set the shares held, which
// are then valued from that first day; transactions after the last price
// are passed over. One progress step per transaction; `cancelled` is set (and
// the walk stops) when the user cancels.
Status accumulateHolding(PriceWalk& walk, TPfValueArray& a, Day base, Day pfFirst, const Holding& h, Progress& bar,
                         bool& cancelled)
{
    const size_t n = h.moves.size();
    size_t i = 0;
    auto stepped = [&] {
        bar.step();
        cancelled = bar.cancelled();
        return cancelled;
    };
    auto passRest = [&] {
        for (; i < n; ++i)
            if (stepped())
                return;
    };
    if (!h.priced) {
        passRest();
        return Status::success();
    }
    const Day lastPrice = h.dates.MaxDate;
    double shares = 0;
    for (; i < n && h.moves[i].day < pfFirst; ++i) {
        shares += h.moves[i].shares;
        if (stepped())
            return Status::success();
    }
    Day start = kNoDay;
    if (std::fabs(shares) > kSharesZero)
        start = pfFirst;
    else if (i < n && h.moves[i].day <= lastPrice)
        start = h.moves[i].day;
    if (start == kNoDay || start > lastPrice) {
        passRest();
        return Status::success();
    }
    if (const Status st = walk.start(h.mlID, start, lastPrice); !st)
        return st;
    for (Day day = start; day <= lastPrice; day = nextWeekday(day)) {
        PfValueElement& e = a[size_t(day - base)];
        for (; i < n && h.moves[i].day == day; ++i) {
            shares += h.moves[i].shares;
            e.CashFlow += h.moves[i].cashFlow;
            if (stepped())
                return Status::success();
        }
        const Result<double> price = walk.priceOn(day);
        if (!price)
            return price.message();
        e.Value += shares * price.value();
    }
    passRest();
    return Status::success();
}

// The values file is a diagnostic rewritten after each portfolio and deleted
// once the values are stored: written plainly, without waiting for the disk.
Status writeValueFile(const QString& path, const QString& entryName, const TPfValueArray& a)
{
    QFile f(path);
    const QByteArray bytes = pfValueFileText(entryName, a).toUtf8();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        return Message::error(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    return Status::success();
}

}  // namespace

QString pfValueFilePath(const QString& tempPath) { return tempPath + QStringLiteral("PfValue.TXT"); }

int lastValuedIndex(const TPfValueArray& values)
{
    for (int j = int(values.size()) - 1; j >= 0; --j)
        if (std::fabs(values[size_t(j)].Value) > kValueZero)
            return j;
    return -1;
}

bool computeAdjValues(TPfValueArray& a, int last)
{
    for (int j = 0; j <= last; ++j)
        if (a[size_t(j)].Value < -kValueZero)
            return false;
    double factor = 1.0;
    for (int j = last; j >= 0; --j) {
        PfValueElement& e = a[size_t(j)];
        e.AdjValue = e.Value * factor;
        if (j > 0 && std::fabs(e.CashFlow) > kValueZero) {
            const double before = e.Value - e.CashFlow;  // the value before that day's money
            if (std::fabs(before) < kWorthless)
                return false;
            factor *= e.Value / before;
        }
    }
    return true;
}

QString pfValueFileText(const QString& entryName, const TPfValueArray& values)
{
    QString text = entryName + QLatin1Char('\n');
    for (const PfValueElement& e : values)
        if (!isWeekend(e.Date))
            text += fmtDate(e.Date) + QStringLiteral("  ") + fmtMoney(e.Value) + QStringLiteral("  ")
                    + fmtMoney(e.CashFlow) + QLatin1Char('\n');
    return text;
}

Result<ComputedValues> computeDailyValues(ORVDataModule& dm, const std::vector<int>& pfIDs,
                                          const QString& entryName, const QString& tempPath, Progress& bar,
                                          const PanelText& panel)
{
    auto setPanel = [&](int i, const QString& text) {
        if (panel)
            panel(i, text);
    };

    // The portfolios that hold issues, and the days of the run: from the later
    // of the earliest first price and the earliest first transaction to the
    // latest last price.
    std::vector<PortfolioRun> runs;
    bool anyPrices = false;
    Day firstPrice = std::numeric_limits<Day>::max(), firstTx = std::numeric_limits<Day>::max(), lastPrice = kNoDay;
    for (int pfID : pfIDs) {
        Result<PortfolioRun> run = readPortfolio(dm, pfID);
        if (!run)
            return run.message();
        if (run->holdings.empty())
            continue;
        if (run->hasPrices) {
            anyPrices = true;
            firstPrice = std::min(firstPrice, run->firstPrice);
            lastPrice = std::max(lastPrice, run->lastPrice);
        }
        if (run->firstTx != kNoDay)
            firstTx = std::min(firstTx, run->firstTx);
        runs.push_back(std::move(run.value()));
    }
    ComputedValues out;
    if (runs.empty() || !anyPrices || firstTx == std::numeric_limits<Day>::max())
        return out;
    const Day first = std::max(firstPrice, firstTx);
    const Day last = lastPrice;
    if (last < first)
        return out;
    out.run.first = first;
    out.run.last = last;

    TPfValueArray& values = out.values;
    values.resize(size_t(last - first + 1));
    for (Day d = first; d <= last; ++d)
        values[size_t(d - first)].Date = d;

    const QString valueFile = pfValueFilePath(tempPath);
    PriceWalk walk(dm);
    for (const PortfolioRun& run : runs) {
        if (!run.usable())
            continue;
        setPanel(0, run.shortName);
        setPanel(1, QStringLiteral("Transactions: ") + QString::number(run.txCount));
        bar.setRange(run.txCount);
        bool cancelled = false;
        for (const Holding& h : run.holdings) {
            if (const Status st = accumulateHolding(walk, values, first, run.first(), h, bar, cancelled); !st)
                return st.message();
            if (cancelled) {
                out.run.outcome = Outcome::Cancelled;
                return out;
            }
        }
        if (const Status st = writeValueFile(valueFile, entryName, values); !st)
            return st.message();
    }
    out.run.outcome = Outcome::Stored;
    return out;
}

Result<RunResult> buildDailyValuesOf(ORVDataModule& dm, const std::vector<int>& pfIDs, int mlID,
                                     const QString& tempPath, Progress& bar, const PanelText& panel)
{
    const auto entry = store::masterListEntry(dm, mlID);
    if (!entry)
        return Message::error(QStringLiteral("There is no Master List entry %1.").arg(mlID));
    Result<ComputedValues> computed = computeDailyValues(dm, pfIDs, entry->ShortName, tempPath, bar, panel);
    if (!computed)
        return computed.message();
    RunResult result = computed->run;
    if (result.outcome != Outcome::Stored)
        return result;
    TPfValueArray& values = computed.value().values;

    bar.setStatus(storingStatusText());
    const int lastIndex = lastValuedIndex(values);
    if (!computeAdjValues(values, lastIndex)) {
        result.outcome = Outcome::Refused;
        return result;
    }
    if (panel)
        panel(1, QStringLiteral("Dates: ") + QString::number(lastIndex));
    std::vector<PriceRec> rows;
    for (int j = 0; j <= lastIndex; ++j) {
        const PfValueElement& e = values[size_t(j)];
        if (!isWeekend(e.Date))
            rows.push_back(PriceRec{mlID, e.Date, e.Value, e.AdjValue});
    }
    if (const Status st = prices::StorePortfolioValues(dm, mlID, rows, bar); !st)
        return st.message();
    QFile::remove(pfValueFilePath(tempPath));
    result.storedDays = int(rows.size());
    return result;
}

Result<RunResult> BuildDailyValues(ORVDataModule& dm, Mode mode, int mlID, const QString& tempPath, Progress& bar,
                                   const PanelText& panel)
{
    std::vector<int> pfIDs;
    if (mode == Mode::ActivePortfolio) {
        if (appState().ActivePfID >= 0)
            pfIDs.push_back(appState().ActivePfID);
    } else {
        for (const PortfolioRec& pf : selectedPortfolios(dm))
            pfIDs.push_back(pf.PfID);
    }
    return buildDailyValuesOf(dm, pfIDs, mlID, tempPath, bar, panel);
}

// ---- The "[Pf]" entries --------------------------------------------------------

QString currentPortfolioEntryName(const QString& pfShortName) { return QStringLiteral("[Pf]") + pfShortName; }

Result<QString> nextMultipleEntryName(ORVDataModule& dm)
{
    const QString prefix = QStringLiteral("[Pf]Multiple");
    QSet<QString> taken;
    const Status read = store::forEachMasterListEntry(dm, [&](const MasterListRec& e) {
        if (e.ShortName.startsWith(prefix))
            taken.insert(e.ShortName);
    });
    if (!read)
        return read.message();
    for (int n = 1; n <= 9999; ++n) {
        const QString name = prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        if (!taken.contains(name))
            return name;
    }
    return Message::warning(QStringLiteral("Every name from [Pf]Multiple0001 to [Pf]Multiple9999 is taken.\r\r"
                                           "Delete a portfolio graph entry first."));
}

Result<PfEntry> findOrAddEntry(ORVDataModule& dm, const QString& name)
{
    if (const auto existing = store::masterListByShortName(dm, name))
        return PfEntry{existing->MLID, name, true};
    MasterListRec r;
    r.ShortName = name;
    r.Type = QStringLiteral("Mutual Fund");
    r.MovAveDaily1 = 200;
    r.MovAveDaily2 = 100;
    r.MovAveWeekly1 = 39;
    r.MovAveWeekly2 = 20;
    r.Selected = false;
    r.RowNum = sheetSize(dm).MaxRow + 1;
    r.ColNum = 0;
    const Result<int> id = masterlist::addEntry(dm, r);
    if (!id)
        return id.message();
    return PfEntry{id.value(), name, false};
}

Status writePortfolioList(const QString& tempPath, const QString& entryName, const QStringList& pfShortNames)
{
    const QString path = pfMultipleListFile(tempPath, entryName);
    QString text;
    for (const QString& s : pfShortNames)
        text += s + QLatin1Char('\n');
    const QString error = writeFileAtomic(path, text.toUtf8());
    if (!error.isEmpty())
        return Message::error(QStringLiteral("Cannot write %1: %2").arg(path, error));
    return Status::success();
}

QString buildingLabel(const QString& entryName) { return QStringLiteral("Building daily values for:  ") + entryName; }

QString storingStatusText() { return QStringLiteral("Entering prices and dates to database..."); }

Message negativeValuesMessage(const QString& tempPath)
{
    return Message::error(QStringLiteral("Some portfolio values are negative or zero - must be corrected before "
                                         "graph is displayed.\r\rSee file: ")
                          + pfValueFilePath(tempPath) + QStringLiteral("  for help."));
}

Message negativeValuesQuestion(const QString& tempPath)
{
    Message m = negativeValuesMessage(tempPath);
    m.text += QStringLiteral("\r") + QStringLiteral("\r") + QStringLiteral("View file now?");
    m.buttons = Btn::YesNo;
    return m;
}

}  // namespace orv::pfvalues
