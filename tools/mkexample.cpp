// orv-mkexample <outdir> [<templatesdir>]: writes the example data set a new user
// starts with. The nine template tables are copied into a scratch folder, opened
// with the data module and filled through the program's own operations (new
// entries, column headings, allocation titles and percentages, prices with the
// adjusted-price rules, distributions with their checks and automatic
// reinvestment, transactions with the holdings summary), so the result obeys every
// rule the program keeps. The content is made-up sample data, generated from a
// fixed seed up to a fixed end date: the same build gives the same files.
#include "core/base/Dates.h"
#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/distributions/Distributions.h"
#include "core/masterlist/AllocAssignments.h"
#include "core/masterlist/EntryRules.h"
#include "core/masterlist/MasterListService.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/portfolios/TxRules.h"
#include "core/prices/AdjPrices.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataFiles.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "core/store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <tuple>

using namespace orv;

namespace {

// The first date starts the weekday list and the Linear trend, and the last date is the final
// priced day. Together with kSeed they make every run give the same data.
const QDate kFirstDate(2016, 11, 28);  // a Monday
const QDate kLastDate(2026, 11, 27);   // a Friday: the last price of every issue
constexpr unsigned kSeed = 20261127u;

// Ends the program with exit code 1 after printing the message on stderr. check and need send
// every failed Status or Result here, so generation never continues past an error.
[[noreturn]] void die(const QString& what)
{
    std::fprintf(stderr, "orv-mkexample: %s\n", qPrintable(what));
    std::exit(1);
}

void check(const Status& st, const QString& what)
{
    if (!st)
        die(what + QStringLiteral(": ") + st.message().text);
}

// Returns the value of a successful Result and stops the program otherwise, so callers can use the
// value directly.
template <typename T>
T need(Result<T> r, const QString& what)
{
    if (!r)
        die(what + QStringLiteral(": ") + r.message().text);
    return r.value();
}

// A random source fully defined by the seed (the C++ standard fixes mt19937 bit for bit;
// the transforms below are our own, so the output does not depend on the library).
class Rng {
public:
    explicit Rng(unsigned seed) : g_(seed) {}
    // Maps the 32-bit output into the open interval (0, 1). Adding 0.5 before dividing by 2^32
    // keeps 0 out, which normal needs for log(u1): a raw 0 gives about 1.16e-10.
    double uniform() { return (double(g_()) + 0.5) / 4294967296.0; }
    double normal()
    {
        const double u1 = uniform(), u2 = uniform();
        // Uses the Box-Muller transform: two uniform draws give one standard normal value. Each
        // call therefore consumes exactly two draws, and any change to how often it is called
        // shifts everything generated after it.
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    std::mt19937 g_;
};

// Style picks the price rule in generate and the percentage set in allocations. Index, BondIndex
// and Linear fall to the default case and get no percentages.
enum class Style { Growth, Value, Bond, MoneyMarket, Index, BondIndex, Stock, Annuity, Linear, Gold };

// Describes one example issue: the Master List cell (col, row) it is placed in, the price model
// (start, drift, vol, beta) and the payout rules that isDsbDay and generate read.
struct IssueDef {
    QString name, longName, type, ticker;
    int col, row;
    Style style;
    double start;      // first price
    double drift;      // yearly drift of the price
    double vol;        // yearly volatility
    double beta;       // share of the common market move
    double yield;      // yearly income as a share of the price
    double gainRate;   // yearly capital-gain distribution as a share of the price (in a good year)
    int incomePerYear; // 0, 1, 4
    bool capGains;
};

// Distributions the generator decided on, per issue and day.
struct DsbPlan {
    // A zero field means none. A split day's plan holds only the factor 2 and no income.
    double income = 0, capGain = 0, split = 0;
};

struct Issue {
    IssueDef def;
    int mlID = 0;
    std::vector<Day> days;               // priced days, ascending
    std::map<Day, double> price;         // closing prices
    std::map<Day, DsbPlan> dsbs;
    // Returns the last close on or before d; before the first priced day it returns the first
    // price. The map must not be empty.
    double priceOn(Day d) const
    {
        auto it = price.upper_bound(d);
        if (it == price.begin())
            return price.begin()->second;
        return std::prev(it)->second;
    }
    // The first priced day on or after d.
    Day pricedOnOrAfter(Day d) const
    {
        // A date after the last price falls back to the last priced day, so a trade is never dated
        // past the data. The map must not be empty.
        auto it = price.lower_bound(d);
        return it == price.end() ? price.rbegin()->first : it->first;
    }
};

// Fields follow IssueDef's order: the names, type, ticker, column, row and style, then start,
// drift, vol, beta, yield, gainRate, incomePerYear and capGains. The short names, and substrings
// such as Intl, Small, Mid, Balanced, Govt, Muni and High, are matched in generate, allocations
// and the portfolio plans, so renaming an issue needs the same change there.
std::vector<IssueDef> issueSpecs()
{
    const QString MF = QStringLiteral("Mutual Fund"), IX = QStringLiteral("Index"), ST = QStringLiteral("Stock");
    return {
        // Growth
        {"Sample Growth", "Sample Growth Fund", MF, "SMPGX", 0, 1, Style::Growth, 24.0, 0.10, 0.19, 0.8, 0.004, 0.05, 1, true},
        {"Demo Aggressive", "Demo Aggressive Growth Fund", MF, "DMAGX", 0, 2, Style::Growth, 31.5, 0.11, 0.25, 0.9, 0.0, 0.06, 0, true},
        {"Sample Small Cap", "Sample Small Cap Growth Fund", MF, "SMSCX", 0, 3, Style::Growth, 18.2, 0.08, 0.23, 0.8, 0.002, 0.05, 1, true},
        {"Demo Tech Growth", "Demo Technology Growth Fund", MF, "DMTGX", 0, 4, Style::Growth, 42.0, 0.14, 0.27, 0.85, 0.0, 0.04, 0, true},
        {"Sample Intl Gr", "Sample International Growth Fund", MF, "SMIGX", 0, 5, Style::Growth, 15.7, 0.05, 0.18, 0.6, 0.012, 0.03, 1, true},
        {"Demo Mid Cap Gr", "Demo Mid Cap Growth Fund", MF, "DMMGX", 0, 6, Style::Growth, 27.3, 0.09, 0.21, 0.85, 0.003, 0.05, 1, true},
        // Value
        {"Sample Value", "Sample Value Fund", MF, "SMVLX", 1, 1, Style::Value, 21.4, 0.07, 0.16, 0.8, 0.018, 0.04, 4, true},
        {"Demo Equity Inc", "Demo Equity Income Fund", MF, "DMEIX", 1, 2, Style::Value, 28.9, 0.06, 0.14, 0.75, 0.026, 0.03, 4, true},
        {"Sample Dividend", "Sample Dividend Growth Fund", MF, "SMDGX", 1, 3, Style::Value, 33.1, 0.07, 0.15, 0.8, 0.021, 0.035, 4, true},
        {"Demo Large Value", "Demo Large Cap Value Fund", MF, "DMLVX", 1, 4, Style::Value, 19.6, 0.065, 0.16, 0.85, 0.017, 0.04, 1, true},
        {"Sample Small Val", "Sample Small Cap Value Fund", MF, "SMSVX", 1, 5, Style::Value, 14.8, 0.07, 0.21, 0.8, 0.012, 0.05, 1, true},
        {"Demo Balanced", "Demo Balanced Fund", MF, "DMBLX", 1, 6, Style::Value, 17.2, 0.04, 0.10, 0.6, 0.022, 0.025, 4, true},
        // Income
        {"Demo Bond Index", "Demo Bond Index Fund", MF, "DMBIX", 2, 1, Style::Bond, 10.6, -0.003, 0.04, 0.0, 0.029, 0.0, 4, false},
        {"Sample Govt Bond", "Sample Government Bond Fund", MF, "SMGBX", 2, 2, Style::Bond, 11.2, -0.004, 0.035, 0.0, 0.025, 0.004, 4, true},
        {"Demo Corp Bond", "Demo Corporate Bond Fund", MF, "DMCBX", 2, 3, Style::Bond, 9.8, -0.002, 0.05, 0.1, 0.036, 0.005, 4, true},
        {"Sample Muni Bond", "Sample Municipal Bond Fund", MF, "SMMBX", 2, 4, Style::Bond, 12.4, -0.002, 0.035, 0.0, 0.027, 0.0, 4, false},
        {"Demo High Yield", "Demo High Yield Bond Fund", MF, "DMHYX", 2, 5, Style::Bond, 7.3, -0.01, 0.07, 0.3, 0.055, 0.0, 4, false},
        {"$Sample MoneyMkt", "Sample Money Market Fund", "Money Market Fund", "SMMXX", 2, 6, Style::MoneyMarket, 1.0, 0, 0, 0, 0.016, 0, 4, false},
        // Indexes
        {"Demo 500 Index", "Demo 500 Stock Index", IX, "DM500", 3, 1, Style::Index, 2200.0, 0.10, 0.17, 1.0, 0, 0, 0, false},
        {"Sample Total Mkt", "Sample Total Market Index", IX, "SMTOT", 3, 2, Style::Index, 11000.0, 0.095, 0.175, 1.0, 0, 0, 0, false},
        {"Demo Small Index", "Demo Small Company Index", IX, "DMSML", 3, 3, Style::Index, 1350.0, 0.07, 0.22, 0.9, 0, 0, 0, false},
        {"Sample Intl Idx", "Sample International Index", IX, "SMINT", 3, 4, Style::Index, 1700.0, 0.04, 0.16, 0.6, 0, 0, 0, false},
        {"Demo Bond Idx", "Demo Aggregate Bond Index", IX, "DMAGG", 3, 5, Style::BondIndex, 1950.0, 0.02, 0.045, 0.0, 0, 0, 0, false},
        // Other
        {"Sample Tools Co", "Sample Tools Company (stock)", ST, "SMTL", 4, 1, Style::Stock, 58.0, 0.13, 0.30, 0.9, 0.014, 0, 4, false},
        {"Demo Rail Co", "Demo Railway Company (stock)", ST, "DMRL", 4, 2, Style::Stock, 44.0, 0.06, 0.24, 0.7, 0.028, 0, 4, false},
        {"Sample Gold Fund", "Sample Precious Metals Fund", MF, "SMGLX", 4, 3, Style::Gold, 12.5, 0.04, 0.26, 0.1, 0.005, 0.02, 1, true},
        {"~Demo Annuity", "Demo Variable Annuity Growth Account", "Variable Annuity", "", 4, 4, Style::Annuity, 14.25, 0.065, 0.12, 0.7, 0, 0, 0, false},
        {"-Demo Trendline", "Demo 6% trend line", "Linear type", "", 4, 5, Style::Linear, 100.0, 0, 0, 0, 0, 0, 0, false},
    };
}

// Weekdays from the first to the last date; a few market holidays are left out
// (the adjusted-price engine fills them as holes).
std::vector<Day> weekdays()
{
    std::vector<Day> out;
    for (Day d = dayFromDate(kFirstDate); d <= dayFromDate(kLastDate); ++d) {
        if (isWeekend(d))
            continue;
        const QDate q = dateFromDay(d);
        // Only three fixed calendar days are removed, and no weekday is dropped in place of one
        // that falls on a weekend; all other market holidays stay priced.
        const bool holiday = (q.month() == 1 && q.day() == 1) || (q.month() == 7 && q.day() == 4) ||
                             (q.month() == 12 && q.day() == 25);
        if (!holiday)
            out.push_back(d);
    }
    return out;
}

// The day number of a date moved forward to a weekday.
Day weekdayOnOrAfter(const QDate& q)
{
    Day d = dayFromDate(q);
    while (isWeekend(d))
        ++d;
    return d;
}

// yearEnd is set only on the December ex-day. A quarterly payer returns true on all four ex-days,
// while a yearly payer, or an issue with capital gains but no income, returns true only in
// December. A 16th that falls on a Saturday moves the ex-day to the following Monday.
bool isDsbDay(const IssueDef& s, const QDate& q, bool& yearEnd)
{
    // Quarterly payers go ex in the third week of March, June, September and
    // December; yearly payers in mid-December.
    yearEnd = false;
    if (s.incomePerYear == 0 && !s.capGains)
        return false;
    const Day d = dayFromDate(q);
    for (int m : {3, 6, 9, 12}) {
        if (q.month() != m)
            continue;
        const Day target = weekdayOnOrAfter(QDate(q.year(), m, 16));
        // Inside an ex-month any other day returns false at once, so each month matches at most
        // one day.
        if (d != target)
            return false;
        yearEnd = m == 12;
        return s.incomePerYear == 4 || yearEnd;
    }
    return false;
}

// Generates the price series and the distributions of one issue.
void generate(Issue& is, const std::vector<Day>& days, const std::vector<double>& market, Rng& rng)
{
    // Walks the shared day list in order. Each kept day moves the price by the style's rule,
    // applies a planned distribution or the split, then stores the price rounded the way it is
    // shown. Rng draws follow this fixed per-day order, so changing the number or order of draws
    // changes every later issue.
    const IssueDef& s = is.def;
    // One trading day as a fraction of a year, so the yearly drift and volatility scale to a daily
    // step.
    const double dt = 1.0 / 252.0;
    double p = s.start;
    double yearStart = p;
    // Sample Tools Co splits two for one on this day; no other issue splits.
    const Day splitDay = weekdayOnOrAfter(QDate(2021, 6, 14));
    for (size_t i = 0; i < days.size(); ++i) {
        const Day d = days[i];
        const QDate q = dateFromDay(d);
        bool yearEnd = false;
        // The first day never pays, so each distribution has an earlier price.
        const bool dsbDay = i > 0 && isDsbDay(s, q, yearEnd);
        const bool splitsToday = s.style == Style::Stock && s.name == QLatin1String("Sample Tools Co") && d == splitDay;
        // A few more days without a price, as a data service leaves them.
        if (s.style != Style::MoneyMarket && s.style != Style::Linear && !dsbDay && !splitsToday && i > 0 &&
            i + 1 < days.size() && rng.uniform() < 0.002)
            continue;
        if (s.style == Style::MoneyMarket) {
            p = 1.0;
        } else if (s.style == Style::Linear) {
            // The Linear issue rises 6 points per 365.25 days from the first day, so 100 becomes
            // 106 a year later.
            p = s.start + 6.0 * double(d - days.front()) / 365.25;  // 6 points a year
        } else {
            const double idio = rng.normal();
            // Mixes the market move with the issue's own noise so that z stays standard normal
            // with correlation beta to the market. With beta 0.8 this gives 0.8·m + 0.6·idio.
            const double z = s.beta * market[i] + std::sqrt(std::max(0.0, 1.0 - s.beta * s.beta)) * idio;
            // The market move carries its own drift (crash and recovery); this is the rest.
            // The price earns what it later pays out, so it keeps its level across ex-dates.
            const double earn = s.drift + s.yield + (s.capGains ? 0.7 * s.gainRate : 0.0);
            // Takes a geometric Brownian step. Subtracting half the variance makes earn the
            // expected yearly growth: earn 0.1 and vol 0.2 give a daily drift of (0.1 − 0.02)/252.
            const double ret = (earn - 0.5 * s.vol * s.vol) * dt + s.vol * std::sqrt(dt) * z;
            p *= std::exp(ret);
        }
        if (dsbDay) {
            DsbPlan plan;
            if (s.incomePerYear > 0)
                plan.income = std::round(p * s.yield / s.incomePerYear * 10000.0) / 10000.0;
            if (s.style == Style::MoneyMarket)
                plan.income = std::round((0.002 + 0.003 * rng.uniform()) * 100000.0) / 100000.0;
            // Capital gains are paid only on the December ex-day, and only when the price is above
            // 98% of the year's starting price.
            if (s.capGains && yearEnd && p > yearStart * 0.98)
                plan.capGain = std::round(p * s.gainRate * (0.4 + rng.uniform()) * 10000.0) / 10000.0;
            if (plan.income > 0 || plan.capGain > 0) {
                // The price goes ex by the amount paid.
                if (s.style != Style::MoneyMarket)
                    p -= plan.income + plan.capGain;
                is.dsbs[d] = plan;
            }
        }
        // yearStart resets after the December payout and again on the first January weekday within
        // the first week, so the next year's gain test measures from that point.
        if (yearEnd || (q.month() == 1 && q.day() <= 7 && i > 0 && dateFromDay(days[i - 1]).month() == 12))
            yearStart = p;
        if (splitsToday) {
            // Halves the price and replaces the day's plan with one that holds only the split
            // factor 2.
            p /= 2.0;
            is.dsbs[d] = DsbPlan{0, 0, 2.0};
        }
        double shown;
        // Annuity prices are stored to 6 decimals, the money market is fixed at 1, and all others
        // are rounded to cents. The unrounded p carries on to the next day, so rounding does not
        // accumulate.
        if (s.style == Style::Annuity)
            shown = std::round(p * 1e6) / 1e6;
        else if (s.style == Style::MoneyMarket)
            shown = 1.0;
        else
            shown = std::round(p * 100.0) / 100.0;
        is.price[d] = shown;
        is.days.push_back(d);
    }
}

// The common market move per day: noise plus a crash in spring 2020 and a
// drawdown through 2022, so the charts have something to show.
std::vector<double> marketMoves(const std::vector<Day>& days, Rng& rng)
{
    // Makes one normal draw per day and shifts it by a fixed offset in each stress window: −2.6 a
    // day through the crash, +0.45 in the recovery after it, and −0.18 through the drawdown. These
    // draws come from the same Rng before any issue's draws.
    std::vector<double> m(days.size());
    const Day crash0 = dayFromDate(QDate(2020, 2, 20)), crash1 = dayFromDate(QDate(2020, 3, 23));
    const Day rec1 = dayFromDate(QDate(2020, 8, 31));
    const Day bear0 = dayFromDate(QDate(2022, 1, 3)), bear1 = dayFromDate(QDate(2022, 10, 12));
    for (size_t i = 0; i < days.size(); ++i) {
        double z = rng.normal();
        const Day d = days[i];
        if (d >= crash0 && d <= crash1)
            z -= 2.6;
        else if (d > crash1 && d <= rec1)
            z += 0.45;
        else if (d >= bear0 && d <= bear1)
            z -= 0.18;
        m[i] = z;
    }
    return m;
}

// ---- Portfolio activity ------------------------------------------------------------

struct TxPlan {
    // Describes a planned trade. The date is moved to the issue's next priced day when the trade
    // runs, and the portfolio and issue are short names looked up at that point.
    Day date;
    QString pf, issue;
    enum Kind { BuyAmount, SellShares, SellAll, SellFraction } kind;
    double value;  // amount, shares or fraction
};

// Holds the data module and the generated issues. Its steps must run in main's order: entries sets
// each mlID that allocations, prices and activity use, and trades and reinvestment read the prices
// stored before them.
struct Generator {
    ORVDataModule& dm;
    std::vector<Issue> issues;
    NullProgress quiet;

