// Guards the Master List write service as a whole. A seeded, generated sequence of
// its operations (adds, edits with renames, type changes and cell changes, moves
// and swaps, allocation percentages and titles, column headings, selection marks,
// cascade deletes), each checked against a plain model of what the tables must
// hold: every entry with one allocation row per category holding its percentages
// and none left for a deleted entry, heading rows 1 to 100 each once, the Selected
// marks, no two entries in one cell; and each committed operation announced once,
// naming exactly the issues it changed, a refused one not at all. Then refusals
// part-way (the post rule, a failing allocation row, a failing step of a swap,
// of a batch of marks and of the delete cascade) leave all nine tables exactly as
// they were and announce nothing.
#include "../store/StoreFixture.h"

#include "core/base/IssueType.h"
#include "core/masterlist/AllocAssignments.h"
#include "core/masterlist/EntryDelete.h"
#include "core/masterlist/EntryRules.h"
#include "core/masterlist/Grid.h"
#include "core/masterlist/MasterListService.h"
#include "core/select/SelectRules.h"

#include <QRandomGenerator>
#include <map>
#include <set>

using namespace orv;
using namespace orvtest;
using store::TableId;

namespace {

// Every row of the nine tables, NULLs told apart from empty texts.
QStringList dumpAll(ORVDataModule& dm)
{
    QStringList out;
    for (const auto& def : store::tableDefs()) {
        QStringList cols;
        for (const auto& f : def.fields)
            cols << QStringLiteral("quote(%1)").arg(store::quoteIdent(f.name));
        Query q = dm.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                               .arg(cols.join(QStringLiteral(", ")), ORVDataModule::qualified(def.id)));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < cols.size(); ++i)
                row << q.text(i);
            out << def.name + QLatin1Char(':') + row.join(QLatin1Char('|'));
        }
        if (q.failed())
            qFatal("dump of %s: %s", qPrintable(def.name), qPrintable(q.error()));
    }
    return out;
}

// What the tables must hold, kept by the test from the operations alone.
struct Entry {
    QString name, type;
    int col = 0, row = 0;
    bool selected = false;
    std::map<std::pair<int, int>, double> pct;  // (AllocID, sub) -> percentage; absent: 0
};

struct Model {
    std::map<int, Entry> entries;
    std::map<int, QString> headings;  // ColNum -> heading
    std::map<int, QString> titles;    // AllocID -> title

    int at(int col, int row) const
    {
        for (const auto& [id, e] : entries)
            if (e.col == col && e.row == row)
                return id;
        return 0;
    }
};

// The notifications the module sends.
struct Listener {
    std::vector<ChangeSet> heard;
    ChangeSet take()
    {
        ChangeSet c = heard.empty() ? ChangeSet() : heard.front();
        heard.clear();
        return c;
    }
};

QSet<int> ids(std::initializer_list<int> l) { return QSet<int>(l.begin(), l.end()); }

const QStringList kOrdinary{QStringLiteral("Mutual Fund"), QStringLiteral("Stock"), QStringLiteral("Index")};

}  // namespace

class TestMasterListService : public QObject {
    Q_OBJECT

