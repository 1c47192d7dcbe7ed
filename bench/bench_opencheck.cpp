// Times opening a data path with and without the quick page check of every table
// file, on 500 issues of 25 years of daily prices (about 3.3 million price
// records), to decide whether the program can afford the check at each open.
// Both sides run several times, alternating; min and median are printed. The
// full check (orvane-cli check) is timed once beside them.
//
// Usage: bench_opencheck [issues]   (default 500)
#include "BenchData.h"
#include "core/store/DataFiles.h"
#include "core/store/DataModule.h"
#include "core/store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using namespace orv;

namespace {

void fail(const QString& what)
{
    std::fprintf(stderr, "bench_opencheck: %s\n", qPrintable(what));
    std::exit(1);
}

void check(const Status& st, const char* what)
{
    if (!st)
        fail(QStringLiteral("%1: %2").arg(QLatin1String(what), st.message().text));
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void print(const char* what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::printf("%-34s min %9.1f ms   median %9.1f ms\n", what, v.front(), v[v.size() / 2]);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int issues = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    QTemporaryDir tmp;
    const QString data = makeBenchDataPath(tmp);
    fillBenchPrices(data, issues);
    const qint64 bytes = QFileInfo(QDir(data).filePath(QStringLiteral("Prices.FF2"))).size();
    std::printf("%d issues, Prices.FF2 %.1f MB\n", issues, double(bytes) / 1e6);

    std::vector<double> plain, checked;
    for (int rep = 0; rep < 5; ++rep) {
        for (const bool withCheck : {false, true}) {
            ORVDataModule dm;
            QElapsedTimer t;
            t.start();
            check(dm.open(data), "open");
            if (withCheck)
                check(dm.quickCheck(), "quick check");
            (withCheck ? checked : plain).push_back(ms(t));
        }
    }
    print("open", plain);
    print("open + quick check", checked);
    QElapsedTimer t;
    t.start();
    for (const auto& c : store::checkTableFiles(data))
        if (!c.problems.isEmpty())
            fail(c.problems.first());
    std::printf("%-34s %9.1f ms\n", "full check of the nine files", ms(t));
    return 0;
}
