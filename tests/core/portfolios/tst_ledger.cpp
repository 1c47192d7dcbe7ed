// Guards the ledger, the one writer of Transactions and TransxSummary:
// - after a generated sequence of its operations (adds, entries into several
//   portfolios, changes and moves between holdings, deletes, bulk deletes by
//   scope and by distribution day, reinvestment entries, holding parameters, the
//   removal of an issue), with share amounts around the closed-holding threshold,
//   every summary row equals a plain recomputation from Transactions and each
//   committed operation told its listeners every portfolio and issue it changed;
// - a refusal part-way through an operation of several rows leaves all nine
//   tables exactly as they were and tells the listeners nothing;
// - a move between holdings recomputes both and keeps the holding's settings.
#include "../store/StoreFixture.h"
#include "HoldingsCheck.h"
#include "core/base/Progress.h"
#include "core/base/Tolerances.h"
#include "core/portfolios/Ledger.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/portfolios/TxRules.h"

#include <QRandomGenerator>
#include <map>
#include <set>

using namespace orv;
using namespace orv::store;
using namespace orvtest;

namespace {

using Key = std::pair<int, int>;  // PfID, MLID

// Every row of every table (row id first), for before/after comparisons.
QStringList dumpAll(ORVDataModule& dm)
{
    // Each line reads "table|rowid|field…". Fields come in declared order and rows in rowid order,
    // so two dumps are equal only when every table holds the same rows with the same ids and
    // values.
    QStringList out;
    for (const TableDef& def : tableDefs()) {
        QStringList cols{QStringLiteral("rowid")};
        for (const FieldDef& f : def.fields)
            cols << quoteIdent(f.name);
        Query q = dm.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                               .arg(cols.join(QStringLiteral(", ")), ORVDataModule::qualified(def.id)));
        while (q.next()) {
            QStringList row{def.name};
            for (int i = 0; i < cols.size(); ++i)
                row << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The transactions and the summary row of every holding, as text.
std::map<Key, QStringList> holdingsState(ORVDataModule& dm)
{
    // Groups by the (PfID, MLID) holding its transaction rows (Sequence through Comment) and its
    // summary row, which is prefixed "summary".
    std::map<Key, QStringList> out;
    Query q = dm.query(QStringLiteral("SELECT PfID, MLID, Sequence, Date, BuySell, Shares, Amount, Type, Comment FROM %1")
                           .arg(ORVDataModule::qualified(TableId::Transactions)));
    while (q.next()) {
        QStringList row;
        // Columns 0 and 1 are left out because they already form the key.
        for (int i = 2; i < 9; ++i)
            row << q.value(i).toString();
        out[{int(q.int64(0)), int(q.int64(1))}] << row.join(QLatin1Char('|'));
    }
    Query s = dm.query(QStringLiteral("SELECT PfID, MLID, Shares, Reinvest, AccountNumber, Phone FROM %1")
                           .arg(ORVDataModule::qualified(TableId::TransxSummary)));
    while (s.next())
        out[{int(s.int64(0)), int(s.int64(1))}]
            << QStringLiteral("summary|%1|%2|%3|%4").arg(s.value(2).toString(), s.text(3), s.text(4), s.text(5));
    // Neither query orders its rows, so each list is sorted to make comparisons independent of
    // read order.
    for (auto& [k, v] : out)
        v.sort();
    return out;
}

std::vector<qint64> allSequences(ORVDataModule& dm)
{
    std::vector<qint64> out;
    // Sequences come in ascending order, so front() is the oldest surviving transaction.
    Query q = dm.query(QStringLiteral("SELECT Sequence FROM %1 ORDER BY Sequence").arg(ORVDataModule::qualified(TableId::Transactions)));
    while (q.next())
        out.push_back(q.int64(0));
    return out;
}

// Records what the module announces.
struct Listener {
    // The callback captures this, so the Listener must stay where it was built. The destructor
    // unsubscribes before heard is destroyed.
    ORVDataModule& dm;
    int id;
    // Every announcement in arrival order. Callers clear it before the operation they want to
    // observe.
    std::vector<ChangeSet> heard;
    explicit Listener(ORVDataModule& m) : dm(m), id(m.subscribe([this](const ChangeSet& c) { heard.push_back(c); })) {}
    ~Listener() { dm.unsubscribe(id); }
};

// Amount is always shares times the fixed price of 10, e.g. 5 shares give 50. PfID or MLID may be
// 0 when the called operation supplies them.
TransactionRec txRec(int pf, int ml, Day date, const QString& side, double shares, const QString& type = "Usual")
{
    TransactionRec r;
    r.PfID = pf;
    r.MLID = ml;
    r.Date = date;
    r.BuySell = side;
    r.Shares = shares;
    r.Amount = shares * 10;
    r.SharePrice = 10.0;
    r.Type = type;
    return r;
}

template <typename T>
Status statusOf(const Result<T>& r)
{
    // Reduces a Result<T> to a Status with the same message, so the refusal cases can share one
    // check.
    return r ? Status::success() : Status(r.message());
}

int addPortfolio(ORVDataModule& dm, const QString& name)
{
    PortfolioRec r;
    r.ShortName = name;
    const auto id = savePortfolio(dm, r);
    if (!id)
        qFatal("portfolio: %s", qPrintable(id.message().text));
    return *id;
}

}  // namespace

class TestLedger : public QObject {
    Q_OBJECT
private:
    // Every holding whose rows changed is named (its portfolio and its issue, or
    // "all"), with the tables written, in exactly one announcement.
    static void verifyAnnounced(const std::map<Key, QStringList>& before, const std::map<Key, QStringList>& after,
                                const std::vector<ChangeSet>& heard, const char* op)
    {
        // A holding counts as changed when its text differs, vanished or appeared. This covers
        // moves, which alter two holdings.
        std::set<Key> changed;
        for (const auto& [k, v] : before)
            if (!after.count(k) || after.at(k) != v)
                changed.insert(k);
        for (const auto& [k, v] : after)
            if (!before.count(k))
                changed.insert(k);
        // An operation that changed nothing is not required to stay silent; nothing is checked.
        if (changed.empty())
            return;
        // A committed operation must announce its changes exactly once, not once per row.
        QVERIFY2(heard.size() == 1, qPrintable(QString("%1: %2 announcements").arg(op).arg(heard.size())));
        const ChangeSet& c = heard.front();
        QVERIFY2(c.touches(TableId::TransxSummary) || c.touches(TableId::Transactions), op);
        for (const auto& [pf, ml] : changed) {
            // Either the all-portfolios flag or an explicit entry satisfies the check, and the
            // same holds for issues.
            QVERIFY2(c.allPortfolios || c.portfolios.contains(pf), qPrintable(QString("%1: portfolio %2 not named").arg(op).arg(pf)));
            QVERIFY2(c.allIssues || c.issues.contains(ml), qPrintable(QString("%1: issue %2 not named").arg(op).arg(ml)));
        }
    }

private Q_SLOTS:
    void generatedSequence_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {11u, 4242u})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
    }
    void generatedSequence()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        OpenStore s;
        // The returned row ids are used directly, so the test does not depend on how ids are
        // assigned.
        const std::vector<int> pfs{addPortfolio(s.dm, "P1"), addPortfolio(s.dm, "P2"), addPortfolio(s.dm, "P3")};
        const std::vector<int> mls{int(addML(s.dm, "F1", 1, 0)), int(addML(s.dm, "F2", 2, 0))};
        // Amounts on both sides of the closed-holding threshold, and ordinary ones.
        const double tiny[] = {kSharesZero - 0.00001, kSharesZero, kSharesZero + 0.00001, 0.0001, 0.0};
        // Two of three draws give an ordinary amount from 0.00 to 999.99, and one of three picks
        // from tiny.
        auto shares = [&] { return rng.bounded(3) ? rng.bounded(100000) / 100.0 : tiny[rng.bounded(5)]; };
        auto pick = [&](const std::vector<int>& v) { return v[size_t(rng.bounded(int(v.size())))]; };
        auto day = [&] { return Day(45000 + int(rng.bounded(12))); };  // few days: distribution days meet entries
        const QString types[] = {"Usual", "Income", "CapGain"};
        NullProgress progress;
        Listener listener(s.dm);

