// The "Manual Interaction" window against the data service stand-in. Guards
// against: the setup controls not following the service chosen; a dialled
// session whose automatic logon does not reach the service's prompt, or whose
// typed keys do not reach the service; the capture buttons not swapping or the
// capture file not holding the screen; "Hang Up" leaving the window open; the
// window's placement not kept.
#include "../../support/SessionFixture.h"
#include "DialDataSim.h"
#include "core/download/ManualLine.h"
#include "core/download/ServiceSettings.h"
#include "gui/base/MessageDlg.h"
#include "gui/download/ManualLogOn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

using namespace orv;

class TestManualTerminalWindow : public QObject {
    Q_OBJECT
    testing::SessionFixture* session_ = nullptr;

    // Writes service settings that point at the local address and the given port, so a later dial
    // from the window reaches the simulated service. A failing QVERIFY here returns only from this
    // helper, so the calling test goes on after the failure is recorded.
    void storeService(quint16 port)
    {
        download::ServiceSettings s;
        s.userId = QStringLiteral("USER");
        s.password = QStringLiteral("SECRET");
        s.host = QStringLiteral("127.0.0.1");
        s.port = port;
        QVERIFY(download::StoreServiceSettings(appState().UserPath, appState().Config, s));
    }

private slots:
    // Runs before every test. Each test gets a new fixture with its data open, so settings stored
    // by one test do not carry into the next.
    void init()
    {
        session_ = new testing::SessionFixture;
        QVERIFY(session_->ok());
        QVERIFY(session_->openData());
    }
    void cleanup()
    {
        delete session_;
        session_ = nullptr;
    }

