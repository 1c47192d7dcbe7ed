#pragma once
// Opening the user folder and a data path for a verb, as the program does at
// start-up (folders, first start, settings), without windows.

#include "cli/Cli.h"
#include "core/store/Records.h"

#include <optional>

namespace orv::cli {

// What a verb needs besides the tables: the Master List cells are loaded only
// for verbs that place or show entries on the sheet.
enum class Sheet { Load, Skip };

// Prepares the user folder and opens the data path (the current one, or the
// --data-path folder for this run only). A data folder that does not exist is
// refused, never created. Returns 0 or the exit code after the error was reported.
int openData(Context& ctx, Sheet sheet = Sheet::Load);
// Ends a verb's work on the data path it opened: closes it and gives rc back.
int closeData(int rc);

// The Master List entry a name given on the command line means: the exact short
// name, else the one that matches ignoring case and outer blanks (short names are
// unique that way). Nothing when no entry has that name.
std::optional<MasterListRec> entryNamed(ORVDataModule& dm, const QString& name);

// Prepares the user folder only (settings, first start) and gives the data path
// this run works on, without opening it.
QString prepareUserFolder(Context& ctx);

}  // namespace orv::cli
