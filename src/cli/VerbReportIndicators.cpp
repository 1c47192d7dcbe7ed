// orvane-cli report movave and report volatility: the graph window's moving
// average indicator and volatility reports over every Master List issue, with
// the benchmark row first and the average row last, as a listing, a text file
// or a PDF file.
#include "cli/OpenData.h"
#include "cli/ReportOutput.h"
#include "cli/TerminalProgress.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/graphs/MovAveIndicator.h"
#include "core/graphs/Volatility.h"
#include "core/store/DataModule.h"

namespace orv::cli {

namespace {

using namespace orv::indicators;

// As with the history verbs, each usage string is printed on a bad command line and also
// registered with its verb.
const char* const kMovAveUsage =
    "report movave [--date yyyy-mm-dd] [--daily | --weekly] [--benchmark NAME] "
    "[--sort security|asof|nav|movave|indicator|rank] [--ascending] [--tsv | --text FILE | --pdf FILE] [--force]";
const char* const kVolatilityUsage =
    "report volatility --begin yyyy-mm-dd --end yyyy-mm-dd [--daily | --weekly] [--annualized] [--benchmark NAME] "
    "[--sort security|volatility|return|rewardrisk|rank] [--ascending] [--tsv | --text FILE | --pdf FILE] [--force]";

// What both verbs read before the data is opened.
struct IndicatorArgs {
    // Every parsed option is kept here, so each verb can read its own options (date, begin, end,
    // annualized) after the shared checks.
    QHash<QString, QString> o;
    ReportOutput out;
    // Daily is the default; only --weekly switches it off.
    bool daily = true;
    // The value -1 means no --sort was given. Otherwise it is the position of the name in the
    // verb's sortNames.
    int sortColumn = -1;
};

std::optional<IndicatorArgs> readArgs(Context& ctx, const QStringList& valued, const QStringList& flags,
                                      const char* usage, const QStringList& sortNames)
{
    IndicatorArgs a;
    QStringList pos;
    // The shared options (--benchmark, --sort, --daily, --weekly, --ascending) are added to the
    // verb's own options. Neither verb takes a positional argument.
    if (!splitArgs(ctx.args, valued + QStringList{QStringLiteral("benchmark"), QStringLiteral("sort")} + reportOutputValued(),
                   flags + QStringList{QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("ascending")} +
                       reportOutputFlags(),
                   a.o, pos) ||
        !pos.isEmpty()) {
        fail(ctx, QStringLiteral("usage: ") + QLatin1String(usage));
        return std::nullopt;
    }
    // If both flags were accepted, the next line would quietly pick weekly, so giving both is
    // refused instead.
    if (a.o.contains(QStringLiteral("daily")) && a.o.contains(QStringLiteral("weekly"))) {
        fail(ctx, QStringLiteral("--daily and --weekly cannot be given together"));
        return std::nullopt;
    }
    a.daily = !a.o.contains(QStringLiteral("weekly"));
    if (a.o.contains(QStringLiteral("sort"))) {
        // The user's text is lowered before the lookup, so "--sort NAV" matches "nav" at index 2
        // for movave. This only works while every name in sortNames is written in lower case.
        a.sortColumn = int(sortNames.indexOf(a.o.value(QStringLiteral("sort")).toLower()));
        if (a.sortColumn < 0) {
            fail(ctx, QStringLiteral("--sort must be ") + sortNames.join(QStringLiteral(", ")));
            return std::nullopt;
        }
    }
    // The output choice is read last, after every other argument check has passed.
    const auto out = reportOutput(ctx, a.o);
    if (!out)
        return std::nullopt;
    a.out = *out;
    return a;
}

std::optional<Day> dayArg(Context& ctx, const QHash<QString, QString>& o, const QString& name)
{
    const auto d = parseIsoDay(o.value(name));
    if (!d)
        fail(ctx, badDateText(QStringLiteral("--") + name, o.value(name)));
    return d;
}

// The benchmark: --benchmark NAME, else the graph's benchmark of the settings.
std::optional<ListedIssue> benchmarkArg(Context& ctx, ORVDataModule& dm, const QHash<QString, QString>& o)
{
    // Without --benchmark, the configured graph benchmark is used as stored, without passing
    // through benchmarkFromEntry.
    if (!o.contains(QStringLiteral("benchmark")))
        return benchmarkIssue(dm, appState().Config.GraphBenchmarkMLID);
    const auto e = entryNamed(dm, o.value(QStringLiteral("benchmark")));
    // An unknown name is passed on as nullopt, and benchmarkFromEntry supplies the message that is
    // printed.
    const Result<int> id = benchmarkFromEntry(dm, e ? std::optional<int>(e->MLID) : std::nullopt);
    if (!id) {
        fail(ctx, id.message().text);
        return std::nullopt;
    }
    return benchmarkIssue(dm, *id);
}

QString dateFormat()
{
    // A format that is blank or only whitespace falls back to mm/dd/yyyy.
    const QString f = appState().Config.GraphDateFormat.trimmed();
    return f.isEmpty() ? QStringLiteral("mm/dd/yyyy") : f;
}

int runMovAve(Context& ctx)
{
    const QStringList sortNames{QStringLiteral("security"), QStringLiteral("asof"),      QStringLiteral("nav"),
                                QStringLiteral("movave"),   QStringLiteral("indicator"), QStringLiteral("rank")};
    // Movave adds only --date to the shared options, and no flag of its own.
    auto a = readArgs(ctx, {QStringLiteral("date")}, {}, kMovAveUsage, sortNames);
    if (!a)
        return 1;
    MovAveReport r;
    r.settings.daily = a->daily;
    if (a->o.contains(QStringLiteral("date"))) {
        const auto d = dayArg(ctx, a->o, QStringLiteral("date"));
        if (!d)
            return 1;
        // Only --date sets the right date line; without it the report uses whatever the settings
        // hold by default.
        r.settings.forRightDateLine = true;
        r.settings.rightDateLine = *d;
    }
    // The data are opened only after all arguments are valid, so the argument errors above return
    // without closeData.
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    r.settings.dateFormat = dateFormat();
    const auto bench = benchmarkArg(ctx, dm, a->o);
    if (!bench)
        return closeData(1);
    const auto issues = listIssues(dm, kAllIssues);
    if (!issues)
        return closeData(fail(ctx, issues.message().text));
    // The rows for all issues and the benchmark are set up first; the computation below fills them
    // in.
    listMovAve(r, *issues, *bench);
    {
        // The block ends the progress object's life before the storage check and before any output
        // below.
        TerminalProgress progress;
        progress.setStatus(QString::fromLatin1(MovAveReport::statusCaption));
        // A false result exits with 1, and nothing is printed here.
        if (!computeMovAve(dm, r, &progress))
            return closeData(1);
    }
    // A fault the store recorded during the computation is reported even when computeMovAve
    // returned true.
    if (!dm.storageFault().ok())
        return closeData(fail(ctx, dm.storageFault().message().text));
    // Without --sort, the rows stay in the order they were computed. --ascending matters only
    // together with --sort.
    if (a->sortColumn >= 0)
        sortMovAve(r, a->sortColumn, a->o.contains(QStringLiteral("ascending")));
    // The summary line goes only to a plain listing, not to TSV output or to a file.
    if (a->out.kind == ReportOutput::Kind::Listing && !ctx.tsv) {
        ctx.out << r.statisticsText();
        if (r.settings.forRightDateLine)
            ctx.out << ", " << r.dateLineText();
        ctx.out << ", " << r.sortedText() << "\n";
    }

    ReportSource src;
    src.headers = MovAveReport::headings();
    // The security column is left aligned and the five value columns are right aligned.
    src.rightAlign = {false, true, true, true, true, true};
    src.rows = [&r](TableWriter& table) {
        // The benchmark row comes first and the average row last, around the issue rows. The
        // average row has its caption in the first cell and the average in the fifth of its six
        // cells.
        table.row(r.benchmarkCells());
        for (int i = 0; i < int(r.rows.size()); ++i)
            table.row(r.cells(i));
        table.row({averageCaption(r.choiceText), {}, {}, {}, r.averageText().trimmed(), {}});
    };
    src.layout = [&r]() -> std::unique_ptr<report::LayoutEvents> { return std::make_unique<MovAveLayout>(r); };
    src.setup = MovAveLayout::pageSetup();
    src.title = QString::fromLatin1(MovAveLayout::jobTitle);
    return closeData(writeReport(ctx, a->out, src));
}

int runVolatility(Context& ctx)
{
    const QStringList sortNames{QStringLiteral("security"), QStringLiteral("volatility"), QStringLiteral("return"),
                                QStringLiteral("rewardrisk"), QStringLiteral("rank")};
    // Volatility adds --begin and --end as options with values, and --annualized as a flag.
    auto a = readArgs(ctx, {QStringLiteral("begin"), QStringLiteral("end")}, {QStringLiteral("annualized")},
                      kVolatilityUsage, sortNames);
    if (!a)
        return 1;
    // splitArgs treats every option as optional, so the two required days are checked here.
    if (!a->o.contains(QStringLiteral("begin")) || !a->o.contains(QStringLiteral("end")))
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kVolatilityUsage));
    const auto begin = dayArg(ctx, a->o, QStringLiteral("begin"));
    if (!begin)
        return 1;
    const auto end = dayArg(ctx, a->o, QStringLiteral("end"));
    if (!end)
        return 1;
    // The end must be strictly later than the begin, so the same day given twice is refused.
    if (*end <= *begin)
        return fail(ctx, QStringLiteral("--end must be after --begin"));
    VolReport r;
    r.settings.left = *begin;
    r.settings.right = *end;
    r.settings.daily = a->daily;
    r.annualized = a->o.contains(QStringLiteral("annualized"));
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    r.settings.dateFormat = dateFormat();
    const auto bench = benchmarkArg(ctx, dm, a->o);
    if (!bench)
        return closeData(1);
    const auto issues = listIssues(dm, kAllIssues);
    if (!issues)
        return closeData(fail(ctx, issues.message().text));
    listVolatility(r, *issues, *bench);
    {
        TerminalProgress progress;
        progress.setStatus(QString::fromLatin1(VolReport::statusCaption));
        if (!computeVolatility(dm, r, &progress))
            return closeData(1);
    }
    if (!dm.storageFault().ok())
        return closeData(fail(ctx, dm.storageFault().message().text));
    // The empty check comes after the storage check, so a storage fault is reported in preference
    // to "no funds".
    if (r.empty())
        return closeData(fail(ctx, noFundsBetweenDateLinesMessage().text));
    if (a->sortColumn >= 0)
        sortVolatility(r, a->sortColumn, a->o.contains(QStringLiteral("ascending")));
    if (a->out.kind == ReportOutput::Kind::Listing && !ctx.tsv)
        ctx.out << r.intervalText() << ", " << r.returnModeText() << ", " << r.sortedText() << "\n";

    ReportSource src;
    src.headers = VolReport::headings();
    src.rightAlign = {false, true, true, true, true};
    src.rows = [&r](TableWriter& table) {
        table.row(r.benchmarkCells());
        for (int i = 0; i < int(r.rows.size()); ++i)
            table.row(r.cells(i));
        // The average row has the caption, then the three averages in the volatility, return and
        // reward/risk columns, and an empty rank cell.
        table.row({averageCaption(r.choiceText), r.averageVolatilityText(), r.averageReturnText(),
                   r.averageRewardRiskText(), {}});
    };
    src.layout = [&r]() -> std::unique_ptr<report::LayoutEvents> { return std::make_unique<VolLayout>(r); };
    src.setup = VolLayout::pageSetup();
    src.title = QString::fromLatin1(VolLayout::jobTitle);
    return closeData(writeReport(ctx, a->out, src));
}

}  // namespace

ORV_CLI_VERB("report movave", kMovAveUsage,
             "the moving average indicator of every issue: listing, text file or PDF file", runMovAve);
ORV_CLI_VERB("report volatility", kVolatilityUsage,
             "the volatility, return and reward/risk of every issue between two days", runVolatility);

}  // namespace orv::cli