    // Checks the controls for the service at index 0, then for the one at index 1, then that going
    // back to index 0 brings the first service's values back.
    void serviceChoiceSetsTheControls()
    {
        TfrmModemManualLogOn w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Manual Interaction"));
        QCOMPARE(w.cbxService->currentText(), QStringLiteral("Dial Data"));
        QCOMPARE(w.pnlDevice->text(), QStringLiteral("Internet Dial-up Connection"));
        QCOMPARE(w.edtPhoneNumber->text(), QStringLiteral("Internet"));
        QVERIFY(w.cbAutoLogOn->isChecked() && w.cbAutoLogOn->isEnabled());
        QVERIFY(!w.btnSelectDevice->isEnabled());
        QCOMPARE(w.bbtnHangUp->text(), QStringLiteral("Exit"));
        QVERIFY(w.btnCaptureOn->isEnabled() && !w.btnCaptureOff->isEnabled());

        // The second service has no device or number preset. It turns automatic logon off and
        // greys it out, and it makes device selection available.
        w.cbxService->setCurrentIndex(1);
        QVERIFY(w.pnlDevice->text().isEmpty());
        QVERIFY(w.edtPhoneNumber->text().isEmpty());
        QVERIFY(!w.cbAutoLogOn->isChecked() && !w.cbAutoLogOn->isEnabled());
        QVERIFY(w.btnSelectDevice->isEnabled());
        // The number typed is the one dialled; without a device the call fails at once.
        QTest::keyClicks(w.edtPhoneNumber, QStringLiteral("555-0100"));
        QCOMPARE(w.line().terminal().phoneNumber(), QStringLiteral("555-0100"));
        // Messages the window shows while the sink exists are collected here, so the failure text
        // can be compared.
        RecordingMessageSink sink;
        w.bbtnDial->click();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("Failed to make a connection!")});
        // After the failed call the window is idle again: Dial can be pressed and the right-hand
        // button still reads Exit, not Hang Up.
        QVERIFY(w.bbtnDial->isEnabled());
        QCOMPARE(w.bbtnHangUp->text(), QStringLiteral("Exit"));

        w.cbxService->setCurrentIndex(0);
        QCOMPARE(w.edtPhoneNumber->text(), QStringLiteral("Internet"));
        QVERIFY(w.cbAutoLogOn->isChecked());
    }

    void sessionWithTheService()
    {
        // The simulator listens first so that its port is known. That port is stored before the
        // window is built, so the settings are in place when Dial is pressed.
        sim::DialDataSim server(sim::SimConfig{});
        QVERIFY(server.listen());
        storeService(server.port());
        TfrmModemManualLogOn w;
        // Sets the line's tick to 2 ms so the session's timed steps finish well within the QTRY
        // waits.
        w.line().setTickMs(2);
        w.show();
        // The window must be exposed before the focus check below can pass, because an unshown
        // window never gets keyboard focus.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.bbtnDial->click();
        // QTRY_COMPARE polls, with the default five-second limit, until the status panel reports
        // the connection.
        QTRY_COMPARE(w.panel0->text(), QStringLiteral("Connected!"));
        // While connected, the setup controls are locked so the service and number cannot change
        // mid-session.
        QVERIFY(!w.bbtnDial->isEnabled() && !w.cbxService->isEnabled() && !w.edtPhoneNumber->isEnabled());
        QVERIFY(!w.cbAutoLogOn->isEnabled());
        QCOMPARE(w.bbtnHangUp->text(), QStringLiteral("Hang Up"));
        // The screen lines are joined into one string, so the banner text can be matched wherever
        // it wraps.
        QTRY_VERIFY(w.line().terminal().screen().text().join(QLatin1Char('\n')).contains(QStringLiteral("HIST FOR HISTORY")));
        QTRY_VERIFY(w.AdTerminal->hasFocus());
        // A lone ">" as the current line means the service's prompt is waiting for input.
        QTRY_COMPARE(w.line().terminal().screen().currentLine(), QStringLiteral(">"));

        w.btnCaptureOn->click();
        // The capture file is expected under the temporary path with a fixed name, and the status
        // panel must name exactly that path.
        const QString capture = QDir(appState().TempPath).filePath(QStringLiteral("CommCaptureManual.txt"));
        QCOMPARE(w.panel1->text(), QStringLiteral("Capture screen to ") + capture);
        QVERIFY(!w.btnCaptureOn->isEnabled() && w.btnCaptureOff->isEnabled());
        // Keys typed into the terminal go to the service.
        QTest::keyClicks(w.AdTerminal, QStringLiteral("HIST"));
        QTest::keyClick(w.AdTerminal, Qt::Key_Return);
        // Return sends the typed line, so the service's last received line is the bare command.
        QTRY_COMPARE(server.received().last(), QStringLiteral("HIST"));
        QTRY_VERIFY(w.line().terminal().screen().text().contains(QStringLiteral("ENTER (SYMBOL)FROM TO, OR BYE")));
        QTRY_COMPARE(w.line().terminal().screen().currentLine(), QStringLiteral(">"));
        w.btnCaptureOff->click();
        QCOMPARE(w.panel1->text(), QStringLiteral("Capture screen to file: off."));
        QVERIFY(w.btnCaptureOn->isEnabled() && !w.btnCaptureOff->isEnabled());
        QFile f(capture);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The capture holds the screen from the moment capture started, one newline-ended line
        // each: the prompt, the service's reply and the new prompt.
        QCOMPARE(f.readAll(), QByteArray(">\nENTER (SYMBOL)FROM TO, OR BYE\n>\n"));

        // Resizing first gives the window a placement to store when it closes.
        w.resize(900, 640);
        w.bbtnHangUp->click();
        QVERIFY(!w.isVisible());
        QVERIFY(w.line().terminal().hungUp());
        // Placement is kept in the INI file in the user path, under a group named after the
        // window.
        QSettings ini(QDir(appState().UserPath).filePath(QStringLiteral("ORV.ini")), QSettings::IniFormat);
        QVERIFY(ini.childGroups().contains(QStringLiteral("frmModemManualLogOn")));
    }
};

QTEST_MAIN(TestManualTerminalWindow)
#include "tst_manualterminal.moc"
