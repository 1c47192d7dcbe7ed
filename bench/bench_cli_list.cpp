// Times orvane-cli's listing verbs as whole processes, with their peak memory
// (maximum resident set size of the process), against bench_cli_raw: a program on
// the raw sqlite3 C API, without Qt, that reads the same rows from the same files
// and prints the same text. The two run alternately, several times, with their
// output going to /dev/null; the first run of each listing writes both outputs to
// files and the benchmark stops when they differ, so that both sides do the same
// work.
//
// Data: 100,000 transactions in 20 portfolios and 200 issues, and one issue with
// 25 years of daily prices, in a temporary user folder.
//
// Usage: bench_cli_list [transactions] [runs]   (default 100000, 5)
// ORV_BENCH_CLI=PATH measures that orvane-cli instead of the one beside it.
#include "RawBaseline.h"

#include "core/store/Records.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace orv;
using namespace orvbench;

namespace {

constexpr const char* kName = "bench_cli_list";

void check(const Status& st, const char* what)
{
    if (!st)
        die(kName, std::string(what) + ": " + st.message().text.toStdString());
}

struct ChildRun {
    double ms = 0;
    long maxRssKb = 0;
};

// Runs a program with its standard output into `out`, started by the small
// launcher (see bench_cli_raw --run); its wall time and peak memory.
ChildRun runChild(const QString& launcher, const QStringList& command, const QString& out, const QString& report)
{
    QStringList args{launcher, QStringLiteral("--run"), out, report};
    args += command;
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : bytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        die(kName, "cannot start " + launcher.toStdString());
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die(kName, command.join(QLatin1Char(' ')).toStdString() + " failed");
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly))
        die(kName, "no report from the launcher");
    const QList<QByteArray> fields = f.readAll().trimmed().split(' ');
    if (fields.size() != 2)
        die(kName, "unreadable report from the launcher");
    return {fields[0].toDouble(), fields[1].toLong()};
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        die(kName, "cannot read " + path.toStdString());
    return f.readAll();
}

// The user folder: ORVAlias.TXT names its DataTables folder, which holds the
// tables, so that orvane-cli starts normally on it.
void fill(const QString& user, int count)
{
    const QString data = QDir(user).filePath(QStringLiteral("DataTables"));
    ORVDataModule dm;
    openEmptyData(data, dm, kName);
    QFile alias(QDir(user).filePath(QStringLiteral("ORVAlias.TXT")));
    if (!alias.open(QIODevice::WriteOnly) || alias.write(QByteArray("ORVData;") + data.toUtf8() + '\n') < 0)
        die(kName, "cannot write ORVAlias.TXT");
    alias.close();
    fillTransactions(dm, count, kName);

    QRandomGenerator rng(12);
    Transaction guard(dm);
    // FUND1: 25 years of weekdays, a tenth of them filled holes.
    const QString ins = QStringLiteral("INSERT INTO %1 (MLID, Date, Price, AdjPrice) VALUES (1, ?, ?, ?)")
                            .arg(ORVDataModule::qualified(store::TableId::Prices));
    double price = 20.0;
    for (Day d = dayFromDate(QDate(2000, 1, 3)); d <= dayFromDate(QDate(2024, 12, 31)); ++d) {
        if (isWeekend(d))
            continue;
        price *= 0.985 + rng.generateDouble() * 0.03;
        check(dm.exec(ins, {double(d), rng.bounded(10) ? QVariant(price) : QVariant(), price * 0.9}), "price");
    }
    check(guard.commit(), "commit");
    dm.close();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QString bin = QCoreApplication::applicationDirPath();
    // ORV_BENCH_CLI names another orvane-cli to measure (an earlier build).
    const QString cli = qEnvironmentVariableIsSet("ORV_BENCH_CLI") ? qEnvironmentVariable("ORV_BENCH_CLI")
                                                                    : bin + QStringLiteral("/orvane-cli");
    const QString raw = bin + QStringLiteral("/bench_cli_raw");

    QTemporaryDir tmp;
    const QString user = tmp.filePath(QStringLiteral("User"));
    fill(user, count);
    const QString data = QDir(user).filePath(QStringLiteral("DataTables"));
    const QString ours = tmp.filePath(QStringLiteral("ours.txt")), theirs = tmp.filePath(QStringLiteral("raw.txt"));
    const QString devNull = QStringLiteral("/dev/null");
    const QString report = tmp.filePath(QStringLiteral("report.txt"));

    const struct {
        const char* name;
        QStringList verb, rawArgs;
    } listings[] = {
        {"tx list --tsv", {"tx", "list", "--tsv"}, {"tx", "--tsv"}},
        {"tx list", {"tx", "list"}, {"tx"}},
        {"tx list --portfolio PF1 --tsv", {"tx", "list", "--portfolio", "PF1", "--tsv"}, {"tx", "PF1", "--tsv"}},
        {"prices list FUND1 --tsv", {"prices", "list", "FUND1", "--tsv"}, {"prices", "FUND1", "--tsv"}},
        {"prices list FUND1", {"prices", "list", "FUND1"}, {"prices", "FUND1"}},
    };
    std::printf("%d transactions in 20 portfolios and 200 issues; prices list: 25 years of one issue\n", count);
    for (const auto& l : listings) {
        const QStringList ourCommand = QStringList{cli, QStringLiteral("--user-path"), user} + l.verb;
        const QStringList rawCommand = QStringList{raw, data} + l.rawArgs;
        runChild(raw, ourCommand, ours, report);
        runChild(raw, rawCommand, theirs, report);
        const QByteArray a = readFile(ours), b = readFile(theirs);
        if (a != b) {
            qsizetype i = 0;
            while (i < a.size() && i < b.size() && a[i] == b[i])
                ++i;
            die(kName, std::string(l.name) + ": the outputs differ at byte " + std::to_string(i) + ": \"" +
                           a.mid(std::max<qsizetype>(0, i - 40), 80).toStdString() + "\" against \"" +
                           b.mid(std::max<qsizetype>(0, i - 40), 80).toStdString() + '"');
        }
        Series t1, t2;
        long rss1 = 0, rss2 = 0;
        for (int run = 0; run < runs; ++run) {
            const auto ourSide = [&] {
                const ChildRun r = runChild(raw, ourCommand, devNull, report);
                t1.add(r.ms);
                rss1 = std::max(rss1, r.maxRssKb);
            };
            const auto rawSide = [&] {
                const ChildRun r = runChild(raw, rawCommand, devNull, report);
                t2.add(r.ms);
                rss2 = std::max(rss2, r.maxRssKb);
            };
            alternate(run, rawSide, ourSide);
        }
        std::printf("orvane-cli %s (%lld lines, %.1f MB of text):\n", l.name, qlonglong(a.count('\n')),
                    double(a.size()) / 1e6);
        printSeries("raw read and print (bench_cli_raw)", t2);
        printSeries("orvane-cli", t1);
        printRatio("ratio time", t1, t2);
        std::printf("  %-46s raw %7.1f MB   orvane-cli %7.1f MB   ratio %.2f x\n", "peak memory (maxrss)",
                    double(rss2) / 1024.0, double(rss1) / 1024.0, double(rss1) / double(rss2));
        std::fflush(stdout);
    }
    return 0;
}
