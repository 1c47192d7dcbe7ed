// Guards Graphs > Current Portfolio and Multiple Portfolios: the "[Pf]" entry
// placed below the sheet and made the active cell, its daily values stored and
// its graph opened; an existing entry opened again without a new entry; a
// refused run asking to view the values file (and opening the viewer, no graph);
// the portfolio choice of Multiple Portfolios with its list file, the next free
// number, and the entry kept when the choice is cancelled.
#include "../select/MainFixture.h"

#include "core/base/Progress.h"
#include "core/portfolios/ActivePortfolio.h"
#include "core/portfolios/DailyValues.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/prices/PriceHistory.h"
#include "gui/base/MessageDlg.h"
#include "gui/portfolios/PfDirectory.h"

#include <QAction>
#include <QPushButton>

using namespace orv;
using namespace orv::testing;

namespace {

const Day kMonday = 45299;  // 8 January 2024

// FUND at column 0, row 1, priced on the weekdays of four weeks; portfolios
// IRA (100 bought on the first Monday) and JOINT (50 bought on the second),
// and SHORT, which sells more than it bought.
struct PfData {
    int fund = 0, ira = 0, joint = 0, shortPf = 0;
};

int addPortfolio(ORVDataModule& dm, const QString& name)
{
    PortfolioRec p;
    p.ShortName = name;
    const auto id = store::insertRow(dm, store::TableId::Portfolio, store::toFields(p));
    return id ? int(id.value()) : -1;
}

void addTx(ORVDataModule& dm, int pf, int ml, int day, const char* side, double shares, double amount)
{
    TransactionRec t;
    t.PfID = pf;
    t.MLID = ml;
    t.Date = kMonday + day;
    t.BuySell = QString::fromLatin1(side);
    t.Shares = shares;
    t.Amount = amount;
    t.Type = QStringLiteral("Usual");
    if (!store::insertRow(dm, store::TableId::Transactions, store::toFields(t)) || !UpdateHoldingsSummary(dm, pf, ml))
        qFatal("transaction not stored");
}

PfData seed(MainFixture& f)
{
    PfData d;
    ORVDataModule& dm = f.dm();
    d.fund = f.addEntry(QStringLiteral("FUND"), 0, 1);
    std::vector<std::pair<Day, double>> prices;
    for (int i = 0; i < 28; ++i)
        if (!isWeekend(kMonday + i))
            prices.emplace_back(kMonday + i, 10.0 + i);
    NullProgress bar;
    if (!prices::StorePricesAndUpdate(dm, d.fund, prices, bar))
        qFatal("prices not stored");
    d.ira = addPortfolio(dm, QStringLiteral("IRA"));
    d.joint = addPortfolio(dm, QStringLiteral("JOINT"));
    d.shortPf = addPortfolio(dm, QStringLiteral("SHORT"));
    addTx(dm, d.ira, d.fund, 0, "Buy", 100, 1000);
    addTx(dm, d.joint, d.fund, 7, "Buy", 50, 850);
    addTx(dm, d.shortPf, d.fund, 0, "Buy", 10, 100);
    addTx(dm, d.shortPf, d.fund, 2, "Sell", 30, 360);
    f.main->LoadGrid();
    return d;
}

}  // namespace

class TestPfGraph : public QObject {
    Q_OBJECT
private slots:
    void currentPortfolio();
    void refusedRunOffersTheFile();
    void multiplePortfolios();
};

void TestPfGraph::currentPortfolio()
{
    MainFixture f;
    QVERIFY(f.ok());
    RecordingMessageSink sink;
    const PfData d = seed(f);
    QVERIFY(SelectActivePortfolio(f.dm(), appState(), QStringLiteral("IRA")));
    QAction* cmd = f.main->action(QStringLiteral("mmGraphCurrentPortfolio"));
    QVERIFY(cmd && cmd->isEnabled());

    cmd->trigger();
    QTRY_COMPARE(f.seen, QStringList{"frmGraphs"});
    QVERIFY2(sink.shown.isEmpty(), qPrintable(sink.texts().join('|')));
    const auto entry = store::masterListByShortName(f.dm(), QStringLiteral("[Pf]IRA"));
    QVERIFY(entry);
    QCOMPARE(entry->ColNum, 0);
    QCOMPARE(entry->RowNum, 2);  // below the last row
    QCOMPARE(f.main->activeRow(), 2);
    QCOMPARE(f.main->activeCol(), 0);
    QCOMPARE(appState().CurMLID, entry->MLID);
    const auto values = store::pricesOf(f.dm(), entry->MLID);
    QCOMPARE(int(values.size()), 20);
    QCOMPARE(*values.front().Price, 1000.0);
    QCOMPARE(*values.back().Price, 100 * 35.0);
    QVERIFY(!QFile::exists(pfvalues::pfValueFilePath(appState().TempPath)));

    // Again: the same entry's graph, nothing added or recomputed.
    addTx(f.dm(), d.ira, d.fund, 14, "Buy", 10, 240);
    f.seen.clear();
    cmd->trigger();
    QTRY_COMPARE(f.seen, QStringList{"frmGraphs"});
    QCOMPARE(int(store::masterList(f.dm()).size()), 2);
    QCOMPARE(*store::pricesOf(f.dm(), entry->MLID).back().Price, 100 * 35.0);
}

