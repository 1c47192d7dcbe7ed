/*
 * Writes parsed capture records into the database: current prices, historical prices or
 * distributions, each inside one transaction that is committed only after every record has been
 * gone through without a database failure or a stop. Capture symbols are resolved to Master List
 * entries through Entries, and priceLine keeps only the price records that can be stored. Current
 * prices are stored one record at a time, historical prices one run per issue, and distributions
 * in one batch per issue, always through the price service with EngineSteps relaying its progress.
 * The bar steps once per record and is checked for a stop between records; a stop returns
 * writeStoppedMessage before the commit is reached. The remaining functions serve the Get Data
 * dialog: texts and panels, date fixing, field checks, and reselecting the issues listed as
 * declared.
 */
#include "core/download/WriteDownload.h"

#include "core/base/DbMessages.h"
#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/base/Progress.h"
#include "core/distributions/Distributions.h"
#include "core/masterlist/MasterListService.h"
#include "core/prices/AdjPrices.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>

namespace orv::download {

namespace {

// A price is refused when it is at or below this, so 0.001 itself is refused.
constexpr double kMinPrice = 0.001;
// Both the total and the reinvest price of a distribution must be above this.
constexpr double kMinDsbAmount = 0.0000001;

Message custom(const QString& text) { return {MsgType::Custom, text, Btn::OK, true, 0}; }

// Master List entries by Ticker, then by CUSIP, compared without regard to case;
// the first entry in the sheet's order wins.
class Entries {
public:
    // The hashes hold positions in all_, so the pointers find() returns stay valid for as long as
    // this object lives.
    explicit Entries(ORVDataModule& dm) : all_(store::masterList(dm))
    {
        for (size_t i = 0; i < all_.size(); ++i) {
            const QString t = all_[i].Ticker.trimmed().toUpper();
            const QString c = all_[i].CUSIP.trimmed().toUpper();
            if (!t.isEmpty() && !byTicker_.contains(t))
                byTicker_.insert(t, i);
            if (!c.isEmpty() && !byCusip_.contains(c))
                byCusip_.insert(c, i);
        }
    }
    // The ticker is tried before the CUSIP. A symbol that is one entry's ticker and another
    // entry's CUSIP therefore gives the first of these entries. A blank symbol matches nothing.
    const MasterListRec* find(const QString& symbol) const
    {
        const QString s = symbol.trimmed().toUpper();
        if (s.isEmpty())
            return nullptr;
        if (auto it = byTicker_.constFind(s); it != byTicker_.cend())
            return &all_[*it];
        if (auto it = byCusip_.constFind(s); it != byCusip_.cend())
            return &all_[*it];
        return nullptr;
    }
    const std::vector<MasterListRec>& all() const { return all_; }

private:
    std::vector<MasterListRec> all_;
    QHash<QString, size_t> byTicker_, byCusip_;
};

// A price record that applies: its entry, day and price.
struct PriceLine {
    const MasterListRec* entry = nullptr;
    Day day = kNoDay;
    double price = 0;
};

// The record's symbol must name an entry, field 1 must parse as YYMMDD and field 5 as a decimal
// above kMinPrice; any failure gives nullopt.
std::optional<PriceLine> priceLine(const Entries& entries, const CaptureRecord& r)
{
    const MasterListRec* e = entries.find(r.symbol());
    if (!e)
        return std::nullopt;
    const auto day = parseYYMMDD(r.field[1]);
    const auto price = parseDecimal(r.field[5]);
    // A day after today is refused by the price service; like a weekend day it
    // cannot be a closing price and is skipped.
    if (!day || !price || *price <= kMinPrice || isWeekend(*day) || !priceDateAllowed(*day))
        return std::nullopt;
    return PriceLine{e, *day, *price};
}

// The engine's work for one issue as the windows see it: its status texts go to
// the record bar's status (unless the caller shows its own), its steps to the
// engine bar when there is one. The record bar keeps its range; a step of 0 lets
// the window process its events.
class EngineSteps final : public Progress {
public:
    // The distribution writer passes engineStatus false so that the engine's status texts do not
    // replace the texts it sets itself.
    EngineSteps(Progress& records, Progress* engine, bool engineStatus = true)
        : records_(records), engine_(engine), engineStatus_(engineStatus)
    {
    }
    void setRange(int maximum) override
    {
        if (engine_)
            engine_->setRange(maximum);
    }
    void setStatus(const QString& text) override
    {
        if (engineStatus_)
            records_.setStatus(text);
    }
    // The record bar's position moves only in the callers' loops, one step per record, whether or
    // not an engine bar is shown.
    void step(int by) override
    {
        if (engine_)
            engine_->step(by);
        else
            records_.step(0);
    }
    // An issue's update is finished once begun; the stop is read between records.
    bool cancelled() const override { return false; }

private:
    Progress& records_;
    Progress* engine_;
    bool engineStatus_;
};

// The price step shared by current prices and the money market rule.
Status WriteDownloadedPrice(ORVDataModule& dm, const MasterListRec& e, double price, Day day, Progress& bar,
                            const WriteShow& show)
{
    // The price is shown before it is stored, and the status is cleared afterwards so the engine's
    // last text does not stay on the bar.
    if (show.price)
        show.price(e.ShortName, day, price);
    EngineSteps engine(bar, show.engine);
    const Status st = prices::StorePricesAndUpdate(dm, e.MLID, {{day, price}}, engine);
    bar.setStatus(QString());
    return st;
}

Status moneyMarketRule(ORVDataModule& dm, const Entries& entries, Day begin, Day end, Day lastBusinessDay,
                       Progress& bar, const WriteShow& show, int& written)
{
    // The rule applies only when both ends of the range are the last business day. For example,
    // begin = end = that day gives every money market fund a price of 1.0 on it, each one counted
    // in `written`.
    if (begin != lastBusinessDay || end != lastBusinessDay)
        return Status::success();
    for (const MasterListRec& e : entries.all()) {
        if (issueTypeOf(e.Type) != IssueType::MoneyMarketFund)
            continue;
        if (const Status st = WriteDownloadedPrice(dm, e, 1.0, lastBusinessDay, bar, show); !st)
            return st;
        ++written;
        // The stop is checked after each fund, so the funds already priced stay in the same
        // uncommitted transaction.
        if (bar.cancelled())
            return writeStoppedMessage();
    }
    return Status::success();
}

}  // namespace

Message writeStoppedMessage()
{
    return Message::warning(
        QStringLiteral("Writing of the downloaded data was stopped.\r\rNo prices or distributions were written."));
}

PricePanels pricePanels(const QString& name, Day day, double price) { return {name, fmtDate(day), fmtPrice(price)}; }

DsbPanels dsbPanels(const QString& name, const DistributionRec& d)
{
    // Each number panel ends in two blanks; the name and date panels do not.
    const QString gap = QStringLiteral("  ");
    return {name,
            fmtDate(d.ExDate),
            fmtPrice5(d.Total) + gap,
            fmtPrice5(d.Income) + gap,
            fmtPrice5(d.CapGain) + gap,
            fmtPrice(d.ReinvestPri) + gap,
            fmtPrice5(d.SplitFactor) + gap};
}

QString dataTypeText(DataType t)
{
    switch (t) {
    case DataType::CurrentDaily:
        return QStringLiteral("Prices - Current Daily");
    case DataType::HistoricalDaily:
        return QStringLiteral("Prices - Historical Daily");
    case DataType::HistoricalWeekly:
        return QStringLiteral("Prices - Historical Weekly");
    case DataType::Distributions:
        return QStringLiteral("Distributions");
    }
    return {};
}

// Only selected entries whose ticker is not blank are taken; the ticker is trimmed, and names
// stays parallel to tickers, as SessionRequest expects.
Selection SelectedWithTicker(ORVDataModule& dm)
{
    Selection s;
    for (const MasterListRec& e : store::masterList(dm)) {
        if (!e.Selected || e.Ticker.trimmed().isEmpty())
            continue;
        s.tickers << e.Ticker.trimmed();
        s.names << e.ShortName;
    }
    return s;
}

Message noTickerSelectedMessage()
{
    return Message::error(QStringLiteral("No securities selected with ") + QStringLiteral("Ticker") +
                          QStringLiteral(" entered!"));
}

// Weekday 0 moves forward two days and weekday 1 moves forward one, so both land on weekday 2;
// every other day is returned unchanged.
Day beginDateFixed(Day day)
{
    switch (weekday(day)) {
    case 0:
        return day + 2;
    case 1:
        return day + 1;
    default:
        return day;
    }
}

Day endDateFixed(Day day) { return LastBusinessDay(day); }

GetDataCheck CheckGetData(Day begin, Day end, bool haveIssues, const QString& userId, const QString& password)
{
    // Only trailing spaces are cut, so a value made only of spaces counts as blank, while one made
    // of tabs does not.
    auto blank = [](const QString& s) {
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == QLatin1Char(' '))
            --n;
        return n == 0;
    };
    // The checks run in this order and the first one that fails is returned with the field it
    // concerns; an empty result means that every check passed.
    if (end < begin)
        return {custom(QStringLiteral("End date is earlier than Begin date!")), GetDataField::BeginDate};
    if (!haveIssues)
        return {custom(QStringLiteral("No Issues Selected!")), GetDataField::SelectFunds};
    if (blank(userId) || blank(password))
        return {custom(QStringLiteral("Modem settings not entered.")), GetDataField::ServicesSetup};
    return {};
}

