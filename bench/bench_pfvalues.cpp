// Times the daily values of a portfolio (30 holdings, 10 years of weekday
// prices each, a transaction a month in every holding: a buy, a sell every
// fifth month, reinvested income every third) against a baseline measured in
// the same run on the raw sqlite3 C API (see RawBaseline.h): a plain read of
// every held issue's prices over the period, statement prepared once. The build
// must stay in that class: one forward walk over each holding's prices, never a
// lookup per day per holding. Two figures: the computation of the values
// (computeDailyValues: reads, walk, the values file) and the whole run
// (buildDailyValuesOf: also the adjusted values and the store of every weekday's
// record in one transaction, which waits for the disk at its commit).
// The sides alternate: baseline first on even runs, ours first on odd runs.
//
// Usage: bench_pfvalues [runs]   (default 7)
#include "RawBaseline.h"

#include "core/base/Format.h"
#include "core/portfolios/DailyValues.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace orv;
using namespace orvbench;

namespace {

constexpr const char* kName = "bench_pfvalues";
constexpr int kHoldings = 30, kYears = 10;
constexpr Day kFirstDay = 40182;  // Monday 4 January 2010
constexpr int kDays = kYears * 365;

void fill(ORVDataModule& dm)
{
    Transaction guard(dm);
    insertPortfolios(dm, 1, kName);
    insertFunds(dm, kHoldings, kName);
    const QString price = QStringLiteral("INSERT INTO %1 (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)")
                              .arg(ORVDataModule::qualified(store::TableId::Prices));
    for (int i = 1; i <= kHoldings; ++i)
        for (int d = 0; d < kDays; ++d) {
            if (isWeekend(kFirstDay + d))
                continue;
            const double v = 10.0 + i + d * 0.004 + (d % 17) * 0.03;
            if (!dm.exec(price, {i, double(kFirstDay + d), v, v}))
                die(kName, "price insert");
        }
    const QString holding = QStringLiteral("INSERT INTO %1 (PfID, MLID, Shares, Reinvest) VALUES (1, ?, 0, 'All')")
                                .arg(ORVDataModule::qualified(store::TableId::TransxSummary));
    const QString tx = QStringLiteral("INSERT INTO %1 (PfID, MLID, Date, BuySell, Shares, Amount, SharePrice, "
                                      "Commission, Fee1, Fee2, Type, Comment, Sequence) "
                                      "VALUES (1, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, '', ?)")
                           .arg(ORVDataModule::qualified(store::TableId::Transactions));
    int seq = 0;
    for (int ml = 1; ml <= kHoldings; ++ml) {
        if (!dm.exec(holding, {ml}))
            die(kName, "holding insert");
        for (int m = 0; m < kYears * 12; ++m) {
            const int day = kFirstDay + m * 30 + ml % 20;
            const bool sell = m % 5 == 4;
            const bool income = !sell && m % 3 == 2;
            const double shares = sell ? 3.0 : 10.0 + ml % 4;
            const double amount = shares * (10.0 + ml + (day - kFirstDay) * 0.004);
            if (!dm.exec(tx, {ml, double(day), sell ? QStringLiteral("Sell") : QStringLiteral("Buy"), shares, amount,
                              amount / shares, income ? QStringLiteral("Income") : QStringLiteral("Usual"), ++seq}))
                die(kName, "transaction insert");
        }
    }
    MasterListRec pf;
    pf.ShortName = QStringLiteral("[Pf]PF1");
    pf.Type = QStringLiteral("Mutual Fund");
    pf.RowNum = kHoldings + 1;
    if (!store::insertRow(dm, store::TableId::MasterList, store::toFields(pf)))
        die(kName, "entry insert");
    if (!guard.commit())
        die(kName, "commit");
    dm.touchAll();
}

class Baseline {
public:
    explicit Baseline(ORVDataModule& dm)
        : db_(dm),
          prices_(db_, "SELECT Date, Price FROM \"Prices\".\"Prices\" WHERE MLID = ? AND Date >= ? AND Date <= ? "
                       "ORDER BY MLID, Date")
    {
    }

    // Returns the number of records read; the prices are summed so the reads
    // cannot be left out.
    size_t read(Day first, Day last, double& sum)
    {
        size_t n = 0;
        sum = 0;
        for (int ml = 1; ml <= kHoldings; ++ml) {
            sqlite3_bind_int(prices_, 1, ml);
            sqlite3_bind_double(prices_, 2, double(first));
            sqlite3_bind_double(prices_, 3, double(last));
            while (sqlite3_step(prices_) == SQLITE_ROW) {
                sum += sqlite3_column_double(prices_, 1) + sqlite3_column_double(prices_, 0) * 0;
                ++n;
            }
            prices_.reset();
        }
        return n;
    }

private:
    RawDb db_;
    RawStmt prices_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));

    QTemporaryDir tmp;
    ORVDataModule dm;
    openEmptyData(tmp.filePath(QStringLiteral("Data")), dm, kName);
    fill(dm);
    const QString tempPath = tmp.filePath(QStringLiteral("Temp")) + QLatin1Char('/');
    QDir().mkpath(tempPath);
    const int entry = kHoldings + 1;
    Baseline baseline(dm);

    Series base, computed, whole, fileText;
    size_t nBase = 0;
    double sum = 0;
    pfvalues::RunResult result;
    NullProgress bar;
    for (int run = 0; run < runs; ++run) {
        const auto baseSide = [&] {
            base.add(timeMs([&] { nBase = baseline.read(kFirstDay, kFirstDay + kDays, sum); }));
        };
        const auto ourSide = [&] {
            computed.add(timeMs([&] {
                auto r = pfvalues::computeDailyValues(dm, {1}, QStringLiteral("[Pf]PF1"), tempPath, bar);
                if (!r || r->run.outcome != pfvalues::Outcome::Stored)
                    die(kName, "values not computed");
                fileText.add(timeMs([&] { (void)pfvalues::pfValueFileText(QStringLiteral("[Pf]PF1"), r->values); }));
            }));
            whole.add(timeMs([&] {
                auto r = pfvalues::buildDailyValuesOf(dm, {1}, entry, tempPath, bar);
                if (!r || r->outcome != pfvalues::Outcome::Stored)
                    die(kName, r ? "values refused" : r.message().text.toStdString());
                result = r.value();
            }));
        };
        alternate(run, baseSide, ourSide);
    }
    if (sum <= 0)
        die(kName, "no prices found");
    std::printf("Daily values of 1 portfolio x %d holdings (%d years of weekday prices, a transaction a month): "
                "%zu price records read by the baseline, %d days stored\n",
                kHoldings, kYears, nBase, result.storedDays);
    printSeries("baseline (raw read of the holdings' prices)", base);
    printSeries("computeDailyValues (values and values file)", computed);
    printSeries("buildDailyValuesOf (also adjusted and stored)", whole);
    printSeries("  of which: the text of the values file, once", fileText);
    printRatio("ratio, computation", computed, base);
    printRatio("ratio, whole run", whole, base);
    return 0;
}
