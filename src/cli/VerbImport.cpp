// orvane-cli import prices / distributions / transactions: the Import Data and
// Import Transactions dialogs without windows. Each import is one change; the
// counts go to standard output and every skipped line, with its reason, to
// standard error.
#include "cli/ExchangeArgs.h"
#include "cli/OpenData.h"
#include "cli/TerminalProgress.h"

#include "core/base/Format.h"
#include "core/config/Session.h"
#include "core/distributions/Distributions.h"
#include "core/exchange/TransactionFiles.h"
#include "core/store/DataModule.h"

namespace orv::cli {

namespace {

// Serves both `import prices` and `import distributions`, with the flag choosing the option set,
// usage text and importer. Arguments, format options and the file itself are all checked before
// the data are opened, so a bad command line or an unreadable file fails without opening anything.
int runImport(Context& ctx, bool distributions)
{
    const QString usage = distributions
                              ? QStringLiteral("usage: import distributions FILE [--id ticker|icdi|cusip] "
                                               "[--date-format FMT] [--reinvest-portfolios]")
                              : QStringLiteral("usage: import prices FILE [--layout 0|1|2|3] [--id ticker|icdi|cusip] "
                                               "[--date-format FMT]");
    QHash<QString, QString> o;
    QStringList pos;
    // Options that take a value; `--layout` exists only for prices, so giving it to `import
    // distributions` fails in `splitArgs`.
    const QStringList valued = distributions ? QStringList{QStringLiteral("id"), QStringLiteral("date-format")}
                                             : QStringList{QStringLiteral("layout"), QStringLiteral("id"),
                                                           QStringLiteral("date-format")};
    const QStringList flags = distributions ? QStringList{QStringLiteral("reinvest-portfolios")} : QStringList{};
    // Exactly one positional argument, the file name, is accepted.
    if (!splitArgs(ctx.args, valued, flags, o, pos) || pos.size() != 1)
        return fail(ctx, usage);
    exchange::ImportOptions io;
    int rc = 0;
    // The highest accepted layout index is one less than the layout count. On refusal
    // `exchangeFormat` leaves the exit code in `rc`, and that code is returned as is.
    if (!exchangeFormat(ctx, o, exchange::kImportPriceLayoutCount - 1, io.layout, io.id, io.date, &rc))
        return rc;
    const QString name = pos[0].trimmed();
    if (name.isEmpty())
        return fail(ctx, exchange::noFileNameMessage(true).text);
    // A result without lines means the name could not be read as a text file.
    const auto lines = exchange::readTextFile(name);
    if (!lines)
        return fail(ctx, exchange::invalidFileNameMessage(name, true).text);
    // Opening the data comes after every argument check, so the early returns above have no
    // session to shut down.
    if ((rc = openData(ctx, Sheet::Skip)))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    io.locale = formatsLocale();
    TerminalProgress bar;
    int code = 0;
    {
        // The import and the transactions it brings: one change.
        Transaction guard(dm);
        // The same progress bar is handed to the importer and, below, to each reinvestment.
        auto r = distributions ? exchange::importDistributions(dm, *lines, io, bar)
                               : exchange::importPrices(dm, *lines, io, bar);
        int entered = 0;
        Status st = r ? Status::success() : Status(r.message());
        // Reinvestment runs only when the import itself succeeded and `--reinvest-portfolios` was
        // given.
        if (st && distributions && o.contains(QStringLiteral("reinvest-portfolios"))) {
            for (const DistributionRec& d : r->distributions) {
                const dsb::DsbAmounts a = dsb::DsbAmounts::of(d);
                // Distributions whose amounts do not call for automatic entry are passed over and
                // add nothing to `entered`.
                if (!dsb::CallsForAutoEntry(a))
                    continue;
                // Each call returns how many transactions it entered. The first failure replaces
                // `st` and stops the loop, so the later commit is skipped.
                const auto n = dsb::ReinvestAllPortfolios(dm, d.MLID, a, bar, true);
                if (!n) {
                    st = n.message();
                    break;
                }
                entered += *n;
            }
        }
        // The change is committed only when the import and every reinvestment succeeded; a failing
        // commit is reported like any other error.
        if (st)
            st = guard.commit();
        // The progress display is ended before either the error or the counts are written.
        bar.finish();
        if (!st) {
            code = fail(ctx, st.message().text);
        } else {
            // `r` is dereferenced only here, where a successful `st` implies the import returned a
            // value.
            reportSkipped(ctx, r->skipped);
            ctx.out << exchange::importCountsText(*r) << '\n';
            if (distributions && o.contains(QStringLiteral("reinvest-portfolios")))
                ctx.out << "Entered " << entered << " transaction(s)\n";
        }
    }
    // The session is shut down only after the block ends, so the transaction object no longer
    // exists when the data close.
    session::shutdown();
    return code;
}

int runImportPrices(Context& ctx) { return runImport(ctx, false); }
int runImportDistributions(Context& ctx) { return runImport(ctx, true); }

// Unlike prices and distributions, this verb wraps the import in no `Transaction` of its own. It
// checks that the folder holds exchange files before opening the data.
int runImportTransactions(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    if (!splitArgs(ctx.args, {}, {QStringLiteral("portfolio-details")}, o, pos) || pos.size() != 1)
        return fail(ctx, QStringLiteral("usage: import transactions FOLDER [--portfolio-details]"));
    const QString folder = pos[0].trimmed();
    if (folder.isEmpty())
        return fail(ctx, exchange::noDirectoryMessage().text);
    // A folder without the portfolio exchange file is refused before any data are opened.
    if (!exchange::portfolioNamesIn(folder))
        return fail(ctx, exchange::noExchangeFilesMessage().text);
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    TerminalProgress bar;
    const auto r = exchange::importTransactions(dm, folder, o.contains(QStringLiteral("portfolio-details")), bar);
    bar.finish();
    int code = 0;
    if (!r) {
        code = fail(ctx, r.message().text);
    } else {
        reportSkipped(ctx, r->skipped);
        ctx.out << exchange::txImportCountsText(*r) << '\n';
        // A stop can come after lines were already imported, so the counts and skipped lines are
        // still printed, and then the stop text is reported with a failing exit code. Each "\r\r"
        // in that text becomes a space so the message stays on one line.
        if (r->stop) {
            QString text = r->stop->text;
            code = fail(ctx, text.replace(QStringLiteral("\r\r"), QStringLiteral(" ")));
        }
    }
    session::shutdown();
    return code;
}

}  // namespace

ORV_CLI_VERB("import prices", "import prices FILE [--layout 0|1|2|3] [--id ticker|icdi|cusip] [--date-format FMT]",
             "imports closing prices from a comma-separated file (FMT a caption such as DD-Mmm-YY or YYYYMMDD); "
             "skipped lines with their reasons go to standard error",
             runImportPrices);
ORV_CLI_VERB("import distributions",
             "import distributions FILE [--id ticker|icdi|cusip] [--date-format FMT] [--reinvest-portfolios]",
             "imports distributions from a comma-separated file and, with --reinvest-portfolios, enters them in "
             "the portfolios holding each security",
             runImportDistributions);
ORV_CLI_VERB("import transactions", "import transactions FOLDER [--portfolio-details]",
             "imports ORVPf.TXT and ORVTrans.TXT from the folder (portfolios matched by short name or added)",
             runImportTransactions);

}  // namespace orv::cli