    // The derived data equal the model.
    static void compare(ORVDataModule& dm, const Model& m)
    {
        const std::vector<MasterListRec> stored = store::masterList(dm);
        QCOMPARE(int(stored.size()), int(m.entries.size()));
        std::set<std::pair<int, int>> cells;
        for (const MasterListRec& r : stored) {
            QVERIFY2(m.entries.count(r.MLID), qPrintable(QString::number(r.MLID)));
            const Entry& e = m.entries.at(r.MLID);
            QCOMPARE(r.ShortName, e.name);
            QCOMPARE(r.Type, e.type);
            QCOMPARE(qMakePair(r.ColNum, r.RowNum), qMakePair(e.col, e.row));
            QCOMPARE(r.Selected, e.selected);
            QVERIFY2(cells.insert({r.ColNum, r.RowNum}).second, "two entries share a cell");
        }
        // One allocation row per entry and category, none for anything else.
        Query q = dm.query(QStringLiteral("SELECT MLID, AllocID, count(*) FROM %1 GROUP BY MLID, AllocID")
                               .arg(ORVDataModule::qualified(TableId::AssetAllocValues)));
        int rows = 0;
        while (q.next()) {
            QVERIFY2(m.entries.count(int(q.int64(0))), "allocation rows of a deleted entry");
            QVERIFY(q.int64(1) >= 1 && q.int64(1) <= kAllocCategories);
            QCOMPARE(q.int64(2), qint64(1));
            ++rows;
        }
        QCOMPARE(rows, int(m.entries.size()) * kAllocCategories);
        for (const auto& [id, e] : m.entries)
            for (int alloc = 1; alloc <= kAllocCategories; ++alloc) {
                const AssetAllocValueRec v = allocValues(dm, id, alloc);
                for (int sub = 1; sub <= kAllocSubs; ++sub) {
                    const auto it = e.pct.find({alloc, sub});
                    QCOMPARE(v.Pct[size_t(sub - 1)], it == e.pct.end() ? 0.0 : it->second);
                }
            }
        // Heading rows 1..100, each once.
        Query h = dm.query(QStringLiteral("SELECT ColNum, count(*), min(Heading) FROM %1 GROUP BY ColNum")
                               .arg(ORVDataModule::qualified(TableId::MasterListColHdrs)));
        int headings = 0;
        while (h.next()) {
            const int col = int(h.int64(0));
            QVERIFY(col >= 1 && col <= kHeadingCount);
            QCOMPARE(h.int64(1), qint64(1));
            const auto it = m.headings.find(col);
            QCOMPARE(h.text(2), it == m.headings.end() ? QStringLiteral("Column %1").arg(col) : it->second);
            ++headings;
        }
        QCOMPARE(headings, kHeadingCount);
        const std::vector<AssetAllocHdrRec> hdrs = allocHdrs(dm);
        QCOMPARE(int(hdrs.size()), kAllocCategories);
        for (const AssetAllocHdrRec& c : hdrs) {
            const auto it = m.titles.find(c.AllocID);
            QCOMPARE(c.Title, it == m.titles.end() ? QStringLiteral("Category %1").arg(c.AllocID) : it->second);
        }
    }

