// Times the graph of an issue with 25 years of daily prices: the series build
// (the issue's prices read, the issue series, both moving averages, the axes
// scaled) for a daily chart of 2 years and a weekly chart of 20 years, against a
// baseline measured in the same run on the raw sqlite3 C API (see RawBaseline.h):
// one prepared statement that reads every price record of the issue once into
// memory. The two sides alternate, baseline first on even runs. A last figure is
// the cost of one date-line move with the keys: the line moved and the values
// panel recomputed, nothing read again.
//
// Usage: bench_graph [runs]   (default 15)
#include "BenchData.h"
#include "RawBaseline.h"

#include "core/base/Format.h"
#include "core/graphs/GraphModel.h"
#include "core/graphs/GraphValues.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace orv;
using namespace orvbench;

namespace {

constexpr const char* kName = "bench_graph";

int makeIssue(ORVDataModule& dm)
{
    Transaction guard(dm);
    MasterListRec e;
    e.ShortName = QStringLiteral("BIG");
    e.Type = QStringLiteral("Mutual Fund");
    const auto id = store::insertRow(dm, store::TableId::MasterList, store::toFields(e));
    if (!id)
        die(kName, "issue insert");
    const QString sql = QStringLiteral("INSERT INTO %1 (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)")
                            .arg(ORVDataModule::qualified(store::TableId::Prices));
    QRandomGenerator rng(7);
    double price = 20.0;
    for (Day d = dayFromDate(QDate(2000, 1, 3)); d <= dayFromDate(QDate(2024, 12, 31)); ++d) {
        if (isWeekend(d))
            continue;
        price *= 0.985 + rng.generateDouble() * 0.0305;
        if (!dm.exec(sql, {int(id.value()), double(d), price, price * 1.4}))
            die(kName, "price insert");
    }
    if (!guard.commit())
        die(kName, "commit");
    dm.touchAll();
    return int(id.value());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir tmp;
    ORVDataModule dm;
    if (const Status st = dm.open(makeBenchDataPath(tmp)); !st)
        die(kName, st.message().text.toStdString());
    const int ml = makeIssue(dm);

    RawDb raw(dm);
    RawStmt read(raw, "SELECT MLID, Date, Price, AdjPrice FROM \"Prices\".Prices WHERE MLID = ? ORDER BY MLID, Date");
    std::size_t rawRows = 0;
    auto baseline = [&] {
        std::vector<PriceRec> out;
        sqlite3_bind_int(read, 1, ml);
        while (sqlite3_step(read) == SQLITE_ROW) {
            PriceRec r;
            r.MLID = sqlite3_column_int(read, 0);
            r.Date = Day(sqlite3_column_double(read, 1));
            if (sqlite3_column_type(read, 2) != SQLITE_NULL)
                r.Price = sqlite3_column_double(read, 2);
            r.AdjPrice = sqlite3_column_double(read, 3);
            out.push_back(r);
        }
        read.reset();
        rawRows = out.size();
    };

    auto build = [&](bool daily, int years, graphs::GraphModel& m) {
        auto issue = graphs::openIssue(dm, ml);
        if (!issue)
            die(kName, "open");
        m = graphs::GraphModel{};
        m.issue = std::move(issue.value());
        graphs::GraphSettings s;
        s.daily = daily;
        s.years = years;
        s.mostRecentYear = 2024;
        graphs::show(m, s);  // issue series, first average, scaled
        if (!graphs::setView(m, graphs::View::MovAve2, {}, {}).ok())  // second average, scaled again
            die(kName, "view");
    };

    Series base, daily, weekly;
    graphs::GraphModel m;
    for (int r = 0; r < runs; ++r) {
        alternate(r, [&] { base.add(timeMs(baseline)); }, [&] {
            daily.add(timeMs([&] { build(true, 2, m); }));
            weekly.add(timeMs([&] { build(false, 20, m); }));
        });
    }
    // Date-line moves on the daily chart: across the range and back.
    build(true, 2, m);
    Series move;
    const int moves = 500;
    for (int r = 0; r < runs; ++r) {
        move.add(timeMs([&] {
                     for (int k = 0; k < moves; ++k) {
                         graphs::keyMove(m.lines, (k / 250) % 2 == 0, false, m.range, m.daily);
                         const graphs::ValuesPanel p = graphs::valuesPanel(m, QStringLiteral("mm/dd/yyyy"));
                         if (p.rows == 0)
                             die(kName, "panel");
                     }
                 }) / moves);
    }

    std::printf("%s: one issue, %zu daily prices (25 years)\n", kName, rawRows);
    printSeries("raw read of the issue's prices", base);
    printSeries("graph build, daily 2 years, both averages", daily);
    printSeries("graph build, weekly 20 years, both averages", weekly);
    std::printf("  %-46s min %10.2f us   median %10.2f us   (%d moves x %zu runs)\n",
                "one date-line move with its values panel", move.min() * 1000, move.median() * 1000, moves,
                move.ms.size());
    std::printf("  ratio daily/raw   min %.2f  median %.2f\n", daily.min() / base.min(), daily.median() / base.median());
    std::printf("  ratio weekly/raw  min %.2f  median %.2f\n", weekly.min() / base.min(),
                weekly.median() / base.median());
    return 0;
}
