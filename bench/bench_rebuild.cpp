// Times the full rebuild of adjusted prices (RebuildIssue, RebuildIssues) on
// issues of 25 years of daily prices (about 6,500 weekdays, a tenth of them holes)
// with 100 distributions, in a temporary data path, against a baseline measured in
// the same run on the raw sqlite3 C API (see RawBaseline.h): one transaction per
// issue that reads every record the rebuild needs once (the issue's type, its
// distributions and its prices) and writes every record of the rebuilt issue once
// (an update of each stored record, an insert of each missing weekday), with
// statements prepared once.
//
// Before each timed pass a third connection puts the issues back as stored (prices
// as entered, AdjPrice = Price, no filled holes), so that both sides find the same
// rows and neither finds its page cache warm from the other's writes. The two
// sides alternate: baseline first on even runs, rebuild first on odd runs. Each
// figure is given as wall time and as processor time (see RawBaseline.h).
//
// Usage: bench_rebuild [issues] [runs]   (default 500 issues, 3 runs of the
// many-issue figure; the one-issue figure always runs 9 times)
#include "RawBaseline.h"

#include "core/base/Progress.h"
#include "core/prices/PriceHistory.h"
#include "core/store/Records.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>

using namespace orv;
using namespace orvbench;

namespace {

constexpr const char* kName = "bench_rebuild";

struct StoredIssue {
    prices::History h;
    std::vector<prices::Dsb> dsbs;
};

// 25 years of weekdays from Monday 3 January 2000, a tenth of them missing, and
// 100 distributions (one in ten a 2-for-1 split) spread over the years.
StoredIssue makeIssue(quint32 seed)
{
    QRandomGenerator rng(seed);
    StoredIssue r;
    const Day start = dayFromDate(QDate(2000, 1, 3));
    const Day end = dayFromDate(QDate(2024, 12, 31));
    double price = 10.0 + rng.generateDouble() * 20.0;
    for (Day d = start; d <= end; ++d) {
        if (isWeekend(d))
            continue;
        price *= 0.985 + rng.generateDouble() * 0.03;
        if (d != start && d != end && rng.bounded(10) == 0)
            continue;
        r.h.push_back({d, price, price});
    }
    const int span = end - start;
    for (int k = 0; k < 100; ++k) {
        Day ex = start + 30 + (span - 60) * k / 100 + int(rng.bounded(20));
        const double reinvest = 5.0 + rng.generateDouble() * 30.0;
        const double total = (k % 10 == 9) ? reinvest : reinvest * rng.generateDouble() * 0.03;
        r.dsbs.push_back({ex, total, reinvest});
    }
    return r;
}

void check(const Status& st, const char* what)
{
    if (!st)
        die(kName, std::string(what) + ": " + st.message().text.toStdString());
}

// Puts issues into the tables and back into their stored state, on its own
// connection.
class Loader {
public:
    explicit Loader(ORVDataModule& dm)
        : db_(dm),
          ins_(db_, "INSERT INTO \"Prices\".\"Prices\" (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)"),
          dropHoles_(db_, "DELETE FROM \"Prices\".\"Prices\" WHERE MLID = ? AND Price IS NULL"),
          resetAdj_(db_, "UPDATE \"Prices\".\"Prices\" SET AdjPrice = Price WHERE MLID = ? AND AdjPrice IS NOT Price")
    {
    }

    void insert(int mlID, const StoredIssue& s)
    {
        db_.exec("BEGIN");
        for (const auto& p : s.h) {
            sqlite3_bind_int(ins_, 1, mlID);
            sqlite3_bind_double(ins_, 2, double(p.date));
            sqlite3_bind_double(ins_, 3, *p.price);
            sqlite3_bind_double(ins_, 4, p.adjPrice);
            ins_.run();
        }
        db_.exec("COMMIT");
    }

