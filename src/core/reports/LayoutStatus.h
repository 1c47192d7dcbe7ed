#pragma once
// Laying a report out under a progress: the status reads "Generating page N"
// while page N is laid out, the progress steps once per row, and a cancel stops
// the layout (the caller then previews and prints nothing).

#include "core/base/Progress.h"
#include "core/reports/PageLayout.h"

#include <optional>
#include <vector>

namespace orv::report {

// "Generating page 3".
QString generatingPageText(int page);

// The pages of the report, or nothing when the progress was cancelled.
std::optional<std::vector<Page>> layoutWithStatus(LayoutEvents& events, const PageSetup& setup, Progress& progress);

}  // namespace orv::report
