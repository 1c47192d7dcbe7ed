// orvane-cli report buysell: the Master List Buy/Sell report (every entry's
// moving-average indicator, price and trigger, with the current values of a
// portfolio's holdings) as a listing, a text file or a PDF file.
#include "cli/OpenData.h"
#include "cli/ReportOutput.h"
#include "cli/TerminalProgress.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/MasterListBuySell.h"
#include "core/store/DataModule.h"

namespace orv::cli {

namespace {

// --sort chooses the order of the entries, --weekly the frequency of the indicator, and
// --alphabetical the listing order.
const char* const kBuySellUsage =
    "report buysell [--portfolio P] [--weekly] [--alphabetical] [--sort indicator|value] "
    "[--tsv | --text FILE | --pdf FILE] [--force]";

// Options are checked first. Then the portfolio is resolved, the lines loaded, the portfolio's
// values applied and the lines sorted, in that order.
int runBuySell(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    if (!splitArgs(ctx.args, QStringList{QStringLiteral("portfolio"), QStringLiteral("sort")} + reportOutputValued(),
                   QStringList{QStringLiteral("weekly"), QStringLiteral("alphabetical")} + reportOutputFlags(), o,
                   pos) ||
        !pos.isEmpty())
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kBuySellUsage));
    const auto out = reportOutput(ctx, o);
    if (!out)
        return 1;
    // BuySellSort::None keeps the order loadBuySell gives. Any --sort word other than indicator or
    // value is rejected.
    BuySellSort sort = BuySellSort::None;
    if (o.contains(QStringLiteral("sort"))) {
        const QString s = o.value(QStringLiteral("sort"));
        if (s == QLatin1String("indicator"))
            sort = BuySellSort::Indicator;
        else if (s == QLatin1String("value"))
            sort = BuySellSort::CurrentValue;
        else
            return fail(ctx, QStringLiteral("--sort must be indicator or value"));
    }
    // A sort lists the entries alphabetically first, as the window does.
    const bool alphabetical = o.contains(QStringLiteral("alphabetical")) || sort != BuySellSort::None;
    // weekly is passed to loadBuySell and shows in the closing row through frequencyText.
    const bool weekly = o.contains(QStringLiteral("weekly"));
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
    // An empty name skips the lookup. The error then names the portfolio only if --portfolio was
    // given.
    const auto pf = name.isEmpty() ? std::nullopt : portfolioByShortName(dm, name);
    if (!pf) {
        if (!o.contains(QStringLiteral("portfolio")))
            return done(fail(ctx, session::noPortfolioMessage().text));
        return done(fail(ctx, QStringLiteral("Portfolio %1 not found.").arg(name)));
    }
    // The progress bar shows a fixed status while loadBuySell reports through it, and is finished
    // before any error is printed.
    TerminalProgress progress;
    progress.setStatus(QStringLiteral("Loading Values..."));
    auto r = loadBuySell(dm, alphabetical, weekly, &progress);
    progress.finish();
    if (!r)
        return done(fail(ctx, r.message().text));
    MasterListBuySell& b = r.value();
    // With no Master List lines the run fails before the portfolio is applied.
    if (b.lines.empty())
        return done(fail(ctx, MasterListBuySell::noEntriesMessage().text));
    // applyPortfolio adds the chosen portfolio's holdings to the loaded lines. A failing Status
    // ends the run with its message.
    if (const Status st = applyPortfolio(dm, b, pf->PfID); !st)
        return done(fail(ctx, st.message().text));
    // The sort runs after applyPortfolio, so a value sort sees the portfolio's current values.
    sortBuySell(b, sort);
    // The header texts making the portfolio active would show.
    AppState names;
    // names is a local AppState, so the session's active portfolio does not change. The layout
    // reads its title and tax ID.
    setActivePortfolio(names, PortfolioNames{pf->PfID, pf->ShortName, pf->LongName, pf->TaxID});

    ReportSource src;
    // A heading split over two lines with '\n' becomes one line joined by a space for the table
    // columns.
    for (const QString& heading : MasterListBuySell::headings())
        src.headers << QString(heading).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Six columns, with only the first left-aligned.
    src.rightAlign = {false, true, true, true, true, true};
    src.rows = [&b](TableWriter& table) {
        for (int i = 0; i < int(b.lines.size()); ++i)
            table.row(b.cells(i));
        // The closing row puts the view and the frequency in the first cell, and the trimmed money
        // total under "Total".
        table.row({b.viewText() + QStringLiteral(", ") + b.frequencyText(), {}, {}, {}, QStringLiteral("Total"),
                   fmtMoney(b.total).trimmed()});
    };
    // The layout holds b and names by reference; both live until writeReport returns.
    src.layout = [&b, &names]() -> std::unique_ptr<report::LayoutEvents> {
        return std::make_unique<BuySellLayout>(b, names.ActivePfTitle, names.ActivePfTaxID);
    };
    src.setup = BuySellLayout::pageSetup();
    src.title = QString::fromLatin1(BuySellLayout::jobTitle);
    return done(writeReport(ctx, *out, src));
}

}  // namespace

ORV_CLI_VERB("report buysell", kBuySellUsage,
             "the Master List Buy/Sell report of a portfolio: listing, text file or PDF file", runBuySell);

}  // namespace orv::cli
