// Times the import of closing prices from a text file (reading the file, checking
// every line, storing the prices and bringing each security's holes and adjusted
// prices up to date once) against a baseline measured in the same run on the raw
// sqlite3 C API (see RawBaseline.h): one transaction inserting the same rows,
// already parsed, with one statement prepared once.
//
// The file holds `lines` price lines (default 1,000,000) for 200 securities,
// security after security, every weekday of each one's stretch. Half of the
// securities are new; the other half already hold prices on the first part of
// their stretch and a distribution inside it, so their lines overlap the stored
// prices (updates, then a rebuild of the whole security). A distribution file
// of one line per security follows the prices (part of our side's time only).
//
// Before each timed pass the data folder is copied afresh from the prepared one,
// so both sides start from the same files. The two sides alternate. Each figure
// is given as wall time and as processor time.
//
// Usage: bench_import [lines] [runs]   (default 1000000 lines, 3 runs)
#include "BenchData.h"
#include "RawBaseline.h"

#include "core/base/Progress.h"
#include "core/exchange/PriceFiles.h"
#include "core/prices/PriceHistory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace orv;
using namespace orvbench;

namespace {

constexpr const char* kName = "bench_import";
constexpr int kIssues = 200;

void check(const Status& st, const char* what)
{
    if (!st)
        die(kName, std::string(what) + ": " + st.message().text.toStdString());
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files)) {
        if (f.fileName() == QLatin1String("ORVData.lck"))
            continue;
        QFile::remove(QDir(to).filePath(f.fileName()));
        if (!QFile::copy(f.filePath(), QDir(to).filePath(f.fileName())))
            die(kName, "cannot copy " + f.fileName().toStdString());
    }
}

struct Row {
    int mlID;
    Day day;
    double price;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(kIssues, atoi(argv[1])) : 1000000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int perIssue = lines / kIssues;
    QTemporaryDir tmp;
    const QString seed = tmp.filePath(QStringLiteral("Seed"));
    const QLocale us(QLocale::English, QLocale::UnitedStates);

