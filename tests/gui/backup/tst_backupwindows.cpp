// Guards the backup window and the update notice: Backup page settings not
// reaching the settings record at once (check box, frequency, set counts), the
// frequency group left usable while automatic backup is off, a backup into a
// missing folder, the restore list not newest first or its newest not chosen,
// a restore without a chosen file, the main window not reloading (and not
// saying so) after a restore, the start-up backup not made, and the update
// notice's labels, message and installer clean-up.
#include "../select/MainFixture.h"

#include "core/backup/Backup.h"
#include "core/config/AppState.h"
#include "core/config/ConfigFile.h"
#include "core/store/Records.h"
#include "core/update/ProgramUpdate.h"
#include "gui/backup/BackupRestore.h"
#include "gui/backup/FTPUpdate.h"
#include "gui/base/MessageDlg.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

using namespace orv;
using namespace orv::testing;

namespace {

// Counts the entries by the size of the data module's master list, so the main-window test can see
// one entry added and then undone by the restore.
qint64 entryCount(ORVDataModule& dm)
{
    return qint64(store::masterList(dm).size());
}

}  // namespace

class TestBackupWindows : public QObject {
    Q_OBJECT
private slots:
    // Every change on the Backup page must reach the live settings record at once, without any OK
    // or save step. The settings are set before the window is built, so the checked frequency
    // button must come from AutoBackupFrequency 2.
    void backupPageWritesSettingsAtOnce()
    {
        SessionFixture fx;
        QVERIFY(fx.ok());
        QVERIFY(fx.openData());
        // c refers to the shared settings record, so the checks below read exactly what the
        // window's handlers wrote.
        ConfigRecord& c = appState().Config;
        c.AutoBackupEnabled = true;
        c.AutoBackupFrequency = 2;
        TfrmBackupRestore w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Backup or Restore Data"));
        QCOMPARE(w.pages()->tabText(0), QStringLiteral("Backup"));
        QCOMPARE(w.pages()->tabText(1), QStringLiteral("Restore"));
        QVERIFY(w.rbFrequency(2)->isChecked());

        w.rbFrequency(3)->click();
        QCOMPARE(int(c.AutoBackupFrequency), 3);
        // Turning automatic backup off must disable both the frequency buttons and the automatic
        // set count; the second click turns it back on and must enable them again.
        w.cbEnabled()->click();
        QCOMPARE(c.AutoBackupEnabled, false);
        QVERIFY(!w.rbFrequency(0)->isEnabled());
        QVERIFY(!w.edAutoSets()->isEnabled());
        w.cbEnabled()->click();
        QVERIFY(c.AutoBackupEnabled);
        QVERIFY(w.edAutoSets()->isEnabled());

        // setValue alone does not emit editingFinished, so the signal is emitted by hand to reach
        // the handler that stores the count.
        w.edManualSets()->setFocus();
        w.edManualSets()->setValue(12);
        emit w.edManualSets()->editingFinished();
        QCOMPARE(c.ManualBackupMaxSets, 12);
        w.edAutoSets()->setValue(3);
        emit w.edAutoSets()->editingFinished();
        QCOMPARE(c.AutoBackupMaxSets, 3);
        QCOMPARE(w.pnlBackupFolder()->text(), QDir::toNativeSeparators(withoutTrailingSeparator(appState().BackupPath)));
        // The label shows the name of the next manual archive, here numbered 01.
        QCOMPARE(w.lblBackupFile()->text(), QStringLiteral("ORVDataBackupNow01.zip"));
        QCOMPARE(w.lblRestoreTo()->text(), QDir::toNativeSeparators(withoutTrailingSeparator(appState().DataPath)));
    }

