/*
 * Runs one automatic download and reports what it wrote. RunDownload checks the host, removes any
 * old capture, runs the session, writes the captured packet to the file, then calls
 * ProcessCapture. ProcessCapture reads that file back and sends its records to the price or
 * distribution writer chosen by the job's type, collecting the counts in a DownloadReport. The
 * capture file is the hand-off between the two halves, so ProcessCapture can also run alone on a
 * file the window captured. sessionFailureMessage turns any session that did not capture an answer
 * into the text shown to the user.
 */
#include "core/download/Download.h"

#include "core/base/Progress.h"

namespace orv::download {

Message sessionFailureMessage(const SessionRun& run)
{
    // A message carried by the session takes precedence over the outcome's standard text.
    if (run.message)
        return *run.message;
    switch (run.outcome) {
    case Outcome::NoData:
        return Message::info(QStringLiteral("No data available."));
    case Outcome::Cancelled:
        return Message::warning(QStringLiteral("The download was cancelled; no data were written."));
    case Outcome::TimedOut:
        return packetTimeoutMessage();
    case Outcome::Dropped:
        // A connect error means the service was never reached; without one, the line fell during
        // the transfer.
        if (!run.connectError.isEmpty())
            return Message::error(QStringLiteral("The data service could not be reached: %1").arg(run.connectError));
        return Message::error(
            QStringLiteral("The data service closed the connection before the data were complete.\r\rNo data were "
                           "written; try again."));
    // Any other outcome reaching here, Captured included, gets this generic error.
    default:
        return Message::error(QStringLiteral("The download ended without data."));
    }
}

SessionRequest requestOf(const DownloadJob& job)
{
    SessionRequest r;
    r.type = job.type;
    r.tickers = job.selection.tickers;
    r.names = job.selection.names;
    r.begin = job.begin;
    r.end = job.end;
    r.lastBusinessDay = job.lastBusinessDay;
    r.userId = job.service.userId;
    r.password = job.service.password;
    return r;
}

Result<DownloadReport> ProcessCapture(ORVDataModule& dm, const DownloadJob& job, Progress& bar, const WriteShow& show)
{
    // The file is read back even right after RunDownload wrote it, so both paths parse the same
    // bytes.
    const auto records = ReadCapture(captureFilePath(job.tempPath));
    if (!records)
        return records.message();
    DownloadReport rep;
    // A type not handled by these cases returns a report of zeros.
    switch (job.type) {
    case DataType::CurrentDaily: {
        // Only current prices fill `declared`, the issues whose records mark a distribution that
        // day.
        const auto r = WriteCurrentPrices(dm, *records, job.begin, job.end, job.lastBusinessDay, bar, show);
        if (!r)
            return r.message();
        rep.pricesWritten = r->written;
        rep.declared = r->declared;
        break;
    }
    case DataType::HistoricalDaily:
    case DataType::HistoricalWeekly: {
        const auto r = WriteHistoricalPrices(dm, *records, job.begin, job.end, job.lastBusinessDay, bar, show);
        if (!r)
            return r.message();
        rep.pricesWritten = *r;
        break;
    }
    case DataType::Distributions: {
        const auto r = WriteDistributions(dm, *records, job.begin, job.end, bar, show);
        if (!r)
            return r.message();
        rep.distributions = *r;
        break;
    }
    }
    return rep;
}

Result<DownloadReport> RunDownload(ORVDataModule& dm, const DownloadJob& job, Progress& bar,
                                   const std::function<bool(const Message&)>& ask,
                                   const std::function<void(const QString&)>& status, const WriteShow& show)
{
    // This refusal comes before the old capture is removed, so any existing file stays in place.
    if (job.service.host.isEmpty())
        return noHostMessage();
    const QString path = captureFilePath(job.tempPath);
    if (const Status st = RemoveCapture(path); !st)
        return st.message();
    const SessionRun run =
        RunSession(requestOf(job), job.service.host, quint16(job.service.port), ask, status, job.tickMs);
    if (run.outcome != Outcome::Captured)
        return sessionFailureMessage(run);
    // The writers run only after the packet was saved to the file.
    if (const Status st = WriteCapture(path, run.packet); !st)
        return st.message();
    return ProcessCapture(dm, job, bar, show);
}

}  // namespace orv::download
