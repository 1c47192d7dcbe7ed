// orvane-cli report gainloss: the gain/loss between two dates of one portfolio or
// of several together, for the securities named (or every one), with the values,
// net additions, gain or loss and IRR the program's window shows. The pricing
// problems the run met go to standard error, as the window's error log lists them.
#include "cli/OpenData.h"
#include "cli/ReportOutput.h"
#include "cli/TerminalProgress.h"

#include "core/base/IssueType.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/GainLoss.h"
#include "core/reports/GainLossLayout.h"
#include "core/reports/GainLossSelect.h"

#include <cstdio>

namespace orv::cli {

namespace {

// --portfolio and --portfolios exclude each other, as do --securities and --all. Both dates are
// required.
const char* const kGainLossUsage =
    "report gainloss [--portfolio P | --portfolios P,Q,...] (--securities A,B,... | --all) --begin yyyy-mm-dd "
    "--end yyyy-mm-dd [--summaries] [--irr-start R] [--summary-only] [--tsv | --text FILE | --pdf FILE] [--force]";

// Fixed two decimals without grouping, so 1234.5 gives "1234.50".
QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// The IRR in percent with two decimals, or "N/A" where the solver failed.
QString irrCell(float irr)
{
    // Values at or below kIrrShownLimit show as "N/A". Above it, 7.5 gives "7.50".
    return irr > report::kIrrShownLimit ? QString::number(double(irr), 'f', 2) : QStringLiteral("N/A");
}

// " A, ,B" gives A and B. SkipEmptyParts drops ",," and the trim check drops parts that are only
// spaces.
QStringList splitNames(const QString& text)
{
    QStringList names;
    for (const QString& n : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    return names;
}

// The commission, fees, income and capital gains of the listed transactions of
// one security, summed as the totals sum them.
report::GainLossTotals costsOf(const report::GainLossReport& rep, int mlID)
{
    report::GainLossTotals t;
    for (const report::GainLossTx& tx : rep.transactions) {
        // Transactions of other securities are skipped. Types other than CapGain and Income add
        // only their commission and fees.
        if (tx.MLID != mlID)
            continue;
        t.commission += tx.commission;
        t.fee1 += tx.fee1;
        t.fee2 += tx.fee2;
        if (tx.type == QLatin1String("CapGain"))
            t.capGain += tx.amount;
        else if (tx.type == QLatin1String("Income"))
            t.income += tx.amount;
    }
    return t;
}

// Every option and date is checked before the data is opened. Portfolios and securities are
// resolved after it, then the report is computed and written.
int runGainLoss(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    const auto opt = [](const char* n) { return QString::fromLatin1(n); };
    if (!splitArgs(ctx.args,
                   QStringList{opt("portfolio"), opt("portfolios"), opt("securities"), opt("begin"), opt("end"),
                               opt("irr-start")} +
                       reportOutputValued(),
                   QStringList{opt("all"), opt("summaries"), opt("summary-only")} + reportOutputFlags(), o, pos) ||
        !pos.isEmpty())
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kGainLossUsage));
    const auto out = reportOutput(ctx, o);
    if (!out)
        return 1;
    // --summary-only is a layout option, so a listing, padded or --tsv, has no use for it.
    if (o.contains(opt("summary-only")) && out->kind == ReportOutput::Kind::Listing)
        return fail(ctx, QStringLiteral("--summary-only needs --text or --pdf."));
    if (o.contains(opt("portfolio")) && o.contains(opt("portfolios")))
        return fail(ctx, QStringLiteral("Give --portfolio or --portfolios, not both."));
    // Both --securities and --all, or neither, are refused the same way.
    if (o.contains(opt("securities")) == o.contains(opt("all")))
        return fail(ctx, QStringLiteral("Give --securities or --all."));
    std::optional<Day> begin, end;
    // A missing --begin or --end stops at the first one missing, with the window's message.
    for (const char* name : {"begin", "end"}) {
        const QString key = opt(name);
        if (!o.contains(key))
            return fail(ctx, QStringLiteral("No dates selected!"));
        const auto d = parseIsoDay(o.value(key));
        if (!d)
            return fail(ctx, badDateText(QStringLiteral("--") + key, o.value(key)));
        // A weekend date means the Friday before, as the window's date fields take it.
        (key == QLatin1String("begin") ? begin : end) = WeekendToFriday(*d);
    }
    // The check runs after the Friday shift. A Sunday begin and a Saturday end of the same weekend
    // both become that Friday, and so pass.
    if (*begin > *end)
        return fail(ctx, QStringLiteral("--begin must not be after --end."));
    // 0 means no restart of the IRR, so --irr-start 0 acts as if it were not given.
    double irrStart = 0;
    if (o.contains(opt("irr-start"))) {
        const auto r = number(o.value(opt("irr-start")));
        // Non-numbers and values below -100 are refused; -100 itself is accepted.
        if (!r || *r < -100)
            return fail(ctx, QStringLiteral("--irr-start must be a number not below -100."));
        irrStart = *r;
    }
    // Empty without --portfolios, which sends the lookup down the single-portfolio branch.
    const QStringList pfNames = splitNames(o.value(opt("portfolios")));
    // "--portfolios ," splits into nothing and is refused.
    if (o.contains(opt("portfolios")) && pfNames.isEmpty())
        return fail(ctx, QStringLiteral("No portfolios selected!"));
    // --summaries is refused for two or more portfolios in --portfolios. One name there, or
    // --portfolio, is accepted.
    if (o.contains(opt("summaries")) && pfNames.size() > 1)
        return fail(ctx, QStringLiteral("--summaries needs a single portfolio."));

    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    const auto done = [](int rc) {
        session::shutdown();
        return rc;
    };

