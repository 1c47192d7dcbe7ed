// orvane-cli dsb list / add / delete: the distributions of one issue by the rules
// of the Edit Distributions window and its add/edit dialog.
#include "cli/OpenData.h"

#include "core/base/Progress.h"
#include "core/config/Session.h"
#include "core/distributions/Distributions.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QDate>
#include <QHash>
#include <cmath>
#include <optional>

namespace orv::cli {

namespace {

// This is valid only between a successful openData and session::shutdown.
ORVDataModule& dataModule() { return *session::dataModule(); }

// Opens the data and finds the issue; 0 or the exit code (data closed again).
int openIssue(Context& ctx, const QString& name, MasterListRec& issue)
{
    // On 0 the data stays open with issue filled in, and the caller must shut it down. On any
    // other code the data is already closed or was never opened.
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    const auto ml = store::masterListByShortName(dataModule(), name);
    if (!ml) {
        session::shutdown();
        return fail(ctx, QStringLiteral("Security %1 not found in the Master List.").arg(name));
    }
    issue = *ml;
    return 0;
}

// Takes exactly one positional NAME and no valued options or flags of its own.
int runList(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    if (!splitArgs(ctx.args, {}, {}, o, pos) || pos.size() != 1)
        return fail(ctx, QStringLiteral("usage: dsb list NAME [--tsv]"));
    MasterListRec issue;
    if (int rc = openIssue(ctx, pos[0], issue))
        return rc;
    // There are eight columns; the flag list marks the five amount columns apart from the three
    // date columns.
    TableWriter table(ctx,
                      {QStringLiteral("ExDate"), QStringLiteral("RecDate"), QStringLiteral("PayDate"),
                       QStringLiteral("Total"), QStringLiteral("Income"), QStringLiteral("CapGain"),
                       QStringLiteral("ReinvestPri"), QStringLiteral("SplitFactor")},
                      {false, false, false, true, true, true, true, true});
    // Newest first, as the window opens on the newest distribution.
    const Status read = store::forEachDistribution(dataModule(), issue.MLID, true, [&](const DistributionRec& d) {
        // Dates are printed in ISO form and amounts through fullNumber.
        table.row({isoDate(d.ExDate), isoDate(d.RecDate), isoDate(d.PayDate), fullNumber(d.Total),
                   fullNumber(d.Income), fullNumber(d.CapGain), fullNumber(d.ReinvestPri), fullNumber(d.SplitFactor)});
    });
    // The table is finished and the data closed before the read status is checked. Rows read
    // before a failure are therefore still printed, followed by the error.
    const bool printed = table.finish();
    session::shutdown();
    if (!read)
        return fail(ctx, read.message().text);
    return printed ? 0 : 1;
}

// Everything the command line gives is parsed into the record before the data is opened. A
// malformed date or number therefore never opens the data.
int runAdd(Context& ctx)
{
    const QString usage = QStringLiteral(
        "usage: dsb add NAME EXDATE --reinvest-price P (--total T [--income I] [--capgain C] | --split S) "
        "[--record-date D] [--pay-date D] [--reinvest-portfolios]");
    QHash<QString, QString> o;
    QStringList pos;
    // Accepts seven valued options and one flag, needs exactly NAME and EXDATE, and always
    // requires --reinvest-price.
    if (!splitArgs(ctx.args,
                   {QStringLiteral("reinvest-price"), QStringLiteral("total"), QStringLiteral("income"),
                    QStringLiteral("capgain"), QStringLiteral("split"), QStringLiteral("record-date"),
                    QStringLiteral("pay-date")},
                   {QStringLiteral("reinvest-portfolios")}, o, pos) ||
        pos.size() != 2 || !o.contains(QStringLiteral("reinvest-price")))
        return fail(ctx, usage);
    // Exactly one of --split and --total must be given, and a split may not carry --income or
    // --capgain. "--total 1 --split 2", neither option, and "--split 2 --income 1" are all
    // refused.
    const bool split = o.contains(QStringLiteral("split"));
    const bool cash = o.contains(QStringLiteral("total"));
    if (split == cash ||
        (split && (o.contains(QStringLiteral("income")) || o.contains(QStringLiteral("capgain")))))
        return fail(ctx, usage);

    const auto ex = parseIsoDay(pos[1]);
    if (!ex)
        return fail(ctx, badDateText(QStringLiteral("EXDATE"), pos[1]));
    DistributionRec r = dsb::newDistribution(0, *ex);
    // Each pair holds an option name and a pointer to its date field. A given option that does not
    // parse is refused with its own "--name".
    for (const auto& [name, field] : {std::pair{"record-date", &r.RecDate}, std::pair{"pay-date", &r.PayDate}}) {
        if (!o.contains(QLatin1String(name)))
            continue;
        const auto d = parseIsoDay(o.value(QLatin1String(name)));
        if (!d)
            return fail(ctx, badDateText(QStringLiteral("--") + QLatin1String(name), o.value(QLatin1String(name))));
        *field = *d;
    }
    // The same walk applies to the five amounts. An absent option leaves the field as
    // newDistribution set it.
    for (const auto& [name, field] :
         {std::pair{"reinvest-price", &r.ReinvestPri}, std::pair{"total", &r.Total}, std::pair{"income", &r.Income},
          std::pair{"capgain", &r.CapGain}, std::pair{"split", &r.SplitFactor}}) {
        if (!o.contains(QLatin1String(name)))
            continue;
        const auto v = number(o.value(QLatin1String(name)));
        if (!v)
            return fail(ctx, QStringLiteral("--%1 must be a number.").arg(QLatin1String(name)));
        *field = *v;
    }

    MasterListRec issue;
    if (int rc = openIssue(ctx, pos[0], issue))
        return rc;
    ORVDataModule& dm = dataModule();
    int code = 0;
    // Once the issue is found, every outcome only sets code. This way the single shutdown at 304
    // runs on every path.
    if (const Status st = dsb::checkIssueForDistributions(dm, issue); !st) {
        code = fail(ctx, st.message().text);
    } else {
        r.MLID = issue.MLID;
        NullProgress progress;
        const bool reinvest = o.contains(QStringLiteral("reinvest-portfolios"));
        int entered = 0;
        // The distribution, its adjusted prices and its transactions: one change.
        const dsb::DsbCheck c = dsb::AddDistributionToPortfolios(dm, r, reinvest, progress, &entered);
        if (!c.ok()) {
            code = fail(ctx, c.status.message().text);
        } else {
            ctx.out << "Added distribution of " << issue.ShortName << " on " << isoDate(r.ExDate) << " (total "
                    << fullNumber(r.Total) << ")\n";
            // The count is printed only when reinvesting was asked for and the amounts call for
            // automatic entries.
            if (reinvest && dsb::CallsForAutoEntry(dsb::DsbAmounts::of(r)))
                ctx.out << "Entered " << entered << " transaction(s)\n";
        }
    }
    session::shutdown();
    return code;
}

// NAME EXDATE [flags] of a verb on one existing distribution: opens the data and
// finds the issue and its distribution. 0, or the exit code after the refusal
// (data closed again).
int openDistribution(Context& ctx, const QString& usage, const QStringList& flags, QHash<QString, QString>& o,
                     MasterListRec& issue, DistributionRec& dsbRec)
{
    QStringList pos;
    // No valued options are accepted, only the caller's flags, and exactly NAME and EXDATE are
    // required.
    if (!splitArgs(ctx.args, {}, flags, o, pos) || pos.size() != 2)
        return fail(ctx, usage);
    const auto ex = parseIsoDay(pos[1]);
    if (!ex)
        return fail(ctx, badDateText(QStringLiteral("EXDATE"), pos[1]));
    if (int rc = openIssue(ctx, pos[0], issue))
        return rc;
    // The distribution is matched on the issue and the exact ex-date. If there is none, the data
    // is closed before the refusal.
    const auto d = dsb::DistributionOn(dataModule(), issue.MLID, *ex);
    if (!d) {
        session::shutdown();
        return fail(ctx, QStringLiteral("%1 has no distribution on %2.").arg(issue.ShortName, isoDate(*ex)));
    }
    dsbRec = *d;
    return 0;
}

// Refusals up to finding the distribution are handled in openDistribution. From here on code is
// set and shutdown runs once at the end.
int runDelete(Context& ctx)
{
    QHash<QString, QString> o;
    MasterListRec issue;
    DistributionRec d;
    if (int rc = openDistribution(ctx, QStringLiteral("usage: dsb delete NAME EXDATE [--with-transactions]"),
                                  {QStringLiteral("with-transactions")}, o, issue, d))
        return rc;
    int code = 0;
    NullProgress progress;
    const bool withTx = o.contains(QStringLiteral("with-transactions"));
    // The distribution, its adjusted prices and that day's transactions: one change.
    if (const auto n = prices::DeleteDistribution(dataModule(), issue.MLID, d.ExDate, withTx, progress);
        !n) {
        // On success the call returns the number of transactions deleted. That number is printed
        // only with --with-transactions.
        code = fail(ctx, n.message().text);
    } else {
        ctx.out << "Deleted distribution of " << issue.ShortName << " on " << isoDate(d.ExDate) << '\n';
        if (withTx)
            ctx.out << "Deleted " << *n << " transaction(s)\n";
    }
    session::shutdown();
    return code;
}

int runReinvest(Context& ctx)
{
    QHash<QString, QString> o;
    MasterListRec issue;
    DistributionRec d;
    if (int rc = openDistribution(ctx, QStringLiteral("usage: dsb reinvest NAME EXDATE"), {}, o, issue, d))
        return rc;
    int code = 0;
    NullProgress progress;
    int skipped = 0;
    // The amounts come from the stored distribution. skipped receives the number of portfolios
    // passed over because they already had it.
    const auto n =
        dsb::ReinvestAllPortfolios(dataModule(), issue.MLID, dsb::DsbAmounts::of(d), progress, true, &skipped);
    if (!n) {
        code = fail(ctx, n.message().text);
    } else {
        ctx.out << "Entered " << *n << " transaction(s)";
        // The skipped note is added only when at least one portfolio was passed over.
        if (skipped)
            ctx.out << "; " << skipped << " portfolio(s) already had the distribution of " << isoDate(d.ExDate);
        ctx.out << '\n';
    }
    session::shutdown();
    return code;
}

}  // namespace

// Each registration gives the verb words, the usage line and the help text, then the handler.
ORV_CLI_VERB("dsb list", "dsb list NAME [--tsv]", "distributions of one issue, newest first", runList);
ORV_CLI_VERB("dsb add",
             "dsb add NAME EXDATE --reinvest-price P (--total T [--income I] [--capgain C] | --split S) "
             "[--record-date D] [--pay-date D] [--reinvest-portfolios]",
             "adds a distribution (checked as the dialog does), rebuilds the adjusted prices and, with "
             "--reinvest-portfolios, enters it in every portfolio holding the issue",
             runAdd);
ORV_CLI_VERB("dsb delete", "dsb delete NAME EXDATE [--with-transactions]",
             "deletes one distribution (and that day's Income and CapGain transactions)", runDelete);
ORV_CLI_VERB("dsb reinvest", "dsb reinvest NAME EXDATE",
             "enters an existing distribution in the portfolios holding the issue that do not have it yet "
             "(no Income or CapGain transaction of the issue on that day)",
             runReinvest);

}  // namespace orv::cli