    // Searches by short name; an unknown name stops the program, so a mistyped plan fails at once.
    Issue& issue(const QString& name)
    {
        for (auto& i : issues)
            if (i.def.name == name)
                return i;
        die(QStringLiteral("no issue ") + name);
    }

    void headings()
    {
        const QStringList names{QStringLiteral("Growth"), QStringLiteral("Value"), QStringLiteral("Income"),
                                QStringLiteral("Indexes"), QStringLiteral("Other")};
        // Sets every heading from 1 to kHeadingCount; columns beyond the five names get "Column
        // n".
        for (int c = 1; c <= kHeadingCount; ++c)
            check(masterlist::setColumnHeading(dm, c, c <= names.size() ? names[c - 1] : QStringLiteral("Column %1").arg(c)),
                  QStringLiteral("heading"));
    }

    void allocationTitles()
    {
        // Creates the allocation headers first. Titles then go to categories 1 to 5 in list order,
        // and sub-titles are numbered from 1 within each list.
        check(masterlist::ensureAllocHdrs(dm), QStringLiteral("allocation categories"));
        const std::vector<std::pair<QString, QStringList>> titles{
            {"Asset Class", {"US Stocks", "Intl Stocks", "Bonds", "Cash", "Real Assets"}},
            {"Equity Style", {"Large Growth", "Large Value", "Large Blend", "Small Growth", "Small Value",
                              "Mid Growth"}},
            {"Bond Quality", {"Government", "Investment Grd", "High Yield", "Municipal"}},
            {"Bond Duration", {"Short", "Intermediate", "Long"}},
            {"Region", {"North America", "Europe", "Asia Pacific", "Emerging Mkts"}},
        };
        for (size_t i = 0; i < titles.size(); ++i) {
            need(masterlist::setAllocTitle(dm, int(i) + 1, titles[i].first), QStringLiteral("allocation title"));
            for (int s = 0; s < titles[i].second.size(); ++s)
                need(masterlist::setAllocSubTitle(dm, int(i) + 1, s + 1, titles[i].second[s]), QStringLiteral("sub-category"));
        }
    }

