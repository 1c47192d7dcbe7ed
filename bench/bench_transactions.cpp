// Times the Transactions window's four views (tx::viewRows: every transaction of
// the view in its order, with its portfolio and security names) on 100,000
// transactions in 20 portfolios and 200 issues, and UpdateHoldingsSummary over
// every holding, each against a baseline measured in the same run on the raw
// sqlite3 C API (see RawBaseline.h):
// - a view: the same query, every column of every row read into memory, the names
//   from the two small tables read once;
// - the holdings: in one transaction, per holding the same sum of its
//   transactions, then the update of its summary row (an insert when it has none).
// The two sides alternate: baseline first on even runs, ours first on odd runs.
//
// Usage: bench_transactions [transactions] [runs]   (default 100000, 7)
#include "RawBaseline.h"

#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/TxRules.h"
#include "core/store/Records.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <optional>

using namespace orv;
using namespace orvbench;
using store::TableId;

namespace {

// Used as the prefix of every failure message passed to die.
constexpr const char* kName = "bench_transactions";
// holdings() visits 20 × 200 = 4,000 portfolio and issue pairs.
constexpr int kPortfolios = 20, kIssues = 200;

void check(const Status& st, const char* what)
{
    if (!st)
        die(kName, std::string(what) + ": " + st.message().text.toStdString());
}

// portfolio and security point into the baseline's name vectors, or at its empty none_. They stay
// valid only until the next readNames refills those vectors. sharePrice stays empty when the
// column is NULL.
struct RawTxRow {
    qint64 sequence;
    int pfID, mlID;
    const std::string* portfolio;
    const std::string* security;
    int date;
    std::string buySell;
    double shares, amount;
    std::optional<double> sharePrice;
    double commission, fee1, fee2;
    std::string type, comment;
};

class Baseline {
public:
    // One statement per view is kept in views_, indexed by the integer value of the view. Each
    // statement filters and orders the way that view does.
    explicit Baseline(ORVDataModule& dm)
        : db_(dm),
          pfNames_(db_, "SELECT PfID, ShortName FROM \"Portfolio\".\"Portfolio\""),
          mlNames_(db_, "SELECT MLID, ShortName FROM \"main\".\"MasterList\""),
          begin_(db_, "BEGIN"),
          commit_(db_, "COMMIT"),
          sum_(db_, "SELECT BuySell, Shares FROM \"Transactions\".\"Transactions\" WHERE PfID = ? AND MLID = ? "
                    "ORDER BY PfID, MLID, Date, rowid"),
          update_(db_, "UPDATE \"TransxSummary\".\"TransxSummary\" SET Shares = ? WHERE PfID = ? AND MLID = ?"),
          insert_(db_, "INSERT INTO \"TransxSummary\".\"TransxSummary\" (PfID, MLID, Shares, Reinvest) "
                       "VALUES (?, ?, ?, 'All')"),
          delete_(db_, "DELETE FROM \"TransxSummary\".\"TransxSummary\" WHERE PfID = ? AND MLID = ?")
    {
        // view() reads the columns by position 0 to 12 in exactly this order, so any change here
        // must be matched there.
        const char* cols =
            "PfID, MLID, Date, BuySell, Shares, Amount, SharePrice, Commission, Fee1, Fee2, Type, Comment, Sequence";
        const std::string from = std::string("SELECT ") + cols + " FROM \"Transactions\".\"Transactions\" ";
        views_[int(tx::TxView::PortfolioAll)] =
            std::make_unique<RawStmt>(db_, from + "WHERE PfID = ? ORDER BY PfID, Date, Sequence");
        views_[int(tx::TxView::PortfolioIssue)] =
            std::make_unique<RawStmt>(db_, from + "WHERE PfID = ? AND MLID = ? ORDER BY PfID, MLID, Date, Sequence");
        views_[int(tx::TxView::AllPortfoliosIssue)] =
            std::make_unique<RawStmt>(db_, from + "WHERE MLID = ? ORDER BY MLID, Date, Sequence");
        views_[int(tx::TxView::AllAll)] = std::make_unique<RawStmt>(db_, from + "ORDER BY Date, Sequence");
    }

