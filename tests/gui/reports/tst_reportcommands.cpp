// Guards the main window's Reports > Portfolio Summary: a command left disabled
// with data open, a report opened without an active portfolio (the message and
// the Portfolio Directory instead), and a report that does not open for the
// active portfolio.
#include "../select/MainFixture.h"

#include "core/config/AppState.h"
#include "core/portfolios/ActivePortfolio.h"
#include "gui/base/MessageDlg.h"

#include <QAction>

using namespace orv;
using namespace orv::testing;

class TestReportCommands : public QObject {
    Q_OBJECT
private slots:
    void portfolioSummaryCommand()
    {
        MainFixture f;
        QVERIFY(f.ok());
        RecordingMessageSink sink;
        QAction* cmd = f.main->action(QStringLiteral("mmRptPortfolioSummary"));
        QVERIFY(cmd && cmd->isEnabled());
        QCOMPARE(cmd->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

        appState().ActivePfID = -1;
        cmd->trigger();
        QTRY_VERIFY(!f.seen.isEmpty());
        QCOMPARE(sink.texts(), QStringList{"A portfolio has not been selected yet."});
        QCOMPARE(f.seen, QStringList{"frmPfDirectory"});

        PortfolioRec p;
        p.ShortName = QStringLiteral("IRA");
        QVERIFY(store::insertRow(f.dm(), store::TableId::Portfolio, store::toFields(p)).ok());
        QVERIFY(SelectActivePortfolio(f.dm(), appState(), QStringLiteral("IRA")));
        f.seen.clear();
        sink.shown.clear();
        cmd->trigger();
        QTRY_VERIFY(!f.seen.isEmpty());
        QCOMPARE(f.seen, QStringList{"frmRptPortfolioSummary"});
        // A portfolio without holdings: the report says so.
        QCOMPARE(sink.texts(), QStringList{"No transactions to display!\nOpen Accounts: 0"});
    }
};

QTEST_MAIN(TestReportCommands)
#include "tst_reportcommands.moc"