void TestPfGraph::refusedRunOffersTheFile()
{
    MainFixture f;
    QVERIFY(f.ok());
    RecordingMessageSink sink;
    sink.answers = {MR::Yes};
    seed(f);
    QVERIFY(SelectActivePortfolio(f.dm(), appState(), QStringLiteral("SHORT")));
    f.main->action(QStringLiteral("mmGraphCurrentPortfolio"))->trigger();
    QTRY_COMPARE(f.seen, QStringList{"frmTextViewerPfValue"});
    QCOMPARE(sink.texts(), QStringList{pfvalues::negativeValuesQuestion(appState().TempPath).text});
    QCOMPARE(sink.shown.front().type, MsgType::Error);
    const auto entry = store::masterListByShortName(f.dm(), QStringLiteral("[Pf]SHORT"));
    QVERIFY2(entry, "the entry stays on the sheet");
    QCOMPARE(f.main->activeRow(), entry->RowNum);
    QCOMPARE(f.main->activeCol(), 0);
    QVERIFY(store::pricesOf(f.dm(), entry->MLID).empty());
    QVERIFY(QFile::exists(pfvalues::pfValueFilePath(appState().TempPath)));
}

void TestPfGraph::multiplePortfolios()
{
    MainFixture f;
    QVERIFY(f.ok());
    RecordingMessageSink sink;
    const PfData d = seed(f);
    QVERIFY(setPfSelected(f.dm(), d.shortPf, true));  // cleared before the choice
    // The directory: IRA and JOINT chosen, then OK.
    bool onlyMultipleTab = false;
    f.onDialog = [&](QDialog* dlg) {
        if (auto* dir = qobject_cast<TfrmPfDirectory*>(dlg)) {
            onlyMultipleTab = dir->pgcDirectory->currentWidget() == dir->tbsMultiple &&
                              !dir->pgcDirectory->isTabVisible(dir->pgcDirectory->indexOf(dir->tbsEdit));
            QVERIFY(setPfSelected(f.dm(), d.ira, true));
            QVERIFY(setPfSelected(f.dm(), d.joint, true));
            dir->bbtnOK->click();
            return;
        }
        dlg->reject();
    };
    QAction* cmd = f.main->action(QStringLiteral("mmGraphMultiplePortfolios"));
    QVERIFY(cmd && cmd->isEnabled());
    cmd->trigger();
    QTRY_COMPARE(f.seen, (QStringList{"frmPfDirectory", "frmGraphs"}));
    QVERIFY(onlyMultipleTab);
    QVERIFY2(sink.shown.isEmpty(), qPrintable(sink.texts().join('|')));
    const auto entry = store::masterListByShortName(f.dm(), QStringLiteral("[Pf]Multiple0001"));
    QVERIFY(entry);
    QCOMPARE(appState().CurMLID, entry->MLID);
    // IRA alone the first week, both from the second Monday on.
    const auto values = store::pricesOf(f.dm(), entry->MLID);
    QCOMPARE(*values.front().Price, 1000.0);
    QCOMPARE(*values.back().Price, 150 * 35.0);
    QFile list(appState().TempPath + QStringLiteral("[Pf]Multiple0001.TXT"));
    QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(list.readAll()), QStringLiteral("IRA\nJOINT\n"));

    // The choice cancelled: the next number's entry stays, without values or graph.
    f.onDialog = {};
    f.seen.clear();
    cmd->trigger();
    QTRY_COMPARE(f.seen, QStringList{"frmPfDirectory"});
    QTest::qWait(100);
    QCOMPARE(f.seen, QStringList{"frmPfDirectory"});
    const auto second = store::masterListByShortName(f.dm(), QStringLiteral("[Pf]Multiple0002"));
    QVERIFY(second);
    QVERIFY(store::pricesOf(f.dm(), second->MLID).empty());
}

QTEST_MAIN(TestPfGraph)
#include "tst_pfgraph.moc"
