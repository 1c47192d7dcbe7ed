#pragma once
// One automatic download from start to end without windows: the checks, a fresh
// capture file, the session on a real connection, then the writing of what was
// captured. The command line runs it as it stands; the window runs the same steps
// with its own boxes. Any ending other than a captured answer is a failure that
// changes no table.

#include "core/download/SessionRun.h"
#include "core/download/ServiceSettings.h"
#include "core/download/WriteDownload.h"

namespace orv {

class ORVDataModule;
class Progress;

namespace download {

struct DownloadJob {
    DataType type = DataType::CurrentDaily;
    Day begin = kNoDay, end = kNoDay;
    Day lastBusinessDay = kNoDay;
    Selection selection;
    ServiceSettings service;
    QString tempPath;
    int tickMs = kTickMs;
};

struct DownloadReport {
    int pricesWritten = 0;
    QStringList declared;  // current prices: "<name> => <symbol>"
    DsbResult distributions;
};

// The message of a session that ended without data to process.
Message sessionFailureMessage(const SessionRun& run);

// The session request of a job.
SessionRequest requestOf(const DownloadJob& job);

// Runs the session and writes its answer. `ask` answers "Continue to wait?"
// (nothing: do not wait); `status` hears the session's status texts.
Result<DownloadReport> RunDownload(ORVDataModule& dm, const DownloadJob& job, Progress& bar,
                                   const std::function<bool(const Message&)>& ask = {},
                                   const std::function<void(const QString&)>& status = {},
                                   const WriteShow& show = {});

// Writes an answer already captured to the file (the window's second half).
Result<DownloadReport> ProcessCapture(ORVDataModule& dm, const DownloadJob& job, Progress& bar,
                                      const WriteShow& show = {});

}  // namespace download
}  // namespace orv
