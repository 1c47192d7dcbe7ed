#pragma once
// Fixture rows of the price history put in as given, without the upkeep the
// program's writers run (holes, adjusted prices): a state for a test to start
// from, or a damaged one the upkeep must repair. The program itself writes these
// tables only through prices:: (core/prices/PriceHistory.h).

#include "core/store/DataModule.h"
#include "core/store/Records.h"

namespace orv::testing {

// Inserts the price record of (MLID, Date), or replaces the one of that day.
inline Status seedPriceRow(ORVDataModule& dm, const PriceRec& r)
{
    Query q = dm.query(QStringLiteral("SELECT rowid FROM %1 WHERE MLID = ? AND Date = ? ORDER BY rowid LIMIT 1")
                           .arg(ORVDataModule::qualified(store::TableId::Prices)));
    q.bind(1, r.MLID).bind(2, double(r.Date));
    if (q.next())
        return store::updateRow(dm, store::TableId::Prices, q.int64(0), store::toFields(r));
    const auto id = store::insertRow(dm, store::TableId::Prices, store::toFields(r));
    return id ? Status::success() : Status(id.message());
}

inline Result<qint64> seedDistribution(ORVDataModule& dm, const DistributionRec& r)
{
    return store::insertRow(dm, store::TableId::Distributions, store::toFields(r));
}

}  // namespace orv::testing
