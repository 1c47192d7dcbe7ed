// Guards the example data a new user starts with: table files that do not pass
// the store's validation, missing or thin content (entries, headed columns,
// prices, distributions, allocations, portfolios), holdings that disagree with
// the transactions, adjusted prices that a rebuild would change, reinvestment
// transactions that do not match their distribution, and a first start in an
// empty user folder that does not use the example tables (template warning).
#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/distributions/Distributions.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataFiles.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "core/store/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <map>
#include <set>

using namespace orv;
using namespace orv::store;

namespace {
// Folder of the built example tables, fixed at compile time from ORV_BIN_DIR; filesValidate reads
// it directly, while the other tests use copies or their own folders.
const QString kExample = QStringLiteral(ORV_BIN_DIR "/Example Data");

// Returns the row count of table t, or -1 when the query yields no row, so a check against a
// positive count fails rather than passes.
qint64 count(ORVDataModule& dm, TableId t)
{
    Query q = dm.query(QStringLiteral("SELECT count(*) FROM %1").arg(ORVDataModule::qualified(t)));
    return q.next() ? q.int64(0) : -1;
}
}  // namespace

// All slots share dm_, which is opened once in initTestCase over copies in tmp_;
// adjustedPricesAreRebuilt writes rebuilt prices into those copies, and firstStartUsesExampleData
// opens its own module through the session instead.
class TestExampleData : public QObject {
    Q_OBJECT
private:
    // Holds the copied tables for the whole run; the folder goes away with the test object.
    QTemporaryDir tmp_;
    ORVDataModule dm_;

private Q_SLOTS:
    void initTestCase()
    {
        // Shared formats are fixed to US English before any table is opened.
        initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(tmp_.isValid());
        // A copy: the tests must not change the built files.
        const QString data = tmp_.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        // One file per table definition; a missing file fails with its file name as the message.
        for (const auto& def : tableDefs()) {
            const QString name = tableFileName(def.name);
            QVERIFY2(QFile::exists(QDir(kExample).filePath(name)), qPrintable(name));
            QVERIFY(QFile::copy(QDir(kExample).filePath(name), QDir(data).filePath(name)));
            // QFile::copy carries over the source permissions, so the copies are made
            // owner-writable before the module opens them.
            QFile::setPermissions(QDir(data).filePath(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        const Status st = dm_.open(data);
        // The ternary calls message() only on failure, when there is a text to show.
        QVERIFY2(st.ok(), st.ok() ? "" : qPrintable(st.message().text));
    }
    void cleanupTestCase() { dm_.close(); }

    void filesValidate()
    {
        const QDir dir(kExample);
        // Exactly nine FF2 files must be present, so an extra or stray file fails even if every
        // table validates.
        QCOMPARE(dir.entryList({QStringLiteral("*.FF2")}, QDir::Files).size(), 9);
        for (const auto& def : tableDefs()) {
            const Status st = validateTableFile(dir.filePath(tableFileName(def.name)), def.name);
            QVERIFY2(st.ok(), st.ok() ? "" : qPrintable(st.message().text));
        }
    }

    void contentCounts()
    {
        const auto ml = masterList(dm_);
        // The master list must hold 25 to 35 entries.
        QVERIFY(ml.size() >= 25 && ml.size() <= 35);
        // Ten allocation values per entry, one for each of the ten allocation headers checked
        // next.
        QCOMPARE(count(dm_, TableId::AssetAllocValues), qint64(ml.size()) * 10);
        QCOMPARE(count(dm_, TableId::AssetAllocHdrs), qint64(10));
        QCOMPARE(count(dm_, TableId::MasterListColHdrs), qint64(100));
        QVERIFY(count(dm_, TableId::Portfolio) >= 2);
        QVERIFY(count(dm_, TableId::Distributions) >= 200);
        QVERIFY(count(dm_, TableId::Transactions) >= 100);

        // Every type appears; the signed types carry their sign; columns 0 to 4 are used.
        std::set<QString> types;
        std::set<int> cols;
        for (const auto& e : ml) {
            types.insert(e.Type);
            cols.insert(e.ColNum);
            if (e.Type == QLatin1String("Money Market Fund"))
                QVERIFY(e.ShortName.startsWith('$'));
            if (e.Type == QLatin1String("Variable Annuity"))
                QVERIFY(e.ShortName.startsWith('~'));
            if (e.Type == QLatin1String("Linear type"))
                QVERIFY(e.ShortName.startsWith('-'));
            // About ten years of weekday prices each.
            const auto range = GetPriceDateRange(dm_, e.MLID);
            QVERIFY2(range.hasPrices && range.last - range.first > 3600, qPrintable(e.ShortName));
        }
        // Six distinct types must occur, of which three are checked above for their sign prefix.
        QCOMPARE(types.size(), size_t(6));
        // The used column numbers must be exactly 0 to 4, no more and no fewer.
        QCOMPARE(cols, (std::set<int>{0, 1, 2, 3, 4}));
        Query h = dm_.query(QStringLiteral("SELECT Heading FROM %1 WHERE ColNum <= 5 ORDER BY ColNum")
                                .arg(ORVDataModule::qualified(TableId::MasterListColHdrs)));
        // No heading among columns 0 to 5 may begin with "Column".
        while (h.next())
            QVERIFY(!h.text(0).startsWith(QLatin1String("Column")));
        Query t = dm_.query(QStringLiteral("SELECT count(*) FROM %1 WHERE Title NOT LIKE 'Category%'")
                                .arg(ORVDataModule::qualified(TableId::AssetAllocHdrs)));
        // At least three allocation titles must not begin with "Category".
        QVERIFY(t.next() && t.int64(0) >= 3);
        // Counts prices whose integer date leaves remainder 0 or 1 modulo 7; the check below
        // requires there be none.
        Query w = dm_.query(QStringLiteral("SELECT count(*) FROM %1 WHERE CAST(Date AS INTEGER) % 7 IN (0, 1)")
                                .arg(ORVDataModule::qualified(TableId::Prices)));
        QVERIFY(w.next() && w.int64(0) == 0);
    }

    // The example portfolios obey the rules of the Portfolio Directory, so a user
    // can edit and save them as they are (the typing rule of the short name is
    // checked on its own: a stored name is not held to it on save).
    void portfoliosObeyDirectoryRules()
    {
        const auto all = portfolios(dm_);
        // Exactly three portfolios, which is stricter than the at-least-two in contentCounts.
        QCOMPARE(all.size(), size_t(3));
        for (auto p : all) {
            // Running the stored name through the input filter must change nothing, so a user
            // could type the same name.
            QCOMPARE(filterShortNameInput(p.ShortName), p.ShortName);
            const Status st = checkPortfolio(dm_, p);
            QVERIFY2(st.ok(), st.ok() ? "" : qPrintable(st.message().text));
            // p is a copy, so clearing its id leaves the list untouched; with id 0 the check sees
            // a new portfolio whose name clashes with itself.
            p.PfID = 0;  // as if typed anew: only the duplicate is refused
            QVERIFY(checkPortfolio(dm_, p).message().text.contains(QStringLiteral("already exists")));
        }
    }

    void holdingsMatchTransactions()
    {
        // Keyed by (PfID, MLID); a Buy adds its shares and every other BuySell value subtracts
        // them.
        std::map<std::pair<int, int>, double> sums;
        for (const auto& t : allTransactions())
            sums[{t.PfID, t.MLID}] += t.BuySell == QLatin1String("Buy") ? t.Shares : -t.Shares;
        int rows = 0;
        for (const auto& pf : portfolios(dm_))
            for (const auto& h : holdingsOf(dm_, pf.PfID)) {
                ++rows;
                // QVERIFY returns on failure, so the sums[] lookup below never inserts a key and
                // the size comparison stays exact.
                QVERIFY(sums.count({h.PfID, h.MLID}));
                QVERIFY(std::fabs(sums[{h.PfID, h.MLID}] - h.Shares) < 1e-6);
            }
        // Equal sizes mean every pair with transactions has a holding, not only the reverse.
        QCOMPARE(size_t(rows), sums.size());
    }

    void shownActivity()
    {
        // Reinvested and cash distributions, a split buy, sales and a closed position.
        int reinvested = 0, cash = 0, splits = 0, sales = 0;
        // Distribution types are tested first: a reinvested distribution is a Buy, anything else
        // counts as cash; split and sale checks apply only to other transactions.
        for (const auto& t : allTransactions()) {
            if (t.Type == QLatin1String("Income") || t.Type == QLatin1String("CapGain"))
                (t.BuySell == QLatin1String("Buy") ? reinvested : cash)++;
            else if (t.Comment.startsWith(QLatin1String("Split factor")))
                ++splits;
            else if (t.BuySell == QLatin1String("Sell"))
                ++sales;
        }
        QVERIFY(reinvested > 20);
        QVERIFY(cash > 20);
        QVERIFY(splits >= 1);
        QVERIFY(sales >= 3);
        bool closed = false;
        for (const auto& pf : portfolios(dm_))
            for (const auto& h : holdingsOf(dm_, pf.PfID))
                closed = closed || std::fabs(h.Shares) < 0.00005;
        QVERIFY(closed);
    }

    void reinvestmentsMatchDistributions()
    {
        // Each distribution transaction is what the automatic entry gives for the
        // holding of its ex-date.
        int checked = 0;
        for (const auto& pf : portfolios(dm_))
            for (const auto& h : holdingsOf(dm_, pf.PfID))
                for (const auto& d : distributionsOf(dm_, h.MLID)) {
                    // Reloaded for each distribution; only its ex-date decides what is compared
                    // and what counts as held before.
                    const auto txs = transactionsOf(dm_, pf.PfID, h.MLID);
                    double before = 0;
                    std::vector<TransactionRec> onDay;
                    for (const auto& t : txs) {
                        // On the ex-date, typed transactions and splits are compared against the
                        // expected ones, while plain trades on that day still count toward the
                        // holding before it.
                        if (t.Date == d.ExDate && (!t.Type.isEmpty() || t.Comment.startsWith("Split")))
                            onDay.push_back(t);
                        else if (t.Date <= d.ExDate)
                            before += t.BuySell == QLatin1String("Buy") ? t.Shares : -t.Shares;
                    }
                    // The expected list comes from the holding before the ex-date, the holding's
                    // reinvest flag and the distribution's amounts; it is compared in order, with
                    // QCOMPARE's fuzzy test for doubles.
                    const auto expected =
                        dsb::ReinvestmentTransactions(pf.PfID, h.MLID, before, h.Reinvest, dsb::DsbAmounts::of(d));
                    QCOMPARE(onDay.size(), expected.size());
                    for (size_t i = 0; i < onDay.size(); ++i) {
                        QCOMPARE(onDay[i].Shares, expected[i].Shares);
                        QCOMPARE(onDay[i].Amount, expected[i].Amount);
                        QCOMPARE(onDay[i].BuySell, expected[i].BuySell);
                        ++checked;
                    }
                }
        // Requires more than 40 matched transactions so that a data set with no distributions
        // cannot pass.
        QVERIFY(checked > 40);
    }

    void adjustedPricesAreRebuilt()
    {
        const auto ml = masterList(dm_);
        for (const auto& e : ml) {
            // Snapshot of the stored prices before the rebuild writes into the copied tables.
            const auto before = pricesOf(dm_, e.MLID);
            NullProgress p;
            QVERIFY(prices::RebuildIssue(dm_, e.MLID, p));
            const auto after = pricesOf(dm_, e.MLID);
            QCOMPARE(after.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i)
                QVERIFY2(std::fabs(after[i].AdjPrice - before[i].AdjPrice) <= 1e-9 * std::fabs(before[i].AdjPrice),
                         qPrintable(e.ShortName));
        }
    }

    void firstStartUsesExampleData()
    {
        // Its own folder with a program tree, so the shared copies in tmp_ are not touched.
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program"));
        // Only the FF2 files of the templates and the example tables are copied into the program
        // tree.
        for (const char* sub : {"DBTemplates", "Example Data"}) {
            const QDir src(QStringLiteral(ORV_BIN_DIR "/") + QLatin1String(sub));
            QVERIFY(QDir().mkpath(program + '/' + QLatin1String(sub)));
            for (const QString& f : src.entryList({QStringLiteral("*.FF2")}, QDir::Files))
                QVERIFY(QFile::copy(src.filePath(f), program + '/' + QLatin1String(sub) + '/' + f));
        }
        // The user path points at a folder the test never creates, giving the empty first start.
        qputenv("ORV_USER_PATH", dir.filePath(QStringLiteral("user")).toLocal8Bit());
        // Reset before and after so the global state of this start does not leak into other tests.
        appState().reset();
        QList<Message> warnings;
        session::createHandler(program, &warnings);
        // Any warning from the handler fails, including the template warning.
        QVERIFY(warnings.isEmpty());
        const Result<bool> opened = session::openDataPath();
        QVERIFY(opened.ok());
        // A true value would mean a table had to come from the templates instead of the example
        // data.
        QVERIFY2(!opened.value(), "no template table was needed");
        ORVDataModule* dm = session::dataModule();
        QVERIFY(dm);
        QCOMPARE(masterList(*dm).size(), masterList(dm_).size());
        QVERIFY(dm->MLDisplay.contains(1, 0));
        // The display cell at (1, 0) must show entry 1's short name, once padding is trimmed.
        QCOMPARE(dm->MLDisplay.at(1, 0).shortName.trimmed(), masterListEntry(*dm, 1)->ShortName);
        session::shutdown();
        appState().reset();
    }

private:
    // Concatenates each portfolio's transactions in the order portfolios() returns them.
    std::vector<TransactionRec> allTransactions()
    {
        std::vector<TransactionRec> out;
        for (const auto& pf : portfolios(dm_))
            for (const auto& t : transactionsOfPortfolio(dm_, pf.PfID))
                out.push_back(t);
        return out;
    }
};

// Runs the tests without a GUI application; the moc include is needed because Q_OBJECT sits in
// this source file.
QTEST_GUILESS_MAIN(TestExampleData)
#include "tst_exampledata.moc"
