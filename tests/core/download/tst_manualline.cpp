// The manual terminal on real lines: TCP to the data service stand-in, and a
// serial port to a modem played on the far side of a pseudo-terminal. Guards
// against: the automatic logon not reaching the service's own prompt, or keys
// typed afterwards not reaching the service; a dial string the modem cannot
// read; a busy or dead line taken for a connection, or reported twice; a hang-up
// that drops the line without "+++" and "ATH"; a far end that hangs up left
// unnoticed; a missing device opened as if it were there.
#include "DialDataSim.h"
#include "core/download/ManualLine.h"

#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace orv;
using namespace orv::download;

namespace {

ServiceSettings settings(quint16 port)
{
    ServiceSettings s;
    s.userId = QStringLiteral("USER");
    s.password = QStringLiteral("SECRET");
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    return s;
}

QString screenText(const ManualLine& line) { return line.terminal().screen().text().join(QLatin1Char('\n')); }

// A modem on the master side of a pseudo-terminal: it answers the dial command
// with `answer`, then records everything the client sends.
class PtyModem {
public:
    explicit PtyModem(QByteArray answer) : answer_(std::move(answer))
    {
        fd_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0)
            return;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        slave_ = QString::fromLatin1(ptsname(fd_));
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { read(); });
    }
    ~PtyModem() { hangUpLine(); }
    bool ok() const { return !slave_.isEmpty(); }
    QString slave() const { return slave_; }
    QByteArray got() const { return got_; }
    void send(const QByteArray& bytes) { QVERIFY(::write(fd_, bytes.constData(), size_t(bytes.size())) == bytes.size()); }
    // The far side goes away: the client reads an error.
    void hangUpLine()
    {
        notifier_.reset();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    void read()
    {
        char buf[256];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) {
            got_.append(buf, n);
            if (!answered_ && got_.contains("ATDT") && got_.endsWith('\r')) {
                answered_ = true;
                send(answer_);
            }
        }
    }
    int fd_ = -1;
    QString slave_;
    QByteArray answer_;
    QByteArray got_;
    bool answered_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Chooses "Other" on the modem of the pseudo-terminal and dials `number`.
void dialModem(ManualLine& line, const PtyModem& modem, const QString& number)
{
    line.setTickMs(2);
    line.terminal().chooseService(1);
    line.terminal().chooseDevice(modem.slave());
    line.terminal().setPhoneNumber(number);
    line.dial();
}

}  // namespace

class TestManualLine : public QObject {
    Q_OBJECT

private slots:
    void dialDataAutomaticLogon()
    {
        sim::DialDataSim server(sim::SimConfig{});
        QVERIFY(server.listen());
        QTemporaryDir temp;
        ManualLine line(temp.path(), settings(server.port()));
        line.setTickMs(2);
        QSignalSpy closing(&line, &ManualLine::closeRequested);
        line.dial();
        QTRY_COMPARE(line.terminal().status0(), QStringLiteral("Connected!"));
        // The account is accepted and the service's own prompt is the user's.
        QTRY_VERIFY(screenText(line).contains(QStringLiteral("HIST FOR HISTORY")));
        QCOMPARE(server.received().mid(0, 4),
                 (QStringList{QString(), "QLM.PTV.382", "TULPAX", "QZUSER SECRET RL"}));
        line.type("HIST\r");
        QTRY_VERIFY(screenText(line).contains(QStringLiteral("ENTER (SYMBOL)FROM TO, OR BYE")));
        QCOMPARE(server.received().last(), QStringLiteral("HIST"));
        // Nothing is awaited any more: no question comes however long the user thinks.
        QTest::qWait(100);
        QCOMPARE(closing.count(), 0);
        line.hangUp();
        QCOMPARE(closing.count(), 1);
        QVERIFY(line.terminal().hungUp());
    }

    void silentServiceAsksToWait()
    {
        // A service that accepts the connection and never prompts.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QTemporaryDir temp;
        ManualLine line(temp.path(), settings(silent.serverPort()));
        line.setTickMs(1);
        QStringList asked;
        line.setAsk([&](const Message& m) {
            asked << m.text;
            return asked.size() == 1;  // wait once, then give up
        });
        QSignalSpy closing(&line, &ManualLine::closeRequested);
        line.dial();
        // 54 + 91 + 630 ticks: a loaded machine runs short timers late.
        QTRY_COMPARE_WITH_TIMEOUT(closing.count(), 1, 60000);
        QCOMPARE(asked, (QStringList{continueWaitQuestion().text, continueWaitQuestion().text}));
        line.close();
        QVERIFY(!line.terminal().capturing());
    }

