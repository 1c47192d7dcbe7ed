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

void sql(sqlite3* db, const char* text)
{
    if (sqlite3_exec(db, text, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The price records written straight into the closed files with the raw engine.
void fillFiles(const QString& data, int issues)
{
    sqlite3* db = nullptr;
    const QString prices = QDir(data).filePath(store::tableFileName(QStringLiteral("Prices")));
    const QString ml = QDir(data).filePath(store::tableFileName(QStringLiteral("MasterList")));
    if (sqlite3_open_v2(prices.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot open Prices"));
    sql(db, ("ATTACH '" + ml.toUtf8() + "' AS ml").constData());
    sql(db, "BEGIN");
    sqlite3_stmt* p = nullptr;
    sqlite3_stmt* m = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Prices (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)", -1, &p, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO ml.MasterList (MLID, ShortName, Type, RowNum, ColNum) VALUES (?, ?, 'Mutual Fund', ?, 0)",
                       -1, &m, nullptr);
    const int first = 36528;  // 2000-01-03, a Monday
    for (int id = 1; id <= issues; ++id) {
        sqlite3_bind_int(m, 1, id);
        const QByteArray name = QByteArray("Bench ") + QByteArray::number(id);
        sqlite3_bind_text(m, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(m, 3, id);
        sqlite3_step(m);
        sqlite3_reset(m);
        double price = 10.0 + id % 17;
        for (int d = first; d < first + 25 * 365; ++d) {
            if (d % 7 == 0 || d % 7 == 1)  // Saturday, Sunday
                continue;
            price *= 1.0 + ((d * 7919 + id) % 61 - 30) / 3000.0;
            sqlite3_bind_int(p, 1, id);
            sqlite3_bind_double(p, 2, d);
            sqlite3_bind_double(p, 3, price);
            sqlite3_bind_double(p, 4, price);
            if (sqlite3_step(p) != SQLITE_DONE)
                fail(QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_reset(p);
        }
    }
    sqlite3_finalize(p);
    sqlite3_finalize(m);
    sql(db, "COMMIT");
    sqlite3_close(db);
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
    fillFiles(data, issues);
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