    // Both name tables are read again on every call, inside the timed span. Which parameters are
    // bound depends on the view; AllAll binds none.
    size_t view(tx::TxView v, int pfID, int mlID)
    {
        readNames(pfNames_, pfNameOf_);
        readNames(mlNames_, mlNameOf_);
        RawStmt& q = *views_[int(v)];
        switch (v) {
        case tx::TxView::PortfolioAll: sqlite3_bind_int(q, 1, pfID); break;
        case tx::TxView::PortfolioIssue:
            sqlite3_bind_int(q, 1, pfID);
            sqlite3_bind_int(q, 2, mlID);
            break;
        case tx::TxView::AllPortfoliosIssue: sqlite3_bind_int(q, 1, mlID); break;
        case tx::TxView::AllAll: break;
        }
        rows_.clear();
        while (sqlite3_step(q) == SQLITE_ROW) {
            RawTxRow r;
            r.pfID = sqlite3_column_int(q, 0);
            r.mlID = sqlite3_column_int(q, 1);
            // nameOf returns a reference into a vector that is rebuilt only by readNames, so the
            // pointer holds for every row of this call.
            r.portfolio = &nameOf(pfNameOf_, r.pfID);
            r.security = &nameOf(mlNameOf_, r.mlID);
            r.date = int(sqlite3_column_double(q, 2));
            r.buySell = columnText(q, 3);
            r.shares = sqlite3_column_double(q, 4);
            r.amount = sqlite3_column_double(q, 5);
            // NULL is tested first so a missing share price stays empty instead of reading as 0.0.
            if (sqlite3_column_type(q, 6) != SQLITE_NULL)
                r.sharePrice = sqlite3_column_double(q, 6);
            r.commission = sqlite3_column_double(q, 7);
            r.fee1 = sqlite3_column_double(q, 8);
            r.fee2 = sqlite3_column_double(q, 9);
            r.type = columnText(q, 10);
            r.comment = columnText(q, 11);
            r.sequence = sqlite3_column_int64(q, 12);
            rows_.push_back(std::move(r));
        }
        q.reset();
        return rows_.size();
    }

    // In one transaction, each pair's shares are summed: "Buy" adds and anything else subtracts,
    // so Buy 10 then Sell 3 gives 7. A pair with no transactions has its summary row deleted.
    // Otherwise the row is updated; when the update changes no row, sqlite3_changes returns 0 and
    // the row is inserted with Reinvest 'All'.
    void holdings()
    {
        begin_.run();
        for (int p = 1; p <= kPortfolios; ++p) {
            for (int i = 1; i <= kIssues; ++i) {
                sqlite3_bind_int(sum_, 1, p);
                sqlite3_bind_int(sum_, 2, i);
                double shares = 0.0;
                int count = 0;
                while (sqlite3_step(sum_) == SQLITE_ROW) {
                    ++count;
                    const double s = sqlite3_column_double(sum_, 1);
                    shares += columnText(sum_, 0) == "Buy" ? s : -s;
                }
                sum_.reset();
                if (count == 0) {
                    sqlite3_bind_int(delete_, 1, p);
                    sqlite3_bind_int(delete_, 2, i);
                    delete_.run();
                    continue;
                }
                sqlite3_bind_double(update_, 1, shares);
                sqlite3_bind_int(update_, 2, p);
                sqlite3_bind_int(update_, 3, i);
                update_.run();
                if (sqlite3_changes(db_) == 0) {
                    sqlite3_bind_int(insert_, 1, p);
                    sqlite3_bind_int(insert_, 2, i);
                    sqlite3_bind_double(insert_, 3, shares);
                    insert_.run();
                }
            }
        }
        commit_.run();
    }

private:
    // Builds a vector indexed by id. Negative ids are skipped and gaps stay empty strings, so ids
    // 1 and 3 give a size of 4 with entries 0 and 2 empty.
    static void readNames(RawStmt& q, std::vector<std::string>& out)
    {
        out.clear();
        while (sqlite3_step(q) == SQLITE_ROW) {
            const int id = sqlite3_column_int(q, 0);
            if (id >= 0 && size_t(id) >= out.size())
                out.resize(size_t(id) + 1);
            if (id >= 0)
                out[size_t(id)] = columnText(q, 1);
        }
        q.reset();
    }
    const std::string& nameOf(const std::vector<std::string>& names, int id) const
    {
        // A negative or out-of-range id yields the empty none_ instead of indexing past the end.
        return id >= 0 && size_t(id) < names.size() ? names[size_t(id)] : none_;
    }