    // One notification naming exactly `issues` (or every issue), or none.
    static void heard(Listener& l, bool expected, const QSet<int>& issues, bool all = false)
    {
        QCOMPARE(int(l.heard.size()), expected ? 1 : 0);
        if (!expected)
            return;
        const ChangeSet c = l.take();
        QCOMPARE(c.allIssues, all);
        QCOMPARE(c.issues, issues);
    }

private Q_SLOTS:
    void generatedSequence_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << quint32(1);
        QTest::newRow("seed 2026") << quint32(2026);
        QTest::newRow("seed 77") << quint32(77);
    }
    void generatedSequence()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        OpenStore s;
        ORVDataModule& dm = s.dm;
        Listener l;
        // The sheet follows every change, as the main window's does.
        const int sub = dm.subscribe([&](const ChangeSet& c) {
            l.heard.push_back(c);
            if (c.touches(TableId::MasterList))
                fillMLDisplay(dm, dm.MLDisplay);
        });
        QVERIFY(masterlist::ensureHeadingRows(dm).ok());
        QVERIFY(masterlist::ensureAllocHdrs(dm).ok());
        fillMLDisplay(dm, dm.MLDisplay);
        l.heard.clear();

        Model m;
        int named = 0;
        auto randomEntry = [&]() {
            auto it = m.entries.begin();
            std::advance(it, rng.bounded(int(m.entries.size())));
            return it->first;
        };
        auto col = [&] { return rng.bounded(6); };
        auto row = [&] { return 1 + rng.bounded(8); };

        for (int step = 0; step < 400; ++step) {
            int op = m.entries.size() < 3 ? 0 : rng.bounded(14);
            if (op == 12)
                op = 0;  // adds twice as often as deletes
            const QString what = QStringLiteral("seed %1 step %2 op %3").arg(seed).arg(step).arg(op);
            switch (op) {
            case 0: {  // add
                MasterListRec typed = newEntryDefaults(row(), col());
                typed.ShortName = QStringLiteral("E%1").arg(++named);
                typed.Type = issueTypeTexts().at(rng.bounded(int(issueTypeTexts().size())));
                const Result<int> id = addNewEntry(dm, typed);
                if (m.at(typed.ColNum, typed.RowNum)) {
                    QVERIFY2(!id, qPrintable(what));
                    QCOMPARE(id.message().text, blankCellMessage().text);
                    heard(l, false, {});
                    break;
                }
                QVERIFY2(id, qPrintable(what));
                Entry e;
                e.name = prefixedShortName(typed.ShortName, typed.Type);
                e.type = typed.Type;
                e.col = typed.ColNum;
                e.row = typed.RowNum;
                m.entries[id.value()] = e;
                heard(l, true, ids({id.value()}));
                break;
            }
            case 1: {  // rename: to a new name, or to another entry's name in other case
                const int id = randomEntry();
                Entry& e = m.entries[id];
                const int other = randomEntry();
                const bool clash = other != id && rng.bounded(2);
                const QString name = clash ? m.entries[other].name.toLower() : QStringLiteral("R%1").arg(++named);
                const masterlist::EntryCheck r = masterlist::editEntry(dm, id, {{QStringLiteral("ShortName"), name}});
                if (clash) {
                    QVERIFY2(!r, qPrintable(what));
                    QCOMPARE(r.field, QStringLiteral("ShortName"));
                    heard(l, false, {});
                } else {
                    QVERIFY2(r, qPrintable(what + (r ? QString() : r.status.message().text)));
                    e.name = name;
                    heard(l, true, ids({id}));
                }
                break;
            }
            case 2: {  // type change: among the ordinary types, refused for the special ones
                const int id = randomEntry();
                Entry& e = m.entries[id];
                const bool ordinary = kOrdinary.contains(e.type);
                const QString type = ordinary ? kOrdinary.at((kOrdinary.indexOf(e.type) + 1) % 3) : kOrdinary.at(1);
                const masterlist::EntryCheck r = masterlist::editEntry(dm, id, {{QStringLiteral("Type"), type}});
                QCOMPARE(r.ok(), ordinary);
                if (ordinary) {
                    e.type = type;
                    heard(l, true, ids({id}));
                } else {
                    QCOMPARE(r.field, QStringLiteral("Type"));
                    heard(l, false, {});
                }
                break;
            }
            case 3: {  // a new cell by editing: refused when taken
                const int id = randomEntry();
                Entry& e = m.entries[id];
                const int c = col(), rw = row();
                const int there = m.at(c, rw);
                const masterlist::EntryCheck r = masterlist::editEntry(
                    dm, id, {{QStringLiteral("ColNum"), c}, {QStringLiteral("RowNum"), rw}, {QStringLiteral("LongName"), what}});
                if (there && there != id) {
                    QVERIFY2(!r, qPrintable(what));
                    heard(l, false, {});
                } else {
                    QVERIFY2(r, qPrintable(what));
                    e.col = c;
                    e.row = rw;
                    heard(l, true, ids({id}));
                }
                break;
            }
            case 4:
            case 5: {  // drag and drop between two cells
                const int sc = col(), sr = row(), dc = col(), dr = row();
                const int source = m.at(sc, sr), target = m.at(dc, dr);
                const Result<masterlist::MoveResult> r = masterlist::moveEntry(dm, sc, sr, dc, dr);
                QVERIFY2(r, qPrintable(what));
                const bool changes = (sc != dc || sr != dr) && (source || target);
                QCOMPARE(r->changed, changes);
                QCOMPARE(r->swapped, changes && source && target);
                if (!changes) {
                    heard(l, false, {});
                    break;
                }
                QSet<int> moved;
                if (source) {
                    m.entries[source].col = dc;
                    m.entries[source].row = dr;
                    moved << source;
                }
                if (target) {
                    m.entries[target].col = sc;
                    m.entries[target].row = sr;
                    moved << target;
                }
                heard(l, true, moved);
                break;
            }
            case 6: {  // an allocation percentage, now and then out of range
                const int id = randomEntry();
                const int alloc = 1 + rng.bounded(kAllocCategories), sb = 1 + rng.bounded(kAllocSubs);
                const bool inRange = rng.bounded(6) != 0;
                const double v = inRange ? rng.bounded(10001) / 100.0 : 100.0 + 0.01 * (1 + rng.bounded(100));
                const Status st = masterlist::setAllocPercent(dm, id, alloc, sb, v);
                QCOMPARE(st.ok(), inRange);
                if (inRange)
                    m.entries[id].pct[{alloc, sb}] = allocPercent(v);
                heard(l, inRange, ids({id}));
                break;
            }
            case 7: {  // a category title or a column heading
                if (rng.bounded(2)) {
                    const int alloc = 1 + rng.bounded(kAllocCategories);
                    const Result<QString> t = masterlist::setAllocTitle(dm, alloc, QStringLiteral("Title %1").arg(step));
                    QVERIFY(t);
                    m.titles[alloc] = t.value();
                    QCOMPARE(int(l.heard.size()), 1);
                    QVERIFY(l.heard.front().touches(TableId::AssetAllocHdrs));
                } else {
                    const int c = rng.bounded(kHeadingCount + 2);  // 0 and 101 are refused
                    const Status st = masterlist::setColumnHeading(dm, c, QStringLiteral("Heading of column %1").arg(step));
                    QCOMPARE(st.ok(), c >= 1 && c <= kHeadingCount);
                    if (!st.ok()) {
                        heard(l, false, {});
                        break;
                    }
                    m.headings[c] = QStringLiteral("Heading of column %1").arg(step).left(kHeadingLen);
                    QCOMPARE(int(l.heard.size()), 1);
                    QVERIFY(l.heard.front().touches(TableId::MasterListColHdrs));
                }
                heard(l, true, {});
                break;
            }
            case 8: {  // every mark set or cleared
                const bool on = rng.bounded(2);
                QVERIFY(masterlist::setAllSelected(dm, on).ok());
                for (auto& [id, e] : m.entries)
                    e.selected = on;
                heard(l, true, {}, true);
                break;
            }
            case 9: {  // one mark toggled at its cell
                const int c = col(), rw = row();
                const int id = m.at(c, rw);
                const Result<std::optional<bool>> r = toggleSelectedAt(dm, c, rw);
                QVERIFY(r);
                QCOMPARE(r->has_value(), id != 0);
                if (id) {
                    m.entries[id].selected = !m.entries[id].selected;
                    QCOMPARE(r->value(), m.entries[id].selected);
                }
                heard(l, id != 0, ids({id}));
                break;
            }
            case 10: {  // a column selected
                const int c = col();
                QSet<int> inColumn;
                for (auto& [id, e] : m.entries)
                    if (e.col == c) {
                        e.selected = true;
                        inColumn << id;
                    }
                const Result<int> n = masterlist::selectColumn(dm, c);
                QVERIFY(n);
                QCOMPARE(n.value(), int(inColumn.size()));
                heard(l, true, inColumn);
                break;
            }
            case 11: {  // a batch of marks, with an unknown id and a repeat
                std::vector<int> batch{randomEntry(), 9999, randomEntry()};
                batch.push_back(batch.front());
                QSet<int> known;
                for (int id : batch)
                    if (m.entries.count(id)) {
                        m.entries[id].selected = true;
                        known << id;
                    }
                const Result<int> n = masterlist::selectEntries(dm, batch);
                QVERIFY(n);
                QCOMPARE(n.value(), int(batch.size()) - 1);
                heard(l, true, known);
                break;
            }
            default: {  // the cascade delete
                const int id = randomEntry();
                NullProgress progress;
                QVERIFY(DeleteEntry(dm, id, QString(), progress).ok());
                m.entries.erase(id);
                heard(l, true, ids({id}));
                break;
            }
            }
            compare(dm, m);
            if (QTest::currentTestFailed()) {
                qWarning("%s", qPrintable(what));
                return;
            }
        }
        dm.unsubscribe(sub);
    }

    void refusalPartWayLeavesEveryTable()
    {
        OpenStore s;
        ORVDataModule& dm = s.dm;
        QVERIFY(masterlist::ensureHeadingRows(dm).ok());
        QVERIFY(masterlist::ensureAllocHdrs(dm).ok());
        fillMLDisplay(dm, dm.MLDisplay);
        auto add = [&](const QString& name, int col, int row) {
            MasterListRec r = newEntryDefaults(row, col);
            r.ShortName = name;
            const Result<int> id = addNewEntry(dm, r);
            if (!id)
                qFatal("add %s: %s", qPrintable(name), qPrintable(id.message().text));
            fillMLDisplay(dm, dm.MLDisplay);
            return id.value();
        };
        const int a = add(QStringLiteral("Alpha"), 0, 1);
        const int b = add(QStringLiteral("Beta"), 1, 1);
        const int c = add(QStringLiteral("Gamma"), 2, 1);
        QVERIFY(masterlist::setAllocPercent(dm, a, 3, 4, 25).ok());
        // Alpha's rows in the price and ledger tables, for the cascade.
        for (int d = 0; d < 3; ++d) {
            PriceRec p{a, 45300 + d, 10.0 + d, 10.0 + d};
            QVERIFY(store::insertRow(dm, TableId::Prices, store::toFields(p)).ok());
        }
        DistributionRec dsb;
        dsb.MLID = a;
        dsb.ExDate = dsb.RecDate = dsb.PayDate = 45301;
        dsb.Total = dsb.Income = 0.5;
        QVERIFY(store::insertRow(dm, TableId::Distributions, store::toFields(dsb)).ok());
        PortfolioRec mine;
        mine.ShortName = QStringLiteral("Mine");
        const Result<qint64> pf = store::insertRow(dm, TableId::Portfolio, store::toFields(mine));
        QVERIFY(pf);
        TransactionRec tx;
        tx.PfID = int(pf.value());
        tx.MLID = a;
        tx.Date = 45300;
        tx.BuySell = QStringLiteral("Buy");
        tx.Shares = 10;
        tx.Amount = 100;
        tx.Type = QStringLiteral("Usual");
        QVERIFY(store::insertRow(dm, TableId::Transactions, store::toFields(tx)).ok());
        TransxSummaryRec h{int(pf.value()), a, 10, QStringLiteral("All"), QString(), QString()};
        QVERIFY(store::insertRow(dm, TableId::TransxSummary, store::toFields(h)).ok());

        const QStringList before = dumpAll(dm);
        Listener l;
        const int sub = dm.subscribe([&](const ChangeSet& cs) { l.heard.push_back(cs); });
        auto refuseWith = [&](const QString& trigger) {
            QVERIFY(dm.exec(QStringLiteral("CREATE TEMP TRIGGER refuse ") + trigger +
                            QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused here'); END"))
                        .ok());
        };
        auto unchanged = [&](const char* what) {
            QVERIFY2(dm.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.refuse")).ok(), what);
            QCOMPARE(dumpAll(dm), before);
            QVERIFY2(l.heard.empty(), what);
        };

        // The post rule: a name on the sheet, a type change, a taken cell.
        QVERIFY(!masterlist::editEntry(dm, b, {{QStringLiteral("ShortName"), QStringLiteral("ALPHA")},
                                               {QStringLiteral("LongName"), QStringLiteral("x")}}));
        QVERIFY(!masterlist::editEntry(dm, b, {{QStringLiteral("Type"), QStringLiteral("Linear type")}}));
        QVERIFY(!masterlist::editEntry(dm, b, {{QStringLiteral("ColNum"), 2}}));
        unchanged("post rule");

        // A new entry whose fifth allocation row fails: the entry goes too.
        refuseWith(QStringLiteral("BEFORE INSERT ON ") + ORVDataModule::qualified(TableId::AssetAllocValues) +
                   QStringLiteral(" WHEN NEW.AllocID = 5"));
        MasterListRec r = newEntryDefaults(2, 0);
        r.ShortName = QStringLiteral("Delta");
        const Result<int> added = addNewEntry(dm, r);
        QVERIFY(!added);
        QVERIFY(added.message().text.contains(QStringLiteral("refused here")));
        unchanged("add");

        // A swap whose second step fails: the first is undone.
        refuseWith(QStringLiteral("BEFORE UPDATE ON ") + ORVDataModule::qualified(TableId::MasterList) +
                   QStringLiteral(" WHEN NEW.MLID = %1").arg(b));
        QVERIFY(!masterlist::moveEntry(dm, 0, 1, 1, 1));
        unchanged("swap");

        // A batch of marks refused at its third entry.
        refuseWith(QStringLiteral("BEFORE UPDATE ON ") + ORVDataModule::qualified(TableId::MasterList) +
                   QStringLiteral(" WHEN NEW.MLID = %1").arg(c));
        QVERIFY(!masterlist::selectEntries(dm, {a, b, c}));
        QVERIFY(!masterlist::selectColumn(dm, 2));
        unchanged("marks");

        // Lengths for one entry and every entry's weekly pair, refused at the
        // last entry: the first entry's own lengths are not kept either.
        refuseWith(QStringLiteral("BEFORE UPDATE ON ") + ORVDataModule::qualified(TableId::MasterList) +
                   QStringLiteral(" WHEN NEW.MLID = %1 AND NEW.MovAveWeekly1 = 33").arg(c));
        QVERIFY(!masterlist::setMovAveLengths(dm, a, {11, 22, 33, 44}, true, true));
        QVERIFY(!masterlist::setMovAveLengths(dm, a, {11, 22, 1000, 44}, false, false));
        unchanged("lengths");

        // The cascade meets a refusal at its last table: prices, distributions,
        // transactions, holdings and the entry all stay.
        refuseWith(QStringLiteral("BEFORE DELETE ON ") + ORVDataModule::qualified(TableId::AssetAllocValues));
        NullProgress progress;
        const Status del = DeleteEntry(dm, a, QString(), progress);
        QVERIFY(!del);
        QVERIFY(del.message().text.contains(QStringLiteral("refused here")));
        unchanged("cascade");
        QCOMPARE(dm.MLDisplay.at(1, 0).shortName, QStringLiteral("Alpha"));

        dm.unsubscribe(sub);

        // Accepted: the entry gets its four lengths, every entry the daily pair,
        // and the other entries keep their weekly ones.
        const auto lengthsOf = [&](int id) {
            const std::optional<MasterListRec> e = store::masterListEntry(dm, id);
            return e ? QList<int>{int(e->MovAveDaily1), int(e->MovAveDaily2), int(e->MovAveWeekly1),
                                  int(e->MovAveWeekly2)}
                     : QList<int>{};
        };
        const QList<int> bWeekly = lengthsOf(b).mid(2);
        QVERIFY(masterlist::setMovAveLengths(dm, a, {11, 22, 33, 44}, true, false).ok());
        QCOMPARE(lengthsOf(a), (QList<int>{11, 22, 33, 44}));
        QCOMPARE(lengthsOf(b).mid(0, 2), (QList<int>{11, 22}));
        QCOMPARE(lengthsOf(b).mid(2), bWeekly);
    }
};

QTEST_GUILESS_MAIN(TestMasterListService)
#include "tst_masterlistservice.moc"
