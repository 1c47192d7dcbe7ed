// Times the Portfolio Summary of 5,000 rows (50 portfolios holding 100 issues
// each, 20 prices an issue) in its three passes, each against a baseline
// measured in the same run on the raw sqlite3 C API (see RawBaseline.h), a plain
// read of the same rows: per portfolio its summary rows, each with the issue's
// short name and ticker and its latest price.
// - computePortfolioSummary of every portfolio (the report's own read);
// - the layout for the preview: every page laid out and written to the report
//   file, from the computed rows;
// - the layout for the text file: every page laid out on the character grid.
// The sides alternate: baseline first on even runs, ours first on odd runs.
//
// Usage: bench_report [runs]   (default 7)
#include "RawBaseline.h"

#include "core/base/Format.h"
#include "core/reports/PageFile.h"
#include "core/reports/PortfolioSummary.h"
#include "core/reports/TextRender.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>

using namespace orv;
using namespace orvbench;

namespace {

// Used as the prefix of every failure message passed to die, and handed to the fill helpers.
constexpr const char* kName = "bench_report";
// Every portfolio holds every issue, so the report has 50 × 100 = 5,000 summary rows, and each
// issue gets 20 prices to pick the latest from.
constexpr int kPortfolios = 50, kIssues = 100, kPrices = 20;

// All inserts run in one Transaction, and any failed insert ends the program. The loops refer to
// issues and portfolios by ids 1 to kIssues and 1 to kPortfolios. For example, issue 3 on day 5
// gets Date 45304 and Price = AdjPrice = 13.05.
void fill(ORVDataModule& dm)
{
    Transaction guard(dm);
    insertPortfolios(dm, kPortfolios, kName, 2);
    insertFunds(dm, kIssues, kName);
    const QString price = QStringLiteral("INSERT INTO %1 (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)")
                              .arg(ORVDataModule::qualified(store::TableId::Prices));
    for (int i = 1; i <= kIssues; ++i)
        for (int d = 0; d < kPrices; ++d)
            if (!dm.exec(price, {i, double(45299 + d), 10.0 + i + d * 0.01, 10.0 + i + d * 0.01}))
                die(kName, "price insert");
    // Shares are 10 + (p × i) mod 97, so portfolio 2 holding issue 50 gets 10 + 3 = 13, with
    // account "AC2-50" and phone "800-555-1050".
    const QString holding =
        QStringLiteral("INSERT INTO %1 (PfID, MLID, Shares, Reinvest, AccountNumber, Phone) VALUES (?, ?, ?, 'All', ?, ?)")
            .arg(ORVDataModule::qualified(store::TableId::TransxSummary));
    for (int p = 1; p <= kPortfolios; ++p)
        for (int i = 1; i <= kIssues; ++i)
            if (!dm.exec(holding, {p, i, 10.0 + (p * i) % 97, QStringLiteral("AC%1-%2").arg(p).arg(i),
                                   QStringLiteral("800-555-%1").arg(1000 + i)}))
                die(kName, "holding insert");
    if (!guard.commit())
        die(kName, "commit");
    dm.touchAll();
}

// Price and date are set only when the issue has a stored price.
struct RawRow {
    int mlID;
    std::string name, ticker, account, phone;
    double shares, price;
    int date;
};

// All three statements are prepared once, on the baseline's own connection, so timing covers only
// stepping and reading.
class Baseline {
public:
    explicit Baseline(ORVDataModule& dm)
        : db_(dm),
          holdings_(db_, "SELECT MLID, Shares, AccountNumber, Phone FROM \"TransxSummary\".\"TransxSummary\" "
                         "WHERE PfID = ? ORDER BY PfID, rowid"),
          name_(db_, "SELECT ShortName, Ticker FROM \"main\".\"MasterList\" WHERE MLID = ?"),
          latest_(db_, "SELECT Price, Date FROM \"Prices\".\"Prices\" WHERE MLID = ? ORDER BY MLID DESC, Date DESC "
                       "LIMIT 1")
    {
    }

