#pragma once
// Shared by the benchmarks: the baseline's own SQLite connection and the figures
// of repeated runs.
//
// A baseline works on the raw sqlite3 C API: its own connection on the same nine
// table files (MasterList.FF2 as "main", the others attached under their table
// names), with the pragmas the data module's connection has (read from that
// connection, not assumed), and statements prepared once for the whole run. Each
// benchmark runs its figure and the baseline several times, alternating, and
// prints the minimum and the median of each side and the two ratios.
#include "core/store/DataFiles.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "core/store/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace orvbench {

[[noreturn]] inline void die(const char* bench, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", bench, what.c_str());
    std::exit(1);
}

// A statement prepared once; reset after each use by the caller (RawStmt::reset).
class RawStmt {
public:
    RawStmt(sqlite3* db, const std::string& sql)
    {
        if (sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st_, nullptr) !=
            SQLITE_OK)
            die("raw baseline", sqlite3_errmsg(db) + std::string(" in ") + sql);
    }
    ~RawStmt() { sqlite3_finalize(st_); }
    RawStmt(const RawStmt&) = delete;
    RawStmt& operator=(const RawStmt&) = delete;
    sqlite3_stmt* get() const { return st_; }
    operator sqlite3_stmt*() const { return st_; }
    // Runs a statement without rows to its end, then resets it.
    void run()
    {
        const int rc = sqlite3_step(st_);
        if (rc != SQLITE_DONE)
            die("raw baseline", sqlite3_errmsg(sqlite3_db_handle(st_)));
        sqlite3_reset(st_);
    }
    void reset() { sqlite3_reset(st_); }

private:
    sqlite3_stmt* st_ = nullptr;
};

// A text column of the current row (empty for NULL).
inline std::string columnText(sqlite3_stmt* st, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, size_t(sqlite3_column_bytes(st, col))) : std::string();
}

