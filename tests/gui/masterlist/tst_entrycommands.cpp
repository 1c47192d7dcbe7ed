// Guards the Edit > Master List commands of the main window: each refuses with
// its exact message where the documents say (an occupied cell for New Entry, an
// empty table for Edit Table Entries, a blank cell for Delete Entry and Asset
// Allocation) and otherwise opens its window; Edit Table Entries leaves the
// Master List back on its grid order with the post rule switched off.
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
#include "../../support/EntryRows.h"

using namespace orv;

class TestEntryCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row seeds Alpha at row 1, column 0 or leaves the list empty, sets the active row in
    // column 0, triggers the action with the given object name, and expects either the exact
    // refusal text or the object name of the one dialog that opens; in every row exactly one of
    // message and window is non-empty.
    void commands_data()
    {
        QTest::addColumn<bool>("withEntry");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");  // empty: the window opens
        QTest::addColumn<QString>("window");
        // Row 1 holds the seeded Alpha, so New Entry is refused there, while row 2 is blank and
        // the same command opens its window.
        QTest::newRow("new entry on an entry") << true << 1 << "mmNewEntry"
                                               << "First place the highlight over a blank area on the Master List." << "";
        QTest::newRow("new entry on a blank cell") << true << 2 << "mmNewEntry" << "" << "frmMLEditNewEntry";
        // Without a seeded entry the Master List is empty, so the active row does not matter for
        // this refusal.
        QTest::newRow("edit an empty table") << false << 1 << "mmEditTableEntries"
                                             << "Can't edit an empty table.  Choose New Entry." << "";
        QTest::newRow("edit table entries") << true << 3 << "mmEditTableEntries" << "" << "frmMLEditTableEntries";
        QTest::newRow("delete a blank cell") << true << 2 << "mmDeleteEntry" << "Can't delete a blank entry." << "";
        QTest::newRow("delete an entry") << true << 1 << "mmDeleteEntry" << "" << "frmMLDeleteEntry";
        QTest::newRow("allocations of a blank cell") << true << 2 << "mmAssetAllocation"
                                                     << "Can't edit allocations for a blank entry." << "";
        QTest::newRow("allocations of an entry") << true << 1 << "mmAssetAllocation" << "" << "frmMLEditAllocations";
        // Column Headings opens even on an empty list, unlike Edit Table Entries.
        QTest::newRow("column headings") << false << 1 << "mmColumnHeadings" << "" << "frmMLEditColHd";
    }
    void commands()
    {
        QFETCH(bool, withEntry);
        QFETCH(int, row);
        QFETCH(QString, command);
        QFETCH(QString, message);
        QFETCH(QString, window);

        // The program folder gets copies of the built *.FF2 templates and the user path points
        // into the same temporary directory, so each row starts from fresh data that is removed
        // with tmp.
        QTemporaryDir tmp;
        const QString programPath = tmp.filePath("program");
        QDir().mkpath(programPath + "/DBTemplates");
        const QDir templates(QStringLiteral(ORV_BIN_DIR "/DBTemplates"));
        for (const QString& f : templates.entryList({"*.FF2"}))
            QVERIFY(QFile::copy(templates.filePath(f), programPath + "/DBTemplates/" + f));
        qputenv("ORV_USER_PATH", tmp.filePath("user").toLocal8Bit());
        // State left by the previous row is cleared before the window is built.
        appState().reset();
        initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));

        QStringList opened;
        QTimer closer;
        // exec() of a command's dialog blocks trigger(), but the timer still fires inside that
        // nested loop; each tick records the active modal dialog's object name and rejects it, so
        // the command returns and nothing it opened is kept.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened << d->objectName();
                d->done(QDialog::Rejected);
            }
        });
        closer.start(20);
        // The sink records messages instead of showing them, so refusals neither block nor need an
        // answer.
        RecordingMessageSink sink;
        {
            MainWindowOptions o;
            o.programPath = programPath;
            o.splashMinimumMs = 0;
            o.showSplash = false;
            TfrmMain w(o);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The short wait lets startup work queued after the window is exposed finish before
            // the entry is added.
            QTest::qWait(200);
            ORVDataModule* dm = session::dataModule();
            QVERIFY(dm);
            if (withEntry) {
                MasterListRec e;
                e.ShortName = "Alpha";
                e.Type = "Mutual Fund";
                e.RowNum = 1;
                e.ColNum = 0;
                QVERIFY(testing::insertEntryRow(*dm, e).ok());
                // The row was inserted behind the grid's back, so the grid is reloaded before the
                // active cell is set on it.
                w.LoadGrid();
            }
            // Anything recorded during startup is dropped, so only the command's own messages and
            // dialogs are compared.
            opened.clear();
            sink.shown.clear();
            w.setActiveCell(row, 0);
            QAction* a = w.action(command);
            // A disabled action would make trigger() do nothing and let a message row pass
            // vacuously.
            QVERIFY(a && a->isEnabled());
            a->trigger();
            // This gives the timer and any queued message a chance to run after trigger() returns.
            QTest::qWait(50);
            if (message.isEmpty()) {
                QVERIFY2(sink.shown.isEmpty(), qPrintable(sink.texts().join('|')));
                QCOMPARE(opened, QStringList{window});
            } else {
                QCOMPARE(sink.texts(), QStringList{message});
                QVERIFY(opened.isEmpty());
            }
            // After every command, including Edit Table Entries, the Master List table must be
            // back on its column-row index.
            QCOMPARE(dm->fftblMasterList().indexName(), QString("IndxColRow"));
            // Each window is rejected by the timer, so no row may add or remove entries.
            QCOMPARE(int(store::masterList(*dm).size()), withEntry ? 1 : 0);
            // The window is closed and destroyed inside the block so it is gone before the session
            // is shut down and the state reset for the next row.
            w.close();
        }
        closer.stop();
        session::shutdown();
        appState().reset();
    }
};

QTEST_MAIN(TestEntryCommands)
#include "tst_entrycommands.moc"
