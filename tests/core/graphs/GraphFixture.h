#pragma once
// Price histories for the graph tests: one record per weekday between two days,
// the adjusted price given by a function of the record's index.
#include "core/graphs/GraphModel.h"

#include <QDate>
#include <functional>

namespace orvtest {

inline orv::Day day(int y, int m, int d) { return orv::dayFromDate(QDate(y, m, d)); }

inline std::vector<orv::PriceRec> weekdayPrices(orv::Day from, orv::Day to, const std::function<double(int)>& adj,
                                                int mlID = 1)
{
    std::vector<orv::PriceRec> out;
    int i = 0;
    for (orv::Day d = from; d <= to; ++d) {
        if (orv::isWeekend(d))
            continue;
        orv::PriceRec r;
        r.MLID = mlID;
        r.Date = d;
        r.AdjPrice = adj(i);
        r.Price = r.AdjPrice * 0.5;
        out.push_back(r);
        ++i;
    }
    return out;
}

inline orv::graphs::IssueData issueOf(std::vector<orv::PriceRec> prices, const QString& name = QStringLiteral("FUND"),
                                      bool linear = false)
{
    orv::graphs::IssueData d;
    d.mlID = prices.empty() ? 1 : prices.front().MLID;
    d.shortName = name;
    d.linear = linear;
    d.movAveDaily1 = 20;
    d.movAveDaily2 = 10;
    d.movAveWeekly1 = 4;
    d.movAveWeekly2 = 2;
    d.prices = std::move(prices);
    d.hasPrices = !d.prices.empty();
    if (d.hasPrices) {
        d.first = d.prices.front().Date;
        d.last = d.prices.back().Date;
    }
    return d;
}

// A model shown for `issue` with the given mode and most recent year.
inline orv::graphs::GraphModel shownModel(const orv::graphs::IssueData& issue, bool daily, int year, int years,
                                          int leftOffset = 300, int rightOffset = 100)
{
    orv::graphs::GraphModel m;
    m.issue = issue;
    orv::graphs::GraphSettings s;
    s.daily = daily;
    s.years = years;
    s.mostRecentYear = year;
    s.leftOffset = leftOffset;
    s.rightOffset = rightOffset;
    orv::graphs::show(m, s);
    return m;
}

}  // namespace orvtest
