/*
 * Reads an issue's stored price date range and newest ex-date, each with a single SQL query, and
 * supplies the status texts and the future-date refusal that the price writers share. Stored dates
 * are reals, so each result is rounded to a whole day; when the query finds nothing, the defaults
 * of PriceDateRange and LatestExDate stay (false, -1).
 */
#include "core/prices/AdjPrices.h"

#include "core/base/Format.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <cmath>

namespace orv {

using store::TableId;

namespace {

// Rounds half up: a stored 100.5 gives day 101 and 100.49 gives day 100.
Day roundDay(double raw) { return Day(std::floor(raw + 0.5)); }

QString pricesTable() { return ORVDataModule::qualified(TableId::Prices); }
QString dsbTable() { return ORVDataModule::qualified(TableId::Distributions); }

}  // namespace

QString fillStatusText() { return QStringLiteral("Checking holes / resetting adj prices..."); }
QString adjustStatusText() { return QStringLiteral("Adjusting for distributions..."); }
QString holesStatusText() { return QStringLiteral("Filling in holes..."); }

Message futurePriceMessage(Day date)
{
    Message m = Message::warning(QStringLiteral("A closing price cannot be entered for ") + fmtDate(date) +
                                 QStringLiteral(", a day after today.\r\rCheck the date and try again."));
    m.beep = true;
    return m;
}

bool priceDateAllowed(Day date)
{
    return date <= today();
}

PriceDateRange GetPriceDateRange(ORVDataModule& dm, int mlID)
{
    // Each of the three is one look-up on the index (a count would walk the whole history).
    Query q = dm.query(QStringLiteral("SELECT (SELECT min(Date) FROM %1 WHERE MLID = ?1), "
                                      "(SELECT max(Date) FROM %1 WHERE MLID = ?1), "
                                      "EXISTS (SELECT 1 FROM %1 WHERE MLID = ?1)")
                           .arg(pricesTable()));
    q.bind(1, mlID);
    PriceDateRange r;
    // The EXISTS column decides, not min or max: without records both are null, and then hasPrices
    // stays false with both dates -1.
    if (q.next() && q.int64(2) > 0) {
        r.hasPrices = true;
        r.first = roundDay(q.real(0));
        r.last = roundDay(q.real(1));
    }
    return r;
}

LatestExDate GetLatestExDate(ORVDataModule& dm, int mlID)
{
    Query q = dm.query(QStringLiteral("SELECT max(ExDate), count(*) FROM %1 WHERE MLID = ?").arg(dsbTable()));
    q.bind(1, mlID);
    LatestExDate r;
    // A zero count means max(ExDate) is null; only a positive count sets the date.
    if (q.next() && q.int64(1) > 0) {
        r.hasDsbs = true;
        r.exDate = roundDay(q.real(0));
    }
    return r;
}

}  // namespace orv