    void pct(int ml, int alloc, std::initializer_list<std::pair<int, double>> values)
    {
        for (const auto& [sub, v] : values)
            check(masterlist::setAllocPercent(dm, ml, alloc, sub, v), QStringLiteral("allocation percentage"));
    }

    // The numbers refer to allocationTitles: 1 Asset Class, 2 Equity Style, 3 Bond Quality, 4 Bond
    // Duration and 5 Region, with subs counted from 1, so pct(ml, 1, {{2, 92}}) puts 92% in Intl
    // Stocks. Each category an issue gets here adds up to 100.
    void allocations(const Issue& is)
    {
        const int ml = is.mlID;
        switch (is.def.style) {
        case Style::Growth:
            if (is.def.name.contains(QLatin1String("Intl"))) {
                pct(ml, 1, {{2, 92}, {4, 8}});
                pct(ml, 2, {{1, 70}, {3, 30}});
                pct(ml, 5, {{2, 55}, {3, 30}, {4, 15}});
            } else {
                pct(ml, 1, {{1, 94}, {2, 4}, {4, 2}});
                if (is.def.name.contains(QLatin1String("Small")))
                    pct(ml, 2, {{4, 85}, {6, 15}});
                else if (is.def.name.contains(QLatin1String("Mid")))
                    pct(ml, 2, {{6, 80}, {1, 20}});
                else
                    pct(ml, 2, {{1, 75}, {3, 20}, {6, 5}});
                pct(ml, 5, {{1, 96}, {2, 4}});
            }
            break;
        case Style::Value:
            if (is.def.name.contains(QLatin1String("Balanced"))) {
                pct(ml, 1, {{1, 55}, {2, 5}, {3, 37}, {4, 3}});
                pct(ml, 2, {{2, 60}, {3, 40}});
                pct(ml, 3, {{1, 40}, {2, 60}});
                pct(ml, 4, {{2, 100}});
            } else {
                pct(ml, 1, {{1, 90}, {2, 7}, {4, 3}});
                pct(ml, 2, is.def.name.contains(QLatin1String("Small")) ? std::initializer_list<std::pair<int, double>>{{5, 90}, {2, 10}}
                                                                          : std::initializer_list<std::pair<int, double>>{{2, 80}, {3, 20}});
            }
            pct(ml, 5, {{1, 93}, {2, 7}});
            break;
        case Style::Bond:
            pct(ml, 1, {{3, 97}, {4, 3}});
            if (is.def.name.contains(QLatin1String("Govt")))
                pct(ml, 3, {{1, 100}});
            else if (is.def.name.contains(QLatin1String("Muni")))
                pct(ml, 3, {{4, 100}});
            else if (is.def.name.contains(QLatin1String("High")))
                pct(ml, 3, {{2, 15}, {3, 85}});
            else
                pct(ml, 3, {{1, 45}, {2, 55}});
            pct(ml, 4, {{1, 25}, {2, 55}, {3, 20}});
            pct(ml, 5, {{1, 100}});
            break;
        case Style::MoneyMarket:
            pct(ml, 1, {{4, 100}});
            pct(ml, 4, {{1, 100}});
            break;
        case Style::Stock:
            pct(ml, 1, {{1, 100}});
            pct(ml, 2, {{3, 100}});
            pct(ml, 5, {{1, 100}});
            break;
        case Style::Gold:
            pct(ml, 1, {{5, 80}, {2, 15}, {4, 5}});
            pct(ml, 5, {{1, 40}, {3, 35}, {4, 25}});
            break;
        case Style::Annuity:
            pct(ml, 1, {{1, 70}, {2, 10}, {3, 20}});
            pct(ml, 2, {{1, 50}, {2, 50}});
            break;
        default:
            break;
        }
    }

