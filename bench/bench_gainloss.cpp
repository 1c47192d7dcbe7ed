// Times the gain/loss between two dates over every portfolio and every security
// (20 portfolios of 30 holdings each, 60 issues with 10 years of daily prices,
// a transaction a month in every holding: 72,000 transactions, 219,000 prices),
// against a baseline measured in the same run on the raw sqlite3 C API (see
// RawBaseline.h): a plain read of what the report must read and nothing more,
// per portfolio its holdings' reinvest settings and its transactions in date
// order, and the price of every held issue on the begin and the end date looked
// up by index. The report must stay in that class: one read of each holding's
// transactions, prices looked up, never a walk through a price history.
// The sides alternate: baseline first on even runs, ours first on odd runs.
//
// Usage: bench_gainloss [runs]   (default 7)
#include "RawBaseline.h"

#include "core/base/Format.h"
#include "core/reports/GainLoss.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace orv;
using namespace orvbench;

namespace {

constexpr const char* kName = "bench_gainloss";
constexpr int kPortfolios = 20, kHoldings = 30, kIssues = 60, kYears = 10;
constexpr Day kFirstDay = 40179;  // 1 January 2010
constexpr int kDays = kYears * 365;

// Portfolio p holds the 30 issues starting at its own offset, so every issue is
// held by ten portfolios.
int issueOf(int p, int h)
{
    return 1 + (p * 7 + h) % kIssues;
}

void fill(ORVDataModule& dm)
{
    Transaction guard(dm);
    insertPortfolios(dm, kPortfolios, kName, 2);
    insertFunds(dm, kIssues, kName);
    const QString price = QStringLiteral("INSERT INTO %1 (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)")
                              .arg(ORVDataModule::qualified(store::TableId::Prices));
    for (int i = 1; i <= kIssues; ++i)
        for (int d = 0; d < kDays; ++d) {
            const double v = 10.0 + i + d * 0.004 + (d % 17) * 0.03;
            if (!dm.exec(price, {i, double(kFirstDay + d), v, v}))
                die(kName, "price insert");
        }
    const QString holding =
        QStringLiteral("INSERT INTO %1 (PfID, MLID, Shares, Reinvest) VALUES (?, ?, 0, ?)")
            .arg(ORVDataModule::qualified(store::TableId::TransxSummary));
    const QString tx = QStringLiteral("INSERT INTO %1 (PfID, MLID, Date, BuySell, Shares, Amount, SharePrice, "
                                      "Commission, Fee1, Fee2, Type, Comment, Sequence) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)")
                           .arg(ORVDataModule::qualified(store::TableId::Transactions));
    const QStringList modes{QStringLiteral("None"), QStringLiteral("CapGain"), QStringLiteral("All")};
    const QStringList types{QStringLiteral("Usual"), QStringLiteral("Income"), QStringLiteral("CapGain")};
    int seq = 0;
    for (int p = 1; p <= kPortfolios; ++p)
        for (int h = 0; h < kHoldings; ++h) {
            const int ml = issueOf(p, h);
            if (!dm.exec(holding, {p, ml, modes[(p + h) % 3]}))
                die(kName, "holding insert");
            // A buy each month, a sell every fifth month, distributions between.
            for (int m = 0; m < kYears * 12; ++m) {
                const int day = kFirstDay + m * 30 + (p + h) % 20;
                const bool sell = m % 5 == 4;
                const double shares = sell ? 3.0 : 10.0 + h % 4;
                const double amount = shares * (10.0 + ml + (day - kFirstDay) * 0.004);
                if (!dm.exec(tx, {p, ml, double(day), sell ? QStringLiteral("Sell") : QStringLiteral("Buy"), shares,
                                  amount, amount / shares, m % 3 == 0 ? 4.95 : 0.0, sell ? types[0] : types[m % 3],
                                  QStringLiteral("month %1").arg(m), ++seq}))
                    die(kName, "transaction insert");
            }
        }
    if (!guard.commit())
        die(kName, "commit");
    dm.touchAll();
}

struct RawTx {
    int pfID, mlID, seq;
    double date, shares, amount, sharePrice, commission, fee1, fee2;
    std::string buySell, type, comment;
};

class Baseline {
public:
    explicit Baseline(ORVDataModule& dm)
        : db_(dm),
          holdings_(db_, "SELECT MLID, Reinvest FROM \"TransxSummary\".\"TransxSummary\" WHERE PfID = ? "
                         "ORDER BY PfID, rowid"),
          txs_(db_, "SELECT PfID, MLID, Date, BuySell, Shares, Amount, SharePrice, Commission, Fee1, Fee2, Type, "
                    "Comment, Sequence FROM \"Transactions\".\"Transactions\" WHERE PfID = ? "
                    "ORDER BY PfID, Date, rowid"),
          price_(db_, "SELECT Price FROM \"Prices\".\"Prices\" WHERE MLID = ? AND Date = ? "
                      "ORDER BY MLID, Date LIMIT 1")
    {
    }

