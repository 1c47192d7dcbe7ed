// orvane-cli report costbasis: the Cost Basis report of one security in one
// portfolio as a listing, the spreadsheet export, a text file or a PDF file,
// with the rows and status line of the window.
#include "cli/OpenData.h"
#include "cli/ReportOutput.h"

#include "core/config/Session.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/CostBasis.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QDir>
#include <QFileInfo>

namespace orv::cli {

namespace {

// Two positional arguments, the portfolio and the security, plus one output choice. --csv is an
// output only this report has.
const char* const kCostBasisUsage =
    "report costbasis PORTFOLIO SECURITY [--tsv | --csv FILE | --text FILE | --pdf FILE] [--force]";

// The output options are settled before the data is opened. Then the CSV export, the padded
// listing or a text/PDF file is written, and only one of them.
int runCostBasis(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    // Exactly two positional arguments are needed; one or three is a usage error.
    if (!splitArgs(ctx.args, QStringList{QStringLiteral("csv")} + reportOutputValued(), reportOutputFlags(), o, pos) ||
        pos.size() != 2)
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kCostBasisUsage));
    // --csv is this report's own output; the others are every report's.
    const bool csv = o.contains(QStringLiteral("csv"));
    QString csvFile;
    if (csv) {
        // --csv excludes every other output option, checked here because reportOutput never sees
        // --csv.
        if (ctx.tsv || o.contains(QStringLiteral("text")) || o.contains(QStringLiteral("pdf")))
            return fail(ctx, QStringLiteral("give only one of --tsv, --csv FILE, --text FILE and --pdf FILE"));
        csvFile = o.value(QStringLiteral("csv")).trimmed();
        if (csvFile.isEmpty())
            return fail(ctx, QStringLiteral("--csv needs a file name"));
        // The path is made absolute, so the "exists" and "Wrote" messages show the full path.
        csvFile = QFileInfo(csvFile).absoluteFilePath();
    }
    // --csv is taken out of the options reportOutput checks. With --csv, --force is taken out too
    // and kept in force for the export's own overwrite check.
    QHash<QString, QString> outOptions = o;
    outOptions.remove(QStringLiteral("csv"));
    const bool force = outOptions.contains(QStringLiteral("force"));
    if (csv)
        outOptions.remove(QStringLiteral("force"));
    const auto out = reportOutput(ctx, outOptions);
    if (!out)
        return 1;

    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    const auto done = [](int rc) {
        session::shutdown();
        return rc;
    };

    // pos[0] is the portfolio short name and pos[1] the security.
    const auto pf = portfolioByShortName(dm, pos[0]);
    if (!pf)
        return done(fail(ctx, QStringLiteral("Portfolio %1 not found.").arg(pos[0])));
    const auto entry = entryNamed(dm, pos[1]);
    if (!entry)
        return done(fail(ctx, QStringLiteral("No Master List entry is named \"%1\".").arg(pos[1])));
    auto computed = computeCostBasis(dm, *pf, entry->MLID);
    if (!computed)
        return done(fail(ctx, computed.message().text));
    const CostBasis& c = computed.value();
    // The window closes with its message when there is nothing to show.
    if (c.rows.empty())
        return done(fail(ctx, c.emptyMessage()->text));

    if (csv) {
        // An existing file is refused without --force. A directory passes this check and is left
        // to writeCostBasisExport.
        if (QFileInfo::exists(csvFile) && !force && !QFileInfo(csvFile).isDir())
            return done(fail(ctx, QStringLiteral("%1 already exists; give --force to replace it.").arg(csvFile)));
        // A storage fault ends the run with 1 and no message here.
        if (!session::storageFault().ok())
            return done(1);
        // force is passed on, so the export may replace the file checked above.
        if (const Status st = writeCostBasisExport(c, csvFile, force); !st)
            return done(fail(ctx, st.message().text));
        ctx.out << "Wrote " << QDir::toNativeSeparators(csvFile) << '\n';
        ctx.out.flush();
        return done(0);
    }

    if (out->kind == ReportOutput::Kind::Listing) {
        // A listing uses TableWriter directly, without a ReportSource, and right-aligns every
        // column.
        TableWriter table(ctx, CostBasis::headings(), QList<bool>(CostBasis::columnCount, true));
        for (int i = 0; i < int(c.rows.size()); ++i)
            table.row(c.cells(i));
        // If finish fails, the status line is not printed and the exit code is 1.
        if (!table.finish())
            return done(1);
        // The window's status line closes the padded listing; --tsv keeps to rows.
        if (!ctx.tsv && session::storageFault().ok()) {
            ctx.out << '\n' << c.statusLine() << '\n';
            ctx.out.flush();
        }
        return done(0);
    }
    // Text and PDF files need only the layout, so no headers or rows are set here.
    ReportSource src;
    src.layout = [&c]() -> std::unique_ptr<report::LayoutEvents> { return std::make_unique<CostBasisLayout>(c); };
    src.setup = CostBasisLayout::pageSetup();
    src.title = QString::fromLatin1(CostBasisLayout::jobTitle);
    return done(writeReport(ctx, *out, src));
}

}  // namespace

ORV_CLI_VERB("report costbasis", kCostBasisUsage,
             "the Cost Basis report of one security in one portfolio: listing, spreadsheet (.prn), text or PDF file",
             runCostBasis);

}  // namespace orv::cli
