// Times the Master List Summary over 500 issues with 25 years of daily prices
// and a quarterly distribution each: loadMLSummary in the structure view and in
// a sorted view, against a baseline measured in the same run on the raw sqlite3
// C API (see RawBaseline.h) that reads exactly the records the report needs:
// every entry's fields, the first and last price record of each issue and its
// latest distribution. Reading a whole history per issue would show here as a
// ratio in the hundreds. The sides alternate: baseline first on even runs.
//
// Usage: bench_mlsummary [runs]   (default 7)
#include "RawBaseline.h"

#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/reports/MasterListSummary.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace orv;
using namespace orvbench;

namespace {

constexpr const char* kName = "bench_mlsummary";
constexpr int kIssues = 500, kYears = 25;
constexpr Day kFirst = 36528;  // Monday 3 January 2000

// Fills a fresh data path inside one transaction and returns the number of price rows inserted.
// Names run backwards, so ShortName order is the reverse of MLID order: i = 1 gives "FUND499" and
// i = 500 gives "FUND000".
int fill(ORVDataModule& dm)
{
    Transaction guard(dm);
    for (int i = 1; i <= kIssues; ++i) {
        MasterListRec r;
        r.ShortName = QStringLiteral("FUND%1").arg(kIssues - i, 3, 10, QLatin1Char('0'));
        r.Ticker = QStringLiteral("F%1").arg(i);
        r.CUSIP = QString::number(100000 + (i * 7919) % 90000);
        r.ICDINumber = QString::number(i % 97);
        r.Type = QStringLiteral("Mutual Fund");
        // Entries spread over columns 0 to 9: i = 1 lands in column 1, row 1; i = 10 in column 0,
        // row 2; i = 500 in column 0, row 51.
        r.ColNum = i % 10;
        r.RowNum = i / 10 + 1;
        if (!store::insertRow(dm, store::TableId::MasterList, store::toFields(r)))
            die(kName, "issue insert");
    }
    const QString price = QStringLiteral("INSERT INTO %1 (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)")
                              .arg(ORVDataModule::qualified(store::TableId::Prices));
    const QString dsb = QStringLiteral("INSERT INTO %1 (MLID, ExDate, RecDate, PayDate, Total, Income, CapGain, "
                                       "ReinvestPri, SplitFactor) VALUES (?, ?, ?, ?, 0.1, 0.1, 0, 10, 0)")
                            .arg(ORVDataModule::qualified(store::TableId::Distributions));
    int rows = 0;
    // The loop stops before last, so it covers 9,125 days; weekends are skipped. Starting on a
    // Monday, that is 1,303 weeks plus Monday to Thursday, or 6,519 prices per issue.
    const Day last = kFirst + kYears * 365;
    for (int i = 1; i <= kIssues; ++i) {
        for (Day d = kFirst; d < last; ++d) {
            if (isWeekend(d))
                continue;
            // The modulo binds before the multiply, so the price cycles from 10.0 to 14.9; Price
            // and AdjPrice are kept equal.
            const double p = 10.0 + (i + d) % 50 * 0.1;
            if (!dm.exec(price, {i, double(d), p, p}))
                die(kName, "price insert");
            ++rows;
        }
        // Distributions are not kept off weekends. They fall 60 + 91k days after kFirst for k = 0
        // to 99, so each issue gets 100, each paid three days after its ex-date.
        for (Day d = kFirst + 60; d < last; d += 91)
            if (!dm.exec(dsb, {i, double(d), double(d), double(d + 3)}))
                die(kName, "distribution insert");
    }
    if (!guard.commit())
        die(kName, "commit");
    dm.touchAll();
    return rows;
}

// The zero defaults stay in place for an issue that has no price or distribution record.
struct RawLine {
    int mlID;
    std::string name, ticker, cusip, icdi;
    int daily, weekly, col;
    int begin = 0, end = 0, lastDsb = 0;
};

class Baseline {
public:
    // All four statements are prepared once here and reused on every read(). The LIMIT 1 queries
    // fetch only the earliest price date, the latest price date and the latest ex-date.
    explicit Baseline(ORVDataModule& dm)
        : db_(dm),
          entries_(db_, "SELECT MLID, ShortName, Ticker, CUSIP, ICDINumber, MovAveDaily1, MovAveWeekly1, ColNum "
                        "FROM \"main\".\"MasterList\" ORDER BY ShortName"),
          first_(db_, "SELECT Date FROM \"Prices\".\"Prices\" WHERE MLID = ? ORDER BY MLID, Date LIMIT 1"),
          last_(db_, "SELECT Date FROM \"Prices\".\"Prices\" WHERE MLID = ? ORDER BY MLID DESC, Date DESC LIMIT 1"),
          dsb_(db_, "SELECT ExDate FROM \"Distributions\".\"Distributions\" WHERE MLID = ? "
                    "ORDER BY MLID DESC, ExDate DESC LIMIT 1")
    {
    }

