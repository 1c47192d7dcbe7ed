// The manual terminal without a line. Guards against: a screen that keeps what a
// carriage return, a backspace or the scrolling took away, or shows line noise;
// a capture that holds other text than the screen showed, loses the last line,
// or reports success when the file could not be written; the setup controls of a
// service left in the other service's state; the automatic logon sending other
// lines than the download session's, or awaiting a prompt after the account line;
// the "Continue to wait?" timer not re-armed at 630 ticks; a failed call reported
// twice, or after a connect; keys typed before the line is up sent anyway; the
// modem's result words misread (a busy line taken for a connection, a hang-up
// without its guard times).
#include "core/download/HayesDialer.h"
#include "core/download/ManualTerminal.h"
#include "core/download/TtyScreen.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orv;
using namespace orv::download;

Q_DECLARE_METATYPE(orv::download::HayesDialer::State)

namespace {

ServiceSettings settings(const QString& host = QStringLiteral("127.0.0.1"))
{
    ServiceSettings s;
    s.userId = QStringLiteral("USER");
    s.password = QStringLiteral("SECRET");
    s.host = host;
    s.port = 2323;
    return s;
}

void ticks(ManualTerminal& t, int n)
{
    for (int i = 0; i < n; ++i)
        t.tick();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A connected Dial Data terminal.
void connectDialData(ManualTerminal& t, bool autoLogon)
{
    t.setAutoLogon(autoLogon);
    QVERIFY(t.dial());
    t.connected();
}

}  // namespace

class TestManualTerminal : public QObject {
    Q_OBJECT
private slots:
    void screen_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        // A screen of 3 lines of 5 columns.
        QTest::newRow("plain text") << QByteArray("abc") << QStringList{"abc"} << 0 << 3;
        QTest::newRow("CR LF starts a new line") << QByteArray("ab\r\ncd") << QStringList{"ab", "cd"} << 1 << 2;
        QTest::newRow("LF alone keeps the column") << QByteArray("ab\ncd") << QStringList{"ab", "  cd"} << 1 << 4;
        QTest::newRow("CR overwrites") << QByteArray("abc\rX") << QStringList{"Xbc"} << 0 << 1;
        QTest::newRow("BS moves back") << QByteArray("abc\b\bX") << QStringList{"aXc"} << 0 << 2;
        QTest::newRow("BS stops at the first column") << QByteArray("\b\bX") << QStringList{"X"} << 0 << 1;
        QTest::newRow("wrap at the right edge") << QByteArray("abcdefg") << QStringList{"abcde", "fg"} << 1 << 2;
        QTest::newRow("full line then CR LF is one line") << QByteArray("abcde\r\nf") << QStringList{"abcde", "f"} << 1 << 1;
        QTest::newRow("scrolling loses the top line") << QByteArray("1\r\n2\r\n3\r\n4") << QStringList{"2", "3", "4"} << 2
                                                     << 1;
        QTest::newRow("control and high bytes are not shown")
            << QByteArray("a\x01\xff\xfd\x18" "b\x1b") << QStringList{"ab"} << 0 << 2;
        QTest::newRow("tab to the next eighth column, kept on the line") << QByteArray("a\tb") << QStringList{"a   b"} << 0
                                                                          << 5;
    }
    void screen()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(int, row);
        QFETCH(int, col);
        TtyScreen s(3, 5);
        s.feed(bytes);
        QCOMPARE(s.text(), lines);
        QCOMPARE(s.cursorRow(), row);
        QCOMPARE(s.cursorCol(), col);
        QCOMPARE(s.line(0).size(), 5);
    }

    void screenBeeps()
    {
        TtyScreen s;
        s.feed("\aok\a");
        QCOMPARE(s.text(), QStringList{"ok"});
        QCOMPARE(s.takeBeeps(), 2);
        QCOMPARE(s.takeBeeps(), 0);
    }

    void captureHoldsWhatWasShown()
    {
        QTemporaryDir dir;
        ManualTerminal t(dir.path(), settings());
        t.received("before capture\r\n");
        QVERIFY(t.startCapture());
        QCOMPARE(t.status1(), QStringLiteral("Capture screen to ") + dir.path() + QStringLiteral("/CommCaptureManual.txt"));
        QVERIFY(!t.captureOnEnabled() && t.captureOffEnabled());
        // Corrections and noise are captured as the screen shows them; the line
        // still under the cursor when capture stops is not lost.
        t.received("HIST FOR HISTORX\bY   \r\n\x01\xff" "DATE: 12/11/26\r\n> BY");
        t.received("E");
        QVERIFY(t.stopCapture());
        QCOMPARE(t.status1(), QStringLiteral("Capture screen to file: off."));
        QVERIFY(t.captureOnEnabled() && !t.captureOffEnabled());
        t.received("\r\nafter capture\r\n");
        QCOMPARE(readAll(t.captureFilePath()), QByteArray("HIST FOR HISTORY\nDATE: 12/11/26\n> BYE\n"));

        // A new capture starts a new file.
        QVERIFY(t.startCapture());
        t.received("again\r\n");
        QVERIFY(t.closing() == false);
        QVERIFY(!t.capturing());
        QCOMPARE(readAll(t.captureFilePath()), QByteArray("again\n"));
    }

    void captureFailures()
    {
        {
            // The folder is not there: capture stays off.
            ManualTerminal t(QStringLiteral("/nonexistent/orv-temp"), settings());
            QVERIFY(!t.startCapture());
            QCOMPARE(t.status1(), QStringLiteral("Failed to start capture."));
            QVERIFY(t.captureOnEnabled() && !t.captureOffEnabled());
        }
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full to fail the writes");
        QTemporaryDir dir;
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), dir.filePath(QStringLiteral("CommCaptureManual.txt"))));
        ManualTerminal t(dir.path(), settings());
        QVERIFY(t.startCapture());
        t.received("a line that cannot be written\r\n");
        // The file could not take the text: that is not reported as a good close.
        QVERIFY(!t.stopCapture());
        QCOMPARE(t.status1(), QStringLiteral("Failed to close capture file."));
        QVERIFY(t.captureOnEnabled() && !t.captureOffEnabled());
    }

    void chooseService_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("logonChecked");
        QTest::addColumn<bool>("logonEnabled");
        QTest::addColumn<bool>("deviceButton");
        QTest::newRow("Dial Data") << 0 << "Internet Dial-up Connection" << "Internet" << true << true << false;
        QTest::newRow("Other") << 1 << "" << "" << false << false << true;
    }
    void chooseService()
    {
        QFETCH(int, index);
        QFETCH(QString, device);
        QFETCH(QString, phone);
        QFETCH(bool, logonChecked);
        QFETCH(bool, logonEnabled);
        QFETCH(bool, deviceButton);
        QTemporaryDir dir;
        ManualTerminal t(dir.path(), settings());
        // Whatever the other service left behind is replaced.
        t.chooseService(1 - index);
        t.setPhoneNumber(QStringLiteral("555-1234"));
        t.chooseDevice(QStringLiteral("  ttyS1  "));
        t.setAutoLogon(false);
        t.chooseService(index);
        QCOMPARE(int(t.service()), index);
        QCOMPARE(t.devicePanel(), device);
        QCOMPARE(t.phoneNumber(), phone);
        QCOMPARE(t.autoLogonChecked(), logonChecked);
        QCOMPARE(t.autoLogonEnabled(), logonEnabled);
        QCOMPARE(t.deviceButtonEnabled(), deviceButton);
        QCOMPARE(t.hangUpButtonCaption(), QStringLiteral("Exit"));
        QVERIFY(t.dialEnabled() && t.setupEnabled());
        // The chosen device is kept trimmed; the Dial Data device cannot be changed.
        t.chooseDevice(QStringLiteral(" ttyUSB0 "));
        QCOMPARE(t.devicePanel(), deviceButton ? QStringLiteral("ttyUSB0") : device);
    }

    void dialDataWithoutLogonSendsNothing()
    {
        QTemporaryDir dir;
        ManualTerminal t(dir.path(), settings());
        t.typed("early");
        QVERIFY(t.dial());
        QVERIFY(t.busy());
        QVERIFY(!t.dialEnabled());
        t.typed("still early");
        t.setAutoLogon(false);  // too late: the setup is closed once dialled
        QVERIFY(t.autoLogonChecked());
        t.chooseService(1);
        QCOMPARE(t.service(), TerminalService::DialData);

        ManualTerminal u(dir.path(), settings());
        connectDialData(u, false);
        QVERIFY(!u.busy());
        QCOMPARE(u.status0(), QStringLiteral("Connected!"));
        QVERIFY(u.takeFocusRequest());
        QVERIFY(!u.setupEnabled() && !u.dialEnabled() && !u.autoLogonEnabled());
        u.received("Dial Data gateway\r\nusername: ");
        ticks(u, 2000);
        QVERIFY(!u.asking());
        QCOMPARE(u.takeOutput(), QByteArray());
        u.typed("QLM\r");
        QCOMPARE(u.takeOutput(), QByteArray("QLM\r"));
        QCOMPARE(u.screen().text(), (QStringList{"Dial Data gateway", "username:"}));
        QCOMPARE(t.takeOutput(), QByteArray());  // nothing typed before the connect went out
    }

    void automaticLogon()
    {
        QTemporaryDir dir;
        ManualTerminal t(dir.path(), settings());
        connectDialData(t, true);
        // The pause after connecting, then a return to wake the gateway.
        ticks(t, 53);
        QCOMPARE(t.takeOutput(), QByteArray());
        t.tick();
        QCOMPARE(t.takeOutput(), QByteArray("\r"));
        QCOMPARE(t.logonStep(), 0);
        // Prompts in another case and in pieces still count.
        t.received("\r\nUSER");
        t.received("NAME: ");
        QCOMPARE(t.takeOutput(), QByteArray("QLM.PTV.382\r"));
        t.received("\r\npassword: ");
        QCOMPARE(t.takeOutput(), QByteArray("TULPAX\r"));
        t.typed("x");  // the user may type meanwhile
        t.received("\r\nEnter Usercode please: ");
        QCOMPARE(t.takeOutput(), QByteArray("xQZUSER SECRET RL\r"));
        // The session is now the user's: no prompt awaited, no time-out.
        QCOMPARE(t.logonStep(), -1);
        ticks(t, 2000);
        QVERIFY(!t.asking());
        t.received("\r\nENTER DATE FOR CURRENT PRICES, HIST FOR HISTORY, $VI OR $MD\r\n> ");
        QCOMPARE(t.takeOutput(), QByteArray());
        t.typed("HIST\r");
        QCOMPARE(t.takeOutput(), QByteArray("HIST\r"));
    }

    void logonTimeOut()
    {
        QTemporaryDir dir;
        ManualTerminal t(dir.path(), settings());
        connectDialData(t, true);
        ticks(t, 54);
        t.takeOutput();
        t.takeFocusRequest();
        // "Username:" is awaited 91 ticks.
        ticks(t, 90);
        QVERIFY(!t.asking());
        t.tick();
        QVERIFY(t.asking());
        QCOMPARE(continueWaitQuestion().text,
                 QStringLiteral("Response not received within expected time frame.  Continue to wait?"));
        QCOMPARE(continueWaitQuestion().type, MsgType::Confirmation);
        t.answerContinue(true);
        QVERIFY(!t.asking());
        QVERIFY(t.takeFocusRequest());
        ticks(t, 629);
        QVERIFY(!t.asking());
        t.tick();
        QVERIFY(t.asking());
        // No closes the window and leaves the line to be closed.
        t.answerContinue(false);
        QVERIFY(t.wantsClose());
        QVERIFY(!t.asking());
        QVERIFY(t.closing());
        QCOMPARE(t.takeOutput(), QByteArray());
    }

    void dialOther()
    {
        QTemporaryDir dir;
        ManualTerminal t(dir.path(), settings());
        t.chooseService(1);
        t.chooseDevice(QStringLiteral("ttyS0"));
        t.setPhoneNumber(QStringLiteral("555-0100"));
        QVERIFY(t.dial());
        QCOMPARE(t.status0(), QStringLiteral("Dialing..."));
        QCOMPARE(t.hangUpButtonCaption(), QStringLiteral("Hang Up"));
        QVERIFY(!t.dialEnabled() && !t.deviceButtonEnabled());
        t.connected();
        QCOMPARE(t.status0(), QStringLiteral("Connected!"));
        QVERIFY(t.takeFocusRequest());
        // No automatic logon on another service.
        ticks(t, 200);
        QCOMPARE(t.takeOutput(), QByteArray());
        // A failure after the connect is not a failed call.
        t.failed();
        QVERIFY(!t.takeMessage());
        t.typed("AT\r");
        QCOMPARE(t.takeOutput(), QByteArray("AT\r"));
        t.hangUp();
        QVERIFY(t.hungUp() && t.wantsClose());
        QVERIFY(!t.closing());  // the call is already ended
        const QList<QByteArray> events = readAll(t.historyFilePath()).split('\n');
        QCOMPARE(events.size(), 4);
        QVERIFY(events[0].endsWith("  Dial 555-0100 on ttyS0"));
        QVERIFY(events[1].endsWith("  Connected"));
        QVERIFY(events[2].endsWith("  Hung up"));
    }

    void failedCall_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("dialStarts");
        QTest::newRow("no answer from the modem") << "ttyS0" << "555-0100" << true;
        QTest::newRow("no device chosen") << "" << "555-0100" << false;
        QTest::newRow("no number") << "ttyS0" << "  " << false;
    }
    void failedCall()
    {
        QFETCH(QString, device);
        QFETCH(QString, phone);
        QFETCH(bool, dialStarts);
        QTemporaryDir dir;
        ManualTerminal t(dir.path(), settings());
        t.chooseService(1);
        t.chooseDevice(device);
        t.setPhoneNumber(phone);
        QCOMPARE(t.dial(), dialStarts);
        if (dialStarts) {
            t.failed(QStringLiteral("BUSY"));
            t.failed(QStringLiteral("the line closed"));
        }
        const auto m = t.takeMessage();
        QVERIFY(m);
        QCOMPARE(m->text, QStringLiteral("Failed to make a connection!"));
        QCOMPARE(m->type, MsgType::Custom);
        QVERIFY(!t.takeMessage());  // once per dial
        QVERIFY(t.status0().isEmpty());
        // The user may try again.
        QVERIFY(t.dialEnabled() && t.setupEnabled());
        QCOMPARE(t.hangUpButtonCaption(), QStringLiteral("Exit"));
        QVERIFY(!t.closing());
    }

    void dialDataRefusalsAndDrops()
    {
        QTemporaryDir dir;
        {
            ManualTerminal t(dir.path(), settings(QString()));
            QVERIFY(!t.dial());
            QCOMPARE(t.takeMessage()->text, noHostMessage().text);
            QVERIFY(t.dialEnabled());
        }
        {
            // The service refuses the connection.
            ManualTerminal t(dir.path(), settings());
            QVERIFY(t.dial());
            t.failed(QStringLiteral("Connection refused"));
            QVERIFY(!t.busy());
            QCOMPARE(t.takeMessage()->text, QStringLiteral("Failed to make a connection!"));
            QVERIFY(t.dialEnabled());
        }
        {
            // The service ends the call during the logon: no question follows.
            ManualTerminal t(dir.path(), settings());
            connectDialData(t, true);
            ticks(t, 60);
            t.disconnected();
            QCOMPARE(t.status0(), QStringLiteral("Disconnected!"));
            ticks(t, 2000);
            QVERIFY(!t.asking());
            QVERIFY(!t.takeMessage());
            t.typed("lost");
            QCOMPARE(t.takeOutput(), QByteArray("\r"));
            // Late news of the ended call is no failed call.
            t.failed();
            t.disconnected();
            QVERIFY(!t.takeMessage());
            QCOMPARE(t.status0(), QStringLiteral("Disconnected!"));
            QVERIFY(!t.closing());
        }
        {
            // Hang Up on Dial Data closes the line and the window.
            ManualTerminal t(dir.path(), settings());
            connectDialData(t, false);
            t.hangUp();
            QVERIFY(t.hungUp() && t.wantsClose());
            QVERIFY(!t.closing());
            QVERIFY(!QFile::exists(t.historyFilePath()));
        }
    }

    void dialer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<HayesDialer::State>("state");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QByteArray>("shown");
        using S = HayesDialer::State;
        QTest::newRow("connect with speed, echo not shown")
            << QByteArray("ATDT5550100\r\r\nCONNECT 33600\r\nWelcome\r\n") << S::Connected << "" << QByteArray("Welcome\r\n");
        QTest::newRow("bare connect") << QByteArray("\r\nCONNECT\r\n") << S::Connected << "" << QByteArray();
        QTest::newRow("busy") << QByteArray("ATDT5550100\r\r\nBUSY\r\n") << S::Failed << "BUSY" << QByteArray();
        QTest::newRow("no carrier") << QByteArray("\r\nNO CARRIER\r\n") << S::Failed << "NO CARRIER" << QByteArray();
        QTest::newRow("no dialtone") << QByteArray("\r\nNO DIALTONE\r\n") << S::Failed << "NO DIALTONE" << QByteArray();
        QTest::newRow("error") << QByteArray("\r\nERROR\r\n") << S::Failed << "ERROR" << QByteArray();
        QTest::newRow("lower case") << QByteArray("\r\nbusy\r\n") << S::Failed << "BUSY" << QByteArray();
        QTest::newRow("a word inside a line is no result") << QByteArray("\r\nRING BUSY LINE\r\n") << S::Dialing << ""
                                                           << QByteArray();
        QTest::newRow("result words after the connect are the service's")
            << QByteArray("CONNECT\rBUSY\r\nERROR\r\n") << S::Connected << "" << QByteArray("BUSY\r\nERROR\r\n");
        QTest::newRow("the far end hangs up")
            << QByteArray("CONNECT\r\nhi\r\nNO CARRIER\r\nnoise") << S::Dropped << "" << QByteArray("hi\r\nNO CARRIER\r");
    }
    void dialer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(HayesDialer::State, state);
        QFETCH(QString, failure);
        QFETCH(QByteArray, shown);
        for (const bool byteWise : {false, true}) {
            HayesDialer d;
            d.dial(QStringLiteral(" 555-0100 "));
            QCOMPARE(d.takeOutput(), QByteArray("ATDT555-0100\r"));
            QByteArray got;
            if (byteWise)
                for (char c : answer)
                    got += d.received(QByteArray(1, c));
            else
                got = d.received(answer);
            QCOMPARE(d.state(), state);
            QCOMPARE(d.failure(), failure);
            QCOMPARE(got, shown);
        }
    }

    void dialerTimesAndHangUp()
    {
        {
            // Silence past the dial time is a failed call.
            HayesDialer d;
            d.dial(QStringLiteral("1"));
            for (int i = 1; i < HayesDialer::kDialTicks; ++i)
                d.tick();
            QCOMPARE(d.state(), HayesDialer::State::Dialing);
            d.tick();
            QCOMPARE(d.state(), HayesDialer::State::Failed);
        }
        {
            // A connected call: guard time, "+++", guard time, "ATH".
            HayesDialer d;
            d.dial(QStringLiteral("1"));
            d.received("CONNECT\r\n");
            d.takeOutput();
            d.hangUp();
            QByteArray sent;
            int plusAt = -1, athAt = -1;
            for (int i = 1; i <= 3 * HayesDialer::kGuardTicks; ++i) {
                d.tick();
                const QByteArray o = d.takeOutput();
                if (o == "+++")
                    plusAt = i;
                if (o == "ATH\r")
                    athAt = i;
                sent += o;
            }
            QCOMPARE(sent, QByteArray("+++ATH\r"));
            QCOMPARE(plusAt, HayesDialer::kGuardTicks);
            QCOMPARE(athAt, 2 * HayesDialer::kGuardTicks);
            QVERIFY(d.dtrDropped());
        }
        {
            // A call still dialling is abandoned at once.
            HayesDialer d;
            d.dial(QStringLiteral("1"));
            d.takeOutput();
            d.hangUp();
            QCOMPARE(d.takeOutput(), QByteArray("\r"));
            QVERIFY(d.dtrDropped());
        }
    }
};

QTEST_GUILESS_MAIN(TestManualTerminal)
#include "tst_manualterminal.moc"