    RawDb db_;
    RawStmt pfNames_, mlNames_, begin_, commit_, sum_, update_, insert_, delete_;
    // One slot for each of the four views filled in the constructor.
    std::unique_ptr<RawStmt> views_[4];
    std::vector<std::string> pfNameOf_, mlNameOf_;
    std::vector<RawTxRow> rows_;
    std::string none_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which max raises to 1.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;

    QTemporaryDir tmp;
    ORVDataModule dm;
    openEmptyData(tmp.filePath(QStringLiteral("Data")), dm, kName);
    fillTransactions(dm, count, kName);
    Baseline baseline(dm);

    std::printf("%d transactions, %d portfolios, %d issues\n", count, kPortfolios, kIssues);
    const struct {
        tx::TxView view;
        const char* name;
    } views[] = {{tx::TxView::AllAll, "all portfolios, all transactions"},
                 {tx::TxView::PortfolioAll, "one portfolio, all transactions"},
                 {tx::TxView::PortfolioIssue, "one portfolio, one issue"},
                 {tx::TxView::AllPortfoliosIssue, "all portfolios, one issue"}};
    for (const auto& v : views) {
        Series base, ours;
        for (int run = 0; run < runs; ++run) {
            size_t nBase = 0, nOurs = 0;
            // Both sides read the view for portfolio 1 and issue 1, and their row counts must
            // match after each run.
            const auto baseSide = [&] { base.add(timeMs([&] { nBase = baseline.view(v.view, 1, 1); })); };
            const auto ourSide = [&] { ours.add(timeMs([&] { nOurs = tx::viewRows(dm, v.view, 1, 1).size(); })); };
            alternate(run, baseSide, ourSide);
            if (nBase != nOurs)
                die(kName, "row counts differ");
        }
        std::printf("View %s:\n", v.name);
        printSeries("baseline (raw read of the rows)", base);
        printSeries("tx::viewRows", ours);
        printRatio("ratio", ours, base);
    }

    // Both sides then find every summary row in place (the rows were written
    // directly, without summaries).
    baseline.holdings();
    // New series for the holdings figure, apart from the per-view ones above.
    Series base, ours;
    // At least 3 runs, otherwise half of runs: 7 runs give 3, and 10 runs give 5.
    for (int run = 0; run < std::max(3, runs / 2); ++run) {
        const auto baseSide = [&] { base.add(timeMs([&] { baseline.holdings(); })); };
        const auto ourSide = [&] {
            ours.add(timeMs([&] {
                // All 4,000 calls share one transaction, committed inside the timed span, to match
                // the baseline's single BEGIN and COMMIT.
                Transaction guard(dm);
                for (int p = 1; p <= kPortfolios; ++p)
                    for (int i = 1; i <= kIssues; ++i)
                        check(UpdateHoldingsSummary(dm, p, i), "holdings");
                check(guard.commit(), "commit");
            }));
        };
        alternate(run, baseSide, ourSide);
    }
    std::printf("Holdings summary of %d holdings, one transaction:\n", kPortfolios * kIssues);
    printSeries("baseline (raw sum + update per holding)", base);
    printSeries("UpdateHoldingsSummary per holding", ours);
    printRatio("ratio", ours, base);
    return 0;
}
