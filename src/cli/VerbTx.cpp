// orvane-cli tx list / add / delete: transactions by the rules of the Transactions
// window and its entry dialog.
#include "cli/OpenData.h"

#include "core/base/Progress.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/portfolios/TxRules.h"

#include <QDate>
#include <QHash>
#include <cmath>

namespace orv::cli {

namespace {

// Dereferences the session's module without a check; every use below comes only after openData has
// returned 0.
ORVDataModule& dataModule() { return *session::dataModule(); }

// Resolves --portfolio / --security into a view and its keys.
struct ViewChoice {
    // The default view lists every portfolio and every security; chooseView replaces it once the
    // filters are known.
    tx::TxView view = tx::TxView::AllAll;
    // -1 means no filter on that key; chooseView sets a key only when its option named an existing
    // record.
    int pfID = -1, mlID = -1;
    QString pfName, mlName;
};

// Returns 0 with v filled, or the code from fail. The portfolio is looked up first, so when both
// names are unknown only the portfolio is reported. The view comes from which keys were set: for
// example, --security alone gives AllPortfoliosIssue with pfID still -1.
int chooseView(Context& ctx, const QHash<QString, QString>& o, ViewChoice& v)
{
    ORVDataModule& dm = dataModule();
    if (o.contains(QStringLiteral("portfolio"))) {
        const auto pf = portfolioByShortName(dm, o.value(QStringLiteral("portfolio")));
        if (!pf)
            return fail(ctx, QStringLiteral("Portfolio %1 not found.").arg(o.value(QStringLiteral("portfolio"))));
        v.pfID = pf->PfID;
        v.pfName = pf->ShortName;
    }
    if (o.contains(QStringLiteral("security"))) {
        const auto ml = store::masterListByShortName(dm, o.value(QStringLiteral("security")));
        if (!ml)
            return fail(ctx, QStringLiteral("Security %1 not found in the Master List.")
                                 .arg(o.value(QStringLiteral("security"))));
        v.mlID = ml->MLID;
        v.mlName = ml->ShortName;
    }
    if (v.pfID >= 0)
        v.view = v.mlID >= 0 ? tx::TxView::PortfolioIssue : tx::TxView::PortfolioAll;
    else
        v.view = v.mlID >= 0 ? tx::TxView::AllPortfoliosIssue : tx::TxView::AllAll;
    return 0;
}

// Lists the rows of the chosen view in the order forEachViewRow gives them. --tsv never reaches
// splitArgs here, because main takes it as a global option.
int runList(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    // Only --portfolio and --security take values and no flags are allowed; any positional word is
    // a usage error.
    if (!splitArgs(ctx.args, {QStringLiteral("portfolio"), QStringLiteral("security")}, {}, o, pos) || !pos.isEmpty())
        return fail(ctx, QStringLiteral("usage: tx list [--portfolio P] [--security S] [--tsv]"));
    // The data is opened before chooseView, because the portfolio and security names are looked up
    // in it.
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ViewChoice v;
    // Once the data is open, every exit path calls session::shutdown before it returns.
    if (int rc = chooseView(ctx, o, v)) {
        session::shutdown();
        return rc;
    }
    // The second list holds one flag per header, set for the six figure columns from Shares to
    // Fee2.
    TableWriter table(ctx,
                      {QStringLiteral("Sequence"), QStringLiteral("Portfolio"), QStringLiteral("Security"),
                       QStringLiteral("Date"), QStringLiteral("BuySell"), QStringLiteral("Shares"),
                       QStringLiteral("Amount"), QStringLiteral("SharePrice"), QStringLiteral("Commission"),
                       QStringLiteral("Fee1"), QStringLiteral("Fee2"), QStringLiteral("Type"), QStringLiteral("Comment")},
                      {false, false, false, false, false, true, true, true, true, true, true, false, false});
    tx::forEachViewRow(dataModule(), v.view, v.pfID, v.mlID, [&](const tx::TxRow& r) {
        // A row without a share price gets an empty cell rather than a zero.
        table.row({QString::number(r.Sequence), r.Portfolio, r.MLShortName, isoDate(r.Date), r.BuySell,
                   fullNumber(r.Shares), fullNumber(r.Amount), r.SharePrice ? fullNumber(*r.SharePrice) : QString(),
                   fullNumber(r.Commission), fullNumber(r.Fee1), fullNumber(r.Fee2), tx::shownType(r.Type), r.Comment});
    });
    const bool printed = table.finish();
    session::shutdown();
    // A false result from finish makes the verb exit with 1 even though the rows were visited.
    return printed ? 0 : 1;
}

// Every argument is parsed and checked before the data is opened, so a usage or number error never
// touches the data files.
int runAdd(Context& ctx)
{
    const QString usage = QStringLiteral(
        "usage: tx add PORTFOLIO SECURITY DATE Buy|Sell SHARES AMOUNT [--price P] [--commission C] [--fee1 F] "
        "[--fee2 F] [--type Usual|Income|CapGain] [--comment TEXT]");
    QHash<QString, QString> o;
    QStringList pos;
    // Exactly six positionals are required: portfolio, security, date, side, shares and amount.
    if (!splitArgs(ctx.args,
                   {QStringLiteral("price"), QStringLiteral("commission"), QStringLiteral("fee1"),
                    QStringLiteral("fee2"), QStringLiteral("type"), QStringLiteral("comment")},
                   {}, o, pos) ||
        pos.size() != 6)
        return fail(ctx, usage);

    TransactionRec r;
    const auto date = parseIsoDay(pos[2]);
    if (!date)
        return fail(ctx, badDateText(QStringLiteral("DATE"), pos[2]));
    r.Date = *date;
    const auto side = tx::parseBuySell(pos[3]);
    if (!side)
        return fail(ctx, QStringLiteral("Buy/Sell must be \"Buy\" or \"Sell\"."));
    r.BuySell = *side;
    const auto shares = number(pos[4]);
    const auto amount = number(pos[5]);
    if (!shares || !amount)
        return fail(ctx, QStringLiteral("SHARES and AMOUNT must be numbers."));
    r.Shares = *shares;
    r.Amount = *amount;
    // Each of commission, fee1 and fee2 overwrites its field in r only when it was given; a fee
    // that is not given keeps the value TransactionRec starts with.
    for (const auto& [name, field] : {std::pair{"commission", &r.Commission}, std::pair{"fee1", &r.Fee1},
                                      std::pair{"fee2", &r.Fee2}}) {
        if (!o.contains(QLatin1String(name)))
            continue;
        const auto v = number(o.value(QLatin1String(name)));
        if (!v)
            return fail(ctx, QStringLiteral("--%1 must be a number.").arg(QLatin1String(name)));
        *field = *v;
    }
    // The price is held apart from r because a given price skips the derivation below.
    std::optional<double> price;
    if (o.contains(QStringLiteral("price"))) {
        price = number(o.value(QStringLiteral("price")));
        if (!price)
            return fail(ctx, QStringLiteral("--price must be a number."));
    }
    // Without --type, the type is Usual.
    const QString type = o.value(QStringLiteral("type"), QStringLiteral("Usual"));
    const auto shownType = tx::parseShownType(type);
    if (!shownType)
        return fail(ctx, QStringLiteral("Type must be Usual, Income or CapGain."));
    r.Type = *shownType;
    r.Comment = o.value(QStringLiteral("comment"));

    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = dataModule();
    // Only the security is resolved here; the portfolio short name goes to saveTransaction as
    // typed.
    const auto ml = store::masterListByShortName(dm, pos[1]);
    if (!ml) {
        session::shutdown();
        return fail(ctx, QStringLiteral("Security %1 not found in the Master List.").arg(pos[1]));
    }
    // The security must pass the same check the dialog makes before any transaction is entered
    // against it.
    if (const Status st = tx::checkIssueForTransactions(dm, *ml); !st) {
        session::shutdown();
        return fail(ctx, st.message().text);
    }
    if (price) {
        r.SharePrice = *price;
    } else {
        // As the dialog: the share price from the price on the date, then the
        // completion of whichever of shares and amount was left at zero.
        tx::TxFigures f{r.Shares, r.Amount,
                        tx::sharePriceAfterDate(tx::priceOnDate(dm, ml->MLID, r.Date), ml->Type).value_or(0.0)};
        // The case is chosen by which figure is within 0.0001 of zero. SHARES 10 AMOUNT 0 takes
        // the first branch and SHARES 0 AMOUNT 500 takes the second. SHARES 0 AMOUNT 0 also takes
        // the first branch, and when both are nonzero the shares lead.
        if (std::fabs(f.amount) <= 0.0001)
            tx::completeAfterShares(f, 0.0, false);
        else if (std::fabs(f.shares) <= 0.0001)
            tx::completeAfterAmount(f, 0.0, false);
        else
            tx::completeAfterShares(f, f.shares, true);
        // The completed figures replace the typed shares and amount, so the stored values can
        // differ from the command line.
        r.Shares = f.shares;
        r.Amount = f.amount;
        r.SharePrice = f.sharePrice;
    }
    // On success this holds the sequence number of the new transaction, which is printed so it can
    // be passed to tx delete.
    const auto seq = tx::saveTransaction(dm, r, pos[0], ml->ShortName);
    if (!seq) {
        session::shutdown();
        return fail(ctx, seq.message().text);
    }
    ctx.out << "Added transaction " << *seq << '\n';
    session::shutdown();
    return 0;
}

// Deletes either one transaction by its sequence number, or every transaction of a view chosen as
// in tx list.
int runDelete(Context& ctx)
{
    const QString usage =
        QStringLiteral("usage: tx delete SEQUENCE | tx delete --all [--portfolio P] [--security S]");
    QHash<QString, QString> o;
    QStringList pos;
    if (!splitArgs(ctx.args, {QStringLiteral("portfolio"), QStringLiteral("security")}, {QStringLiteral("all")}, o, pos))
        return fail(ctx, usage);
    const bool all = o.contains(QStringLiteral("all"));
    // Exactly one of --all and a sequence must be given. "tx delete" and "tx delete --all 5" both
    // fail the first test, and --portfolio or --security without --all is refused.
    if (all == !pos.isEmpty() || pos.size() > 1 || (!all && o.size() > 0))
        return fail(ctx, usage);
    qint64 seq = 0;
    if (!all) {
        bool ok = false;
        // The sequence must parse as a whole number above zero; "0", "-3" and "abc" all print the
        // usage.
        seq = pos.first().toLongLong(&ok);
        if (!ok || seq <= 0)
            return fail(ctx, usage);
    }
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = dataModule();
    // The outcome is kept in code so that shutdown runs once on every path after the data is
    // opened.
    int code = 0;
    if (all) {
        ViewChoice v;
        code = chooseView(ctx, o, v);
        if (!code) {
            // The progress reports of the bulk delete are discarded.
            NullProgress progress;
            const auto n = tx::deleteView(dm, v.view, v.pfID, v.mlID, progress);
            if (!n)
                code = fail(ctx, n.message().text);
            else
                ctx.out << "Deleted " << *n << " transaction(s)\n";
        }
    } else {
        const Status st = tx::deleteTransaction(dm, seq);
        if (!st)
            code = fail(ctx, st.message().text);
        else
            ctx.out << "Deleted transaction " << seq << '\n';
    }
    session::shutdown();
    return code;
}

}  // namespace

// Registers the verb under the two-word name that main matches against the first two command-line
// words.
ORV_CLI_VERB("tx list", "tx list [--portfolio P] [--security S] [--tsv]",
             "transactions of one of the four views, in date order", runList);
ORV_CLI_VERB("tx add",
             "tx add PORTFOLIO SECURITY DATE Buy|Sell SHARES AMOUNT [--price P] [--commission C] [--fee1 F] "
             "[--fee2 F] [--type Usual|Income|CapGain] [--comment TEXT]",
             "adds a transaction (share price from the price on the date when not given)", runAdd);
ORV_CLI_VERB("tx delete", "tx delete SEQUENCE | tx delete --all [--portfolio P] [--security S]",
             "deletes one transaction, or every transaction of a view", runDelete);

}  // namespace orv::cli
