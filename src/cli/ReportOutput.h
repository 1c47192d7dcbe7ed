#pragma once
// The output options every report verb takes, parsed and carried out here:
// without an option the report's rows as a listing (padded, or tab-separated
// with --tsv); --text FILE writes what the program's "Save as text file" writes;
// --pdf FILE what printing the report to a PDF file writes. A file that exists
// is not replaced unless --force is given.

#include "cli/Cli.h"
#include "core/reports/PageLayout.h"

#include <functional>
#include <memory>
#include <optional>

namespace orv::cli {

struct ReportOutput {
    enum class Kind { Listing, Text, Pdf };
    Kind kind = Kind::Listing;
    QString file;  // --text: with ".TXT" appended when it has no extension
    bool force = false;
};

// The names splitArgs must know for the output options.
QStringList reportOutputValued();  // "text", "pdf"
QStringList reportOutputFlags();   // "force"

// Reads the output from options split by splitArgs (and the global --tsv);
// refuses two outputs at once. A relative file name is made absolute here, so
// call it before opening the data. Returns nothing after reporting the error.
std::optional<ReportOutput> reportOutput(Context& ctx, const QHash<QString, QString>& options);

// A file output of a report may go ahead: the file does not exist, or --force
// was given. Otherwise the refusal is reported and false returned.
bool mayWrite(Context& ctx, const ReportOutput& out);

// What a report gives each output.
struct ReportSource {
    QStringList headers;
    QList<bool> rightAlign;
    std::function<void(TableWriter&)> rows;  // the listing's rows
    std::function<std::unique_ptr<report::LayoutEvents>()> layout;  // the printed layout
    report::PageSetup setup;
    QString title;  // the print job's title
};

// Writes the report to the output; returns the exit code.
int writeReport(Context& ctx, const ReportOutput& out, const ReportSource& source);

}  // namespace orv::cli
