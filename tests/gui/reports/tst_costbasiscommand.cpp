// Guards the main window's Reports > Portfolio-Security Cost Basis: a command
// left disabled with data open or on another shortcut, a report opened without
// an active portfolio (the message and the Portfolio Directory instead) or on
// a blank cell, and a report that does not open for the entry of the cell.
#include "../select/MainFixture.h"

#include "core/config/AppState.h"
#include "core/portfolios/ActivePortfolio.h"
#include "gui/base/MessageDlg.h"
#include "gui/reports/CostBasis.h"

#include <QAction>
#include <QLabel>
#include <QSet>

using namespace orv;
using namespace orv::testing;

namespace {

// A cell of column 0 that holds no entry.
int freeRow(ORVDataModule& dm, int from)
{
    QSet<int> used;
    for (const MasterListRec& e : store::masterList(dm))
        if (e.ColNum == 0)
            used.insert(e.RowNum);
    int row = from;
    while (used.contains(row))
        ++row;
    return row;
}

}  // namespace

class TestCostBasisCommand : public QObject {
    Q_OBJECT
private slots:
    void costBasisCommand()
    {
        MainFixture f;
        QVERIFY(f.ok());
        RecordingMessageSink sink;
        QAction* cmd = f.main->action(QStringLiteral("mmRptCostBasis"));
        QVERIFY(cmd && cmd->isEnabled());
        QCOMPARE(cmd->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));

        const int entryRow = freeRow(f.dm(), 1);
        const int ml = f.addEntry(QStringLiteral("CBCMD"), 0, entryRow);
        QVERIFY(ml > 0);
        const int blankRow = freeRow(f.dm(), entryRow + 1);
        f.main->LoadGrid();

        appState().ActivePfID = -1;
        f.main->setActiveCell(entryRow, 0);
        cmd->trigger();
        QTRY_VERIFY(!f.seen.isEmpty());
        QCOMPARE(sink.texts(), QStringList{"A portfolio has not been selected yet."});
        QCOMPARE(f.seen, QStringList{"frmPfDirectory"});

        PortfolioRec p;
        p.ShortName = QStringLiteral("CBPF");
        QVERIFY(store::insertRow(f.dm(), store::TableId::Portfolio, store::toFields(p)).ok());
        QVERIFY(SelectActivePortfolio(f.dm(), appState(), QStringLiteral("CBPF")));

        // A blank cell: the message, no window.
        f.main->setActiveCell(blankRow, 0);
        QCOMPARE(f.main->activeRow(), blankRow);
        f.seen.clear();
        sink.shown.clear();
        cmd->trigger();
        QCOMPARE(sink.texts(), QStringList{"No data on blank entry."});
        QVERIFY(f.seen.isEmpty());

        // The entry's cell: it becomes the current entry and its report opens.
        TransactionRec t;
        t.PfID = appState().ActivePfID;
        t.MLID = ml;
        t.Date = 45355;
        t.BuySell = QStringLiteral("Buy");
        t.Shares = 10;
        t.Amount = 100;
        t.Type = QStringLiteral("Usual");
        QVERIFY(store::insertRow(f.dm(), store::TableId::Transactions, store::toFields(t)).ok());
        f.main->setActiveCell(entryRow, 0);
        sink.shown.clear();
        QString shownFor;
        f.onDialog = [&](QDialog* d) {
            if (auto* w = qobject_cast<TfrmCostBasis*>(d))
                shownFor = w->lblSecurity->text() + " " + w->stbPanel->text();
            d->reject();
        };
        cmd->trigger();
        QTRY_VERIFY(!f.seen.isEmpty());
        QCOMPARE(f.seen, QStringList{"frmCostBasis"});
        QCOMPARE(appState().CurMLID, ml);
        QCOMPARE(shownFor, QStringLiteral("CBCMD long current value:  $0.00"));  // no prices
        QVERIFY(sink.shown.isEmpty());
    }
};

QTEST_MAIN(TestCostBasisCommand)
#include "tst_costbasiscommand.moc"
