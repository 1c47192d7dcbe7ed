// orvane-cli report summary: the Portfolio Summary report of one portfolio as a
// listing, a text file or a PDF file, with the rows and total of the window.
#include "cli/OpenData.h"
#include "cli/ReportOutput.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/PortfolioSummary.h"

namespace orv::cli {

namespace {

// Usage text that fail prints after "usage: " when the command line does not parse, and that the
// registration below shows. --tsv, --text, --pdf and --force are the output options every report
// shares.
const char* const kSummaryUsage =
    "report summary [--portfolio P] [--view open|closed|all] [--as-of yyyy-mm-dd] [--tsv | --text FILE | --pdf FILE] "
    "[--force]";

// Matches the --view word exactly and case-sensitively, so "Open" or "opened" gives nullopt and
// the caller prints the three allowed words.
std::optional<SummaryView> parseView(const QString& text)
{
    if (text == QLatin1String("open"))
        return SummaryView::Open;
    if (text == QLatin1String("closed"))
        return SummaryView::Closed;
    if (text == QLatin1String("all"))
        return SummaryView::All;
    return std::nullopt;
}

// Every option is checked before openData, so those failures return without session::shutdown.
// After openData, each exit goes through done so the session is shut down.
int runSummary(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    // Any positional argument is a usage error. The valued options are portfolio, view and as-of,
    // plus those the shared report output takes.
    if (!splitArgs(ctx.args,
                   QStringList{QStringLiteral("portfolio"), QStringLiteral("view"), QStringLiteral("as-of")} +
                       reportOutputValued(),
                   reportOutputFlags(), o, pos) ||
        !pos.isEmpty())
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kSummaryUsage));
    // reportOutput has already reported its own error when it gives nothing, so only the exit code
    // is returned here.
    const auto out = reportOutput(ctx, o);
    if (!out)
        return 1;
    // Without --view the open view is used.
    const auto view = parseView(o.value(QStringLiteral("view"), QStringLiteral("open")));
    if (!view)
        return fail(ctx, QStringLiteral("--view must be open, closed or all"));
    // Without --as-of, asOf stays empty and is passed to computeSummaryGroup as it is.
    std::optional<Day> asOf;
    if (o.contains(QStringLiteral("as-of"))) {
        asOf = parseIsoDay(o.value(QStringLiteral("as-of")));
        if (!asOf)
            return fail(ctx, badDateText(QStringLiteral("--as-of"), o.value(QStringLiteral("as-of"))));
    }
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    const auto done = [](int rc) {
        session::shutdown();
        return rc;
    };

    // The named portfolio, else the active one.
    const QString name = o.contains(QStringLiteral("portfolio")) ? o.value(QStringLiteral("portfolio"))
                                                                   : appState().ActivePfShortName;
    // An empty name, meaning no --portfolio and no active portfolio, skips the lookup and goes
    // straight to the error.
    const auto pf = name.isEmpty() ? std::nullopt : portfolioByShortName(dm, name);
    if (!pf) {
        // When no portfolio was named, the lookup used the active one, so the message is the
        // session's no-portfolio text rather than "not found".
        if (!o.contains(QStringLiteral("portfolio")))
            return done(fail(ctx, session::noPortfolioMessage().text));
        return done(fail(ctx, QStringLiteral("Portfolio %1 not found.").arg(name)));
    }
    auto group = computeSummaryGroup(dm, *pf, *view, asOf);
    if (!group)
        return done(fail(ctx, group.message().text));
    const SummaryGroup& g = group.value();
    // The window prints nothing for a portfolio without rows; neither is a file written.
    if (out->kind != ReportOutput::Kind::Listing && g.summary.rows.empty())
        return done(fail(ctx, g.summary.emptyMessage()->text));

    ReportSource src;
    src.headers = PortfolioSummary::headings();
    // Only the first of the eight columns is left-aligned.
    src.rightAlign = {false, true, true, true, true, true, true, true};
    // The row callback and the layout capture g by reference. group lives until this function
    // returns, and writeReport runs before that.
    src.rows = [&g](TableWriter& table) {
        // One table row per summary row, then the closing line. Its total cell is left blank when
        // there are no rows, which only a listing can reach.
        for (int i = 0; i < int(g.summary.rows.size()); ++i)
            table.row(g.summary.cells(i));
        // The closing line of the printout: the count line and the total.
        table.row({g.summary.countLine(), {}, {}, {}, {}, {}, QStringLiteral("Total"),
                   g.summary.rows.empty() ? QString() : fmtMoney(g.summary.total).trimmed()});
    };
    src.layout = [&g]() -> std::unique_ptr<report::LayoutEvents> { return std::make_unique<PortfolioSummaryLayout>(g); };
    src.setup = PortfolioSummaryLayout::pageSetup();
    src.title = QString::fromLatin1(PortfolioSummaryLayout::jobTitle);
    return done(writeReport(ctx, *out, src));
}

}  // namespace

ORV_CLI_VERB("report summary", kSummaryUsage,
             "the Portfolio Summary report: listing, text file or PDF file", runSummary);

}  // namespace orv::cli
