// orvane-cli report mlsummary: the Master List Summary in the sheet's layout
// (group lines under the column headings) or sorted by one column, as a
// listing, a text file or a PDF file.
#include "cli/OpenData.h"
#include "cli/ReportOutput.h"
#include "cli/TerminalProgress.h"

#include "core/config/Session.h"
#include "core/reports/MasterListSummary.h"
#include "core/store/DataModule.h"

namespace orv::cli {

namespace {

// This text is both the usage printed on a bad command line and the usage registered with the
// verb.
const char* const kMLSummaryUsage =
    "report mlsummary [--sort security|ticker|cusip|icdi|movave|begin|end|lastdsb|mlid] "
    "[--tsv | --text FILE | --pdf FILE] [--force]";

// The position of a name in this table becomes the MLSort value, so the order must follow the
// enum's order. The match is exact and case sensitive: "Ticker" returns nullopt.
std::optional<MLSort> parseSort(const QString& text)
{
    static const char* const names[] = {"security", "ticker", "cusip", "icdi", "movave",
                                        "begin",    "end",    "lastdsb", "mlid"};
    // The count 9 must equal the number of names in the table.
    for (int i = 0; i < 9; ++i)
        if (text == QLatin1String(names[i]))
            return MLSort(i);
    return std::nullopt;
}

int runMLSummary(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    if (!splitArgs(ctx.args, QStringList{QStringLiteral("sort")} + reportOutputValued(), reportOutputFlags(), o,
                   pos) ||
        !pos.isEmpty())
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kMLSummaryUsage));
    const auto out = reportOutput(ctx, o);
    if (!out)
        return 1;
    // Without --sort, the summary keeps the sheet's group structure, and Security is passed only
    // because a sort key is needed.
    const bool structure = !o.contains(QStringLiteral("sort"));
    const auto sort = structure ? std::optional<MLSort>(MLSort::Security) : parseSort(o.value(QStringLiteral("sort")));
    if (!sort)
        return fail(ctx, QStringLiteral("--sort must be security, ticker, cusip, icdi, movave, begin, end, lastdsb "
                                        "or mlid"));
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    // Every exit after openData goes through done, which shuts the session down before returning
    // the code.
    const auto done = [](int rc) {
        session::shutdown();
        return rc;
    };
    // s starts as an empty summary so that it can be assigned inside the block below. The block
    // ends the progress object's life before any message is printed.
    Result<MLSummary> s = MLSummary{};
    {
        TerminalProgress progress;
        s = loadMLSummary(dm, structure, *sort, progress);
    }
    if (!s)
        return done(fail(ctx, s.message().text));
    // A summary that loads without error but has no lines is reported as having no entries.
    if (s->lines.empty())
        return done(fail(ctx, noEntriesMessage().text));
    const MLSummary& sum = s.value();
    if (out->kind == ReportOutput::Kind::Listing && !ctx.tsv)
        ctx.out << sum.viewText() << "\n";

    ReportSource src;
    // simplified() turns line breaks and runs of spaces in a heading into single spaces.
    for (const QString& h : MLSummary::headings())
        src.headers << h.simplified();
    // The security column is left aligned and the other seven are right aligned.
    src.rightAlign = {false, true, true, true, true, true, true, true};
    src.rows = [&sum](TableWriter& table) {
        for (int i = 0; i < int(sum.lines.size()); ++i)
            table.row(sum.cells(i));
    };
    src.layout = [&sum]() -> std::unique_ptr<report::LayoutEvents> { return std::make_unique<MLSummaryLayout>(sum); };
    src.setup = MLSummaryLayout::pageSetup();
    src.title = QString::fromLatin1(MLSummaryLayout::jobTitle);
    return done(writeReport(ctx, *out, src));
}

}  // namespace

ORV_CLI_VERB("report mlsummary", kMLSummaryUsage,
             "the Master List Summary: listing, text file or PDF file", runMLSummary);

}  // namespace orv::cli