Result<CurrentResult> WriteCurrentPrices(ORVDataModule& dm, const std::vector<CaptureRecord>& records, Day begin,
                                         Day end, Day lastBusinessDay, Progress& bar, const WriteShow& show)
{
    // Any return before tx.commit() leaves the whole write uncommitted, including prices already
    // stored for earlier records.
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    const Entries entries(dm);
    CurrentResult out;
    bar.setRange(int(records.size()));
    // Records that do not apply still step the bar, so the range set just above is always filled.
    for (const CaptureRecord& r : records) {
        if (const auto p = priceLine(entries, r)) {
            if (const Status st = WriteDownloadedPrice(dm, *p->entry, p->price, p->day, bar, show); !st)
                return st.message();
            ++out.written;
            // A record whose kind is not "0" is listed as "<short name> => <symbol>", the form
            // that SelectDeclared splits again.
            if (r.kind() != QLatin1String("0"))
                out.declared << p->entry->ShortName + QStringLiteral(" => ") + r.symbol();
        }
        bar.step();
        if (bar.cancelled())
            return writeStoppedMessage();
    }
    // The money market prices are written after all the records, inside the same transaction.
    if (const Status st = moneyMarketRule(dm, entries, begin, end, lastBusinessDay, bar, show, out.written); !st)
        return st.message();
    if (bar.cancelled())
        return writeStoppedMessage();
    if (const Status st = tx.commit(); !st)
        return st.message();
    return out;
}

