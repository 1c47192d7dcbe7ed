// orvane-cli rebuild: fills holes, resets and adjusts the adjusted prices of the
// named issues (or of every Master List entry) with a progress bar on the terminal.
#include "cli/OpenData.h"
#include "cli/TerminalProgress.h"

#include "core/config/Session.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QHash>

namespace orv::cli {

namespace {

int runRebuild(Context& ctx)
{
    const bool all = ctx.args.contains(QStringLiteral("--all"));
    if (ctx.args.isEmpty() || (all && ctx.args.size() > 1))
        return fail(ctx, QStringLiteral("usage: rebuild [NAME... | --all]"));
    for (const QString& a : ctx.args)
        if (a.startsWith(QLatin1String("--")) && a != QLatin1String("--all"))
            return fail(ctx, QStringLiteral("unknown option %1").arg(a));
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    const std::vector<MasterListRec> entries = store::masterList(dm);
    std::vector<int> ids;
    if (all) {
        for (const MasterListRec& e : entries)
            ids.push_back(e.MLID);
    } else {
        for (const QString& name : ctx.args) {
            auto e = store::masterListByShortName(dm, name);
            if (!e)
                for (const MasterListRec& x : entries)
                    if (x.ShortName.trimmed() == name.trimmed())
                        e = x;
            if (!e) {
                const int rc = fail(ctx, QStringLiteral("No Master List entry is named \"%1\".").arg(name));
                session::shutdown();
                return rc;
            }
            ids.push_back(e->MLID);
        }
    }
    // The bar runs over the issues (one step per issue, its name as the status);
    // the record-level progress of each rebuild is not drawn.
    QHash<int, QString> names;
    for (const MasterListRec& e : entries)
        names.insert(e.MLID, e.ShortName.trimmed());
    TerminalProgress bar;
    bar.setRange(int(ids.size()));
    NullProgress perIssue;
    int started = 0;
    // One command, one change: a run cut short keeps none of its issues.
    const Result<int> done = prices::RebuildIssues(dm, ids, perIssue, [&](int id) {
        if (started++)
            bar.step();
        bar.setStatus(names.value(id));
    });
    if (done && started)
        bar.step();
    bar.finish();
    session::shutdown();
    if (!done)
        return fail(ctx, done.message().text);
    ctx.out << "Rebuilt " << *done << (*done == 1 ? " issue" : " issues") << ".\n";
    return 0;
}

}  // namespace

ORV_CLI_VERB("rebuild", "rebuild [NAME... | --all]",
             "fill holes and recompute adjusted prices of issues, with a progress bar", runRebuild);

}  // namespace orv::cli
