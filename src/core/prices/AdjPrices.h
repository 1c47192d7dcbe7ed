#pragma once
// What the price windows and the writers of prices share about an issue's price
// history as stored: its date range and latest ex-date, the rule that keeps
// closing prices out of the future, and the status texts of the adjusted-price
// upkeep. The writes themselves (and the upkeep) are in PriceHistory.h.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/base/Progress.h"
#include "core/prices/AdjPriceEngine.h"

#include <QString>
#include <vector>

namespace orv {

class ORVDataModule;

using prices::LatestExDate;
using prices::PriceDateRange;

// Status texts shown while an issue is rebuilt.
QString fillStatusText();    // "Checking holes / resetting adj prices..."
QString adjustStatusText();  // "Adjusting for distributions..."
QString holesStatusText();   // "Filling in holes..."

// The refusal of a closing price dated after today (a warning with a beep). Every
// weekday between an issue's prices gets a record, so one mistyped year would
// otherwise fill the table with millions of holes.
Message futurePriceMessage(Day date);
// True when a closing price may be stored for the day: not after today.
bool priceDateAllowed(Day date);

// First and last record dates of the issue (dates rounded to whole days); no
// prices: hasPrices false and both dates -1.
PriceDateRange GetPriceDateRange(ORVDataModule& dm, int mlID);

// The newest ex-date of the issue (rounded); none: hasDsbs false, exDate -1.
LatestExDate GetLatestExDate(ORVDataModule& dm, int mlID);

}  // namespace orv
