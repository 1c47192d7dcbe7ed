// Guards the holdings summary against drift: after a generated sequence of adds,
// edits (including moves to another portfolio or issue), single deletes, bulk
// deletes of views and portfolio deletions, every TransxSummary row must equal the
// sum over its transactions, and a row must exist exactly for the pairs that have
// transactions.
#include "../store/StoreFixture.h"
#include "HoldingsCheck.h"
#include "core/base/Progress.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/portfolios/TxRules.h"

#include <QRandomGenerator>

using namespace orv;
using namespace orv::store;
using namespace orvtest;

// Each data row runs 250 random steps against a fresh store, then compares the summary with its
// transactions.
class TestHoldingSequence : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two fixed seeds make every run replay the same sequence, so a failure can be reproduced from
    // the row name alone.
    void sequence_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {7u, 2024u})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
    }
    void sequence()
    {
        QFETCH(quint32, seed);
        // Every later choice comes from this generator in call order, so adding, removing or
        // reordering any bounded() call changes every step after it.
        QRandomGenerator rng(seed);
        OpenStore s;
        // The portfolio list is mutable because a portfolio deletion removes its name here. The
        // issue list never changes.
        QStringList pfs{"P1", "P2", "P3", "P4"};
        const QStringList mls{"F1", "F2", "F3"};
        for (const auto& p : pfs) {
            PortfolioRec r;
            r.ShortName = p;
            QVERIFY(savePortfolio(s.dm, r).ok());
        }
        for (int i = 0; i < mls.size(); ++i)
            addML(s.dm, mls[i], i + 1, 0);
        // Sequences of the transactions that exist now, so edits and single deletes always pick a
        // real row. Bulk deletes rebuild it from the store.
        std::vector<qint64> live;
        NullProgress progress;
        for (int step = 0; step < 250; ++step) {
            // Values 0–54 add (also forced while nothing is live), 55–79 edit, 80–94 delete one,
            // 95–98 delete a view, and 99 deletes a portfolio while more than two remain.
            const int op = rng.bounded(100);
            // The portfolio and issue are drawn on every step, used or not, which keeps the random
            // stream aligned between operations.
            const QString pf = pfs[rng.bounded(pfs.size())];
            const QString ml = mls[rng.bounded(mls.size())];
            if (op < 55 || live.empty()) {
                TransactionRec r;
                // Dates fall on 300 consecutive days from 45000.
                r.Date = 45000 + int(rng.bounded(300));
                // A nonzero draw from 0..2 means "Buy" in about two of three adds.
                r.BuySell = rng.bounded(3) ? "Buy" : "Sell";
                // Shares range from 0.00 to 99.99 in hundredths, so zero-share rows occur.
                r.Shares = rng.bounded(10000) / 100.0;
                r.Amount = r.Shares * 10;
                r.Type = "Usual";
                const auto seq = tx::saveTransaction(s.dm, r, pf, ml);
                QVERIFY(seq.ok());
                live.push_back(*seq);
            } else if (op < 80) {
                const qint64 seq = live[rng.bounded(int(live.size()))];
                auto r = tx::transaction(s.dm, seq);
                QVERIFY(r);
                r->Shares = rng.bounded(5000) / 100.0;
                if (rng.bounded(2))
                    r->BuySell = r->BuySell == "Buy" ? "Sell" : "Buy";
                // In two of three cases each key keeps the row's current portfolio or issue.
                // Otherwise the edit moves the row to the drawn one.
                QVERIFY(tx::saveTransaction(s.dm, *r, rng.bounded(3) ? portfolio(s.dm, r->PfID)->ShortName : pf,
                                            rng.bounded(3) ? masterListEntry(s.dm, r->MLID)->ShortName : ml)
                            .ok());
            } else if (op < 95) {
                const int i = rng.bounded(int(live.size()));
                // The erase keeps live in step with the store.
                QVERIFY(tx::deleteTransaction(s.dm, live[size_t(i)]).ok());
                live.erase(live.begin() + i);
            } else if (op < 99) {
                const auto p = portfolioByShortName(s.dm, pf);
                const auto e = masterListByShortName(s.dm, ml);
                // Converts a draw of 0..2 to a TxView, so only the views with those values are
                // exercised.
                QVERIFY(tx::deleteView(s.dm, tx::TxView(rng.bounded(3)), p->PfID, e->MLID, progress).ok());
                // A view delete can remove any number of rows, so live is reread from the AllAll
                // view.
                live.clear();
                for (const auto& t : tx::viewRows(s.dm, tx::TxView::AllAll, 0, 0))
                    live.push_back(t.Sequence);
            } else if (pfs.size() > 2) {
                // Dropping the name from pfs stops later steps from picking a deleted portfolio.
                QVERIFY(deletePortfolio(s.dm, portfolioByShortName(s.dm, pf)->PfID, progress).ok());
                pfs.removeOne(pf);
                live.clear();
                for (const auto& t : tx::viewRows(s.dm, tx::TxView::AllAll, 0, 0))
                    live.push_back(t.Sequence);
            }
            if (step % 20 == 0)
                verifySummary(s.dm);
            // A failed QVERIFY inside verifySummary only returns from that helper, so the test
            // stops here to keep one failure from cascading.
            if (QTest::currentTestFailed())
                return;
        }
        // A final check covers the steps after the last periodic one at step 240.
        verifySummary(s.dm);
    }
};

QTEST_GUILESS_MAIN(TestHoldingSequence)
#include "tst_holdingsequence.moc"