    // For each holding of portfolios 1 to kPortfolios it runs two point lookups, the name and the
    // latest price. Each statement is reset before it is bound again. The count it returns is
    // compared with the number of rows the report computed.
    size_t read()
    {
        rows_.clear();
        for (int p = 1; p <= kPortfolios; ++p) {
            sqlite3_bind_int(holdings_, 1, p);
            while (sqlite3_step(holdings_) == SQLITE_ROW) {
                RawRow r;
                r.mlID = sqlite3_column_int(holdings_, 0);
                r.shares = sqlite3_column_double(holdings_, 1);
                r.account = columnText(holdings_, 2);
                r.phone = columnText(holdings_, 3);
                sqlite3_bind_int(name_, 1, r.mlID);
                if (sqlite3_step(name_) == SQLITE_ROW) {
                    r.name = columnText(name_, 0);
                    r.ticker = columnText(name_, 1);
                }
                name_.reset();
                sqlite3_bind_int(latest_, 1, r.mlID);
                if (sqlite3_step(latest_) == SQLITE_ROW) {
                    r.price = sqlite3_column_double(latest_, 0);
                    // Date is read as a double and truncated to a whole day.
                    r.date = int(sqlite3_column_double(latest_, 1));
                }
                latest_.reset();
                rows_.push_back(std::move(r));
            }
            holdings_.reset();
        }
        return rows_.size();
    }

private:
    RawDb db_;
    RawStmt holdings_, name_, latest_;
    std::vector<RawRow> rows_;
};

// The printout of every portfolio, one after another, from computed rows.
PortfolioSummaryLayout layoutOf(const std::vector<SummaryGroup>& groups)
{
    // The first group is passed directly, and the lambda hands out the rest from index 1 until it
    // returns nullopt. groups is captured by reference, so it must outlive the layout and must not
    // be empty. Each call starts again at index 1, so preview and text both see every group.
    return PortfolioSummaryLayout(groups.front(), [&groups, at = size_t(1)]() mutable -> std::optional<SummaryGroup> {
        if (at >= groups.size())
            return std::nullopt;
        return groups[at++];
    });
}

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
    // Portfolios are read once, outside any timing, so the compute figure covers only the
    // summaries.
    const std::vector<PortfolioRec> pfs = store::portfolios(dm);
    const QString reportFile = tmp.filePath(QStringLiteral("PfSummaryRpt.TMP"));
    const report::PageSetup setup = PortfolioSummaryLayout::pageSetup();

    std::vector<SummaryGroup> groups;
    size_t pages = 0;
    qint64 textBytes = 0;
    Series base, compute, preview, text;
    for (int run = 0; run < runs; ++run) {
        // Reset on every run, and compared only after both sides have run.
        size_t nBase = 0, nOurs = 0;
        const auto baseSide = [&] { base.add(timeMs([&] { nBase = baseline.read(); })); };
        const auto ourSide = [&] {
            compute.add(timeMs([&] {
                // The preview and text passes below lay out the groups computed here in the same
                // run, so they must come after this pass.
                groups.clear();
                for (const PortfolioRec& pf : pfs) {
                    auto g = computeSummaryGroup(dm, pf, SummaryView::All);
                    if (!g)
                        die(kName, g.message().text.toStdString());
                    nOurs += g->summary.rows.size();
                    groups.push_back(g.value());
                }
            }));
            preview.add(timeMs([&] {
                auto layout = layoutOf(groups);
                const std::vector<report::Page> laid = report::layoutAll(layout, setup);
                // Each run overwrites the same file in the temporary directory.
                if (!report::savePages(reportFile, setup, laid))
                    die(kName, "report file");
                pages = laid.size();
            }));
            text.add(timeMs([&] {
                auto layout = layoutOf(groups);
                // The text is written into memory, so the figure leaves out disk writes; its size
                // is what gets printed.
                QBuffer buf;
                buf.open(QIODevice::WriteOnly);
                if (!report::writeReportText(layout, setup, buf))
                    die(kName, "text");
                textBytes = buf.size();
            }));
        };
        alternate(run, baseSide, ourSide);
        if (nBase != nOurs)
            die(kName, "row counts differ");
    }
    // Pages and text bytes come from the last run.
    std::printf("Portfolio Summary of %d rows (%d portfolios x %d issues): %zu pages, %lld bytes of text\n",
                kPortfolios * kIssues, kPortfolios, kIssues, pages, textBytes);
    printSeries("baseline (raw read of the rows)", base);
    printSeries("computePortfolioSummary, every portfolio", compute);
    printRatio("ratio", compute, base);
    printSeries("layout for preview (pages + report file)", preview);
    printRatio("ratio", preview, base);
    printSeries("layout for the text file", text);
    printRatio("ratio", text, base);
    return 0;
}
