// orvane-cli portfolio list / add / delete: the portfolio directory without windows.
#include "cli/OpenData.h"

#include "core/base/Progress.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/PortfolioDirectory.h"

namespace orv::cli {

namespace {

ORVDataModule& dataModule() { return *session::dataModule(); }

// Rows follow `forEachPortfolio`'s order, and the active portfolio is marked "*". A read error
// wins over a printed table, after the session has been shut down.
int runList(Context& ctx)
{
    if (!ctx.args.isEmpty())
        return fail(ctx, QStringLiteral("usage: portfolio list [--tsv]"));
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    TableWriter table(ctx, {QStringLiteral("ShortName"), QStringLiteral("LongName"), QStringLiteral("TaxID"),
                            QStringLiteral("AccountNumber"), QStringLiteral("Active")});
    const int active = appState().ActivePfID;
    const Status read = store::forEachPortfolio(dataModule(), [&](const PortfolioRec& p) {
        table.row({p.ShortName, p.LongName, p.TaxID, p.AccountNumber, p.PfID == active ? QStringLiteral("*") : QString()});
    });
    const bool printed = table.finish();
    session::shutdown();
    if (!read)
        return fail(ctx, read.message().text);
    return printed ? 0 : 1;
}

// Options may come anywhere; every other word is collected, and exactly one must remain as the
// short name.
int runAdd(Context& ctx)
{
    const QString usage = QStringLiteral("usage: portfolio add SHORT [--long L] [--tax-id T] [--account A]");
    PortfolioRec r;
    QStringList positional;
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString& a = ctx.args[i];
        QString* target = nullptr;
        if (a == QLatin1String("--long"))
            target = &r.LongName;
        else if (a == QLatin1String("--tax-id"))
            target = &r.TaxID;
        else if (a == QLatin1String("--account"))
            target = &r.AccountNumber;
        else if (a.startsWith(QLatin1String("--")))
            return fail(ctx, usage);
        if (target) {
            if (i + 1 >= ctx.args.size())
                return fail(ctx, usage);
            *target = ctx.args[++i];
        } else {
            positional << a;
        }
    }
    if (positional.size() != 1)
        return fail(ctx, usage);
    r.ShortName = positional.first();
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    const auto id = savePortfolio(dataModule(), r);
    if (!id) {
        session::shutdown();
        return fail(ctx, id.message().text);
    }
    // The confirmation is built from the typed text, trimmed and upper-cased; for example, " abc "
    // prints ABC.
    ctx.out << "Added portfolio " << r.ShortName.trimmed().toUpper() << '\n';
    session::shutdown();
    return 0;
}

// Looks the portfolio up by the argument exactly as typed, with no trimming. `NullProgress` shows
// no progress, and the result counts the transactions deleted with the portfolio.
int runDelete(Context& ctx)
{
    if (ctx.args.size() != 1)
        return fail(ctx, QStringLiteral("usage: portfolio delete SHORT"));
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = dataModule();
    const auto pf = portfolioByShortName(dm, ctx.args.first());
    if (!pf) {
        session::shutdown();
        return fail(ctx, QStringLiteral("Portfolio %1 not found.").arg(ctx.args.first()));
    }
    NullProgress progress;
    const auto n = deletePortfolio(dm, pf->PfID, progress);
    if (!n) {
        session::shutdown();
        return fail(ctx, n.message().text);
    }
    ctx.out << "Deleted portfolio " << pf->ShortName << " and " << *n << " transaction(s)\n";
    session::shutdown();
    return 0;
}

}  // namespace

ORV_CLI_VERB("portfolio list", "portfolio list [--tsv]", "the portfolios in short-name order", runList);
ORV_CLI_VERB("portfolio add", "portfolio add SHORT [--long L] [--tax-id T] [--account A]", "adds a portfolio",
             runAdd);
ORV_CLI_VERB("portfolio delete", "portfolio delete SHORT",
             "deletes a portfolio with its transactions and holdings", runDelete);

}  // namespace orv::cli