    // Each row pairs the kind of refusal with the one message it must show.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup folder missing") << "backup" << "Directory for backup does not exist!";
        QTest::newRow("no restore file") << "restore" << "No restore file selected!";
    }
    // A refusal must show exactly one message, move focus to the control that would cure it (the
    // folder change button or the restore grid), and leave the dialog open with result 0.
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        SessionFixture fx;
        QVERIFY(fx.ok());
        QVERIFY(fx.openData());
        TfrmBackupRestore w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        RecordingMessageSink sink;
        if (kind == "backup") {
            w.setBackupFolder(fx.filePath("gone"));
            w.btnBackupNow()->click();
            QVERIFY(w.btnBackupChange()->hasFocus());
        } else {
            w.pages()->setCurrentIndex(1);
            w.setRestoreFolder(fx.filePath(""));  // no archives there
            // The empty list is checked first, so the refusal below comes from having no file to
            // choose.
            QCOMPARE(w.restoreModel()->rowCount(), 0);
            w.btnRestoreNow()->click();
            QVERIFY(w.restoreGrid()->hasFocus());
        }
        QCOMPARE(sink.texts(), QStringList{message});
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), 0);
    }

    // Three archives get sizes 2048, 4096 and 6144 bytes and modification times one day apart, so
    // the list must run Now01 (newest, 11/4/2026, 6 KB), Now02, Auto01, and Now01 must be chosen
    // without a click.
    void restoreListNewestFirst()
    {
        SessionFixture fx;
        QVERIFY(fx.ok());
        QVERIFY(fx.openData());
        // US English formats make the date column read month/day/year, as in 11/4/2026.
        initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString folder = fx.filePath("archives");
        QVERIFY(QDir().mkpath(folder));
        const QDateTime base(QDate(2026, 11, 2), QTime(8, 30));
        const QStringList names{"ORVDataBackupAuto01.zip", "ORVDataBackupNow02.zip", "ORVDataBackupNow01.zip"};
        for (int i = 0; i < names.size(); ++i) {
            QFile f(QDir(folder).filePath(names[i]));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // File i holds 2048 * (i + 1) bytes; Now01 at i = 2 holds 6144 bytes, shown as 6 in
            // the Size (KB) column.
            f.write(QByteArray(2048 * (i + 1), 'z'));
            QVERIFY(f.flush());
            QVERIFY(f.setFileTime(base.addDays(i), QFileDevice::FileModificationTime));
        }
        TfrmBackupRestore w;
        // The model tester checks the restore model's rows and indexes while the folder change
        // reloads it.
        QAbstractItemModelTester tester(w.restoreModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Replacing chooseFolder lets the change button load the folder without opening a folder
        // picker.
        w.chooseFolder = [&](const QString&) { return folder; };
        w.findChild<QPushButton*>("btnRestoreChange")->click();
        QCOMPARE(w.restoreModel()->rowCount(), 3);
        QCOMPARE(w.restoreModel()->index(0, 0).data().toString(), QStringLiteral("ORVDataBackupNow01.zip"));
        QCOMPARE(w.restoreModel()->index(2, 0).data().toString(), QStringLiteral("ORVDataBackupAuto01.zip"));
        QCOMPARE(w.restoreModel()->index(0, 1).data().toString(), QStringLiteral("11/4/2026"));
        QCOMPARE(w.restoreModel()->index(0, 3).data().toString(), QStringLiteral("6"));
        QCOMPARE(w.restoreModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Size (KB)"));
        QCOMPARE(w.restoreGrid()->columnWidth(0), 185);
        QCOMPARE(w.chosenRestoreFile(), QStringLiteral("ORVDataBackupNow01.zip"));
        // Any cell of row 1, here column 2, must make that row's file the chosen one and show it
        // in the label.
        w.restoreGrid()->setCurrentIndex(w.restoreModel()->index(1, 2));
        QCOMPARE(w.chosenRestoreFile(), QStringLiteral("ORVDataBackupNow02.zip"));
        QCOMPARE(w.lblRestoreFile()->text(), QStringLiteral("ORVDataBackupNow02.zip"));
    }

    // Through the main window: the start-up backup, Backup Now (result Yes, the
    // counter saved), then a restore of that backup after the data changed
    // (result All, the sheet reloaded, the message).
    void backupAndRestoreFromMainWindow()
    {
        MainFixture f;
        QVERIFY(f.ok());
        AppState& s = appState();
        // File names are appended to BackupPath directly, so the path already ends with a
        // separator.
        QVERIFY2(QFile::exists(s.BackupPath + "ORVDataBackupAuto01.zip"), "no automatic backup at start-up");
        QAction* cmd = f.main->action(QStringLiteral("mmBackupRestore"));
        QVERIFY(cmd && cmd->isEnabled());
        const qint64 entries = entryCount(f.dm());

        RecordingMessageSink sink;
        int result = -1;
        // onDialog receives each dialog the main window opens; the click is queued with a zero
        // timer so it runs inside the dialog's modal loop, and finished records the result.
        f.onDialog = [&](QDialog* d) {
            auto* w = qobject_cast<TfrmBackupRestore*>(d);
            QVERIFY(w);
            QTimer::singleShot(0, w, [w] { w->btnBackupNow()->click(); });
            QObject::connect(w, &QDialog::finished, [&](int r) { result = r; });
        };
        cmd->trigger();
        // The dialog ends inside the event loop, so the result is polled rather than read once.
        QTRY_COMPARE(result, int(MR::Yes));
        QCOMPARE(sink.texts(), QStringList{"All files backed up successfully!"});
        QVERIFY(QFile::exists(s.BackupPath + "ORVDataBackupNow01.zip"));
        // Reading the settings file back proves the counter was written to disk; the value 1
        // matches Now01.
        ConfigLoad saved = ReadConfig(s.UserPath + "ORV.cfg", formats().FmtDate);
        QCOMPARE(saved.record.ManualBackupLastSet, 1);

        // An entry added after the backup gives the restore a visible effect: the count must fall
        // back to entries.
        QVERIFY(f.addEntry(QStringLiteral("After Backup"), 3, 3) > 0);
        QCOMPARE(entryCount(f.dm()), entries + 1);
        // The backup's message is cleared so only the restore's message is compared.
        sink.shown.clear();
        result = -1;
        f.onDialog = [&](QDialog* d) {
            auto* w = qobject_cast<TfrmBackupRestore*>(d);
            QVERIFY(w);
            QObject::connect(w, &QDialog::finished, [&](int r) { result = r; });
            QTimer::singleShot(0, w, [w] {
                w->pages()->setCurrentIndex(1);
                // The Restore page must choose the newest archive, the one just made.
                QCOMPARE(w->chosenRestoreFile(), QStringLiteral("ORVDataBackupNow01.zip"));
                w->btnRestoreNow()->click();
            });
        };
        cmd->trigger();
        QTRY_COMPARE(result, int(MR::All));
        // The message is polled as well, so one shown later in the event loop still counts.
        QTRY_COMPARE(sink.texts(), QStringList{"All files restored successfully!"});
        // After the reload a data module must exist again and hold the entries saved in the
        // backup.
        QVERIFY(session::dataModule());
        QCOMPARE(entryCount(f.dm()), entries);
        QVERIFY(QFile::exists(s.BackupPath + "ORVDataBackupNow01.zip"));  // the Backup folder stays
    }

    void updateNotice()
    {
        SessionFixture fx;
        QVERIFY(fx.ok());
        QVERIFY(fx.openData());
        // An empty installer file is enough, since only its existence after Exit is checked.
        const QString installer = update::installerPath(appState().UserPath);
        QFile inst(installer);
        QVERIFY(inst.open(QIODevice::WriteOnly));
        inst.close();
        TfrmFTPUpdate w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Update ORV"));
        QVERIFY(w.lblVersion()->text().startsWith(QStringLiteral("Current ORV Version:  ")));
        QVERIFY(w.lblVersion()->text().contains(QStringLiteral("  (Build ")));
        for (QLabel* l : {w.lblDownloadVersion(), w.lblBytesLabel(), w.lblBytesTransferred(), w.lblFileSize()})
            QVERIFY(!l->isVisible());
        QVERIFY(w.lblBytesTransferred()->text().isEmpty());
        RecordingMessageSink sink;
        // Download Now must show one Information message naming the installer and then hide its
        // own button.
        w.btnDownloadNow()->click();
        QCOMPARE(sink.shown.size(), 1);
        QCOMPARE(sink.shown.first().type, MsgType::Information);
        QVERIFY(sink.shown.first().text.contains(QStringLiteral("\"Install-ORV.exe\"")));
        QVERIFY(!w.btnDownloadNow()->isVisible());
        // Exit is found by object name; it must delete the installer file and close the window.
        w.findChild<QPushButton*>("btnExit")->click();
        QVERIFY(!QFile::exists(installer));
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