    void dialDataWithoutLogonAndDrop()
    {
        sim::DialDataSim server(sim::SimConfig{});
        QVERIFY(server.listen());
        QTemporaryDir temp;
        ManualLine line(temp.path(), settings(server.port()));
        line.setTickMs(2);
        line.terminal().setAutoLogon(false);
        line.dial();
        QTRY_VERIFY(screenText(line).contains(QStringLiteral("Dial Data gateway")));
        QTest::qWait(200);  // longer than the logon's first pause and prompt time
        QVERIFY(server.received().isEmpty());
        // The user logs on by hand; a wrong account makes the service hang up.
        line.type("\rQLM.PTV.382\rTULPAX\rQZUSER WRONG RL\r");
        QTRY_COMPARE(line.terminal().status0(), QStringLiteral("Disconnected!"));
        QVERIFY(screenText(line).contains(QStringLiteral("INVALID USERCODE")));
        QVERIFY(line.terminal().dialEnabled());
    }

    void dialDataRefused()
    {
        quint16 freePort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            freePort = probe.serverPort();
        }
        QTemporaryDir temp;
        ManualLine line(temp.path(), settings(freePort));
        line.setTickMs(2);
        QSignalSpy messages(&line, &ManualLine::messageShown);
        line.dial();
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).value<Message>().text, QStringLiteral("Failed to make a connection!"));
        QVERIFY(line.terminal().dialEnabled() && !line.terminal().busy());
    }

    void modemCallAndHangUp()
    {
        PtyModem modem("ATDT5550100\r\r\nCONNECT 9600\r\nWelcome to the board\r\n");
        QVERIFY(modem.ok());
        QTemporaryDir temp;
        ManualLine line(temp.path(), settings(0));
        dialModem(line, modem, QStringLiteral("555-0100"));
        QCOMPARE(line.terminal().status0(), QStringLiteral("Dialing..."));
        QTRY_COMPARE(line.terminal().status0(), QStringLiteral("Connected!"));
        QTRY_VERIFY(screenText(line).contains(QStringLiteral("Welcome to the board")));
        QVERIFY(!screenText(line).contains(QStringLiteral("CONNECT")));
        line.type("hello\r");
        QTRY_VERIFY(modem.got().endsWith("hello\r"));
        line.hangUp();
        QTRY_VERIFY(modem.got().endsWith("ATH\r"));
        QCOMPARE(modem.got(), QByteArray("ATDT555-0100\rhello\r+++ATH\r"));
        QVERIFY(line.terminal().hungUp());
    }

    void modemFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("busy") << QByteArray("\r\nBUSY\r\n");
        QTest::newRow("no carrier") << QByteArray("\r\nNO CARRIER\r\n");
        QTest::newRow("no dialtone") << QByteArray("\r\nNO DIALTONE\r\n");
        QTest::newRow("error") << QByteArray("\r\nERROR\r\n");
    }
    void modemFails()
    {
        QFETCH(QByteArray, answer);
        PtyModem modem(answer);
        QVERIFY(modem.ok());
        QTemporaryDir temp;
        ManualLine line(temp.path(), settings(0));
        QSignalSpy messages(&line, &ManualLine::messageShown);
        dialModem(line, modem, QStringLiteral("555-0100"));
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).value<Message>().text, QStringLiteral("Failed to make a connection!"));
        QTest::qWait(50);
        QCOMPARE(messages.count(), 1);
        QVERIFY(line.terminal().dialEnabled());
        QVERIFY(line.terminal().status0().isEmpty());
    }

    void modemFarEndGoes_data()
    {
        QTest::addColumn<bool>("closeLine");
        QTest::newRow("NO CARRIER from the modem") << false;
        QTest::newRow("the device goes away") << true;
    }
    void modemFarEndGoes()
    {
        QFETCH(bool, closeLine);
        PtyModem modem("\r\nCONNECT\r\n");
        QVERIFY(modem.ok());
        QTemporaryDir temp;
        ManualLine line(temp.path(), settings(0));
        QSignalSpy messages(&line, &ManualLine::messageShown);
        dialModem(line, modem, QStringLiteral("1"));
        QTRY_COMPARE(line.terminal().status0(), QStringLiteral("Connected!"));
        if (closeLine)
            modem.hangUpLine();
        else
            modem.send("\r\nNO CARRIER\r\n");
        QTRY_COMPARE(line.terminal().status0(), QStringLiteral("Disconnected!"));
        QCOMPARE(messages.count(), 0);  // an ended call is no failed call
        QVERIFY(line.terminal().dialEnabled());
    }

    void missingDevice()
    {
        QTemporaryDir temp;
        ManualLine line(temp.path(), settings(0));
        QSignalSpy messages(&line, &ManualLine::messageShown);
        line.terminal().chooseService(1);
        line.terminal().chooseDevice(temp.filePath(QStringLiteral("no-such-tty")));
        line.terminal().setPhoneNumber(QStringLiteral("1"));
        line.dial();
        QCOMPARE(messages.count(), 1);
        QVERIFY(line.terminal().dialEnabled());
        QVERIFY(line.terminal().status0().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestManualLine)
#include "tst_manualline.moc"
