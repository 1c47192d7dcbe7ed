// Times the Master List Buy/Sell report over 500 issues of 25 years of daily
// prices (about 3.3 million price records), daily (L = 200) and weekly (L = 39,
// every fifth record), with the current values of a portfolio holding half of
// the issues. Each figure stands beside a baseline measured in the same run on
// the raw sqlite3 C API (see RawBaseline.h): a plain read of exactly the
// records the report needs - the Master List in grid order, per issue its last
// price record and the records of its moving average, newest first by the
// Prices index, and the portfolio's holdings. The sides alternate: baseline
// first on even runs, ours first on odd runs.
//
// Usage: bench_buysell [runs] [issues]   (defaults 7 and 500)
#include "RawBaseline.h"

#include "core/base/Format.h"
#include "core/reports/MasterListBuySell.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace orv;
using namespace orvbench;

namespace {

constexpr const char* kName = "bench_buysell";
constexpr int kDaily = 200, kWeekly = 39;

void sql(sqlite3* db, const char* text)
{
    if (sqlite3_exec(db, text, nullptr, nullptr, nullptr) != SQLITE_OK)
        die(kName, sqlite3_errmsg(db));
}

// The entries and their prices written straight into the closed files.
void fillFiles(const QString& data, int issues)
{
    sqlite3* db = nullptr;
    const QString prices = QDir(data).filePath(store::tableFileName(QStringLiteral("Prices")));
    const QString ml = QDir(data).filePath(store::tableFileName(QStringLiteral("MasterList")));
    if (sqlite3_open_v2(prices.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        die(kName, "cannot open Prices");
    sql(db, ("ATTACH '" + ml.toUtf8() + "' AS ml").constData());
    sql(db, "BEGIN");
    RawStmt p(db, "INSERT INTO Prices (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)");
    RawStmt m(db, "INSERT INTO ml.MasterList (MLID, ShortName, Type, RowNum, ColNum, MovAveDaily1, MovAveWeekly1) "
                  "VALUES (?, ?, 'Mutual Fund', ?, ?, ?, ?)");
    const int first = 36528;  // 2000-01-03, a Monday
    for (int id = 1; id <= issues; ++id) {
        sqlite3_bind_int(m, 1, id);
        const QByteArray name = QByteArray("Bench ") + QByteArray::number(id);
        sqlite3_bind_text(m, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(m, 3, (id - 1) / 10 + 1);
        sqlite3_bind_int(m, 4, (id - 1) % 10);
        sqlite3_bind_int(m, 5, kDaily);
        sqlite3_bind_int(m, 6, kWeekly);
        m.run();
        double price = 10.0 + id % 17;
        for (int d = first; d < first + 25 * 365; ++d) {
            if (d % 7 == 0 || d % 7 == 1)  // Saturday, Sunday
                continue;
            price *= 1.0 + ((d * 7919 + id) % 61 - 30) / 3000.0;
            sqlite3_bind_int(p, 1, id);
            sqlite3_bind_double(p, 2, d);
            sqlite3_bind_double(p, 3, price);
            sqlite3_bind_double(p, 4, price * 0.98);
            p.run();
        }
    }
    sql(db, "COMMIT");
    sqlite3_close(db);
}

void fillHoldings(ORVDataModule& dm, int issues)
{
    Transaction guard(dm);
    const QString holding = QStringLiteral("INSERT INTO %1 (PfID, MLID, Shares, Reinvest) VALUES (1, ?, ?, 'All')")
                                .arg(ORVDataModule::qualified(store::TableId::TransxSummary));
    for (int i = 1; i <= issues; i += 2)
        if (!dm.exec(holding, {i, 10.0 + i % 97}))
            die(kName, "holding insert");
    if (!guard.commit())
        die(kName, "commit");
    dm.touchAll();
}

// Exactly the records the report reads, with nothing computed beyond a sum.
class Baseline {
public:
    explicit Baseline(ORVDataModule& dm)
        : db_(dm),
          entries_(db_, "SELECT MLID, ShortName, Type, MovAveDaily1, MovAveWeekly1, ColNum FROM \"main\".\"MasterList\" "
                        "ORDER BY ColNum, RowNum"),
          newest_(db_, "SELECT Date, Price, AdjPrice FROM \"Prices\".\"Prices\" WHERE MLID = ? ORDER BY MLID DESC, "
                       "Date DESC, rowid DESC LIMIT ?"),
          holdings_(db_, "SELECT MLID, Shares FROM \"TransxSummary\".\"TransxSummary\" WHERE PfID = ? "
                         "ORDER BY PfID, rowid")
    {
    }

    // Returns the number of price records read.
    size_t read(bool weekly)
    {
        size_t records = 0;
        sum_ = 0;
        while (sqlite3_step(entries_) == SQLITE_ROW) {
            const int id = sqlite3_column_int(entries_, 0);
            name_ = columnText(entries_, 1);
            const int length = sqlite3_column_int(entries_, weekly ? 4 : 3);
            sqlite3_bind_int(newest_, 1, id);
            sqlite3_bind_int(newest_, 2, 1 + (length - 1) * (weekly ? 5 : 1));
            while (sqlite3_step(newest_) == SQLITE_ROW) {
                sum_ += sqlite3_column_double(newest_, 2);
                ++records;
            }
            newest_.reset();
        }
        entries_.reset();
        sqlite3_bind_int(holdings_, 1, 1);
        while (sqlite3_step(holdings_) == SQLITE_ROW)
            sum_ += sqlite3_column_double(holdings_, 1);
        holdings_.reset();
        return records;
    }

private:
    RawDb db_;
    RawStmt entries_, newest_, holdings_;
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
    const QString data = tmp.filePath(QStringLiteral("Data"));
    {
        ORVDataModule empty;
        openEmptyData(data, empty, kName);
    }
    fillFiles(data, issues);
    ORVDataModule dm;
    if (const Status st = dm.open(data); !st)
        die(kName, st.message().text.toStdString());
    fillHoldings(dm, issues);
    Baseline baseline(dm);

    for (const bool weekly : {false, true}) {
        Series base, ours;
        size_t records = 0, lines = 0;
        for (int run = 0; run < runs; ++run) {
            const auto baseSide = [&] { base.add(timeMs([&] { records = baseline.read(weekly); })); };
            const auto ourSide = [&] {
                ours.add(timeMs([&] {
                    auto r = loadBuySell(dm, false, weekly);
                    if (!r)
                        die(kName, r.message().text.toStdString());
                    if (!applyPortfolio(dm, r.value(), 1))
                        die(kName, "current values");
                    lines = r->lines.size();
                }));
            };
            alternate(run, baseSide, ourSide);
        }
        std::printf("Master List Buy/Sell, %s, %d issues of 25 years: %zu lines, %zu price records read (%.1f an "
                    "issue)\n",
                    weekly ? "weekly (L = 39, every fifth record)" : "daily (L = 200)", issues, lines, records,
                    double(records) / issues);
        printSeries("baseline (raw read of exactly those records)", base);
        printSeries("loadBuySell + applyPortfolio", ours);
        printRatio("ratio", ours, base);
    }
    return 0;
}
