// orvane-cli check: the engine's full page check of every table file of the data
// path; names the damaged files and fails when there is one.
#include "cli/OpenData.h"

#include "core/config/Paths.h"
#include "core/store/DataFiles.h"
#include "core/store/DataLock.h"
#include "core/store/FileSwap.h"

#include <QDir>
#include <QFileInfo>

namespace orv::cli {

namespace {

int runCheck(Context& ctx)
{
    if (!ctx.args.isEmpty())
        return fail(ctx, QStringLiteral("usage: check"));
    const QString dir = withoutTrailingSeparator(prepareUserFolder(ctx));
    if (!QFileInfo(dir).isDir())
        return fail(ctx, QStringLiteral("The data folder %1 cannot be found.").arg(QDir::toNativeSeparators(dir)));
    // The files are opened for writing (a journal left by a crash is rolled back
    // first), so nobody else may have them open.
    store::DataLock lock;
    if (Status st = lock.acquire(dir); !st)
        return fail(ctx, st.message().text);
    // A restore a crash cut short is finished first, as every open does: the
    // files checked are then one set.
    if (Status st = store::finishPendingSwap(dir); !st)
        return fail(ctx, st.message().text);
    const QList<store::FileCheck> checks = store::checkTableFiles(dir);
    QList<QStringList> rows;
    int damaged = 0;
    for (const store::FileCheck& c : checks) {
        if (!c.problems.isEmpty())
            ++damaged;
        QString finding = c.problems.isEmpty() ? QStringLiteral("ok") : c.problems.join(QStringLiteral("; "));
        finding.replace(QLatin1Char('\r'), QLatin1Char(' '));
        finding.replace(QLatin1Char('\n'), QLatin1Char(' '));
        rows << QStringList{QDir::toNativeSeparators(c.path), c.problems.isEmpty() ? QStringLiteral("ok")
                                                                                   : QStringLiteral("damaged"),
                            finding};
    }
    printTable(ctx, {QStringLiteral("File"), QStringLiteral("State"), QStringLiteral("Finding")}, rows);
    if (damaged)
        return fail(ctx, QStringLiteral("%1 of %2 table files in %3 are damaged.")
                             .arg(damaged)
                             .arg(checks.size())
                             .arg(QDir::toNativeSeparators(dir)));
    return 0;
}

}  // namespace

ORV_CLI_VERB("check", "check [--tsv]", "full check of every table file; names the damaged ones", runCheck);

}  // namespace orv::cli