// The baseline's connection on the data path of an open module.
class RawDb {
public:
    RawDb(orv::ORVDataModule& dm)
    {
        const QDir dir(dm.dataPath());
        const auto file = [&](const QString& table) {
            return dir.filePath(orv::store::tableFileName(table)).toStdString();
        };
        if (sqlite3_open_v2(file(QStringLiteral("MasterList")).c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            die("raw baseline", "cannot open MasterList.FF2");
        sqlite3_busy_timeout(db_, 20000);
        for (const auto& d : orv::store::tableDefs()) {
            if (d.id != orv::store::TableId::MasterList)
                exec("ATTACH DATABASE '" + file(d.name) + "' AS \"" + d.name.toStdString() + '"');
            copyPragmas(dm, d.id == orv::store::TableId::MasterList ? QStringLiteral("main") : d.name);
        }
        for (const char* p : {"foreign_keys", "temp_store"})
            exec(std::string("PRAGMA ") + p + " = " + modulePragma(dm, QString(), p));
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* get() const { return db_; }
    operator sqlite3*() const { return db_; }

    void exec(const std::string& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string text = err ? err : "?";
            sqlite3_free(err);
            die("raw baseline", text + " in " + sql);
        }
    }

    // The pragmas that decide how a pass reads and writes, as the module has them.
    void copyPragmas(orv::ORVDataModule& dm, const QString& schema)
    {
        for (const char* p : {"journal_mode", "synchronous", "cache_size", "locking_mode", "mmap_size"})
            exec("PRAGMA \"" + schema.toStdString() + "\"." + p + " = " + modulePragma(dm, schema, p));
    }

private:
    static std::string modulePragma(orv::ORVDataModule& dm, const QString& schema, const char* name)
    {
        const QString sql = schema.isEmpty() ? QStringLiteral("PRAGMA %1").arg(QLatin1String(name))
                                             : QStringLiteral("PRAGMA \"%1\".%2").arg(schema, QLatin1String(name));
        orv::Query q = dm.query(sql);
        if (!q.next())
            die("raw baseline", "cannot read " + sql.toStdString());
        return q.text(0).toStdString();
    }

    sqlite3* db_ = nullptr;
};

// Empty tables in dir, opened by dm.
inline void openEmptyData(const QString& dir, orv::ORVDataModule& dm, const char* bench)
{
    QDir().mkpath(dir);
    for (const auto& def : orv::store::tableDefs()) {
        const orv::Status st = orv::store::createTableFile(QDir(dir).filePath(orv::store::tableFileName(def.name)), def);
        if (!st)
            die(bench, st.message().text.toStdString());
    }
    const orv::Status st = dm.open(dir);
    if (!st)
        die(bench, st.message().text.toStdString());
}

// Portfolios PF1..PFcount (the number padded with zeros to `width` digits), each
// with a tax ID, inside the caller's transaction.
inline void insertPortfolios(orv::ORVDataModule& dm, int count, const char* bench, int width = 0)
{
    using namespace orv;
    for (int p = 1; p <= count; ++p) {
        PortfolioRec r;
        r.ShortName = QStringLiteral("PF%1").arg(p, width, 10, QLatin1Char('0'));
        r.LongName = QStringLiteral("Portfolio number %1").arg(p);
        r.TaxID = QStringLiteral("000-00-%1").arg(p);
        if (!store::insertRow(dm, store::TableId::Portfolio, store::toFields(r)))
            die(bench, "portfolio insert");
    }
}

// Master List entries FUND1..FUNDcount (mutual funds, tickers F1..), one a row,
// inside the caller's transaction.
inline void insertFunds(orv::ORVDataModule& dm, int count, const char* bench)
{
    using namespace orv;
    for (int i = 1; i <= count; ++i) {
        MasterListRec r;
        r.ShortName = QStringLiteral("FUND%1").arg(i);
        r.Ticker = QStringLiteral("F%1").arg(i);
        r.Type = QStringLiteral("Mutual Fund");
        r.RowNum = i;
        if (!store::insertRow(dm, store::TableId::MasterList, store::toFields(r)))
            die(bench, "issue insert");
    }
}

// Portfolios PF1..PF20, Master List entries FUND1..FUND200 (mutual funds) and
// `count` transactions spread over them and over 25 years, in one transaction: a
// quarter sells, a seventh without share price, a fifth with a commission, a third
// reinvested income, a tenth with a comment.
inline void fillTransactions(orv::ORVDataModule& dm, int count, const char* bench)
{
    using namespace orv;
    const auto check = [&](const Status& st) {
        if (!st)
            die(bench, st.message().text.toStdString());
    };
    Transaction guard(dm);
    insertPortfolios(dm, 20, bench);
    insertFunds(dm, 200, bench);
    QRandomGenerator rng(11);
    const QString sql =
        QStringLiteral("INSERT INTO %1 (PfID, MLID, Date, BuySell, Shares, Amount, SharePrice, Commission, Fee1, "
                       "Fee2, Type, Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)")
            .arg(ORVDataModule::qualified(store::TableId::Transactions));
    for (int i = 0; i < count; ++i) {
        const double shares = 1 + rng.bounded(100000) / 1000.0;
        const double price = 5 + rng.bounded(5000) / 100.0;
        check(dm.exec(sql, {1 + int(rng.bounded(20)), 1 + int(rng.bounded(200)), double(36526 + int(rng.bounded(9000))),
                            rng.bounded(4) ? "Buy" : "Sell", shares, shares * price,
                            i % 7 ? QVariant(price) : QVariant(), i % 5 ? 0.0 : 9.95,
                            i % 3 ? QString() : QStringLiteral("Income"),
                            i % 10 ? QVariant() : QVariant(QStringLiteral("comment %1").arg(i))}));
    }
    check(guard.commit());
    dm.touchAll();
}

// The times of one side over several runs, in milliseconds.
struct Series {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double min() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }
};

template <typename F>
double timeMs(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The processor time (user and system) of this process so far, in milliseconds.
inline double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Wall time and processor time of one run. Where a pass waits for the disk
// (each commit syncs its files), the wall time varies with what else the machine
// writes; the processor time shows the work of the pass itself.
struct Timed {
    Series wall, cpu;
    template <typename F>
    void run(F&& f)
    {
        const double c = cpuMs();
        wall.add(timeMs(f));
        cpu.add(cpuMs() - c);
    }
};

// One round of both sides: the baseline first on even rounds, ours first on odd
// ones.
template <typename B, typename O>
void alternate(int round, B&& baseline, O&& ours)
{
    if (round % 2 == 0) {
        baseline();
        ours();
    } else {
        ours();
        baseline();
    }
}

inline void printSeries(const char* label, const Series& s)
{
    std::printf("  %-46s min %10.2f ms   median %10.2f ms   (%zu runs)\n", label, s.min(), s.median(), s.ms.size());
}

inline void printTimed(const char* label, const Timed& t)
{
    printSeries(label, t.wall);
    std::printf("  %-46s min %10.2f ms   median %10.2f ms\n", "  processor time", t.cpu.min(), t.cpu.median());
}

inline void printRatios(const char* label, const Timed& ours, const Timed& base)
{
    std::printf("  %-46s min %10.2f x    median %10.2f x   (processor time: min %.2f x, median %.2f x)\n", label,
                ours.wall.min() / base.wall.min(), ours.wall.median() / base.wall.median(),
                ours.cpu.min() / base.cpu.min(), ours.cpu.median() / base.cpu.median());
}

inline void printRatio(const char* label, const Series& ours, const Series& base)
{
    std::printf("  %-46s min %10.2f x    median %10.2f x\n", label, ours.min() / base.min(),
                ours.median() / base.median());
}

}  // namespace orvbench