Result<int> WriteHistoricalPrices(ORVDataModule& dm, const std::vector<CaptureRecord>& records, Day begin, Day end,
                                  Day lastBusinessDay, Progress& bar, const WriteShow& show)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    const Entries entries(dm);
    int written = 0;
    // A run collects the consecutive records of one entry; an issue whose records are not adjacent
    // is stored in several runs.
    const MasterListRec* runEntry = nullptr;
    std::vector<std::pair<Day, double>> run;
    // A run is stored at once; the price service then fills the holes of the new
    // stretch, or rebuilds the issue when a distribution reaches into it.
    auto finishRun = [&]() -> Status {
        if (!runEntry || run.empty())
            return Status::success();
        EngineSteps engine(bar, show.engine);
        const Status st = prices::StorePricesAndUpdate(dm, runEntry->MLID, run, engine);
        bar.setStatus(QString());
        written += int(run.size());
        run.clear();
        return st;
    };
    bar.setRange(int(records.size()));
    for (const CaptureRecord& r : records) {
        if (const auto p = priceLine(entries, r)) {
            // Comparing pointers is enough, because every entry lives in the single vector held by
            // `entries`.
            if (p->entry != runEntry) {
                if (const Status st = finishRun(); !st)
                    return st.message();
                runEntry = p->entry;
            }
            // The price is shown as it is read, although it is only stored when its run is
            // finished.
            if (show.price)
                show.price(p->entry->ShortName, p->day, p->price);
            run.emplace_back(p->day, p->price);
        }
        bar.step();
        // On a stop, the run still being collected is never stored.
        if (bar.cancelled())
            return writeStoppedMessage();
    }
    // The last run has no following entry to flush it, so it is stored here.
    if (const Status st = finishRun(); !st)
        return st.message();
    if (const Status st = moneyMarketRule(dm, entries, begin, end, lastBusinessDay, bar, show, written); !st)
        return st.message();
    if (bar.cancelled())
        return writeStoppedMessage();
    if (const Status st = tx.commit(); !st)
        return st.message();
    return written;
}

