// Guards the main window shell: every menu command with its caption and
// shortcut, the speed buttons with their hints, the first start (template
// warning at the first paint, Welcome window), closing writes ORV.cfg and the
// window's placement, switching window saving off deletes ORV.ini, and a data
// path already used by another Orvane window is refused without losing the
// other window's settings, and a remembered data folder that has gone is not
// filled with empty tables before the user chose what to do.
#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/ConfigFile.h"
#include "core/config/Session.h"
#include "core/config/WindowPlacement.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/MessageDlg.h"
#include "gui/main/MainWindow.h"
#include "gui/main/MenuTable.h"
#include "gui/main/StartupWindows.h"
#include "gui/masterlist/MasterListGrid.h"
#include "../../support/SessionFixture.h"

using namespace orv;

class TestMainWindow : public QObject {
    Q_OBJECT
private:
    testing::SessionFixture* session_ = nullptr;
    QString programPath_;
    QString userPath_;
    QStringList dialogsSeen_;
    QTimer* closer_ = nullptr;

    MainWindowOptions options() const
    {
        MainWindowOptions o;
        o.programPath = programPath_;
        o.splashMinimumMs = 0;
        o.showSplash = false;
        return o;
    }

    // Shows the window and lets the first paint run its messages and windows.
    void showAndSettle(TfrmMain& w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(100);
    }

