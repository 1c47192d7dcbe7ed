// orvane-cli pfvalues: a portfolio's daily values (or several portfolios'
// together) stored as the prices of a "[Pf]" Master List entry, as the graph
// menu's portfolio commands do; prints the entry's name, whose prices
// `prices list` then shows.
#include "cli/OpenData.h"
#include "cli/TerminalProgress.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/DailyValues.h"
#include "core/portfolios/PortfolioDirectory.h"

#include <algorithm>

namespace orv::cli {

namespace {

// Exactly one of `--portfolio` or `--portfolios` picks the portfolios. It finds or creates the
// `[Pf]` entry named for them, builds its prices only when the entry is new, and prints the entry
// name.
int runPfValues(Context& ctx)
{
    const QString usage = QStringLiteral("usage: pfvalues (--portfolio P | --portfolios P,Q,...)");
    QHash<QString, QString> o;
    QStringList pos;
    // `o.size() != 1` refuses giving both options as well as giving neither.
    if (!splitArgs(ctx.args, {QStringLiteral("portfolio"), QStringLiteral("portfolios")}, {}, o, pos) ||
        !pos.isEmpty() || o.size() != 1)
        return fail(ctx, usage);
    const bool multiple = o.contains(QStringLiteral("portfolios"));
    // Empty parts are dropped, so "A,,B" gives A and B; names are trimmed only when looked up.
    const QStringList names = multiple ? o.value(QStringLiteral("portfolios")).split(QLatin1Char(','), Qt::SkipEmptyParts)
                                       : QStringList{o.value(QStringLiteral("portfolio"))};
    if (names.isEmpty() || names.first().trimmed().isEmpty())
        return fail(ctx, usage);
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    auto finish = [&](int rc) {
        session::shutdown();
        return rc;
    };

    // The portfolios in the directory's order, each once.
    std::vector<PortfolioRec> pfs;
    for (const QString& name : names) {
        const auto pf = portfolioByShortName(dm, name.trimmed());
        if (!pf)
            return finish(fail(ctx, QStringLiteral("Portfolio %1 not found.").arg(name.trimmed())));
        // Duplicates are recognised by `PfID`, so a portfolio named twice counts once.
        if (std::none_of(pfs.begin(), pfs.end(), [&](const PortfolioRec& p) { return p.PfID == pf->PfID; }))
            pfs.push_back(*pf);
    }
    // The list is sorted by short name; this order fixes the ids and names passed on, and for a
    // single portfolio `front()` is that portfolio.
    std::sort(pfs.begin(), pfs.end(), [](const PortfolioRec& a, const PortfolioRec& b) { return a.ShortName < b.ShortName; });

    QString entryName;
    if (multiple) {
        // Several portfolios get a fresh entry name each run, while a single portfolio's entry
        // name comes from its short name, so running it again finds the same entry.
        const Result<QString> next = pfvalues::nextMultipleEntryName(dm);
        if (!next)
            return finish(fail(ctx, next.message().text));
        entryName = next.value();
    } else {
        entryName = pfvalues::currentPortfolioEntryName(pfs.front().ShortName);
    }
    const Result<pfvalues::PfEntry> entry = pfvalues::findOrAddEntry(dm, entryName);
    if (!entry)
        return finish(fail(ctx, entry.message().text));
    // An existing entry is a snapshot: it is shown as it is, never recomputed
    // (delete it to build it again).
    if (entry->existed) {
        ctx.out << entry->name << '\n';
        ctx.out.flush();
        return finish(0);
    }

    const QString tempPath = appState().TempPath;
    std::vector<int> ids;
    QStringList shortNames;
    for (const PortfolioRec& pf : pfs) {
        ids.push_back(pf.PfID);
        shortNames << pf.ShortName;
    }
    // For several portfolios, the list of short names is written under the entry's name in the
    // temp path before the build.
    if (multiple)
        if (const Status st = pfvalues::writePortfolioList(tempPath, entry->name, shortNames); !st)
            return finish(fail(ctx, st.message().text));
    // The progress bar lives only inside this lambda, so it is gone before any result or error is
    // printed.
    Result<pfvalues::RunResult> run = [&] {
        TerminalProgress bar;
        bar.setStatus(pfvalues::buildingLabel(entry->name));
        return pfvalues::buildDailyValuesOf(dm, ids, entry->mlID, tempPath, bar);
    }();
    if (!run)
        return finish(fail(ctx, run.message().text));
    // A refused build is reported with the negative-values message and a failing exit code.
    if (run->outcome == pfvalues::Outcome::Refused)
        return finish(fail(ctx, pfvalues::negativeValuesMessage(tempPath).text));
    ctx.out << entry->name << '\n';
    // Flushed so the name is out before the session shuts down.
    ctx.out.flush();
    return finish(0);
}

}  // namespace

ORV_CLI_VERB("pfvalues", "pfvalues (--portfolio P | --portfolios P,Q,...)",
             "stores daily portfolio values as the prices of a [Pf] entry and prints its name", runPfValues);

}  // namespace orv::cli