    // Prices as stored: the filled holes go, AdjPrice takes Price again.
    void restore(const std::vector<int>& ids)
    {
        db_.exec("BEGIN");
        for (int id : ids) {
            sqlite3_bind_int(dropHoles_, 1, id);
            dropHoles_.run();
            sqlite3_bind_int(resetAdj_, 1, id);
            resetAdj_.run();
        }
        db_.exec("COMMIT");
    }

private:
    RawDb db_;
    RawStmt ins_, dropHoles_, resetAdj_;
};

// The baseline: every record the rebuild reads, read once; every record of the
// rebuilt issue written once; one transaction per issue.
class Baseline {
public:
    explicit Baseline(ORVDataModule& dm)
        : db_(dm),
          begin_(db_, "BEGIN"),
          commit_(db_, "COMMIT"),
          type_(db_, "SELECT Type FROM \"main\".\"MasterList\" WHERE MLID = ?"),
          dsbs_(db_, "SELECT ExDate, Total, ReinvestPri FROM \"Distributions\".\"Distributions\" WHERE MLID = ? "
                     "ORDER BY MLID, ExDate DESC, rowid"),
          read_(db_, "SELECT rowid, Date, Price, AdjPrice FROM \"Prices\".\"Prices\" WHERE MLID = ? "
                     "ORDER BY MLID, Date, rowid"),
          update_(db_, "UPDATE \"Prices\".\"Prices\" SET AdjPrice = ? WHERE rowid = ?"),
          insert_(db_, "INSERT INTO \"Prices\".\"Prices\" (MLID, Date, Price, AdjPrice) VALUES (?, ?, NULL, ?)")
    {
    }

    // Returns the number of records written.
    int run(int mlID)
    {
        begin_.run();
        sqlite3_bind_int(type_, 1, mlID);
        while (sqlite3_step(type_) == SQLITE_ROW)
            sink_ += sqlite3_column_bytes(type_, 0);
        type_.reset();
        sqlite3_bind_int(dsbs_, 1, mlID);
        dsbs.clear();
        while (sqlite3_step(dsbs_) == SQLITE_ROW)
            dsbs.push_back({Day(std::floor(sqlite3_column_double(dsbs_, 0) + 0.5)), sqlite3_column_double(dsbs_, 1),
                            sqlite3_column_double(dsbs_, 2)});
        dsbs_.reset();
        sqlite3_bind_int(read_, 1, mlID);
        rows.clear();
        while (sqlite3_step(read_) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(read_, 0), Day(std::floor(sqlite3_column_double(read_, 1) + 0.5)),
                            sqlite3_column_double(read_, 2), sqlite3_column_double(read_, 3)});
        read_.reset();
        int written = 0;
        Day prev = rows.empty() ? 0 : rows.front().date;
        for (const Row& r : rows) {
            for (Day d = prev + 1; d < r.date; ++d) {
                if (isWeekend(d))
                    continue;
                sqlite3_bind_int(insert_, 1, mlID);
                sqlite3_bind_double(insert_, 2, double(d));
                sqlite3_bind_double(insert_, 3, r.adj);
                insert_.run();
                ++written;
            }
            prev = r.date;
            // A new value for every record: the engine skips a write that stores
            // the same bytes again, so an unchanged value would measure no write.
            sqlite3_bind_double(update_, 1, r.adj * 0.999);
            sqlite3_bind_int64(update_, 2, r.rowid);
            update_.run();
            ++written;
        }
        commit_.run();
        return written;
    }

    qint64 sink_ = 0;

private:
    struct Row {
        qint64 rowid;
        Day date;
        double price, adj;
    };
    RawDb db_;
    RawStmt begin_, commit_, type_, dsbs_, read_, update_, insert_;
    std::vector<prices::Dsb> dsbs;
    std::vector<Row> rows;
};

// The issue holds what the in-memory engine computes from its stored state.
void verify(ORVDataModule& dm, int mlID, const StoredIssue& s)
{
    prices::History want = s.h;
    prices::RebuildHistory(want, s.dsbs, false);
    const auto got = store::pricesOf(dm, mlID);
    if (got.size() != want.size())
        die(kName, "record count differs from the engine's");
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i].Date != want[i].date || got[i].AdjPrice != want[i].adjPrice || got[i].Price != want[i].price)
            die(kName, "record " + std::to_string(i) + " differs from the engine's");
}