        for (int step = 0; step < 250; ++step) {
            // Before-state, announcements and live sequences are read fresh each step, so bulk
            // deletes need no bookkeeping.
            const auto before = holdingsState(s.dm);
            listener.heard.clear();
            const std::vector<qint64> live = allSequences(s.dm);
            // Values 0–29 add, 30–39 add to two portfolios, 40–54 change, 55–67 delete, 68–75
            // reinvestment entries, 76–83 distribution entries, 84–90 delete a scope, 91–96 set
            // parameters, 97–99 remove an issue.
            const int op = rng.bounded(100);
            const int pf = pick(pfs), ml = pick(mls);
            const char* name = "";
            if (op < 30 || live.empty()) {
                name = "add";
                QVERIFY(ledger::addTransaction(s.dm, txRec(pf, ml, day(), rng.bounded(3) ? "Buy" : "Sell", shares(),
                                                           types[rng.bounded(3)]))
                            .ok());
            } else if (op < 40) {
                name = "add to several portfolios";
                // The next portfolio in the list, cyclically: P3 at index 2 gives index 0, P1. The
                // two targets therefore always differ.
                const int other = pfs[size_t((std::find(pfs.begin(), pfs.end(), pf) - pfs.begin() + 1) % pfs.size())];
                // PfID 0 in the record because the list of portfolios supplies the targets.
                const auto seqs = ledger::addToPortfolios(s.dm, txRec(0, ml, day(), "Buy", shares()), {pf, other});
                QVERIFY(seqs.ok());
                QCOMPARE(seqs->size(), size_t(2));
            } else if (op < 55) {
                name = "change";
                auto r = tx::transaction(s.dm, live[size_t(rng.bounded(int(live.size())))]);
                QVERIFY(r);
                r->Shares = shares();
                if (rng.bounded(2))
                    r->BuySell = r->BuySell == "Buy" ? "Sell" : "Buy";
                if (rng.bounded(2))  // a move to another holding
                    r->PfID = pf;
                if (rng.bounded(2))
                    r->MLID = ml;
                QVERIFY(ledger::changeTransaction(s.dm, *r).ok());
            } else if (op < 68) {
                name = "delete";
                QVERIFY(ledger::deleteTransaction(s.dm, live[size_t(rng.bounded(int(live.size())))]).ok());
            } else if (op < 76) {
                name = "reinvestment entries";
                const Day d = day();
                // Both rows carry PfID and MLID 0 because the holding is passed separately. They
                // form a Buy of type Income and a zero-share CapGain Sell on one day.
                std::vector<TransactionRec> rows{txRec(0, 0, d, "Buy", shares(), "Income"),
                                                 txRec(0, 0, d, "Sell", 0.0, "CapGain")};
                QVERIFY(ledger::addReinvestmentEntries(s.dm, pf, ml, rows).ok());
            } else if (op < 84) {
                name = "distribution entries";
                std::vector<Day> days{day()};
                if (rng.bounded(2))
                    days.push_back(day());
                // The final flag is drawn at random so that both settings are exercised.
                QVERIFY(ledger::deleteDistributionEntries(s.dm, ml, days, progress, rng.bounded(2)).ok());
            } else if (op < 91) {
                name = "delete scope";
                // which 0–3 gives every portfolio with one issue, 4–7 one portfolio with every
                // issue, 8 one holding, and 9 everything.
                const int which = rng.bounded(10);
                std::optional<int> p = which < 4 || which == 9 ? std::optional<int>() : std::optional<int>(pf);
                std::optional<int> m = which >= 4 && which < 8 ? std::optional<int>() : std::optional<int>(ml);
                if (which == 9)
                    m.reset();  // everything, rarely
                QVERIFY(ledger::deleteScope(s.dm, p, m, progress).ok());
            } else if (op < 97) {
                name = "holding parameters";
                // Parameters are set only on an existing holding. Otherwise the step writes
                // nothing, and verifyAnnounced returns early.
                if (holding(s.dm, pf, ml))
                    QVERIFY(ledger::setHoldingParameters(s.dm, pf, ml, rng.bounded(2) ? "None" : "CapGain",
                                                         QString::number(step), QString())
                                .ok());
            } else {
                name = "remove issue";
                QVERIFY(ledger::removeIssue(s.dm, ml, progress).ok());
            }
            // Both checks run after every step, so drift is caught at the operation that caused
            // it.
            verifySummary(s.dm);
            verifyAnnounced(before, holdingsState(s.dm), listener.heard, name);
            // Helper QVERIFYs only leave the helper, so the failed step is logged and the test
            // stops.
            if (QTest::currentTestFailed()) {
                qWarning("step %d (%s)", step, name);
                return;
            }
        }
    }

    void refusalPartWayLeavesEveryTable_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("refusal");  // part of the refusal's text
        QTest::newRow("several portfolios, second unknown") << 0 << "Portfolio 999 not found.";
        QTest::newRow("several portfolios, second refused by the file") << 1 << "no insert";
        QTest::newRow("move whose new holding cannot be summarised") << 2 << "no summary";
        QTest::newRow("portfolio's transactions, summary refused") << 3 << "no summary delete";
        QTest::newRow("distribution entries, second day refused") << 4 << "no delete";
        QTest::newRow("reinvestment entries, second refused") << 5 << "Comment can hold at most 40 characters.";
        QTest::newRow("issue removal, a later row refused") << 6 << "no delete";
        QTest::newRow("portfolio deletion, portfolio row refused") << 7 << "no portfolio delete";
    }
    void refusalPartWayLeavesEveryTable()
    {
        QFETCH(int, op);
        QFETCH(QString, refusal);
        OpenStore s;
        // Two portfolios, two issues, three days and two Buys a day give 24 transactions and four
        // holdings of 33 shares each (3×10 + 3×1).
        const int a = addPortfolio(s.dm, "A"), b = addPortfolio(s.dm, "B");
        const int f = int(addML(s.dm, "F", 1, 0)), g = int(addML(s.dm, "G", 2, 0));
        for (int pf : {a, b})
            for (int ml : {f, g})
                for (Day d : {45000, 45001, 45002}) {
                    QVERIFY(ledger::addTransaction(s.dm, txRec(pf, ml, d, "Buy", 10)).ok());
                    QVERIFY(ledger::addTransaction(s.dm, txRec(pf, ml, d, "Buy", 1, "Income")).ok());
                }
        // Non-default settings on (a, f) would expose a rollback that recreated the row instead of
        // restoring it.
        QVERIFY(ledger::setHoldingParameters(s.dm, a, f, "None", "ACC-1", "555").ok());
        auto trigger = [&](const char* when, TableId table, const QString& cond, const char* text) {
            // A TEMP trigger lives only on this connection. RAISE(ABORT) makes SQLite fail the
            // statement with the given text, and the fixed name allows one trigger per case.
            QVERIFY(s.dm.exec(QStringLiteral("CREATE TEMP TRIGGER refuse %1 ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                                  .arg(QLatin1String(when), ORVDataModule::qualified(table), cond, QLatin1String(text)))
                        .ok());
        };
        // The snapshot is taken before subscribing, so setup announcements are not recorded.
        const QStringList before = dumpAll(s.dm);
        Listener listener(s.dm);
        NullProgress progress;
        Status st;
        switch (op) {
        case 0: {
            // a precedes the unknown 999, so the refusal comes after a's row was written and must
            // be undone.
            st = statusOf(ledger::addToPortfolios(s.dm, txRec(0, f, 45003, "Buy", 5), {a, 999, b}));
            break;
        }
        case 1: {
            // Only rows for b are refused, so a's insert has already happened when the operation
            // fails.
            trigger("BEFORE INSERT", TableId::Transactions, QStringLiteral("NEW.PfID = %1").arg(b), "no insert");
            st = statusOf(ledger::addToPortfolios(s.dm, txRec(0, f, 45003, "Buy", 5), {a, b}));
            break;
        }
        case 2: {
            // Portfolio C is created after the main snapshot, so this case compares against its
            // own snapshot and returns early.
            const int c = addPortfolio(s.dm, "C");  // a new holding for the moved transaction
            const QStringList withC = dumpAll(s.dm);
            // Every summary insert is refused, so moving a transaction to holding (C, f), which
            // has no row yet, fails while recomputing.
            trigger("BEFORE INSERT", TableId::TransxSummary, QStringLiteral("1"), "no summary");
            auto r = tx::transaction(s.dm, allSequences(s.dm).front());
            QVERIFY(r);
            r->PfID = c;
            // Announcements from creating C are cleared so that only the failed move is observed.
            listener.heard.clear();
            st = ledger::changeTransaction(s.dm, *r);
            QVERIFY(!st.ok());
            QVERIFY2(st.message().text.contains(refusal), qPrintable(st.message().text));
            QCOMPARE(dumpAll(s.dm), withC);
            QVERIFY(listener.heard.empty());
            return;
        }
        case 3:
            // Every summary delete is refused, so deleting all of a's transactions fails after the
            // transaction rows go.
            trigger("BEFORE DELETE", TableId::TransxSummary, QStringLiteral("1"), "no summary delete");
            st = statusOf(ledger::deleteScope(s.dm, a, std::nullopt, progress));
            break;
        case 4:
            // Only rows dated 45002 are refused, so the deletion for day 45000, listed first,
            // succeeds before the refusal.
            trigger("BEFORE DELETE", TableId::Transactions, QStringLiteral("OLD.Date > 45001.5"), "no delete");
            st = statusOf(ledger::deleteDistributionEntries(s.dm, f, {45000, 45002}, progress, false));
            break;
        case 5: {
            TransactionRec second = txRec(0, 0, 45003, "Sell", 0, "CapGain");
            // 41 characters is one over the limit tested below. The first row is valid and is
            // written before the second is refused.
            second.Comment = QString(41, QLatin1Char('x'));
            st = statusOf(ledger::addReinvestmentEntries(s.dm, a, f, {txRec(0, 0, 45003, "Buy", 2, "Income"), second}));
            break;
        }
        case 6:
            // Only rows dated 45002 are refused, so deletions of the earlier rows of issue f may
            // already have taken effect.
            trigger("BEFORE DELETE", TableId::Transactions, QStringLiteral("OLD.Date > 45001.5"), "no delete");
            st = ledger::removeIssue(s.dm, f, progress);
            break;
        case 7:
            // The portfolio row itself is refused, after whatever else the deletion writes first.
            trigger("BEFORE DELETE", TableId::Portfolio, QStringLiteral("1"), "no portfolio delete");
            st = statusOf(deletePortfolio(s.dm, a, progress));
            break;
        }
        // Each case must fail with its text, leave every table as dumped, announce nothing and
        // leave the module's transaction depth at 0.
        QVERIFY(!st.ok());
        QVERIFY2(st.message().text.contains(refusal), qPrintable(st.message().text));
        QCOMPARE(dumpAll(s.dm), before);
        QVERIFY(listener.heard.empty());
        // A depth above 0 would mean the failed operation left a database transaction open.
        QCOMPARE(s.dm.transactionDepth(), 0);
    }

    void moveRecomputesBothHoldingsAndKeepsSettings()
    {
        OpenStore s;
        const int a = addPortfolio(s.dm, "A");
        const int f = int(addML(s.dm, "F", 1, 0)), g = int(addML(s.dm, "G", 2, 0));
        // Holding (a, f) gets a Buy of 100 and a Sell of 40, so 60 shares.
        QVERIFY(ledger::addTransaction(s.dm, txRec(a, f, 45000, "Buy", 100)).ok());
        const auto sell = ledger::addTransaction(s.dm, txRec(a, f, 45001, "Sell", 40));
        QVERIFY(sell.ok());
        // The bookmark follows the sequence of the last transaction added.
        QCOMPARE(s.dm.LastTxBookmark, *sell);
        QVERIFY(ledger::setHoldingParameters(s.dm, a, f, "CapGain", "ACC", "").ok());
        QCOMPARE(holding(s.dm, a, f)->Shares, 60.0);

        Listener listener(s.dm);
        auto r = tx::transaction(s.dm, *sell);
        r->MLID = g;
        // Moving the Sell to g recomputes both holdings: f returns to 100, and g starts at −40
        // with default settings.
        QVERIFY(ledger::changeTransaction(s.dm, *r).ok());
        QCOMPARE(holding(s.dm, a, f)->Shares, 100.0);
        QCOMPARE(holding(s.dm, a, f)->Reinvest, QString("CapGain"));  // settings kept
        QCOMPARE(holding(s.dm, a, f)->AccountNumber, QString("ACC"));
        QCOMPARE(holding(s.dm, a, g)->Shares, -40.0);
        QCOMPARE(holding(s.dm, a, g)->Reinvest, QString("All"));  // a new holding
        // Both holdings change in one announcement that names both issues.
        QCOMPARE(listener.heard.size(), size_t(1));
        QVERIFY(listener.heard[0].issues.contains(f) && listener.heard[0].issues.contains(g));

        // Moving the last transaction away removes the holding's row.
        auto buy = tx::transaction(s.dm, transactionsOf(s.dm, a, f).front().Sequence);
        // The Buy is the last row of (a, f), so moving it removes that summary row, and g becomes
        // 100 − 40 = 60.
        buy->MLID = g;
        QVERIFY(ledger::changeTransaction(s.dm, *buy).ok());
        QVERIFY(!holding(s.dm, a, f));
        QCOMPARE(holding(s.dm, a, g)->Shares, 60.0);
    }

    void checksOfAWrittenTransaction_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");  // empty: accepted
        QTest::addColumn<QString>("stored");   // the field as stored when accepted
        // An empty refusal means the row is accepted, and "stored" gives the checked field as read
        // back.
        QTest::newRow("side in any case") << "BuySell" << "sell" << "" << "Sell";
        QTest::newRow("unknown side") << "BuySell" << "Hold" << "Buy/Sell must be \"Buy\" or \"Sell\"." << "";
        // The side and type are stored in canonical case, with Usual stored as an empty string.
        QTest::newRow("usual stored empty") << "Type" << "usual" << "" << "";
        QTest::newRow("type in any case") << "Type" << "income" << "" << "Income";
        QTest::newRow("unknown type") << "Type" << "Bonus" << "Type must be Usual, Income or CapGain." << "";
        QTest::newRow("comment of 40") << "Comment" << QString(40, 'c') << "" << QString(40, 'c');
        QTest::newRow("comment of 41") << "Comment" << QString(41, 'c') << "Comment can hold at most 40 characters." << "";
        QTest::newRow("unknown portfolio") << "PfID" << "99" << "Portfolio 99 not found." << "";
        QTest::newRow("linear issue") << "MLID" << "linear" << "No transactions allowed for Linear Type." << "";
    }
    void checksOfAWrittenTransaction()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        OpenStore s;
        const int a = addPortfolio(s.dm, "A");
        const int f = int(addML(s.dm, "F", 1, 0));
        const int lin = int(addML(s.dm, "-LIN", 2, 0, "Linear type"));
        TransactionRec r = txRec(a, f, 45000, "Buy", 1);
        if (field == "BuySell")
            r.BuySell = value;
        else if (field == "Type")
            r.Type = value;
        else if (field == "Comment")
            r.Comment = value;
        else if (field == "PfID")
            r.PfID = value.toInt();
        else
            r.MLID = lin;
        const auto seq = ledger::addTransaction(s.dm, r);
        if (!refusal.isEmpty()) {
            QVERIFY(!seq.ok());
            // The message must match exactly, and a refused add must leave no transaction behind.
            QCOMPARE(seq.message().text, refusal);
            QVERIFY(allSequences(s.dm).empty());
            return;
        }
        // The message is read only on failure.
        QVERIFY2(seq.ok(), seq.ok() ? "" : qPrintable(seq.message().text));
        const auto t = tx::transaction(s.dm, *seq);
        // PfID and MLID rows are all refusals, so only the three text fields reach this
        // comparison.
        const QString got = field == "BuySell" ? t->BuySell : field == "Type" ? t->Type : t->Comment;
        QCOMPARE(got, stored);
    }
};

// A non-GUI main, because the tests need an event loop but no widgets.
QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
