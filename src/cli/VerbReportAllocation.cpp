// orvane-cli report allocation: the Asset Allocation report of one portfolio or
// several together, for one category, as of a date: a listing (one row per
// sub-category with its percent of the total and its value, then the column and
// portfolio totals), a text file or a PDF file (without the chart picture).
#include "cli/OpenData.h"
#include "cli/ReportOutput.h"
#include "cli/TerminalProgress.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/masterlist/AllocAssignments.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/AssetAllocation.h"
#include "core/store/DataModule.h"

namespace orv::cli {

namespace {

// --portfolio takes one short name or several joined by commas. --category takes a category title
// or its number.
const char* const kAllocationUsage =
    "report allocation [--portfolio P[,P...]] [--category TITLE|1-10] [--as-of yyyy-mm-dd] "
    "[--tsv | --text FILE | --pdf FILE] [--force]";

// Options are parsed before the data is opened. The portfolios, category and matrix are resolved
// after it, each failure going through done.
int runAllocation(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    if (!splitArgs(ctx.args,
                   QStringList{QStringLiteral("portfolio"), QStringLiteral("category"), QStringLiteral("as-of")} +
                       reportOutputValued(),
                   reportOutputFlags(), o, pos) ||
        !pos.isEmpty())
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kAllocationUsage));
    const auto out = reportOutput(ctx, o);
    if (!out)
        return 1;
    // allocationAsOf is applied both to today and to a given --as-of date, so either way the same
    // adjustment is made to the date.
    Day asOf = allocationAsOf(today());
    if (o.contains(QStringLiteral("as-of"))) {
        const auto d = parseIsoDay(o.value(QStringLiteral("as-of")));
        if (!d)
            return fail(ctx, badDateText(QStringLiteral("--as-of"), o.value(QStringLiteral("as-of"))));
        asOf = allocationAsOf(*d);
    }
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    const auto done = [](int rc) {
        session::shutdown();
        return rc;
    };

    // The portfolios named, else the active one.
    std::vector<PortfolioRec> pfs;
    if (o.contains(QStringLiteral("portfolio"))) {
        // Each comma-separated name is trimmed before the lookup, so "Main, Kids" finds "Main" and
        // "Kids". The first name not found ends the run.
        for (const QString& name : o.value(QStringLiteral("portfolio")).split(QLatin1Char(','))) {
            const auto pf = portfolioByShortName(dm, name.trimmed());
            if (!pf)
                return done(fail(ctx, QStringLiteral("Portfolio %1 not found.").arg(name.trimmed())));
            pfs.push_back(*pf);
        }
    } else {
        // The active portfolio is looked up here by its ID, and a negative ID counts as no active
        // portfolio.
        const auto pf = appState().ActivePfID >= 0 ? store::portfolio(dm, appState().ActivePfID) : std::nullopt;
        if (!pf)
            return done(fail(ctx, session::noPortfolioMessage().text));
        pfs.push_back(*pf);
    }
    // Several portfolios switch the title to "Multiple Portfolios" and are passed to the layout as
    // one combined report.
    const bool multiple = pfs.size() > 1;

    // The category: by its title or its number; the first when not given.
    const std::vector<AssetAllocHdrRec> cats = allocHdrs(dm);
    // With no categories at all the run fails, even if --category was not given.
    if (cats.empty())
        return done(fail(ctx, QStringLiteral("No asset allocation categories.")));
    AssetAllocHdrRec cat = cats.front();
    if (o.contains(QStringLiteral("category"))) {
        const QString want = o.value(QStringLiteral("category")).trimmed();
        bool isNumber = false;
        // A value that parses as an integer is matched against AllocID only, so "3" finds category
        // 3. Any other text is compared case-insensitively with the trimmed titles.
        const int n = want.toInt(&isNumber);
        const auto it = std::find_if(cats.begin(), cats.end(), [&](const AssetAllocHdrRec& h) {
            return isNumber ? h.AllocID == n : h.Title.trimmed().compare(want, Qt::CaseInsensitive) == 0;
        });
        if (it == cats.end())
            return done(fail(ctx, QStringLiteral("Category %1 not found.").arg(want)));
        cat = *it;
    }

    // m is initialised here so it can outlive the inner block. The TerminalProgress exists only
    // inside that block, so it is gone before any error or report is written.
    Result<AllocationMatrix> m = AllocationMatrix{};
    {
        TerminalProgress progress;
        m = computeAllocationMatrix(dm, pfs, asOf, today(), progress);
    }
    if (!m)
        return done(fail(ctx, m.message().text));
    // The figures of the chosen category only, taken from the matrix of all categories.
    const AllocationFigures f = allocationFigures(m.value(), cat);
    // For one portfolio, setActivePortfolio is run on a scratch AppState to get the title that
    // making it active would show. The session's real appState is left untouched.
    const QString title = multiple ? QStringLiteral("Multiple Portfolios") : [&] {
        AppState names;
        setActivePortfolio(names, PortfolioNames{pfs[0].PfID, pfs[0].ShortName, pfs[0].LongName, pfs[0].TaxID});
        return names.ActivePfTitle;
    }();

    ReportSource src;
    src.headers = QStringList{f.title.isEmpty() ? QStringLiteral("Category") : f.title, QStringLiteral("Percent"),
                              QStringLiteral("Value")};
    src.rightAlign = {false, true, true};
    src.rows = [&f](TableWriter& table) {
        // Blank sub-category rows are left out, and the first cell is trimmed so the listing is
        // not padded twice.
        for (int j = 0; j < kAllocRows; ++j)
            if (!f.blank(j)) {
                QStringList cells = f.cells(j);
                cells[0] = cells[0].trimmed();
                table.row(cells);
            }
        // The column total sums the shown percents and values. The portfolio total has no percent
        // cell.
        table.row({QStringLiteral("Column Total"), f.pctSumText(), f.valueSumText()});
        table.row({QStringLiteral("Portfolio Total"), QString(), f.totalText()});
    };
    // The portfolio names are copied so the layout lambda can hold them by value. f is held by
    // reference and lives until writeReport returns.
    const std::vector<QString> names = m->portfolios;
    src.layout = [&f, title, asOf, multiple, names]() -> std::unique_ptr<report::LayoutEvents> {
        return std::make_unique<AssetAllocationLayout>(f, title, asOf, multiple, names);
    };
    src.setup = AssetAllocationLayout::pageSetup();
    src.title = QString::fromLatin1(AssetAllocationLayout::jobTitle);
    return done(writeReport(ctx, *out, src));
}

}  // namespace

ORV_CLI_VERB("report allocation", kAllocationUsage,
             "the Asset Allocation report: listing, text file or PDF file", runAllocation);

}  // namespace orv::cli