    size_t read()
    {
        lines_.clear();
        // Binds the issue, steps once and truncates the stored double date to int, or returns 0
        // when there is no row. The reset is needed: without it, the next issue's bind on this
        // statement would fail.
        const auto day = [](RawStmt& st, int mlID) {
            sqlite3_bind_int(st, 1, mlID);
            const int d = sqlite3_step(st) == SQLITE_ROW ? int(sqlite3_column_double(st, 0)) : 0;
            st.reset();
            return d;
        };
        while (sqlite3_step(entries_) == SQLITE_ROW) {
            RawLine l;
            l.mlID = sqlite3_column_int(entries_, 0);
            l.name = columnText(entries_, 1);
            l.ticker = columnText(entries_, 2);
            l.cusip = columnText(entries_, 3);
            l.icdi = columnText(entries_, 4);
            l.daily = sqlite3_column_int(entries_, 5);
            l.weekly = sqlite3_column_int(entries_, 6);
            l.col = sqlite3_column_int(entries_, 7);
            l.begin = day(first_, l.mlID);
            l.end = day(last_, l.mlID);
            l.lastDsb = day(dsb_, l.mlID);
            lines_.push_back(std::move(l));
        }
        // Rewinds the entry list so that the next read() starts again from the first entry.
        entries_.reset();
        return lines_.size();
    }

private:
    RawDb db_;
    RawStmt entries_, first_, last_, dsb_;
    std::vector<RawLine> lines_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which is raised to one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));

    QTemporaryDir tmp;
    ORVDataModule dm;
    openEmptyData(tmp.filePath(QStringLiteral("Data")), dm, kName);
    const int prices = fill(dm);
    Baseline baseline(dm);
    NullProgress none;

    Series base, structure, sorted;
    for (int run = 0; run < runs; ++run) {
        size_t nBase = 0, nStructure = 0, nSorted = 0;
        // The baseline gets one timing per run, while our side adds two, one for each view.
        const auto baseSide = [&] { base.add(timeMs([&] { nBase = baseline.read(); })); };
        const auto ourSide = [&] {
            structure.add(timeMs([&] {
                auto s = loadMLSummary(dm, true, MLSort::Security, none);
                if (!s)
                    die(kName, s.message().text.toStdString());
                nStructure = s->lines.size();
            }));
            sorted.add(timeMs([&] {
                auto s = loadMLSummary(dm, false, MLSort::EndDate, none);
                if (!s)
                    die(kName, s.message().text.toStdString());
                nSorted = s->lines.size();
            }));
        };
        alternate(run, baseSide, ourSide);
        // Checked on every run: the sorted view must list as many lines as the baseline reads, and
        // the structure view exactly ten more.
        if (nBase != nSorted || nStructure != nBase + 10)
            die(kName, "line counts differ");
    }
    std::printf("Master List Summary of %d issues, %d prices (%d years daily), quarterly distributions\n", kIssues,
                prices, kYears);
    printSeries("baseline (raw read of first/last price, last distribution)", base);
    printSeries("loadMLSummary, structure view", structure);
    // Both views are compared against the same baseline series.
    printRatio("ratio", structure, base);
    printSeries("loadMLSummary, sorted by end date", sorted);
    printRatio("ratio", sorted, base);
    return 0;
}
