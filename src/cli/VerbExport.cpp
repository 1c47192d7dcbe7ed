// orvane-cli export prices / distributions / transactions: the Export Data and
// Export Transactions dialogs without windows. An existing file is replaced only
// with --force.
#include "cli/ExchangeArgs.h"
#include "cli/OpenData.h"
#include "cli/TerminalProgress.h"

#include "core/base/Format.h"
#include "core/config/Session.h"
#include "core/exchange/TransactionFiles.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/store/DataModule.h"

#include <QFileInfo>
#include <set>

namespace orv::cli {

namespace {

// Splits on commas, trims each part and drops blank ones. " A, ,B" gives "A" and "B".
QStringList names(const QString& list)
{
    QStringList out;
    for (const QString& n : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            out << n.trimmed();
    return out;
}

// The entries named (in Master List order), or all of them; on an unknown name
// the refusal went to standard error and *rc holds the exit code.
std::optional<std::vector<MasterListRec>> chosenEntries(Context& ctx, ORVDataModule& dm, const QString& list,
                                                        bool all, int* rc)
{
    // The whole Master List is read first. With all set, it is returned unchanged.
    const std::vector<MasterListRec> entries = store::masterList(dm);
    if (all)
        return entries;
    // Ids are kept in a set, so a repeated name counts once. The result follows Master List order,
    // not the order typed: "B,A,B" gives A then B when A comes first in the list.
    std::set<int> ids;
    for (const QString& n : names(list)) {
        const auto e = entryNamed(dm, n);
        // The first unknown name stops the lookup, reports it and leaves its exit code in *rc.
        if (!e) {
            *rc = fail(ctx, QStringLiteral("No Master List entry is named \"%1\".").arg(n));
            return std::nullopt;
        }
        ids.insert(e->MLID);
    }
    std::vector<MasterListRec> out;
    for (const MasterListRec& e : entries)
        if (ids.count(e.MLID))
            out.push_back(e);
    return out;
}

// Shared by the price and distribution exports. For distributions the usage omits --layout, and
// --layout is not accepted as an option.
int runExport(Context& ctx, bool distributions)
{
    const QString usage =
        QStringLiteral("usage: export %1 FILE (--securities A,B,... | --all) %2[--id ticker|icdi|cusip] "
                       "[--date-format FMT] (--from yyyy-mm-dd | --all-dates) [--force]")
            .arg(distributions ? QStringLiteral("distributions") : QStringLiteral("prices"),
                 distributions ? QString() : QStringLiteral("[--layout 0-7] "));
    QHash<QString, QString> o;
    QStringList pos;
    QStringList valued{QStringLiteral("securities"), QStringLiteral("id"), QStringLiteral("date-format"),
                       QStringLiteral("from")};
    if (!distributions)
        valued << QStringLiteral("layout");
    // The equality tests refuse both or neither of --securities and --all, and likewise of --from
    // and --all-dates.
    if (!splitArgs(ctx.args, valued, {QStringLiteral("all"), QStringLiteral("all-dates"), QStringLiteral("force")}, o,
                   pos) ||
        pos.size() != 1 || o.contains(QStringLiteral("securities")) == o.contains(QStringLiteral("all")) ||
        o.contains(QStringLiteral("from")) == o.contains(QStringLiteral("all-dates")))
        return fail(ctx, usage);
    exchange::ExportOptions eo;
    eo.distributions = distributions;
    int rc = 0;
    // Fills the layout, id kind and date format. The layout may go up to kPriceLayoutCount - 1. On
    // false, rc holds the exit code of the refusal already reported.
    if (!exchangeFormat(ctx, o, exchange::kPriceLayoutCount - 1, eo.layout, eo.id, eo.date, &rc))
        return rc;
    // Without --from, eo.from is left unset; --all-dates is never read past the check above.
    if (o.contains(QStringLiteral("from"))) {
        eo.from = parseIsoDay(o.value(QStringLiteral("from")));
        if (!eo.from)
            return fail(ctx, badDateText(QStringLiteral("--from"), o.value(QStringLiteral("from"))));
    }
    const QString name = pos[0].trimmed();
    if (name.isEmpty())
        return fail(ctx, exchange::noFileNameMessage(false).text);
    // The file's existence is checked before the data is opened; --force skips this check.
    if (QFileInfo::exists(name) && !o.contains(QStringLiteral("force")))
        return fail(ctx, QStringLiteral("%1 already exists (--force replaces it).").arg(name));
    if ((rc = openData(ctx, Sheet::Skip)))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    eo.locale = formatsLocale();
    int code = 0;
    // code is set only if a name is unknown, in which case entries is empty and the refusal is
    // already reported.
    const auto entries =
        chosenEntries(ctx, dm, o.value(QStringLiteral("securities")), o.contains(QStringLiteral("all")), &code);
    // A selection with no entries is refused, for example --all on an empty Master List.
    if (entries && entries->empty())
        code = fail(ctx, exchange::noSecuritiesMessage().text);
    if (entries && !code) {
        TerminalProgress bar;
        const auto n = exchange::exportData(dm, name, *entries, eo, bar);
        bar.finish();
        if (!n)
            code = fail(ctx, n.message().text);
        else
            ctx.out << *n << " lines written to " << name << '\n';
    }
    // This is reached on every path after openData, so the data is always closed.
    session::shutdown();
    return code;
}

int runExportPrices(Context& ctx) { return runExport(ctx, false); }
int runExportDistributions(Context& ctx) { return runExport(ctx, true); }

// Portfolios follow the same pattern as securities. Exactly one of --portfolios and --all must be
// given, but --securities is optional.
int runExportTransactions(Context& ctx)
{
    const QString usage = QStringLiteral(
        "usage: export transactions FOLDER (--portfolios P,Q,... | --all) [--securities A,B,...] [--force]");
    QHash<QString, QString> o;
    QStringList pos;
    if (!splitArgs(ctx.args, {QStringLiteral("portfolios"), QStringLiteral("securities")},
                   {QStringLiteral("all"), QStringLiteral("force")}, o, pos) ||
        pos.size() != 1 || o.contains(QStringLiteral("portfolios")) == o.contains(QStringLiteral("all")))
        return fail(ctx, usage);
    const QString folder = pos[0].trimmed();
    if (folder.isEmpty())
        return fail(ctx, exchange::noDirectoryMessage().text);
    // Only the transaction file's name in the folder is tested for existence before writing.
    if (QFileInfo::exists(exchange::fileInFolder(folder, exchange::transactionFileName())) &&
        !o.contains(QStringLiteral("force")))
        return fail(ctx, QStringLiteral("%1 already exists in %2 (--force replaces it).")
                             .arg(exchange::transactionFileName(), folder));
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    int code = 0;
    std::vector<PortfolioRec> pfs;
    if (o.contains(QStringLiteral("all"))) {
        pfs = store::portfolios(dm);
    } else {
        std::set<int> ids;
        for (const QString& n : names(o.value(QStringLiteral("portfolios")))) {
            const auto p = portfolioByShortName(dm, n);
            // An unknown portfolio stops the loop. code is then non-zero, so every later step is
            // skipped and only shutdown runs.
            if (!p) {
                code = fail(ctx, QStringLiteral("No portfolio is named \"%1\".").arg(n));
                break;
            }
            ids.insert(p->PfID);
        }
        // The selected portfolios are kept in the order the store returns them, not the order
        // typed.
        for (const PortfolioRec& p : store::portfolios(dm))
            if (ids.count(p.PfID))
                pfs.push_back(p);
    }
    if (!code && pfs.empty())
        code = fail(ctx, exchange::noPortfoliosSelectedMessage().text);
    std::optional<std::vector<MasterListRec>> entries;
    // Without --securities, every Master List entry is chosen.
    if (!code)
        entries = chosenEntries(ctx, dm, o.value(QStringLiteral("securities")),
                                !o.contains(QStringLiteral("securities")), &code);
    if (!code && entries && entries->empty())
        code = fail(ctx, exchange::noSecuritiesMessage().text);
    if (!code && entries) {
        TerminalProgress bar;
        const auto n = exchange::exportTransactions(dm, folder, pfs, *entries, formatsLocale(), bar);
        bar.finish();
        if (!n)
            code = fail(ctx, n.message().text);
        else
            ctx.out << exchange::filesCreatedMessage().text << " (" << *n << " transactions)\n";
    }
    session::shutdown();
    return code;
}

}  // namespace

ORV_CLI_VERB("export prices",
             "export prices FILE (--securities A,B,... | --all) [--layout 0-7] [--id ticker|icdi|cusip] "
             "[--date-format FMT] (--from yyyy-mm-dd | --all-dates) [--force]",
             "writes closing or adjusted prices of the securities to a comma-separated file", runExportPrices);
ORV_CLI_VERB("export distributions",
             "export distributions FILE (--securities A,B,... | --all) [--id ticker|icdi|cusip] "
             "[--date-format FMT] (--from yyyy-mm-dd | --all-dates) [--force]",
             "writes the distributions of the securities to a comma-separated file", runExportDistributions);
ORV_CLI_VERB("export transactions",
             "export transactions FOLDER (--portfolios P,Q,... | --all) [--securities A,B,...] [--force]",
             "writes ORVPf.TXT and ORVTrans.TXT: the portfolios and their transactions in the securities",
             runExportTransactions);

}  // namespace orv::cli