    report::GainLossRequest req;
    req.begin = *begin;
    req.end = *end;
    req.issueSummaries = o.contains(opt("summaries"));
    // Every name in --portfolios must exist; the first missing one ends the run.
    if (!pfNames.isEmpty()) {
        for (const QString& n : pfNames) {
            const auto pf = portfolioByShortName(dm, n);
            if (!pf)
                return done(fail(ctx, QStringLiteral("Portfolio %1 not found.").arg(n)));
            req.portfolios.push_back(pf->PfID);
        }
    } else {
        // The named portfolio, else the active one.
        const bool named = o.contains(opt("portfolio"));
        const QString name = named ? o.value(opt("portfolio")) : appState().ActivePfShortName;
        const auto pf = name.isEmpty() ? std::nullopt : portfolioByShortName(dm, name);
        if (!pf)
            return done(fail(ctx, named ? QStringLiteral("Portfolio %1 not found.").arg(name)
                                        : session::noPortfolioMessage().text));
        req.portfolios.push_back(pf->PfID);
    }
    // --all takes every Master List entry except linear ones. Among named securities, linear ones
    // are dropped without a message.
    if (o.contains(opt("all"))) {
        for (const MasterListRec& m : store::masterList(dm))
            if (issueTypeOf(m.Type) != IssueType::Linear)
                req.securities.push_back(m.MLID);
    } else {
        for (const QString& n : splitNames(o.value(opt("securities")))) {
            const auto e = entryNamed(dm, n);
            if (!e)
                return done(fail(ctx, QStringLiteral("No Master List entry is named %1.").arg(n)));
            if (issueTypeOf(e->Type) != IssueType::Linear)
                req.securities.push_back(e->MLID);
        }
    }
    // Linear entries carry no holdings; naming only those selects nothing.
    if (req.securities.empty())
        return done(fail(ctx, QStringLiteral("No securities selected!")));

    // The progress bar is finished before the errors, the error log and the report are printed.
    TerminalProgress progress;
    req.progress = &progress;
    auto computed = report::computeGainLoss(dm, req);
    progress.finish();
    if (!computed.ok())
        return done(fail(ctx, computed.message().text));
    report::GainLossReport& rep = computed.value();
    // Only a nonzero --irr-start replaces the computed total IRR. The layout options below take
    // this replaced value.
    if (irrStart != 0)
        rep.totals.irr = rep.irrFrom(irrStart);
    // Each error-log line goes to standard error in the local 8-bit encoding, ahead of the report.
    for (const QString& line : rep.errorLog)
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());

    // The settings give the fee column headings, and below, the flags that hide fees in the
    // printout.
    const ConfigRecord& cfg = appState().Config;
    ReportSource src;
    src.headers = QStringList{QStringLiteral("Security"),   QStringLiteral("Value at Begin"),
                              QStringLiteral("Value at End"), QStringLiteral("Net Additions"),
                              QStringLiteral("Gain/Loss"),  QStringLiteral("IRR"),
                              QStringLiteral("Commission"), cfg.Fee1Heading,
                              cfg.Fee2Heading,              QStringLiteral("Income"),
                              QStringLiteral("Capital Gains")};
    src.rightAlign = {false, true, true, true, true, true, true, true, true, true, true};
    src.rows = [&rep](TableWriter& table) {
        // Gain/loss is end minus begin minus net additions: 1000 at begin, 1300 at end and 200
        // added give 100.
        const auto row = [](const QString& name, double vb, double ve, double na, float irr,
                            const report::GainLossTotals& c) {
            return QStringList{name,  money(vb),           money(ve),     money(na),       money(ve - vb - na),
                               irrCell(irr), money(c.commission), money(c.fee1), money(c.fee2), money(c.income),
                               money(c.capGain)};
        };
        // Per-security rows appear only with --summaries. Their costs are summed by costsOf from
        // the listed transactions.
        if (rep.issueSummaries)
            for (const report::GainLossIssue& e : rep.issues)
                table.row(row(e.name, e.valueBegin, e.valueEnd, e.netAdditions, e.irr, costsOf(rep, e.MLID)));
        const report::GainLossTotals& t = rep.totals;
        // The total row takes its cost columns from the report's totals.
        table.row(row(QStringLiteral("Total"), t.valueBegin, t.valueEnd, t.netAdditions, t.irr, t));
    };
    // The printout the window's Print gives, with the fee headings and hide
    // flags of the settings and the IRR from the starting rate asked for.
    report::GainLossLayoutOptions layoutOptions;
    layoutOptions.fee1Heading = cfg.Fee1Heading;
    layoutOptions.fee2Heading = cfg.Fee2Heading;
    layoutOptions.hideFee1 = cfg.HideFee1;
    layoutOptions.hideFee2 = cfg.HideFee2;
    layoutOptions.summaryOnly = o.contains(opt("summary-only"));
    // The names of the chosen portfolios and securities, looked up for the layout.
    layoutOptions.names = report::gainLossNames(dm, req.portfolios, req.securities);
    layoutOptions.irr = rep.totals.irr;
    // layoutOptions is copied into the lambda. rep is held by reference and lives until
    // writeReport returns.
    src.layout = [&rep, layoutOptions] { return report::layoutGainLoss(rep, layoutOptions); };
    // The page setup depends on the computed report, so it is taken from rep.
    src.setup = report::GainLossLayout::pageSetup(rep);
    src.title = QString::fromLatin1(report::GainLossLayout::jobTitle);
    return done(writeReport(ctx, *out, src));
}

}  // namespace

ORV_CLI_VERB("report gainloss", kGainLossUsage,
             "gain/loss between two dates with the IRR, for one portfolio or several together", runGainLoss);

}  // namespace orv::cli
