// Guards the Edit menu's price commands in the main window against: "Prices -
// Active Column" opening on an empty column instead of warning "No entries in
// that column.", "Prices - Selected Entry" opening on a blank cell, and the
// commands staying disabled (or unconnected) while data are open.
#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/MessageDlg.h"
#include "gui/main/MainWindow.h"
#include "../../support/SessionFixture.h"
#include "../../support/EntryRows.h"

using namespace orv;

// Opens the main window with one seeded entry and checks four Edit-menu price commands: that they
// are enabled, which warnings they give on empty or blank cells, and which modal windows they
// open.
class TestPriceCommands : public QObject {
    Q_OBJECT
private:
    // Owned by the test from init to cleanup; each test function gets a fresh session and data
    // folder.
    testing::SessionFixture* session_ = nullptr;
    QString programPath_;
    // Object names of the modal dialogs seen by the closer timer, in the order they opened.
    QStringList opened_;
    QTimer* closer_ = nullptr;

private Q_SLOTS:
    void init()
    {
        session_ = new testing::SessionFixture;
        QVERIFY(session_->ok());
        programPath_ = session_->programPath();
        // Modal windows are recorded by object name and closed.
        opened_.clear();
        // Every 20 ms the active modal dialog, if any, is recorded and rejected, so a command that
        // runs a dialog's exec loop returns instead of blocking the test.
        closer_ = new QTimer(this);
        connect(closer_, &QTimer::timeout, this, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened_ << d->objectName();
                d->reject();
            }
        });
        closer_->start(20);
    }
    void cleanup()
    {
        // The timer is parented to the test object, so without this delete each init would leave
        // another polling timer running.
        delete closer_;
        delete session_;
        session_ = nullptr;
    }

    void commands()
    {
        RecordingMessageSink sink;
        MainWindowOptions o;
        o.programPath = programPath_;
        o.splashMinimumMs = 0;
        o.showSplash = false;
        TfrmMain w(o);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Gives the window's queued events 100 ms to run before the data are checked.
        QTest::qWait(100);
        QVERIFY(w.dataOpen());
        MasterListRec e;
        e.ShortName = "Fund";
        e.Type = "Mutual Fund";
        e.RowNum = 1;
        e.ColNum = 0;
        // Fund goes in row 1, column 0; LoadGrid re-reads the table so the grid shows it.
        QVERIFY(testing::insertEntryRow(*session::dataModule(), e).ok());
        w.LoadGrid();
        for (const char* name : {"mmPricesSelected", "mmPricesActiveColumn", "mmPricesAll", "mmResetAdjPrices"})
            QVERIFY2(w.action(name)->isEnabled(), name);

        sink.shown.clear();
        opened_.clear();
        // Column 4 has no entries and cell (1,4) is blank, so both commands must warn and neither
        // may open a window.
        w.setActiveCell(1, 4);
        w.action("mmPricesActiveColumn")->trigger();
        QCOMPARE(sink.texts(), QStringList{"No entries in that column."});
        QCOMPARE(sink.shown.first().type, MsgType::Warning);
        w.action("mmPricesSelected")->trigger();
        QCOMPARE(sink.texts().size(), 2);  // the blank-entry warning
        // Waits 50 ms, more than two closer ticks, so a dialog opened by mistake would be
        // recorded.
        QTest::qWait(50);
        QVERIFY(opened_.isEmpty());

        sink.shown.clear();
        // Cell (1,0) holds Fund, so each trigger opens its dialog; the closer rejects them in
        // turn, giving the expected order in opened_.
        w.setActiveCell(1, 0);
        w.action("mmPricesActiveColumn")->trigger();
        w.action("mmPricesSelected")->trigger();
        w.action("mmPricesAll")->trigger();
        w.action("mmResetAdjPrices")->trigger();
        QCOMPARE(opened_, (QStringList{"frmPricesActiveColumn", "frmPricesOneFund", "frmPricesAllFundsAlpha",
                                       "frmResetAdjPrices"}));
        QCOMPARE(appState().CurMLShortName.trimmed(), QStringLiteral("Fund"));
        QVERIFY(sink.shown.isEmpty());
    }
};

QTEST_MAIN(TestPriceCommands)
#include "tst_pricecommands.moc"