    void entries()
    {
        for (auto& is : issues) {
            // newEntryDefaults places the entry at the issue's row and column. The returned MLID
            // is kept on the issue for all later steps.
            MasterListRec r = newEntryDefaults(is.def.row, is.def.col);
            r.ShortName = is.def.name;
            r.LongName = is.def.longName;
            r.Type = is.def.type;
            r.Ticker = is.def.ticker;
            is.mlID = need(addNewEntry(dm, r), QStringLiteral("entry ") + is.def.name);
            allocations(is);
        }
    }

    void prices()
    {
        for (auto& is : issues) {
            std::vector<std::pair<Day, double>> rows;
            rows.reserve(is.price.size());
            for (const auto& [d, p] : is.price)
                rows.emplace_back(d, p);
            // Passes each issue's whole series at once, in ascending day order from the map, so
            // the adjusted-price upkeep sees the complete history. Dropped days stay as holes for
            // that upkeep.
            check(prices::StorePricesAndUpdate(dm, is.mlID, rows, quiet), QStringLiteral("prices of ") + is.def.name);
        }
    }

    void portfolio(const QString& shortName, const QString& longName, const QString& last, const QString& first,
                   const QString& account)
    {
        PortfolioRec r;
        r.ShortName = shortName;
        r.LongName = longName;
        r.NameLast = last;
        r.NameFirst = first;
        r.City = QStringLiteral("Sampleton");
        r.State = QStringLiteral("XX");
        r.Country = QStringLiteral("Exampleland");
        r.AccountNumber = account;
        // Through the directory's own check: the example obeys every rule a user meets.
        need(savePortfolio(dm, r), QStringLiteral("portfolio"));
    }

