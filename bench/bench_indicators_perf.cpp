// Times the graph window's two performance reports over 500 issues with 25
// years of daily prices each: the Multiple Periods Performances (the price on
// the reference day, the starts of three trailing periods, both ends of two
// user intervals: eight exact-day records per issue) and the Performances
// Between Dates (two exact-day records per issue), each with the issues listed
// from the Master List. The baseline, measured in the same run on the raw
// sqlite3 C API (RawBaseline.h), reads exactly the same records: the Master
// List in sheet order, then each needed (issue, day) record by the price index,
// with statements prepared once. The sides alternate; min and median of each.
//
// Usage: bench_indicators_perf [runs]   (default 11)
#include "BenchData.h"
#include "RawBaseline.h"

#include "core/base/Format.h"
#include "core/graphs/Performance.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace orv;
using namespace orvbench;

namespace {

constexpr const char* kName = "bench_indicators_perf";
constexpr int kIssues = 500;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir tmp;
    const QString data = makeBenchDataPath(tmp);
    fillBenchPrices(data, kIssues);
    ORVDataModule dm;
    if (const Status st = dm.open(data); !st)
        die(kName, st.message().text.toStdString());

    // The reference day and the date lines: late in the 25 years, on weekdays.
    const Day T = dayFromDate(QDate(2024, 10, 30));  // a Wednesday
    const Day L = dayFromDate(QDate(2023, 11, 1)), R = T;
    graphs::MPPSettings s;
    s.daily = true;
    s.lengths = {5, 25, 100};
    s.intervals = {dayFromDate(QDate(2022, 1, 3)), dayFromDate(QDate(2022, 12, 30)), dayFromDate(QDate(2023, 1, 3)),
                   dayFromDate(QDate(2023, 12, 29))};
    std::vector<Day> mppDays{T};
    for (int k = 0; k < 3; ++k)
        mppDays.push_back(graphs::mppPeriodStart(T, s.lengths[k], true));
    for (Day d : s.intervals)
        mppDays.push_back(d);
    const std::vector<Day> perfDays{L, R};

    RawDb raw(dm);
    RawStmt ml(raw, "SELECT MLID, ShortName, Type FROM MasterList ORDER BY ColNum, RowNum");
    RawStmt price(raw, "SELECT AdjPrice FROM \"Prices\".Prices WHERE MLID = ? AND Date = ? LIMIT 1");
    double checksum = 0;
    auto baseline = [&](const std::vector<Day>& days) {
        std::vector<std::pair<int, std::string>> issues;
        while (sqlite3_step(ml) == SQLITE_ROW)
            issues.emplace_back(sqlite3_column_int(ml, 0), columnText(ml, 1));
        ml.reset();
        for (const auto& issue : issues)
            for (Day d : days) {
                sqlite3_bind_int(price, 1, issue.first);
                sqlite3_bind_int(price, 2, d);
                if (sqlite3_step(price) == SQLITE_ROW)
                    checksum += sqlite3_column_double(price, 0);
                price.reset();
            }
    };

    indicators::PriceReader reader(dm);
    const graphs::DayPrice lookup = graphs::exactDayPrices(reader);
    NullProgress none;
    int mppMomenta = 0, perfReturns = 0;
    auto mpp = [&] {
        auto issues = indicators::listIssues(dm, -1);
        if (!issues)
            die(kName, "listing");
        graphs::MPPReport r;
        r.T = T;
        r.settings = s;
        r.setIssues(*issues, std::nullopt);
        r.compute(lookup, none);
        mppMomenta = r.counts[5];
    };
    auto perf = [&] {
        auto issues = indicators::listIssues(dm, -1);
        if (!issues)
            die(kName, "listing");
        graphs::PerfReport r;
        r.L = L;
        r.R = R;
        r.setIssues(*issues, std::nullopt);
        r.compute(lookup, none);
        perfReturns = r.count;
    };

    Series baseMPP, ourMPP, basePerf, ourPerf;
    for (int r = 0; r < runs; ++r) {
        alternate(r, [&] { baseMPP.add(timeMs([&] { baseline(mppDays); })); },
                  [&] { ourMPP.add(timeMs(mpp)); });
        alternate(r, [&] { basePerf.add(timeMs([&] { baseline(perfDays); })); },
                  [&] { ourPerf.add(timeMs(perf)); });
    }
    if (mppMomenta != kIssues || perfReturns != kIssues)
        die(kName, "not every issue was computed");

    std::printf("%s: %d issues, 25 years of daily prices each (checksum %.0f)\n", kName, kIssues, checksum);
    printSeries("raw read of the MPP records (8 per issue)", baseMPP);
    printSeries("multiple periods performances", ourMPP);
    printSeries("raw read of the return records (2 per issue)", basePerf);
    printSeries("performances between dates", ourPerf);
    std::printf("  ratio mpp/raw          min %.2f  median %.2f\n", ourMPP.min() / baseMPP.min(),
                ourMPP.median() / baseMPP.median());
    std::printf("  ratio performance/raw  min %.2f  median %.2f\n", ourPerf.min() / basePerf.min(),
                ourPerf.median() / basePerf.median());
    return 0;
}