Message noDistributionsMessage() { return Message::info(QStringLiteral("No Distributions Available for Date Range.")); }

Result<DsbResult> WriteDistributions(ORVDataModule& dm, const std::vector<CaptureRecord>& records, Day begin, Day end,
                                     Progress& bar, const WriteShow& show)
{
    DsbResult out;
    std::vector<const CaptureRecord*> dsbs;
    // Only kinds "F" and "V" are distributions; the other records are used only to look up a
    // closing price for a "V" record.
    for (const CaptureRecord& r : records)
        if (r.kind() == QLatin1String("F") || r.kind() == QLatin1String("V"))
            dsbs.push_back(&r);
    // Without any distribution record, nothing is opened or written and the result only reports
    // noneAvailable.
    if (dsbs.empty()) {
        out.noneAvailable = true;
        return out;
    }
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    const Entries entries(dm);
    // The distributions of one issue are stored together and its adjusted prices
    // reset and adjusted once, when another issue's distribution comes or at the end.
    int pendingIssue = 0;
    std::vector<DistributionRec> pending;
    auto adjustPending = [&]() -> Status {
        if (pending.empty())
            return Status::success();
        // Both texts are set in turn before the engine runs, because the engine's own status texts
        // are kept from the bar.
        bar.setStatus(dsb::resettingStatusText());
        bar.setStatus(dsb::adjustingStatusText());
        EngineSteps engine(bar, show.engine, false);
        const Status st = prices::StoreImportedDistributions(dm, pendingIssue, pending, engine);
        bar.setStatus(QString());
        pending.clear();
        return st;
    };
    bar.setRange(int(dsbs.size()));
    for (const CaptureRecord* r : dsbs) {
        // The bar steps before any filter, so each distribution record moves it once, whether it
        // is used or skipped.
        bar.step();
        if (bar.cancelled())
            return writeStoppedMessage();
        const auto exDate = parseYYMMDD(r->field[1]);
        // An ex-date outside begin..end, a weekend ex-date or one that cannot be parsed skips the
        // record.
        if (!exDate || *exDate < begin || *exDate > end || isWeekend(*exDate))
            continue;
        const MasterListRec* e = entries.find(r->symbol());
        if (!e)
            continue;
        std::optional<double> total, reinvest;
        // "F": field 2 is the reinvest price and field 4 the total. "V": field 2 is the total, and
        // the reinvest price comes from the search below.
        if (r->kind() == QLatin1String("F")) {
            reinvest = parseDecimal(r->field[2]);
            total = parseDecimal(r->field[4]);
        } else {
            total = parseDecimal(r->field[2]);
            reinvest = 0.0;
            // The closing price of the same answer on the ex-date.
            for (const CaptureRecord& p : records) {
                // The symbol must match exactly, and the parsed date must equal the ex-date. If no
                // record matches, the reinvest price stays 0.0 and the check below skips the
                // distribution.
                if (p.kind() == QLatin1String("0") && p.symbol() == r->symbol() && parseYYMMDD(p.field[1]) == exDate) {
                    reinvest = parseDecimal(p.field[5]);
                    break;
                }
            }
        }
        // A value that failed to parse, is not finite, or is at or below kMinDsbAmount skips the
        // record without ending the write.
        if (!total || !reinvest || !std::isfinite(*total) || !std::isfinite(*reinvest) || *total <= kMinDsbAmount ||
            *reinvest <= kMinDsbAmount)
            continue;
        const prices::PriceDateRange range = orv::GetPriceDateRange(dm, e->MLID);
        // The issue must have prices reaching the ex-date. For example, a last price on the
        // ex-date gives last + 0.1 > ex-date and the record is kept; a last price one day earlier
        // skips it.
        if (!range.hasPrices || double(range.last) + 0.1 <= double(*exDate))
            continue;
        DistributionRec d;
        d.MLID = e->MLID;
        // Record and pay dates are not in the capture, so they take the ex-date.
        d.ExDate = d.RecDate = d.PayDate = *exDate;
        d.Total = *total;
        d.ReinvestPri = *reinvest;
        // A record the distribution rules refuse is skipped like any record that
        // does not apply; only a database failure ends the download.
        DistributionRec probe = d;
        if (!dsb::CheckDistribution(dm, probe).ok())
            continue;
        // A new issue first stores and adjusts the distributions collected for the previous one.
        if (e->MLID != pendingIssue) {
            if (const Status st = adjustPending(); !st)
                return st.message();
            pendingIssue = e->MLID;
        }
        if (show.distribution)
            show.distribution(e->ShortName, d);
        bar.setStatus(QStringLiteral("Entering distribution..."));
        // A distribution of the same ex-date, stored or pending, is replaced.
        pending.push_back(d);
        // The list line reads short name, ex-date and total, separated by three blanks.
        out.downloaded << e->ShortName + QStringLiteral("   ") + fmtDate(*exDate) + QStringLiteral("   ") +
                              fmtPrice5(d.Total);
    }
    // The last issue's distributions have no following issue to flush them, so they are stored
    // here.
    if (const Status st = adjustPending(); !st)
        return st.message();
    if (bar.cancelled())
        return writeStoppedMessage();
    if (const Status st = tx.commit(); !st)
        return st.message();
    return out;
}

Result<QStringList> SelectDeclared(ORVDataModule& dm, const QStringList& declared)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    // Every selection is cleared first, so afterwards only the declared issues found below are
    // selected.
    if (const Status st = masterlist::setAllSelected(dm, false); !st)
        return st.message();
    const std::vector<MasterListRec> all = store::masterList(dm);
    QStringList names;
    for (const QString& line : declared) {
        const qsizetype at = line.indexOf(QStringLiteral(" => "));
        if (at < 0)
            continue;
        // Four characters is the length of " => "; lines without it are skipped.
        const QString ticker = line.mid(at + 4);
        for (const MasterListRec& e : all) {
            // The ticker is compared exactly, including case and blanks, unlike the lookup in
            // Entries. Only the first matching entry is selected, and names follow the order of
            // `declared`.
            if (e.Ticker == ticker) {
                if (const Status st = masterlist::setSelected(dm, e.MLID, true); !st)
                    return st.message();
                names << e.ShortName;
                break;
            }
        }
    }
    if (const Status st = tx.commit(); !st)
        return st.message();
    return names;
}

}  // namespace orv::download