    int pfID(const QString& shortName)
    {
        for (const auto& p : store::portfolios(dm))
            if (p.ShortName == shortName)
                return p.PfID;
        die(QStringLiteral("no portfolio ") + shortName);
    }

    void transaction(const TxPlan& t)
    {
        Issue& is = issue(t.issue);
        // Uses the close of the same priced day that activity sorted this trade under, so the
        // holdings it reads match the event order.
        const Day day = is.pricedOnOrAfter(t.date);
        const double price = is.price.at(day);
        TransactionRec r;
        r.Date = day;
        r.SharePrice = price;
        r.Type = QStringLiteral("Usual");
        // Reads the shares held that day, after the day's distributions, which activity runs
        // first. SellAll and SellFraction size the sale from this count.
        const double held = dsb::SharesHeldAt(dm, pfID(t.pf), is.mlID, day);
        switch (t.kind) {
        case TxPlan::BuyAmount:
            r.BuySell = QStringLiteral("Buy");
            // Buys a cash amount: the shares are amount divided by price, rounded to 3 decimals,
            // so 2500 at 24.37 gives 102.585.
            r.Shares = dsb::RoundDecimals(3, t.value / price);
            r.Amount = t.value;
            r.Comment = QStringLiteral("Purchase");
            break;
        case TxPlan::SellShares:
        case TxPlan::SellAll:
        case TxPlan::SellFraction:
            r.BuySell = QStringLiteral("Sell");
            r.Shares = t.kind == TxPlan::SellShares ? t.value
                       : t.kind == TxPlan::SellAll  ? held
                                                    : dsb::RoundDecimals(3, held * t.value);
            // The sale amount is shares times price, rounded to cents.
            r.Amount = dsb::RoundDecimals(2, r.Shares * price);
            r.Comment = t.kind == TxPlan::SellAll ? QStringLiteral("Closed the position") : QStringLiteral("Sale");
            break;
        }
        // Only purchases of Demo Rail Co carry a commission.
        if (r.BuySell == QLatin1String("Buy") && is.def.name == QLatin1String("Demo Rail Co"))
            r.Commission = 9.95;
        need(tx::saveTransaction(dm, r, t.pf, is.def.name), QStringLiteral("transaction"));
    }

