// Times the graph window's indicator reports over 500 issues of 25 years of
// daily prices (about 3.3 million price records): the moving average
// indicator (daily, L = 50; weekly, L = 20, every fifth record) and the
// volatility between two date lines a year apart. Each figure stands beside a
// baseline measured in the same run on the raw sqlite3 C API (RawBaseline.h):
// a plain read of exactly the records the report needs - the Master List in
// grid order and, per issue, its last record and the records of its average
// before it (newest first by the Prices index), or its records between the two
// days. The sides alternate: baseline first on even runs, ours first on odd.
//
// Usage: bench_indicators [runs] [issues]   (defaults 7 and 500)
#include "BenchData.h"
#include "RawBaseline.h"

#include "core/base/Format.h"
#include "core/graphs/MovAveIndicator.h"
#include "core/graphs/Volatility.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::indicators;
using namespace orvbench;

namespace {

constexpr const char* kName = "bench_indicators";
constexpr int kDaily = 50, kWeekly = 20;

// Exactly the records the reports read, with nothing computed beyond a sum.
class Baseline {
public:
    explicit Baseline(ORVDataModule& dm)
        : db_(dm),
          entries_(db_, "SELECT MLID, ShortName, Type, MovAveDaily1, MovAveWeekly1 FROM \"main\".\"MasterList\" "
                        "ORDER BY ColNum, RowNum"),
          last_(db_, "SELECT Date, AdjPrice FROM \"Prices\".\"Prices\" WHERE MLID = ? ORDER BY MLID DESC, Date DESC, "
                     "rowid DESC LIMIT 1"),
          before_(db_, "SELECT Date, AdjPrice FROM \"Prices\".\"Prices\" WHERE MLID = ? AND Date < ? ORDER BY MLID "
                       "DESC, Date DESC, rowid DESC LIMIT ?"),
          between_(db_, "SELECT Date, AdjPrice FROM \"Prices\".\"Prices\" WHERE MLID = ? AND Date >= ? AND Date <= ? "
                        "ORDER BY MLID, Date, rowid")
    {
    }

    // The moving average's records; returns the number of price records read.
    size_t movAve(bool weekly)
    {
        size_t records = 0;
        sum_ = 0;
        while (sqlite3_step(entries_) == SQLITE_ROW) {
            const int id = sqlite3_column_int(entries_, 0);
            name_ = columnText(entries_, 1);
            const int length = sqlite3_column_int(entries_, weekly ? 4 : 3);
            sqlite3_bind_int(last_, 1, id);
            if (sqlite3_step(last_) == SQLITE_ROW) {
                const double day = sqlite3_column_double(last_, 0);
                sum_ += sqlite3_column_double(last_, 1);
                ++records;
                sqlite3_bind_int(before_, 1, id);
                sqlite3_bind_double(before_, 2, day);
                sqlite3_bind_int(before_, 3, movAveRecordsBefore(Day(day), length, weekly));
                while (sqlite3_step(before_) == SQLITE_ROW) {
                    sum_ += sqlite3_column_double(before_, 1);
                    ++records;
                }
                before_.reset();
            }
            last_.reset();
        }
        entries_.reset();
        return records;
    }

    size_t between(Day left, Day right)
    {
        size_t records = 0;
        sum_ = 0;
        while (sqlite3_step(entries_) == SQLITE_ROW) {
            const int id = sqlite3_column_int(entries_, 0);
            name_ = columnText(entries_, 1);
            sqlite3_bind_int(between_, 1, id);
            sqlite3_bind_double(between_, 2, left);
            sqlite3_bind_double(between_, 3, right);
            while (sqlite3_step(between_) == SQLITE_ROW) {
                sum_ += sqlite3_column_double(between_, 1);
                ++records;
            }
            between_.reset();
        }
        entries_.reset();
        return records;
    }

private:
    RawDb db_;
    RawStmt entries_, last_, before_, between_;
    std::string name_;
    double sum_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const int issues = argc > 2 ? std::max(1, atoi(argv[2])) : 500;
    initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));

    QTemporaryDir tmp;
    const QString data = makeBenchDataPath(tmp);
    fillBenchPrices(data, issues);
    ORVDataModule dm;
    if (const Status st = dm.open(data); !st)
        die(kName, st.message().text.toStdString());
    {
        Transaction guard(dm);
        if (!dm.exec(QStringLiteral("UPDATE %1 SET MovAveDaily1 = ?, MovAveWeekly1 = ?")
                         .arg(ORVDataModule::qualified(store::TableId::MasterList)),
                     {kDaily, kWeekly}))
            die(kName, "lengths");
        if (!guard.commit())
            die(kName, "commit");
        dm.touchAll();
    }
    Baseline baseline(dm);

    for (const bool weekly : {false, true}) {
        Series base, ours;
        size_t records = 0, rows = 0;
        for (int run = 0; run < runs; ++run) {
            const auto baseSide = [&] { base.add(timeMs([&] { records = baseline.movAve(weekly); })); };
            const auto ourSide = [&] {
                ours.add(timeMs([&] {
                    MovAveReport r;
                    r.settings.daily = !weekly;
                    const auto list = listIssues(dm, kAllIssues);
                    if (!list)
                        die(kName, list.message().text.toStdString());
                    listMovAve(r, *list, benchmarkIssue(dm, -1));
                    computeMovAve(dm, r);
                    rows = r.rows.size();
                }));
            };
            alternate(run, baseSide, ourSide);
        }
        std::printf("Moving Average Indicator, %s, %d issues of 25 years: %zu rows, %zu price records read (%.1f an "
                    "issue)\n",
                    weekly ? "weekly (L = 20, every fifth record)" : "daily (L = 50)", issues, rows, records,
                    double(records) / issues);
        printSeries("baseline (raw read of exactly those records)", base);
        printSeries("listIssues + computeMovAve", ours);
        printRatio("ratio", ours, base);
    }

    // A year between the date lines, ending on the last Friday of the prices.
    const Day right = 36528 + 25 * 365 - 3;
    const Day left = right - 364;
    for (const bool weekly : {false, true}) {
        Series base, ours;
        size_t records = 0, rows = 0;
        for (int run = 0; run < runs; ++run) {
            const auto baseSide = [&] { base.add(timeMs([&] { records = baseline.between(left, right); })); };
            const auto ourSide = [&] {
                ours.add(timeMs([&] {
                    VolReport r;
                    r.settings = VolSettings{left, right, !weekly, QStringLiteral("mm/dd/yyyy")};
                    const auto list = listIssues(dm, kAllIssues);
                    if (!list)
                        die(kName, list.message().text.toStdString());
                    listVolatility(r, *list, benchmarkIssue(dm, -1));
                    computeVolatility(dm, r);
                    rows = r.rows.size();
                }));
            };
            alternate(run, baseSide, ourSide);
        }
        std::printf("Volatility Between Dates, %s, one year, %d issues: %zu rows, %zu price records read (%.1f an "
                    "issue)\n",
                    weekly ? "weekly" : "daily", issues, rows, records, double(records) / issues);
        printSeries("baseline (raw read of exactly those records)", base);
        printSeries("listIssues + computeVolatility", ours);
        printRatio("ratio", ours, base);
    }
    return 0;
}