    // Returns the number of transactions read; the prices are summed so the
    // lookups cannot be left out.
    size_t read(Day begin, Day end, double& priced)
    {
        size_t n = 0;
        priced = 0;
        for (int p = 1; p <= kPortfolios; ++p) {
            modes_.clear();
            sqlite3_bind_int(holdings_, 1, p);
            while (sqlite3_step(holdings_) == SQLITE_ROW)
                modes_.emplace_back(sqlite3_column_int(holdings_, 0), columnText(holdings_, 1));
            holdings_.reset();
            rows_.clear();
            sqlite3_bind_int(txs_, 1, p);
            while (sqlite3_step(txs_) == SQLITE_ROW) {
                RawTx t;
                t.pfID = sqlite3_column_int(txs_, 0);
                t.mlID = sqlite3_column_int(txs_, 1);
                t.date = sqlite3_column_double(txs_, 2);
                t.buySell = columnText(txs_, 3);
                t.shares = sqlite3_column_double(txs_, 4);
                t.amount = sqlite3_column_double(txs_, 5);
                t.sharePrice = sqlite3_column_double(txs_, 6);
                t.commission = sqlite3_column_double(txs_, 7);
                t.fee1 = sqlite3_column_double(txs_, 8);
                t.fee2 = sqlite3_column_double(txs_, 9);
                t.type = columnText(txs_, 10);
                t.comment = columnText(txs_, 11);
                t.seq = sqlite3_column_int(txs_, 12);
                rows_.push_back(std::move(t));
            }
            txs_.reset();
            n += rows_.size();
            for (const auto& [ml, mode] : modes_)
                for (const Day d : {begin, end}) {
                    sqlite3_bind_int(price_, 1, ml);
                    sqlite3_bind_double(price_, 2, double(d));
                    if (sqlite3_step(price_) == SQLITE_ROW)
                        priced += sqlite3_column_double(price_, 0);
                    price_.reset();
                }
        }
        return n;
    }

private:
    RawDb db_;
    RawStmt holdings_, txs_, price_;
    std::vector<std::pair<int, std::string>> modes_;
    std::vector<RawTx> rows_;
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
    Baseline baseline(dm);

    report::GainLossRequest req;
    req.begin = kFirstDay + 2 * 365 + 3;  // a weekday two years in
    req.end = kFirstDay + 8 * 365 + 1;
    for (const PortfolioRec& pf : store::portfolios(dm))
        req.portfolios.push_back(pf.PfID);
    for (const MasterListRec& m : store::masterList(dm))
        req.securities.push_back(m.MLID);

    Series base, ours;
    size_t listed = 0, nBase = 0;
    float irr = 0;
    double priced = 0;
    for (int run = 0; run < runs; ++run) {
        const auto baseSide = [&] { base.add(timeMs([&] { nBase = baseline.read(req.begin, req.end, priced); })); };
        const auto ourSide = [&] {
            ours.add(timeMs([&] {
                auto r = report::computeGainLoss(dm, req);
                if (!r)
                    die(kName, r.message().text.toStdString());
                listed = r->transactions.size();
                irr = r->totals.irr;
            }));
        };
        alternate(run, baseSide, ourSide);
    }
    if (priced <= 0)
        die(kName, "no prices found");
    std::printf("Gain/loss over %d portfolios x %d holdings (%d issues, %d years of daily prices): "
                "%zu transactions read, %zu inside the period, IRR %.2f %%\n",
                kPortfolios, kHoldings, kIssues, kYears, nBase, listed, double(irr));
    printSeries("baseline (raw read of transactions and price lookups)", base);
    printSeries("computeGainLoss, every portfolio and security", ours);
    printRatio("ratio", ours, base);
    return 0;
}