    void reinvestOption(const QString& pf, const QString& issueName, const QString& option)
    {
        // Sets only the reinvest option; the two other holding parameters are passed empty.
        check(tx::setHoldingParameters(dm, pfID(pf), issue(issueName).mlID, option, QString(), QString()),
              QStringLiteral("reinvest option"));
    }

    // Transactions and distributions in date order, so that each distribution
    // meets the holdings of its ex-date and each sale the shares held that day.
    void activity(std::vector<TxPlan> plans, const std::map<std::pair<QString, QString>, QString>& options)
    {
        struct Event {
            Day day;
            int order;  // distributions of a day before its transactions
            const Issue* dsbIssue;
            size_t tx;
        };
        // Each event points either at an issue with a planned distribution on that day or at an
        // index into plans.
        std::vector<Event> events;
        for (const auto& is : issues)
            for (const auto& [d, plan] : is.dsbs)
                events.push_back({d, 0, &is, 0});
        for (size_t i = 0; i < plans.size(); ++i)
            events.push_back({issue(plans[i].issue).pricedOnOrAfter(plans[i].date), 1, nullptr, i});
        // Sorts by day, with distributions before trades. stable_sort keeps issue order among
        // distributions and plan order among trades on the same day, so the same input always
        // gives the same sequence.
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return std::tie(a.day, a.order) < std::tie(b.day, b.order); });
        std::set<std::pair<QString, QString>> optionSet;
        for (const Event& e : events) {
            if (e.dsbIssue) {
                const Issue& is = *e.dsbIssue;
                const DsbPlan& plan = is.dsbs.at(e.day);
                // The record date is one weekday before the ex-day and the pay date two weekdays
                // after. The reinvestment price is the ex-day's close, which exists because
                // generate never drops an ex-day.
                DistributionRec r = dsb::newDistribution(is.mlID, e.day);
                r.RecDate = AddWeekdays(e.day, -1);
                r.PayDate = AddWeekdays(e.day, 2);
                r.Income = plan.income;
                r.CapGain = plan.capGain;
                r.Total = plan.income + plan.capGain;
                r.SplitFactor = plan.split;
                r.ReinvestPri = is.price.at(e.day);
                // The distribution passes the program's checks before its amounts are reinvested
                // in all portfolios; a failed check or a failed reinvestment stops the program.
                const dsb::DsbCheck c = prices::SaveDistribution(dm, r, std::nullopt, quiet);
                check(c.status, QStringLiteral("distribution of ") + is.def.name);
                need(dsb::ReinvestAllPortfolios(dm, is.mlID, dsb::DsbAmounts::of(r), quiet),
                     QStringLiteral("reinvestment"));
            } else {
                const TxPlan& t = plans[e.tx];
                transaction(t);
                const auto key = std::make_pair(t.pf, t.issue);
                // Sets the option once, right after the pair's first trade, so every later
                // distribution of that issue in that portfolio meets it.
                if (!optionSet.count(key) && options.count(key)) {
                    reinvestOption(t.pf, t.issue, options.at(key));
                    optionSet.insert(key);
                }
            }
        }
    }

