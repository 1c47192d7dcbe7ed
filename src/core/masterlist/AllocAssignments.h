#pragma once
// Asset allocation: the ten categories (title and ten sub-category titles, shared
// by all issues) and, for every issue and category, ten percentages. The titles
// are cut to the length of their fields; percentages lie between 0 and 100 and
// are held as 32-bit floats; their sum is shown, not required to be 100. The
// writes are operations of the Master List service (MasterListService.h).

#include "core/base/Message.h"
#include "core/store/Records.h"

#include <QString>
#include <vector>

namespace orv {

class ORVDataModule;

constexpr int kAllocCategories = 10;
constexpr int kAllocSubs = 10;
constexpr int kAllocTitleLen = 24;
constexpr int kAllocSubLen = 16;
constexpr int kAllocLabelLen = 22;
constexpr double kAllocPctMin = 0.0;
constexpr double kAllocPctMax = 100.0;

// The field names of percentage `sub` ("Pct1".."Pct10") and of sub-category
// title `sub` ("Sub1".."Sub10").
QString pctField(int sub);
QString subField(int sub);

// The categories in AllocID order.
std::vector<AssetAllocHdrRec> allocHdrs(ORVDataModule& dm);

// The row label of a sub-category: six blanks and the title, at most 22 characters.
QString subCategoryLabel(const QString& subTitle);

// The percentages in a category (all 0 when the row is missing).
AssetAllocValueRec allocValues(ORVDataModule& dm, int mlID, int allocID);

// A percentage as it is held (rounded to a 32-bit float).
double allocPercent(double value);
// Sum of the ten percentages, and its text for the "Total " panel ("###0.#0  ").
double allocTotal(const AssetAllocValueRec& values);
QString formatAllocTotal(double total);

Message allocPercentRangeMessage();  // "The percentage must be between 0 and 100."

}  // namespace orv
