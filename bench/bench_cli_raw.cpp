// The baseline of bench_cli_list: a plain C++ program on the raw sqlite3 C API,
// without Qt, that reads rows and prints them as orvane-cli's listing verbs do
// (the same columns and texts: dates yyyy-mm-dd, numbers with up to 15
// significant digits, "Usual" for an empty type; --tsv: a header line and
// tab-separated rows; otherwise columns padded to their widest cell, numbers
// right-aligned). The padded form runs the query twice, once to measure the
// columns and once to print, so that its memory stays flat.
//
// Usage: bench_cli_raw DATAPATH tx [PORTFOLIO] [--tsv]
//        bench_cli_raw DATAPATH prices SHORTNAME [--tsv]
//
// It also starts the programs bench_cli_list measures:
//        bench_cli_raw --run OUTFILE REPORTFILE PROGRAM ARGS...
// runs PROGRAM with its standard output into OUTFILE and writes its wall time
// in milliseconds and its peak memory in kilobytes into REPORTFILE. A child's
// peak memory counts from the memory of the process it was started from, so the
// children are started from this small process rather than from the benchmark.
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "bench_cli_raw: %s\n", what.c_str());
    std::exit(1);
}

sqlite3* openData(const std::string& dir)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir + "/MasterList.FF2").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        die("cannot open " + dir);
    for (const char* t : {"Portfolio", "Transactions", "Prices"}) {
        const std::string sql = "ATTACH DATABASE '" + dir + "/" + t + ".FF2' AS \"" + t + "\"";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            die(sqlite3_errmsg(db));
    }
    return db;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        die(sqlite3_errmsg(db));
    return st;
}

// Days counted from 30 December 1899, as yyyy-mm-dd.
void isoDate(int day, std::string& out)
{
    long z = long(day) - 25569 + 719468;  // days since 1 March of year 0
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    const long y = yoe + era * 400 + (m <= 2);
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld", y, m, d);
    out.assign(buf, size_t(n));
}

// Up to 15 significant digits; ten decimals where that form would need an exponent.
void number(double v, std::string& out)
{
    char buf[64];
    const double a = std::fabs(v);
    const int n = (a != 0.0 && (a < 1e-4 || a >= 1e17)) ? std::snprintf(buf, sizeof buf, "%.10f", v)
                                                        : std::snprintf(buf, sizeof buf, "%.15g", v);
    out.assign(buf, size_t(n));
}

void text(sqlite3_stmt* st, int col, std::string& out)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    out.assign(p ? p : "", p ? size_t(sqlite3_column_bytes(st, col)) : 0);
}

// A listing: the header, which columns are right-aligned, and a reader that fills
// the cells of the current row.
struct Listing {
    std::vector<std::string> headers;
    std::vector<bool> right;
    sqlite3_stmt* st = nullptr;
    void (*read)(sqlite3_stmt*, std::vector<std::string>&, void*) = nullptr;
    void* ctx = nullptr;
};

void printTsv(Listing& l)
{
    std::string line;
    for (size_t i = 0; i < l.headers.size(); ++i)
        line += (i ? "\t" : "") + l.headers[i];
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::vector<std::string> cells(l.headers.size());
    while (sqlite3_step(l.st) == SQLITE_ROW) {
        l.read(l.st, cells, l.ctx);
        line.clear();
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i)
                line += '\t';
            line += cells[i];
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    sqlite3_reset(l.st);
}

void printPadded(Listing& l)
{
    std::vector<size_t> widths;
    for (const auto& h : l.headers)
        widths.push_back(h.size());
    std::vector<std::string> cells(l.headers.size());
    while (sqlite3_step(l.st) == SQLITE_ROW) {
        l.read(l.st, cells, l.ctx);
        for (size_t i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    }
    sqlite3_reset(l.st);
    std::string line;
    const auto print = [&](const std::vector<std::string>& row) {
        line.clear();
        for (size_t i = 0; i < row.size(); ++i) {
            if (i)
                line += "  ";
            const size_t pad = widths[i] - row[i].size();
            if (l.right[i])
                line.append(pad, ' ');
            line += row[i];
            if (!l.right[i])
                line.append(pad, ' ');
        }
        size_t b = 0, e = line.size();
        while (b < e && line[b] == ' ')
            ++b;
        while (e > b && line[e - 1] == ' ')
            --e;
        std::fwrite(line.data() + b, 1, e - b, stdout);
        std::fputc('\n', stdout);
    };
    print(l.headers);
    while (sqlite3_step(l.st) == SQLITE_ROW) {
        l.read(l.st, cells, l.ctx);
        print(cells);
    }
    sqlite3_reset(l.st);
}

struct Names {
    std::vector<std::string> pf, ml;
};

void readNames(sqlite3* db, const char* sql, std::vector<std::string>& out)
{
    sqlite3_stmt* st = prepare(db, sql);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int id = sqlite3_column_int(st, 0);
        if (id < 0)
            continue;
        if (size_t(id) >= out.size())
            out.resize(size_t(id) + 1);
        text(st, 1, out[size_t(id)]);
    }
    sqlite3_finalize(st);
}

const std::string& nameOf(const std::vector<std::string>& v, int id)
{
    static const std::string none;
    return id >= 0 && size_t(id) < v.size() ? v[size_t(id)] : none;
}

