// orvane-cli download: one automatic download from the Dial Data service, with the
// session, capture and writing of the Automatic Data Download window. A question
// "Continue to wait?" is answered No: a time-out ends the download with nothing
// written.
#include "cli/OpenData.h"
#include "cli/TerminalProgress.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/download/Download.h"
#include "core/store/DataModule.h"

namespace orv::cli {

namespace {

// Reads and checks every argument before the data is opened. The only exception is the security
// names, which need the Master List. After openData succeeds, every exit path calls
// session::shutdown before it returns.
int runDownload(Context& ctx)
{
    // One usage text serves every argument refusal below, so a caller always sees the whole
    // syntax.
    const QString usage = QStringLiteral(
        "usage: download current|history-daily|history-weekly|distributions --securities A,B,... "
        "[--from yyyy-mm-dd --to yyyy-mm-dd]");
    QHash<QString, QString> o;
    QStringList pos;
    // There are three valued options and no flags. Exactly one positional word (the data type) and
    // --securities are required, so "download current" without --securities is refused.
    if (!splitArgs(ctx.args, {QStringLiteral("securities"), QStringLiteral("from"), QStringLiteral("to")}, {}, o,
                   pos) ||
        pos.size() != 1 || !o.contains(QStringLiteral("securities")))
        return fail(ctx, usage);
    using download::DataType;
    // Maps the command word to the download type, and the map is built once. A word not in it,
    // such as "history", gets the usage text.
    static const QHash<QString, DataType> kinds{{QStringLiteral("current"), DataType::CurrentDaily},
                                                {QStringLiteral("history-daily"), DataType::HistoricalDaily},
                                                {QStringLiteral("history-weekly"), DataType::HistoricalWeekly},
                                                {QStringLiteral("distributions"), DataType::Distributions}};
    if (!kinds.contains(pos[0]))
        return fail(ctx, usage);
    download::DownloadJob job;
    job.type = kinds.value(pos[0]);
    // Both dates default to today. Only the current-prices download keeps them; the other three
    // types replace them below.
    const Day now = today();
    job.lastBusinessDay = download::LastBusinessDay(now);
    job.begin = job.end = now;
    if (job.type != DataType::CurrentDaily) {
        // Both dates are required together. Each is parsed separately, so the message names the
        // option that failed.
        if (!o.contains(QStringLiteral("from")) || !o.contains(QStringLiteral("to")))
            return fail(ctx, QStringLiteral("%1 needs --from and --to").arg(pos[0]));
        const auto from = parseIsoDay(o.value(QStringLiteral("from")));
        if (!from)
            return fail(ctx, badDateText(QStringLiteral("--from"), o.value(QStringLiteral("from"))));
        const auto to = parseIsoDay(o.value(QStringLiteral("to")));
        if (!to)
            return fail(ctx, badDateText(QStringLiteral("--to"), o.value(QStringLiteral("to"))));
        // As the window's date fields do on leaving them.
        job.begin = download::beginDateFixed(*from);
        // Both dates are adjusted by the download module, so the job may start or end on a day
        // other than the one typed.
        job.end = download::endDateFixed(*to);
    }
    // The data is opened here because entryNamed needs the data module. A non-zero code means
    // openData has already reported the problem.
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    // The list is split on commas with empty parts dropped, and each name is trimmed. So "A, B,,"
    // looks up "A" and "B".
    for (const QString& name : o.value(QStringLiteral("securities")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto e = entryNamed(dm, name.trimmed());
        if (!e) {
            session::shutdown();
            return fail(ctx, QStringLiteral("No Master List entry is named \"%1\".").arg(name.trimmed()));
        }
        // An entry without a ticker cannot be fetched. The refusal adds the entry's short name to
        // the standard message.
        if (e->Ticker.trimmed().isEmpty()) {
            session::shutdown();
            return fail(ctx, download::noTickerSelectedMessage().text + QStringLiteral(" (%1)").arg(e->ShortName));
        }
        // Tickers and names are appended in the order given, so both lists stay parallel.
        job.selection.tickers << e->Ticker.trimmed();
        job.selection.names << e->ShortName;
    }
    const AppState& s = appState();
    job.service = download::ReadServiceSettings(s.UserPath, s.Config);
    job.tempPath = s.TempPath;
    // This check receives the dates, whether anything was selected, and the stored user id and
    // password. A refusal stops before any download is started.
    const download::GetDataCheck check = download::CheckGetData(job.begin, job.end, !job.selection.empty(),
                                                                job.service.userId, job.service.password);
    if (!check.ok()) {
        session::shutdown();
        return fail(ctx, check.status.message().text);
    }
    TerminalProgress bar;
    // The progress bar is also the status line: each status text from the download replaces the
    // bar's status.
    const auto rep = download::RunDownload(dm, job, bar, {}, [&](const QString& st) { bar.setStatus(st); });
    bar.finish();
    // The data is closed once the bar is done, whether the download succeeded or not, and before
    // anything is printed.
    session::shutdown();
    if (!rep)
        return fail(ctx, rep.message().text);
    if (job.type == DataType::Distributions) {
        // Finding no distributions is reported with the standard message and exits 0, not as a
        // failure.
        if (rep->distributions.noneAvailable || rep->distributions.downloaded.isEmpty()) {
            ctx.out << download::noDistributionsMessage().text << Qt::endl;
            return 0;
        }
        ctx.out << "The following distributions were just entered." << Qt::endl;
        for (const QString& line : rep->distributions.downloaded)
            ctx.out << line << Qt::endl;
        return 0;
    }
    // For price downloads, prints the count written. It then lists any issues reported with
    // declared distributions, followed by the service's form of the last business day.
    ctx.out << rep->pricesWritten << " prices written." << Qt::endl;
    if (!rep->declared.isEmpty()) {
        ctx.out << "The following issues had distributions declared" << Qt::endl;
        for (const QString& line : rep->declared)
            ctx.out << line << Qt::endl;
        ctx.out << "on:  " << download::serviceDate(job.lastBusinessDay) << Qt::endl;
    }
    return 0;
}

}  // namespace

ORV_CLI_VERB("download",
             "download current|history-daily|history-weekly|distributions --securities A,B,... "
             "[--from yyyy-mm-dd --to yyyy-mm-dd]",
             "fetches prices or distributions from the Dial Data service and writes them (one transaction)",
             runDownload);

}  // namespace orv::cli