    // The prepared data: 200 funds, the even ones holding the first fifth of
    // their stretch and a distribution in it.
    std::vector<Row> rows;
    rows.reserve(size_t(lines));
    QByteArray file;
    QByteArray dsbFile;
    {
        ORVDataModule dm;
        openEmptyData(seed, dm, kName);
        {
            Transaction guard(dm);
            insertFunds(dm, kIssues, kName);
            check(guard.commit(), "funds");
        }
        NullProgress none;
        const Day start = dayFromDate(QDate(1990, 1, 1));
        QRandomGenerator rng(7);
        for (int ml = 1; ml <= kIssues; ++ml) {
            std::vector<std::pair<Day, double>> stored;
            double price = 10 + rng.bounded(4000) / 100.0;
            Day d = start;
            for (int n = 0; n < perIssue; ++d) {
                if (isWeekend(d))
                    continue;
                price = std::max(1.0, price * (0.99 + rng.bounded(200) / 10000.0));
                const double p = std::round(price * 1000) / 1000;
                rows.push_back({ml, d, p});
                const QString line = QStringLiteral("F%1,%2,%3\r\n")
                                         .arg(ml)
                                         .arg(exchange::writeFileDate(d, exchange::FileDateFormat::DD_Mmm_YY, us),
                                              exchange::writeFileNumber(p));
                file += line.toLatin1();
                if (ml % 2 == 0 && n < perIssue / 5)
                    stored.push_back({d, p * 0.97});
                ++n;
            }
            if (!stored.empty()) {
                check(prices::StorePricesAndUpdate(dm, ml, stored, none), "stored prices");
                DistributionRec dsb;
                dsb.MLID = ml;
                dsb.ExDate = dsb.RecDate = dsb.PayDate = stored[stored.size() / 2].first;
                dsb.Total = dsb.Income = 0.5;
                dsb.ReinvestPri = stored[stored.size() / 2].second;
                check(prices::StoreImportedDistributions(dm, ml, {dsb}, none), "stored distribution");
            }
            const Day ex = rows.back().day - 5 - (isWeekend(rows.back().day - 5) ? 2 : 0);
            dsbFile += QStringLiteral("F%1,%2,0.25,0.2,0.05,%3\r\n")
                           .arg(ml)
                           .arg(exchange::writeFileDate(ex, exchange::FileDateFormat::DD_Mmm_YY, us),
                                exchange::writeFileNumber(rows.back().price))
                           .toLatin1();
        }
        dm.close();
    }
    const QString pricePath = tmp.filePath(QStringLiteral("prices.txt"));
    const QString dsbPath = tmp.filePath(QStringLiteral("dsb.txt"));
    for (const auto& [path, bytes] : {std::pair{pricePath, file}, std::pair{dsbPath, dsbFile}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            die(kName, "cannot write the import file");
    }
    std::printf("%d price lines for %d securities (%lld bytes), half of them overlapping stored prices\n",
                int(rows.size()), kIssues, qint64(file.size()));

    Timed ours, base;
    int imported = 0;
    for (int run = 0; run < runs; ++run) {
        const auto ourSide = [&] {
            const QString dir = tmp.filePath(QStringLiteral("Run%1a").arg(run));
            copyFolder(seed, dir);
            ORVDataModule dm;
            check(dm.open(dir), "open");
            NullProgress none;
            ours.run([&] {
                const auto text = exchange::readTextFile(pricePath);
                if (!text)
                    die(kName, "cannot read the import file");
                const auto r = exchange::importPrices(dm, *text, {}, none);
                if (!r)
                    die(kName, r.message().text.toStdString());
                imported = r->imported;
                const auto d = exchange::importDistributions(dm, *exchange::readTextFile(dsbPath), {}, none);
                if (!d || d->imported != kIssues)
                    die(kName, "distribution import");
            });
            dm.close();
            QDir(dir).removeRecursively();
        };
        const auto baseSide = [&] {
            const QString dir = tmp.filePath(QStringLiteral("Run%1b").arg(run));
            copyFolder(seed, dir);
            ORVDataModule dm;
            check(dm.open(dir), "open");
            {
                RawDb db(dm);
                RawStmt insert(db, "INSERT INTO \"Prices\".\"Prices\" (MLID, Date, Price, AdjPrice) VALUES (?, ?, ?, ?)");
                base.run([&] {
                    db.exec("BEGIN");
                    for (const Row& r : rows) {
                        sqlite3_bind_int(insert, 1, r.mlID);
                        sqlite3_bind_double(insert, 2, double(r.day));
                        sqlite3_bind_double(insert, 3, r.price);
                        sqlite3_bind_double(insert, 4, r.price);
                        insert.run();
                    }
                    db.exec("COMMIT");
                });
            }
            dm.close();
            QDir(dir).removeRecursively();
        };
        if (run % 2) {
            ourSide();
            baseSide();
        } else {
            baseSide();
            ourSide();
        }
    }
    if (imported != int(rows.size()))
        die(kName, "not every line was imported");
    const auto rate = [&](double ms) { return double(rows.size()) / (ms / 1000.0); };
    std::printf("%-28s %12s %12s %14s %14s\n", "", "wall min ms", "wall median", "lines/s (min)", "cpu min ms");
    std::printf("%-28s %12.0f %12.0f %14.0f %14.0f\n", "import (file to tables)", ours.wall.min(),
                ours.wall.median(), rate(ours.wall.min()), ours.cpu.min());
    std::printf("%-28s %12.0f %12.0f %14.0f %14.0f\n", "raw bulk insert", base.wall.min(), base.wall.median(),
                rate(base.wall.min()), base.cpu.min());
    std::printf("rate of the import / rate of the raw insert: min %.0f %%, median %.0f %%\n",
                100.0 * base.wall.min() / ours.wall.min(), 100.0 * base.wall.median() / ours.wall.median());
    return 0;
}
