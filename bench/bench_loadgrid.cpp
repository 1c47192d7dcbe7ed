// Times the load of the main window's Master List sheet (grid::LoadGrid: size,
// cells, auto-increment counter and the marks of the active portfolio's
// accounts) on a Master List of 5,000 entries (100 columns of 50 rows) held by 50
// portfolios of 100 issues each, against a baseline measured in the same run on
// the raw sqlite3 C API (see RawBaseline.h): the sheet's size, every entry's cell
// fields into a cell array, and the portfolio's holdings joined to their cells,
// with statements prepared once. The two sides alternate, baseline first on even
// rounds.
//
// Usage: bench_loadgrid [rounds]   (default 20)
#include "RawBaseline.h"

#include "core/masterlist/Grid.h"
#include "core/store/Records.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace orv;
using namespace orvbench;
using store::TableId;

namespace {

[[noreturn]] void fail(const QString& text) { die("bench_loadgrid", text.toStdString()); }

void check(const Status& st, const char* what)
{
    if (!st.ok())
        fail(QStringLiteral("%1: %2").arg(QString::fromLatin1(what), st.message().text));
}

constexpr int kColumns = 100, kRows = 50, kPortfolios = 50, kPerPortfolio = 100;

void fill(ORVDataModule& dm)
{
    Transaction tx(dm);
    int n = 0;
    for (int col = 0; col < kColumns; ++col) {
        for (int row = 1; row <= kRows; ++row) {
            MasterListRec r;
            r.ShortName = QStringLiteral("Fund%1").arg(++n, 4, 10, QLatin1Char('0'));
            r.LongName = r.ShortName + QStringLiteral(" long name");
            r.Type = QStringLiteral("Mutual Fund");
            r.ColNum = col;
            r.RowNum = row;
            auto id = store::insertRow(dm, store::TableId::MasterList, store::toFields(r));
            if (!id.ok())
                fail(id.message().text);
        }
    }
    // Portfolio p holds issues p*100+1 .. p*100+100; a tenth of them are closed.
    for (int p = 0; p < kPortfolios; ++p) {
        for (int k = 1; k <= kPerPortfolio; ++k) {
            TransxSummaryRec h;
            h.PfID = p + 1;
            h.MLID = p * kPerPortfolio + k;
            h.Shares = (k % 10 == 0) ? 0.0 : 10.0 * k;
            h.Reinvest = QStringLiteral("All");
            auto id = store::insertRow(dm, TableId::TransxSummary, store::toFields(h));
            if (!id.ok())
                fail(id.message().text);
        }
    }
    check(tx.commit(), "commit");
}

// The baseline: the sheet's size, the cells, then the marks of one portfolio.
class Baseline {
public:
    explicit Baseline(ORVDataModule& dm)
        : db_(dm),
          size_(db_, "SELECT max(RowNum), max(ColNum) FROM \"main\".\"MasterList\""),
          cells_(db_, "SELECT MLID, ShortName, Selected, RowNum, ColNum FROM \"main\".\"MasterList\""),
          marks_(db_, "SELECT m.RowNum, m.ColNum, t.Shares FROM \"TransxSummary\".\"TransxSummary\" t "
                      "JOIN \"main\".\"MasterList\" m ON m.MLID = t.MLID WHERE t.PfID = ?")
    {
    }

    // Returns the number of cells marked.
    int load(int pfID)
    {
        int maxRow = 0, maxCol = 0;
        if (sqlite3_step(size_) == SQLITE_ROW) {
            maxRow = sqlite3_column_int(size_, 0);
            maxCol = sqlite3_column_int(size_, 1);
        }
        size_.reset();
        const int cols = maxCol + 1;
        cells.assign(size_t((maxRow + 1) * cols), Cell());
        while (sqlite3_step(cells_) == SQLITE_ROW) {
            highestMLID = std::max(highestMLID, sqlite3_column_int64(cells_, 0));
            const int row = sqlite3_column_int(cells_, 3), col = sqlite3_column_int(cells_, 4);
            if (row < 0 || row > maxRow || col < 0 || col > maxCol)
                continue;
            Cell& c = cells[size_t(row * cols + col)];
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(cells_, 1));
            c.name.assign(name ? name : "", size_t(std::min(16, sqlite3_column_bytes(cells_, 1))));
            c.selected = sqlite3_column_int(cells_, 2) != 0;
        }
        cells_.reset();
        int marked = 0;
        sqlite3_bind_int(marks_, 1, pfID);
        while (sqlite3_step(marks_) == SQLITE_ROW) {
            const int row = sqlite3_column_int(marks_, 0), col = sqlite3_column_int(marks_, 1);
            if (row < 0 || row > maxRow || col < 0 || col > maxCol)
                continue;
            Cell& c = cells[size_t(row * cols + col)];
            c.held = true;  // both open and closed accounts
            c.marker = std::abs(sqlite3_column_double(marks_, 2)) <= 0.00005 ? 2 : 1;
            ++marked;
        }
        marks_.reset();
        return marked;
    }

private:
    struct Cell {
        std::string name;
        bool selected = false, held = false;
        int marker = 0;
    };
    RawDb db_;
    RawStmt size_, cells_, marks_;
    std::vector<Cell> cells;
    qint64 highestMLID = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    QTemporaryDir tmp;
    ORVDataModule dm;
    openEmptyData(tmp.filePath(QStringLiteral("Data")), dm, "bench_loadgrid");
    fill(dm);

    Baseline baseline(dm);
    TMLDisplayArray display;
    Series base, ours;
    int marked = 0;
    qint64 sink = 0;
    for (int r = 0; r < rounds; ++r) {
        const int pfID = 1 + r % kPortfolios;
        const auto baseSide = [&] { base.add(timeMs([&] { sink += baseline.load(pfID); })); };
        const auto ourSide = [&] {
            ours.add(timeMs([&] { sink += grid::LoadGrid(dm, display, pfID, grid::ViewBoth).rowLimit; }));
        };
        alternate(r, baseSide, ourSide);
        if (r == 0) {
            for (int row = 0; row <= display.maxRow(); ++row)
                for (int col = 0; col <= display.maxCol(); ++col)
                    marked += display.at(row, col).held ? 1 : 0;
        }
    }
    std::printf("Master List of %d entries, %d portfolios of %d holdings (%d cells marked in the first)\n",
                kColumns * kRows, kPortfolios, kPerPortfolio, marked);
    printSeries("baseline (raw read of the rows)", base);
    printSeries("LoadGrid (fill + marks)", ours);
    printRatio("ratio (aim: at most 3 x)", ours, base);
    return sink == 42 ? 2 : 0;
}
