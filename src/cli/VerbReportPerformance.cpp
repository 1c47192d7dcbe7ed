// orvane-cli report mpp and report performance: the graph window's Multiple
// Periods Performances (five periods and the momentum at one day) and
// Performances Between Dates (ranked returns between two days), with the
// benchmark row first and the averages last, as a listing, a text file or a
// PDF file.
#include "cli/OpenData.h"
#include "cli/ReportOutput.h"
#include "cli/TerminalProgress.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/graphs/Performance.h"
#include "core/store/DataModule.h"

namespace orv::cli {

namespace {

// Each usage string is printed after "usage: " when parsing fails, and is also registered with its
// verb.
const char* const kMPPUsage =
    "report mpp [--date yyyy-mm-dd] [--daily | --weekly] [--annualized] [--column N] [--benchmark NAME] "
    "[--sort name|p1|p2|p3|p4|p5|momentum] [--ascending] [--tsv | --text FILE | --pdf FILE] [--force]";
const char* const kPerfUsage =
    "report performance --begin yyyy-mm-dd --end yyyy-mm-dd [--annualized] [--column N] [--benchmark NAME] "
    "[--sort name|return|rank] [--ascending] [--tsv | --text FILE | --pdf FILE] [--force]";

// The options both verbs share, read before the data are opened.
struct Common {
    QHash<QString, QString> o;
    // This stays empty until readCommon has read a valid output choice. The verbs use it only
    // after readCommon returned 0.
    std::optional<ReportOutput> out;
    // The value -1 means no --column was given; otherwise it holds the zero-based column.
    int column = -1;
    // The default sort, index 1, is "p1" for mpp and "return" for performance.
    int sort = 1;
    // This is unset unless --ascending is given. Each verb then picks its own default direction
    // from the sort column.
    std::optional<bool> descending;
    std::vector<indicators::ListedIssue> issues;
    std::optional<indicators::ListedIssue> bench;
};

int readCommon(Context& ctx, const QStringList& valued, const QStringList& flags, const char* usage,
               const QStringList& sortNames, Common& c)
{
    QStringList pos;
    // The verb's own options are combined with the shared --column, --benchmark and --sort options
    // and the --annualized and --ascending flags. No positional argument is allowed.
    if (!splitArgs(ctx.args,
                   valued + QStringList{QStringLiteral("column"), QStringLiteral("benchmark"), QStringLiteral("sort")} +
                       reportOutputValued(),
                   flags + QStringList{QStringLiteral("annualized"), QStringLiteral("ascending")} +
                       reportOutputFlags(),
                   c.o, pos) ||
        !pos.isEmpty())
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(usage));
    c.out = reportOutput(ctx, c.o);
    if (!c.out)
        return 1;
    if (c.o.contains(QStringLiteral("column"))) {
        bool ok = false;
        const int n = c.o.value(QStringLiteral("column")).toInt(&ok);
        // The column is read as 1 to 100 and stored zero based: "--column 3" becomes 2. Text that
        // is not a number leaves ok false and is refused.
        if (!ok || n < 1 || n > 100)
            return fail(ctx, QStringLiteral("--column must be a Master List column from 1 to 100"));
        c.column = n - 1;
    }
    if (c.o.contains(QStringLiteral("sort"))) {
        // The match is exact, so "--sort P1" is refused.
        c.sort = int(sortNames.indexOf(c.o.value(QStringLiteral("sort"))));
        if (c.sort < 0)
            return fail(ctx, QStringLiteral("--sort must be ") + sortNames.join(QStringLiteral(", ")));
    }
    // Only the ascending direction can be forced; no flag forces descending.
    if (c.o.contains(QStringLiteral("ascending")))
        c.descending = false;
    return 0;
}

// Opens the data path and lists the issues and the benchmark (the --benchmark
// entry, else the graph's); 0, or the exit code after the error was reported
// and the data closed.
int openAndList(Context& ctx, Common& c)
{
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    // The chosen column, or -1, is passed straight to listIssues.
    auto listed = indicators::listIssues(dm, c.column);
    if (!listed)
        return closeData(fail(ctx, listed.message().text));
    c.issues = std::move(listed.value());
    int benchID = appState().Config.GraphBenchmarkMLID;
    if (c.o.contains(QStringLiteral("benchmark"))) {
        const QString name = c.o.value(QStringLiteral("benchmark"));
        const auto e = entryNamed(dm, name);
        // Unlike the indicator verbs, an unknown benchmark name is refused here with its own
        // message.
        if (!e)
            return closeData(fail(ctx, QStringLiteral("No Master List entry is named \"%1\".").arg(name)));
        const Result<int> id = indicators::benchmarkFromEntry(dm, e->MLID);
        if (!id)
            return closeData(fail(ctx, id.message().text));
        benchID = *id;
    }
    c.bench = graphs::benchmarkOf(dm, benchID);
    return 0;
}

// Computes a report through the indexed price reader under the terminal
// progress; 0, or the exit code after the error was reported.
template <class Report>
int computeReport(Context& ctx, ORVDataModule& dm, Report& r)
{
    // The reader must outlive the computation, because exactDayPrices wraps it and the report
    // reads prices through it.
    indicators::PriceReader reader(dm);
    {
        TerminalProgress progress;
        if (!r.compute(graphs::exactDayPrices(reader), progress))
            return 1;
    }
    // A fault the store recorded during the computation fails the report even when compute
    // succeeded. This function does not close the data; its callers do that through closeData.
    if (const Status fault = dm.storageFault(); !fault)
        return fail(ctx, fault.message().text);
    return 0;
}

QString columnName(ORVDataModule& dm, int column)
{
    const QStringList choices = indicators::columnChoices(dm);
    const int item = indicators::choiceOfColumn(column);
    // A column whose choice falls beyond the list gets the first choice instead.
    // QStringList::value returns an empty string when there are no choices at all.
    return item < choices.size() ? choices.at(item) : choices.value(0);
}

// The latest price date of any issue: the reference day when none is given.
Day latestPriceDay(ORVDataModule& dm)
{
    // This takes the latest date over the whole price table. An empty table gives NULL, which
    // becomes kNoDay.
    Query q = dm.query(
        QStringLiteral("SELECT max(Date) FROM %1").arg(ORVDataModule::qualified(store::TableId::Prices)));
    return q.next() && !q.isNull(0) ? Day(q.int64(0)) : kNoDay;
}

int runMPP(Context& ctx)
{
    Common c;
    const QStringList sorts{QStringLiteral("name"), QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"),
                            QStringLiteral("p4"),   QStringLiteral("p5"), QStringLiteral("momentum")};
    if (int rc = readCommon(ctx, {QStringLiteral("date")}, {QStringLiteral("daily"), QStringLiteral("weekly")},
                            kMPPUsage, sorts, c))
        return rc;
    // These flags are checked only here, because only mpp declares them.
    if (c.o.contains(QStringLiteral("daily")) && c.o.contains(QStringLiteral("weekly")))
        return fail(ctx, QStringLiteral("--daily and --weekly exclude each other"));
    std::optional<Day> T;
    if (c.o.contains(QStringLiteral("date"))) {
        T = parseIsoDay(c.o.value(QStringLiteral("date")));
        if (!T)
            return fail(ctx, badDateText(QStringLiteral("--date"), c.o.value(QStringLiteral("date"))));
    }
    if (int rc = openAndList(ctx, c))
        return rc;
    ORVDataModule& dm = *session::dataModule();

    const ConfigRecord& cfg = appState().Config;
    // A flag from the command line wins over the configured GraphDaily; both flags together were
    // refused above.
    const bool daily = c.o.contains(QStringLiteral("weekly")) ? false
                       : c.o.contains(QStringLiteral("daily")) ? true
                                                                : cfg.GraphDaily;
    graphs::MPPReport r;
    // Without --date, the latest price date of any issue is the reference day.
    r.T = T ? *T : latestPriceDay(dm);
    r.dateFormat = QStringLiteral("yyyy-mm-dd");
    r.columnName = columnName(dm, c.column);
    r.settings = graphs::MPPSettings::fromConfig(cfg, daily, c.o.contains(QStringLiteral("annualized")));
    r.sortColumn = c.sort;
    // Without --ascending, every sort except name (index 0) runs descending: "--sort p3" lists the
    // highest values first, and "--sort name" runs A to Z.
    r.descending = c.descending.value_or(c.sort != 0);
    // The issues and benchmark must be set before computeReport, which fills their rows.
    r.setIssues(c.issues, c.bench);
    if (int rc = computeReport(ctx, dm, r))
        return closeData(rc);

    ReportSource src;
    for (const QString& h : r.headings())
        src.headers << QString(h).replace(QLatin1Char('\n'), QLatin1Char(' '));
    src.rightAlign = {false, true, true, true, true, true, true};
    src.rows = [&r](TableWriter& table) {
        table.row(r.benchmarkCells());
        for (int i = 0; i < int(r.rows.size()); ++i)
            table.row(r.cells(i));
        table.row(r.averageCells());
    };
    src.layout = [&r]() -> std::unique_ptr<report::LayoutEvents> { return std::make_unique<graphs::MPPLayout>(r); };
    src.setup = graphs::MPPReport::pageSetup();
    src.title = QString::fromLatin1(graphs::MPPReport::jobTitle);
    // The heading line is printed only for a plain listing, just before the table.
    if (c.out->kind == ReportOutput::Kind::Listing && !ctx.tsv)
        ctx.out << r.asOfText() << "    " << r.returnsText() << "    " << r.sortedText() << "\n";
    return closeData(writeReport(ctx, *c.out, src));
}

int runPerformance(Context& ctx)
{
    Common c;
    const QStringList sorts{QStringLiteral("name"), QStringLiteral("return"), QStringLiteral("rank")};
    if (int rc = readCommon(ctx, {QStringLiteral("begin"), QStringLiteral("end")}, {}, kPerfUsage, sorts, c))
        return rc;
    if (!c.o.contains(QStringLiteral("begin")) || !c.o.contains(QStringLiteral("end")))
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kPerfUsage));
    const auto L = parseIsoDay(c.o.value(QStringLiteral("begin")));
    if (!L)
        return fail(ctx, badDateText(QStringLiteral("--begin"), c.o.value(QStringLiteral("begin"))));
    const auto R = parseIsoDay(c.o.value(QStringLiteral("end")));
    if (!R)
        return fail(ctx, badDateText(QStringLiteral("--end"), c.o.value(QStringLiteral("end"))));
    // The end must be strictly later than the begin, so the same day given twice is refused.
    if (*R <= *L)
        return fail(ctx, QStringLiteral("--end must be later than --begin"));
    if (int rc = openAndList(ctx, c))
        return rc;
    ORVDataModule& dm = *session::dataModule();

    graphs::PerfReport r;
    r.L = *L;
    r.R = *R;
    r.dateFormat = QStringLiteral("yyyy-mm-dd");
    r.columnName = columnName(dm, c.column);
    r.annualized = c.o.contains(QStringLiteral("annualized"));
    r.setIssues(c.issues, c.bench);
    if (int rc = computeReport(ctx, dm, r))
        return closeData(rc);
    // After the empty check the rows are sorted. Without --ascending, return (index 1) sorts
    // descending, while name (0) and rank (2) sort ascending, so "--sort rank" lists the lowest
    // rank first.
    if (const auto empty = r.emptyMessage(false))
        return closeData(fail(ctx, empty->text));
    // The ranks stay as computed; the rows are shown in the order asked.
    r.sort(c.sort, c.descending.value_or(c.sort != 0 && c.sort != 2));

    ReportSource src;
    src.headers = r.headings();
    src.rightAlign = {false, true, true};
    src.rows = [&r](TableWriter& table) {
        table.row(r.benchmarkCells());
        for (int i = 0; i < int(r.rows.size()); ++i)
            table.row(r.cells(i));
        // The average row has three cells: its label, the average return, and an empty rank.
        table.row({r.averageLabel(), r.averageText(), QString()});
    };
    src.layout = [&r]() -> std::unique_ptr<report::LayoutEvents> { return std::make_unique<graphs::PerfLayout>(r); };
    src.setup = graphs::PerfReport::pageSetup();
    src.title = QString::fromLatin1(graphs::PerfReport::title);
    if (c.out->kind == ReportOutput::Kind::Listing && !ctx.tsv)
        ctx.out << r.intervalText() << "    " << r.returnsText() << "\n";
    return closeData(writeReport(ctx, *c.out, src));
}

}  // namespace

ORV_CLI_VERB("report mpp", kMPPUsage, "multiple periods performances and momentum: listing, text file or PDF file",
             runMPP);
ORV_CLI_VERB("report performance", kPerfUsage,
             "returns between two days, ranked: listing, text file or PDF file", runPerformance);

}  // namespace orv::cli
