#pragma once
// The options the import and export verbs share: the line layout, the
// identifier field and the date format of a price or distribution file.

#include "cli/Cli.h"
#include "core/exchange/PriceFiles.h"

namespace orv::cli {

// Reads --layout (0 to maxLayout), --id and --date-format from the options into
// the three values (left at the dialog's defaults when absent). False after the
// refusal went to standard error (*rc holds the exit code).
bool exchangeFormat(Context& ctx, const QHash<QString, QString>& o, int maxLayout, int& layout,
                    exchange::IdField& id, exchange::FileDateFormat& date, int* rc);

// Lists the skipped lines on standard error ("line N: reason: text").
void reportSkipped(Context& ctx, const std::vector<exchange::SkippedLine>& skipped);

}  // namespace orv::cli