    void portfolios()
    {
        portfolio(QStringLiteral("SAMPLE-IRA"), QStringLiteral("Sample Retirement Account"), QStringLiteral("Sample"),
                  QStringLiteral("Pat"), QStringLiteral("IRA-000123"));
        portfolio(QStringLiteral("DEMO-JOINT"), QStringLiteral("Demo Joint Brokerage Account"), QStringLiteral("Demo"),
                  QStringLiteral("Lee"), QStringLiteral("JT-004567"));
        portfolio(QStringLiteral("SAMPLE-TRUST"), QStringLiteral("Sample Family Trust"), QStringLiteral("Sample"),
                  QStringLiteral("Trust"), QStringLiteral("TR-008910"));

        // D turns calendar parts into the program's day numbers; each trade moves to a priced day
        // later.
        auto D = [](int y, int m, int d) { return dayFromDate(QDate(y, m, d)); };
        const QString ira = QStringLiteral("SAMPLE-IRA"), joint = QStringLiteral("DEMO-JOINT"),
                      trust = QStringLiteral("SAMPLE-TRUST");
        std::vector<TxPlan> p;
        // The retirement account: yearly contributions, all distributions reinvested.
        for (int y = 2017; y <= 2026; ++y) {
            // Makes ten yearly contributions of 2500, 1500 and 1000 on the same planned day of
            // each year.
            p.push_back({D(y, 1, 9), ira, "Sample Growth", TxPlan::BuyAmount, 2500});
            p.push_back({D(y, 1, 9), ira, "Demo Bond Index", TxPlan::BuyAmount, 1500});
            p.push_back({D(y, 1, 9), ira, "Sample Value", TxPlan::BuyAmount, 1000});
        }
        p.push_back({D(2017, 1, 9), ira, "Sample Intl Gr", TxPlan::BuyAmount, 4000});
        p.push_back({D(2019, 5, 13), ira, "Sample Intl Gr", TxPlan::SellFraction, 0.5});
        p.push_back({D(2020, 3, 24), ira, "Demo Tech Growth", TxPlan::BuyAmount, 6000});
        p.push_back({D(2024, 11, 18), ira, "Demo Tech Growth", TxPlan::SellFraction, 0.3});
        p.push_back({D(2024, 11, 18), ira, "$Sample MoneyMkt", TxPlan::BuyAmount, 5000});

        // The joint account: stocks (one splits two for one), cash dividends on one,
        // a position closed, capital gains only reinvested in an income fund.
        p.push_back({D(2017, 3, 6), joint, "Sample Tools Co", TxPlan::BuyAmount, 6000});
        p.push_back({D(2018, 8, 20), joint, "Sample Tools Co", TxPlan::BuyAmount, 3000});
        p.push_back({D(2017, 3, 6), joint, "Demo Rail Co", TxPlan::BuyAmount, 5000});
        // SellAll sells the count held that day, so the position ends at zero.
        p.push_back({D(2023, 9, 11), joint, "Demo Rail Co", TxPlan::SellAll, 0});
        p.push_back({D(2017, 2, 1), joint, "$Sample MoneyMkt", TxPlan::BuyAmount, 10000});
        // Sells a fixed 4000 shares of a fund priced at 1, which is 4000 in cash.
        p.push_back({D(2021, 10, 4), joint, "$Sample MoneyMkt", TxPlan::SellShares, 4000});
        p.push_back({D(2018, 1, 16), joint, "Demo Equity Inc", TxPlan::BuyAmount, 8000});
        p.push_back({D(2022, 6, 20), joint, "Demo Equity Inc", TxPlan::BuyAmount, 4000});
        p.push_back({D(2019, 2, 11), joint, "Sample Gold Fund", TxPlan::BuyAmount, 2000});

        // The trust: bonds for income paid out in cash, and one growth fund.
        p.push_back({D(2017, 6, 5), trust, "Demo Corp Bond", TxPlan::BuyAmount, 20000});
        p.push_back({D(2017, 6, 5), trust, "Sample Muni Bond", TxPlan::BuyAmount, 15000});
        p.push_back({D(2017, 6, 5), trust, "Sample Dividend", TxPlan::BuyAmount, 10000});
        p.push_back({D(2021, 12, 6), trust, "Sample Dividend", TxPlan::SellFraction, 0.25});
        p.push_back({D(2023, 2, 6), trust, "Demo High Yield", TxPlan::BuyAmount, 7500});
        p.push_back({D(2025, 4, 7), trust, "Demo Mid Cap Gr", TxPlan::BuyAmount, 5000});

        // Pairs that are not listed keep whatever option the holding starts with. The texts are
        // passed as they stand to setHoldingParameters.
        const std::map<std::pair<QString, QString>, QString> options{
            {{joint, "Demo Rail Co"}, "None"},
            {{joint, "Demo Equity Inc"}, "CapGain"},
            {{trust, "Demo Corp Bond"}, "None"},
            {{trust, "Sample Muni Bond"}, "None"},
            {{trust, "Demo High Yield"}, "None"},
            {{trust, "Sample Dividend"}, "CapGain"},
        };
        activity(p, options);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: orv-mkexample <outdir> [<templatesdir>]\n");
        return 2;
    }
    // Without a second argument the templates are read from DBTemplates beside the executable.
    const QString templates =
        args.size() == 3 ? args[2] : QCoreApplication::applicationDirPath() + QStringLiteral("/DBTemplates");
    // Texts stored in the tables (transaction comments) use the program's US formats.
    initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));

    QTemporaryDir scratch;
    if (!scratch.isValid())
        die(QStringLiteral("cannot create a scratch folder"));
    for (const auto& def : store::tableDefs()) {
        const QString name = store::tableFileName(def.name);
        if (!QFile::copy(QDir(templates).filePath(name), scratch.filePath(name)))
            die(QStringLiteral("cannot copy the template ") + QDir(templates).filePath(name));
        // Makes each copy owner-readable and writable, whatever mode the template file had, so the
        // data module can write to it.
        QFile::setPermissions(scratch.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
    }

    {
        ORVDataModule dm;
        check(dm.open(scratch.path()), QStringLiteral("open"));
        // quiet is a NullProgress, so the library operations report no progress.
        Generator g{dm, {}, {}};
        // One Rng serves everything: the market moves first, then each issue in issueSpecs order.
        // The data therefore depends only on kSeed and that order.
        Rng rng(kSeed);
        const std::vector<Day> days = weekdays();
        const std::vector<double> market = marketMoves(days, rng);
        for (const auto& s : issueSpecs()) {
            Issue is;
            is.def = s;
            generate(is, days, market, rng);
            g.issues.push_back(std::move(is));
        }

        // All writes share one transaction; a failing step exits before commit is reached.
        Transaction all(dm);
        if (!all.started())
            die(QStringLiteral("cannot start a transaction"));
        g.headings();
        g.allocationTitles();
        g.entries();
        g.prices();
        g.portfolios();
        std::vector<int> ids;
        for (const auto& is : g.issues)
            ids.push_back(is.mlID);
        // RebuildIssues runs once over every issue's MLID after all prices, distributions and
        // trades are saved.
        need(prices::RebuildIssues(dm, ids, g.quiet), QStringLiteral("rebuild"));
        check(all.commit(), QStringLiteral("commit"));
        dm.close();
    }

    const QDir out(args[1]);
    if (!out.mkpath(QStringLiteral(".")))
        die(QStringLiteral("cannot create ") + args[1]);
    // Validates each scratch table before writing it.
    for (const auto& def : store::tableDefs()) {
        const QString name = store::tableFileName(def.name);
        check(store::validateTableFile(scratch.filePath(name), def.name), name);
        const QString target = out.filePath(name);
        const QString tmp = target + QStringLiteral(".tmp");
        QFile::remove(tmp);
        // Writes a .tmp copy and renames it onto the target, so a failed copy leaves an existing
        // target untouched. A leftover .tmp is removed first, because the copy fails when one
        // already exists.
        if (!QFile::copy(scratch.filePath(name), tmp))
            die(QStringLiteral("cannot write ") + tmp);
        if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0)
            die(QStringLiteral("cannot write ") + target);
        // The finished files are readable by everyone and writable only by their owner.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return 0;
}