void readTx(sqlite3_stmt* st, std::vector<std::string>& c, void* ctx)
{
    const Names& names = *static_cast<Names*>(ctx);
    c[0] = std::to_string(sqlite3_column_int64(st, 12));
    c[1] = nameOf(names.pf, sqlite3_column_int(st, 0));
    c[2] = nameOf(names.ml, sqlite3_column_int(st, 1));
    isoDate(int(sqlite3_column_double(st, 2)), c[3]);
    text(st, 3, c[4]);
    number(sqlite3_column_double(st, 4), c[5]);
    number(sqlite3_column_double(st, 5), c[6]);
    if (sqlite3_column_type(st, 6) == SQLITE_NULL)
        c[7].clear();
    else
        number(sqlite3_column_double(st, 6), c[7]);
    number(sqlite3_column_double(st, 7), c[8]);
    number(sqlite3_column_double(st, 8), c[9]);
    number(sqlite3_column_double(st, 9), c[10]);
    text(st, 10, c[11]);
    if (c[11].empty())
        c[11] = "Usual";
    text(st, 11, c[12]);
}

void readPrice(sqlite3_stmt* st, std::vector<std::string>& c, void*)
{
    isoDate(int(sqlite3_column_double(st, 0)), c[0]);
    if (sqlite3_column_type(st, 1) == SQLITE_NULL)
        c[1].clear();
    else
        number(sqlite3_column_double(st, 1), c[1]);
    number(sqlite3_column_double(st, 2), c[2]);
}

int launch(int argc, char** argv)
{
    if (argc < 5)
        die("usage: bench_cli_raw --run OUTFILE REPORTFILE PROGRAM ARGS...");
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t pid = fork();
    if (pid < 0)
        die("fork failed");
    if (pid == 0) {
        const int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0)
            _exit(126);
        close(fd);
        execv(argv[4], argv + 4);
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid)
        die("wait4 failed");
    clock_gettime(CLOCK_MONOTONIC, &t1);
    const double ms = double(t1.tv_sec - t0.tv_sec) * 1e3 + double(t1.tv_nsec - t0.tv_nsec) / 1e6;
    FILE* report = std::fopen(argv[3], "w");
    if (!report)
        die("cannot write the report");
    std::fprintf(report, "%.3f %ld\n", ms, use.ru_maxrss);
    std::fclose(report);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--run") == 0)
        return launch(argc, argv);
    if (argc < 3)
        die("usage: bench_cli_raw DATAPATH tx|prices [SHORTNAME] [--tsv]");
    const bool tsv = std::strcmp(argv[argc - 1], "--tsv") == 0;
    sqlite3* db = openData(argv[1]);
    Listing l;
    Names names;
    if (std::strcmp(argv[2], "tx") == 0) {
        readNames(db, "SELECT PfID, ShortName FROM \"Portfolio\".\"Portfolio\"", names.pf);
        readNames(db, "SELECT MLID, ShortName FROM \"main\".\"MasterList\"", names.ml);
        l.headers = {"Sequence", "Portfolio", "Security",   "Date", "BuySell", "Shares", "Amount",
                     "SharePrice", "Commission", "Fee1", "Fee2", "Type", "Comment"};
        l.right = {false, false, false, false, false, true, true, true, true, true, true, false, false};
        const char* cols = "SELECT PfID, MLID, Date, BuySell, Shares, Amount, SharePrice, Commission, Fee1, Fee2, "
                           "Type, Comment, Sequence FROM \"Transactions\".\"Transactions\" ";
        if (argc >= 4 && std::strcmp(argv[3], "--tsv") != 0) {  // one portfolio
            int pfID = -1;
            for (size_t id = 0; id < names.pf.size(); ++id)
                if (names.pf[id] == argv[3])
                    pfID = int(id);
            l.st = prepare(db, (std::string(cols) + "WHERE PfID = ? ORDER BY PfID, Date, Sequence").c_str());
            sqlite3_bind_int(l.st, 1, pfID);
        } else {
            l.st = prepare(db, (std::string(cols) + "ORDER BY Date, Sequence").c_str());
        }
        l.read = readTx;
        l.ctx = &names;
    } else if (std::strcmp(argv[2], "prices") == 0 && argc >= 4) {
        sqlite3_stmt* find = prepare(db, "SELECT MLID FROM \"main\".\"MasterList\" WHERE ShortName = ?");
        sqlite3_bind_text(find, 1, argv[3], -1, SQLITE_STATIC);
        if (sqlite3_step(find) != SQLITE_ROW)
            die(std::string("no entry ") + argv[3]);
        const int mlID = sqlite3_column_int(find, 0);
        sqlite3_finalize(find);
        l.headers = {"Date", "Price", "AdjPrice"};
        l.right = {false, true, true};
        l.st = prepare(db, "SELECT Date, Price, AdjPrice FROM \"Prices\".\"Prices\" WHERE MLID = ? "
                           "ORDER BY MLID, Date, rowid");
        sqlite3_bind_int(l.st, 1, mlID);
        l.read = readPrice;
    } else {
        die("unknown listing");
    }
    if (tsv)
        printTsv(l);
    else
        printPadded(l);
    sqlite3_finalize(l.st);
    sqlite3_close(db);
    std::fflush(stdout);
    return 0;
}