int addIssue(ORVDataModule& dm, Loader& loader, const QString& name, int row, const StoredIssue& s)
{
    MasterListRec ml;
    ml.ShortName = name;
    ml.Type = QStringLiteral("Mutual Fund");
    ml.RowNum = row;
    const auto id = store::insertRow(dm, store::TableId::MasterList, store::toFields(ml));
    if (!id)
        die(kName, id.message().text.toStdString());
    Transaction tx(dm);
    for (const auto& d : s.dsbs) {
        DistributionRec r;
        r.MLID = int(*id);
        r.ExDate = r.RecDate = r.PayDate = d.exDate;
        r.Total = r.Income = d.total;
        r.ReinvestPri = d.reinvestPri;
        r.SplitFactor = 1.0;
        // Stored as they are: the rebuild under test computes what follows from them.
        const auto res = store::insertRow(dm, store::TableId::Distributions, store::toFields(r));
        if (!res)
            die(kName, res.message().text.toStdString());
    }
    check(tx.commit(), "commit");
    loader.insert(int(*id), s);
    return int(*id);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int manyIssues = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int manyRuns = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int oneRuns = 9;

    QTemporaryDir tmp;
    ORVDataModule dm;
    openEmptyData(tmp.filePath(QStringLiteral("Data")), dm, kName);
    Loader loader(dm);
    Baseline baseline(dm);
    NullProgress none;

    // ---- one issue
    const StoredIssue one = makeIssue(1);
    const int id = addIssue(dm, loader, QStringLiteral("Bench"), 1, one);
    Timed base1, rebuild1, again1;
    int written = 0;
    for (int run = 0; run < oneRuns; ++run) {
        const auto baseSide = [&] {
            loader.restore({id});
            base1.run([&] { written = baseline.run(id); });
        };
        const auto ourSide = [&] {
            loader.restore({id});
            dm.touchAll();
            rebuild1.run([&] { check(prices::RebuildIssue(dm, id, none), "rebuild"); });
            again1.run([&] { check(prices::RebuildIssue(dm, id, none), "rebuild"); });
        };
        alternate(run, baseSide, ourSide);
    }
    loader.restore({id});
    check(prices::RebuildIssue(dm, id, none), "rebuild");
    verify(dm, id, one);

    std::printf("One issue: %zu stored prices, %d records written by the baseline, %zu distributions\n", one.h.size(),
                written, one.dsbs.size());
    printTimed("baseline (raw read once + write once)", base1);
    printTimed("full rebuild from stored prices", rebuild1);
    printTimed("full rebuild of a rebuilt issue", again1);
    printRatios("ratio full rebuild / baseline", rebuild1, base1);
    printRatios("ratio rebuild of rebuilt issue / baseline", again1, base1);
    std::fflush(stdout);

    // ---- many issues
    std::vector<int> ids;
    std::vector<StoredIssue> stored;
    QElapsedTimer load;
    load.start();
    for (int k = 0; k < manyIssues; ++k) {
        stored.push_back(makeIssue(quint32(100 + k)));
        ids.push_back(addIssue(dm, loader, QStringLiteral("B%1").arg(k), k + 2, stored.back()));
    }
    std::printf("%d issues loaded in %.1f s\n", manyIssues, double(load.elapsed()) / 1000.0);
    std::fflush(stdout);

    Timed baseN, rebuildN, againN;
    for (int run = 0; run < manyRuns; ++run) {
        const auto baseSide = [&] {
            loader.restore(ids);
            baseN.run([&] {
                for (int mid : ids)
                    baseline.run(mid);
            });
        };
        const auto ourSide = [&] {
            loader.restore(ids);
            dm.touchAll();
            rebuildN.run([&] {
                const auto done = prices::RebuildIssues(dm, ids, none);
                if (!done || *done != int(ids.size()))
                    die(kName, "RebuildIssues stopped early");
            });
            againN.run([&] { (void)prices::RebuildIssues(dm, ids, none); });
        };
        alternate(run, baseSide, ourSide);
    }
    loader.restore(ids);
    if (!prices::RebuildIssues(dm, ids, none))
        die(kName, "RebuildIssues failed");
    for (size_t k : {size_t(0), ids.size() / 2, ids.size() - 1})
        verify(dm, ids[k], stored[k]);

    std::printf("%d issues:\n", manyIssues);
    printTimed("baseline (raw, one transaction per issue)", baseN);
    printTimed("full rebuild from stored prices", rebuildN);
    printTimed("full rebuild of rebuilt issues", againN);
    printRatios("ratio full rebuild / baseline", rebuildN, baseN);
    printRatios("ratio rebuild of rebuilt issues / baseline", againN, baseN);
    dm.close();
    return baseline.sink_ == -1 ? 2 : 0;
}