    // A first run that makes the user folder and its data, then ends.
    void firstRunAndClose()
    {
        {
            RecordingMessageSink sink;
            TfrmMain first(options());
            showAndSettle(first);
            first.close();
        }
        session::shutdown();
        appState().reset();
    }

private Q_SLOTS:
    void init()
    {
        session_ = new testing::SessionFixture;
        QVERIFY(session_->ok());
        programPath_ = session_->programPath();
        userPath_ = session_->userPath();
        // Modal windows (Welcome, About) are recorded and closed.
        dialogsSeen_.clear();
        closer_ = new QTimer(this);
        connect(closer_, &QTimer::timeout, this, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialogsSeen_ << d->objectName();
                d->accept();
            }
        });
        closer_->start(20);
    }
    void cleanup()
    {
        delete closer_;
        delete session_;
        session_ = nullptr;
    }

    // The sheet follows what the data module commits, whoever wrote it: nothing
    // shows while the write is open, a rolled-back write never shows, a committed
    // one shows without any window asking the main window to reload.
    void sheetFollowsCommittedWrites()
    {
        firstRunAndClose();
        RecordingMessageSink sink;
        TfrmMain w(options());
        showAndSettle(w);
        ORVDataModule& dm = *session::dataModule();
        MLGridModel* model = w.masterListGrid()->gridModel();
        const int row = 2, col = 3;
        QVERIFY(model->shortNameAt(row, col).isEmpty());
        const QVariantMap entry{{"ShortName", "Newcomer"}, {"Type", "Stock"}, {"RowNum", row}, {"ColNum", col},
                                {"MovAveDaily1", 200}, {"MovAveDaily2", 100}, {"MovAveWeekly1", 39},
                                {"MovAveWeekly2", 20}, {"Selected", false}};
        {
            Transaction tx(dm);
            QVERIFY(store::insertRow(dm, store::TableId::MasterList, entry).ok());
        }
        QVERIFY(model->shortNameAt(row, col).isEmpty());
        {
            Transaction tx(dm);
            QVERIFY(store::insertRow(dm, store::TableId::MasterList, entry).ok());
            QVERIFY(model->shortNameAt(row, col).isEmpty());
            QVERIFY(tx.commit().ok());
        }
        QCOMPARE(model->shortNameAt(row, col), QStringLiteral("Newcomer"));
    }

    void menuTree()
    {
        RecordingMessageSink sink;
        TfrmMain w(options());
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvane"));
        QCOMPARE(w.objectName(), QStringLiteral("frmMain"));
        QStringList tops;
        for (QAction* a : w.menuBar()->actions())
            tops << a->text();
        QCOMPARE(tops, (QStringList{"&File", "&Edit", "&View", "&Modem", "&Graphs", "&Reports", "&Help"}));
        for (int i = 0; i < kMainMenuCount; ++i) {
            const MenuCommand& c = kMainMenu[i];
            if (!c.objectName)
                continue;
            QAction* a = w.action(QString::fromLatin1(c.objectName));
            QVERIFY2(a, c.objectName);
            QCOMPARE(a->text(), QString::fromLatin1(c.caption));
            QCOMPARE(a->shortcut(), c.shortcut ? QKeySequence(QString::fromLatin1(c.shortcut)) : QKeySequence());
        }
        QCOMPARE(w.action(QStringLiteral("mmTransactions"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
        QCOMPARE(w.action(QStringLiteral("mmNewEntry"))->shortcut(), QKeySequence(Qt::Key_Insert));
        QVERIFY(w.reopenMenu());
        QCOMPARE(w.reopenMenu()->title(), QStringLiteral("&Reopen"));

        QStringList hints;
        for (QAction* a : w.speedBar()->actions())
            if (!a->isSeparator())
                hints << a->toolTip();
        QCOMPARE(hints.size(), 12);
        QCOMPARE(hints.first(), QStringLiteral("Backup/Restore Data"));
        QCOMPARE(hints.last(), QStringLiteral("Find Master List Entry"));
        // Each speed button is its menu command (one enabled state) with an icon.
        for (int i = 0; i < kSpeedButtonCount; ++i) {
            QAction* command = w.action(QString::fromLatin1(kSpeedButtons[i].command));
            QVERIFY(w.speedBar()->actions().contains(command));
            QCOMPARE(w.action(QString::fromLatin1(kSpeedButtons[i].objectName)), command);
            QVERIFY2(!command->icon().isNull(), kSpeedButtons[i].command);
        }
    }

    void firstStart()
    {
        RecordingMessageSink sink;
        TfrmMain w(options());
        showAndSettle(w);
        QVERIFY(w.dataOpen());
        QTRY_COMPARE(sink.texts(), QStringList{session::templatesCreatedWarning().text});
        QTRY_COMPARE(dialogsSeen_, QStringList{QStringLiteral("frmWelcome")});
        QCOMPARE(w.statusPanel(0)->text(), QStringLiteral(" Col:Row  1:1"));
        QVERIFY(w.action(QStringLiteral("mmExit"))->isEnabled());
        for (const char* name : {"mmManualInteraction", "mmGraphCurrentPortfolio", "mmGraphMultiplePortfolios"})
            QVERIFY2(w.action(QString::fromLatin1(name))->isEnabled(), name);
        // Every speed button's command has its window: none looks disabled.
        for (QAction* a : w.speedBar()->actions())
            if (!a->isSeparator())
                QVERIFY2(w.speedBar()->widgetForAction(a)->isEnabled(), qPrintable(a->objectName()));
        QCOMPARE(w.reopenMenu()->actions().size(), 1);
        QCOMPARE(w.reopenMenu()->actions().first()->text(), userPath_ + QStringLiteral("/DataTables"));
    }

    void closeWritesSettings()
    {
        RecordingMessageSink sink;
        {
            TfrmMain w(options());
            showAndSettle(w);
            appState().Config.ShowWelcome = false;
            appState().Config.MLLastCol = 6;
            w.close();
        }
        ConfigLoad cfg = ReadConfig(userPath_ + QStringLiteral("/ORV.cfg"), formats().FmtDate);
        QVERIFY(!cfg.warning);
        QCOMPARE(cfg.record.MLLastCol, 6);
        QVERIFY(!cfg.record.ShowWelcome);
        QFile ini(userPath_ + QStringLiteral("/ORV.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("[frmMain]"));
    }

    void saveWindowPositionsOffDeletesIni()
    {
        RecordingMessageSink sink;
        TfrmMain w(options());
        showAndSettle(w);
        const QString ini = userPath_ + QStringLiteral("/ORV.ini");
        QVERIFY(QFile::exists(ini));
        QAction* toggle = w.action(QStringLiteral("mmSaveWindowPositions"));
        QVERIFY(!toggle->isChecked());
        toggle->trigger();
        QVERIFY(appState().Config.SaveWindowPositions);
        toggle->trigger();
        QVERIFY(!appState().Config.SaveWindowPositions);
        QVERIFY(!QFile::exists(ini));
    }

    void swapPositionsExplains()
    {
        RecordingMessageSink sink;
        TfrmMain w(options());
        showAndSettle(w);
        sink.shown.clear();
        w.action(QStringLiteral("mmSwapPositions"))->trigger();
        QCOMPARE(sink.texts(),
                 QStringList{QStringLiteral("Use the Left mouse button to drag-and-drop from one position to another.")});
    }

    void aboutCutsLongPaths()
    {
        const QString longPath = QStringLiteral("/Home/") + QString(60, QLatin1Char('x')) + QStringLiteral("/DataTables/");
        TfrmAbout about(QStringLiteral("/Opt/Orvane/"), longPath);
        QCOMPARE(about.programLabel()->text(), QStringLiteral("/Opt/Orvane"));  // as it is, case kept
        QVERIFY(about.programLabel()->toolTip().isEmpty());
        QVERIFY(about.dataLabel()->text().endsWith(QChar(0x2026)));
        QCOMPARE(about.dataLabel()->toolTip(), longPath.chopped(1));
        QVERIFY(about.dataLabel()->maximumWidth() <= TfrmAbout::kPathLabelWidth);
    }

    void missingDataFolderAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("created");
        QTest::addColumn<bool>("opened");
        QTest::newRow("Yes: empty tables there") << int(MR::Yes) << true << true;
        QTest::newRow("No: another folder") << int(MR::No) << false << true;
        QTest::newRow("Cancel: no data") << int(MR::Cancel) << false << false;
    }
    void missingDataFolderAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, created);
        QFETCH(bool, opened);
        // A first run leaves a user folder; then the data folder it names is on a
        // drive that is not connected.
        firstRunAndClose();
        const QString gone = session_->filePath(QStringLiteral("usb/Data"));
        const QString other = userPath_ + QStringLiteral("/DataTables");
        {
            QFile alias(userPath_ + QStringLiteral("/ORVAlias.TXT"));
            QVERIFY(alias.open(QIODevice::WriteOnly | QIODevice::Truncate));
            alias.write("ORVData;" + gone.toUtf8() + "\n");
        }
        RecordingMessageSink sink;
        sink.answers << answer;
        MainWindowOptions o = options();
        int asked = 0;
        o.chooseDataFolder = [&] {
            ++asked;
            return other;
        };
        TfrmMain w(o);
        showAndSettle(w);
        QVERIFY(!sink.shown.isEmpty());
        QCOMPARE(sink.shown.first().type, MsgType::Confirmation);
        QVERIFY2(sink.texts().first().contains(QDir::toNativeSeparators(gone)), qPrintable(sink.texts().first()));
        QCOMPARE(QFileInfo::exists(gone), created);
        QCOMPARE(w.dataOpen(), opened);
        QCOMPARE(asked, answer == MR::No ? 1 : 0);
        if (opened)
            QCOMPARE(session::currentDataPathForDisplay(), created ? gone : other);
        QCOMPARE(w.action(QStringLiteral("mmSetNewDataPath"))->isEnabled(), true);
        w.close();
    }

    // A dialog opens centred on the main window with the size its layout gives it
    // (not the size it had before it was laid out), and ORV.ini keeps that place.
    void dialogCentredAfterLayout()
    {
        RecordingMessageSink sink;
        TfrmMain w(options());
        showAndSettle(w);
        w.setGeometry(120, 90, 900, 640);
        closer_->stop();
        QRect seen;
        QTimer::singleShot(100, this, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen = d->geometry();
                d->accept();
            }
        });
        w.action(QStringLiteral("mmAboutORV"))->trigger();
        QVERIFY(seen.width() > 150 && seen.height() > 100);
        const QPoint centre = w.frameGeometry().center();
        QVERIFY2(qAbs(seen.center().x() - centre.x()) <= 2 && qAbs(seen.center().y() - centre.y()) <= 2,
                 qPrintable(QStringLiteral("dialog at %1,%2 %3x%4")
                                .arg(seen.left()).arg(seen.top()).arg(seen.width()).arg(seen.height())));
        const auto kept = readPlacement(userPath_ + QStringLiteral("/ORV.ini"), QStringLiteral("frmAbout"));
        QVERIFY(kept);
        QCOMPARE(kept->rect(), seen);
    }

    // Column widths the user gave the sheet survive a switch of data path and a
    // return through the Reopen list, as they survive a restart.
    void columnWidthsSurviveDataPathSwitch()
    {
        RecordingMessageSink sink;
        TfrmMain w(options());
        showAndSettle(w);
        QTableView* g = w.masterListGrid();
        g->setColumnWidth(0, 61);
        g->setColumnWidth(2, 173);
        const QString first = userPath_ + QStringLiteral("/DataTables");
        const QString other = session_->filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        w.switchDataPath(other);
        QVERIFY(w.dataOpen());
        QCOMPARE(g->columnWidth(0), 61);
        QCOMPARE(g->columnWidth(2), 173);

        g->setColumnWidth(2, 190);
        QAction* back = nullptr;
        for (QAction* a : w.reopenMenu()->actions())
            if (a->data().toString() == first)
                back = a;
        QVERIFY(back);
        back->trigger();
        QVERIFY(w.dataOpen());
        QCOMPARE(session::currentDataPathForDisplay(), first);
        QCOMPARE(g->columnWidth(0), 61);
        QCOMPARE(g->columnWidth(2), 190);
    }

    void dataPathInUseIsRefused()
    {
        // Another window has the data path: this one must say so, keep away from
        // the tables and leave ORV.cfg to the window that works on the data.
        firstRunAndClose();
        ORVDataModule other;
        QVERIFY(other.open(userPath_ + QStringLiteral("/DataTables")).ok());
        const QString cfg = userPath_ + QStringLiteral("/ORV.cfg");
        QFile f(cfg);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        RecordingMessageSink sink;
        {
            TfrmMain second(options());
            showAndSettle(second);
            QVERIFY(!second.dataOpen());
            QTRY_VERIFY(!sink.texts().isEmpty());
            QVERIFY2(sink.texts().first().contains(QStringLiteral("already in use")), qPrintable(sink.texts().first()));
            QVERIFY(!second.action(QStringLiteral("mmSwapPositions"))->isEnabled());
            QVERIFY(second.action(QStringLiteral("mmSetNewDataPath"))->isEnabled());
            appState().Config.MLLastCol = 42;
            second.close();
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QVERIFY(other.isOpen());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
