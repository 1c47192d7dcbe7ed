// The dialogue with the data service, byte for byte, without a socket. Guards
// against: a request line that differs from what the service reads (padding of
// the weekly symbol, the Friday date on a weekend, the account line); a prompt
// missed because it arrived in pieces or in another case; a transfer that ends as
// a success although the service answered "END", dropped the line or timed out;
// an "ERR" answer that is not asked for again, or whose failed half ends up in
// the capture; a data record holding the letters "END" taken for "no data".
#include "core/download/Session.h"

#include <QtTest>

using namespace orv;
using namespace orv::download;

// Registers Outcome so it can serve as a column type in the QTest data tables.
Q_DECLARE_METATYPE(orv::download::Outcome)

namespace {

// kFriday is every request's last business day. kSunday, two days later, drives the weekend cases.
const Day kFriday = dayFromDate(QDate(2026, 12, 11));
const Day kSunday = dayFromDate(QDate(2026, 12, 13));

// Defaults to two tickers, with each name made from its ticker plus " Fund". The fixed five-day
// range appears in history and distribution lines, and kFriday appears as the date line of a
// current request.
SessionRequest request(DataType type, QStringList tickers = {QStringLiteral("ABC"), QStringLiteral("XYZ")})
{
    SessionRequest r;
    r.type = type;
    r.tickers = tickers;
    for (const QString& t : tickers)
        r.names << t + QStringLiteral(" Fund");
    r.begin = dayFromDate(QDate(2026, 1, 5));
    r.end = dayFromDate(QDate(2026, 1, 9));
    r.lastBusinessDay = kFriday;
    r.userId = QStringLiteral("USER");
    r.password = QStringLiteral("SECRET");
    return r;
}

// Feeds the service's text, whole or one byte at a time.
void feed(Session& s, const QByteArray& bytes, bool byteWise)
{
    // Feeding one byte at a time checks that a prompt split across several reads is still
    // recognised.
    if (!byteWise) {
        s.received(bytes);
        return;
    }
    for (char c : bytes)
        s.received(QByteArray(1, c));
}

void ticks(Session& s, int n)
{
    for (int i = 0; i < n; ++i)
        s.tick();
}

// Connects and runs the pause before the logon; returns what the client sent.
QByteArray connectAndPause(Session& s)
{
    // After connected() and kPauseTicks ticks, the output is the client's first line, which the
    // dialogue expects to be a bare carriage return.
    s.connected();
    ticks(s, kPauseTicks);
    return s.takeOutput();
}

// Runs the logon with the given prompts; returns every line sent.
QList<QByteArray> logon(Session& s, bool byteWise)
{
    // The result has five entries: the output of the pause and one per prompt. The four prompts
    // differ in case and in surrounding text, so matching must ignore both. The fifth entry is the
    // first request line.
    QList<QByteArray> sent{connectAndPause(s)};
    for (const QByteArray& prompt : {QByteArray("\r\nusername: "), QByteArray("\r\nPassWord: "),
                                     QByteArray("Enter Usercode Please: "),
                                     QByteArray("DATE, OR hist for history\r\n")}) {
        feed(s, prompt, byteWise);
        sent << s.takeOutput();
    }
    return sent;
}

// Answers each request line with the prompt the session awaits, until BYE.
QList<QByteArray> requests(Session& s, const QByteArray& prompt, bool byteWise)
{
    QList<QByteArray> sent;
    // The guard of 20 ends the loop if BYE never comes, so a broken session fails the comparison
    // instead of hanging.
    for (int guard = 0; guard < 20; ++guard) {
        feed(s, prompt, byteWise);
        const QByteArray out = s.takeOutput();
        sent << out;
        // Output is compared whole, so BYE must arrive as a line of its own.
        if (out == "BYE\r")
            break;
    }
    return sent;
}

}  // namespace

class TestSession : public QObject {
    Q_OBJECT

private slots:
    void helpers_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        // historySymbol keeps nine characters. Short symbols are padded with spaces. A weekly
        // symbol ends in W, which replaces the ninth character, so ABCDEFGHIJK becomes ABCDEFGHW.
        QTest::newRow("weekly symbol of three letters") << historySymbol(QStringLiteral("ABC"), true)
                                                        << QStringLiteral("ABC     W");
        QTest::newRow("daily symbol padded") << historySymbol(QStringLiteral("ABC"), false)
                                             << QStringLiteral("ABC      ");
        QTest::newRow("long symbol cut") << historySymbol(QStringLiteral("ABCDEFGHIJK"), false)
                                         << QStringLiteral("ABCDEFGHI");
        QTest::newRow("long weekly symbol") << historySymbol(QStringLiteral("ABCDEFGHIJK"), true)
                                            << QStringLiteral("ABCDEFGHW");
        // LastBusinessDay maps Saturday and Sunday back to the Friday and leaves Monday unchanged.
        // serviceDate writes a two-digit month, day and year, also for years before 2000.
        QTest::newRow("Sunday is Friday") << serviceDate(LastBusinessDay(kSunday)) << QStringLiteral("12/11/26");
        QTest::newRow("Saturday is Friday") << serviceDate(LastBusinessDay(kSunday - 1)) << QStringLiteral("12/11/26");
        QTest::newRow("Monday stays") << serviceDate(LastBusinessDay(kSunday + 1)) << QStringLiteral("12/14/26");
        QTest::newRow("1999 date") << serviceDate(dayFromDate(QDate(1999, 3, 4))) << QStringLiteral("03/04/99");
        QTest::newRow("connect time") << connectTimeText(67760) << QStringLiteral("1:02:03");
    }
    void helpers()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void dialogue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("prompt");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::addColumn<bool>("byteWise");
        // A current request sends the service date and then each bare ticker. Histories send HIST
        // and then one padded, parenthesised line per ticker. Distributions send two command lines
        // and then unpadded symbols. Every list ends with BYE.
        const QList<QByteArray> current{"12/11/26\r", "ABC\r", "XYZ\r", "BYE\r"};
        const QList<QByteArray> daily{"HIST\r", "(ABC      )01/05/26 01/09/26\r", "(XYZ      )01/05/26 01/09/26\r",
                                      "BYE\r"};
        const QList<QByteArray> weekly{"HIST\r", "(ABC     W)01/05/26 01/09/26\r", "(XYZ     W)01/05/26 01/09/26\r",
                                       "BYE\r"};
        const QList<QByteArray> dsbs{"$VI\r", "$MD\r", "(ABC)01/05/26 01/09/26\r", "(XYZ)01/05/26 01/09/26\r",
                                     "BYE\r"};
        // Every row is run once whole and once byte by byte.
        for (bool byteWise : {false, true}) {
            const char* how = byteWise ? " (byte by byte)" : "";
            QTest::newRow(qPrintable(QStringLiteral("current%1").arg(QLatin1String(how))))
                << 0 << QByteArray("SYMBOL OR download\r\n") << current << byteWise;
            QTest::newRow(qPrintable(QStringLiteral("daily history%1").arg(QLatin1String(how))))
                << 1 << QByteArray("(SYMBOL)FROM TO OR bye\r\n") << daily << byteWise;
            QTest::newRow(qPrintable(QStringLiteral("weekly history%1").arg(QLatin1String(how))))
                << 2 << QByteArray("OR BYE") << weekly << byteWise;
            QTest::newRow(qPrintable(QStringLiteral("distributions%1").arg(QLatin1String(how))))
                << 3 << QByteArray("or Bye\r\n") << dsbs << byteWise;
        }
    }
    void dialogue()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, prompt);
        QFETCH(QList<QByteArray>, expected);
        QFETCH(bool, byteWise);
        Session s(request(DataType(type)));
        const QList<QByteArray> logonSent = logon(s, byteWise);
        // The logon lines are compared literally. The fourth carries the request's user id and
        // password.
        QCOMPARE(logonSent.mid(0, 4),
                 (QList<QByteArray>{"\r", "QLM.PTV.382\r", "TULPAX\r", "QZUSER SECRET RL\r"}));
        QCOMPARE(s.logonStep(), 3);
        // The fifth line sent during logon is the first request line, so it opens the expected
        // list.
        QList<QByteArray> sent{logonSent[4]};
        sent += requests(s, prompt, byteWise);
        QCOMPARE(sent, expected);
        // After BYE the ticker index is 1, the last index of the two tickers.
        QCOMPARE(s.tickerIndex(), 1);
        // BYE alone does not start the transfer. The CONTINUE prompt does, and the client answers
        // it with C.
        QVERIFY(!s.transferStarted());
        feed(s, "PRESS C TO CONTINUE\r\n", byteWise);
        QVERIFY(s.transferStarted());
        QCOMPARE(s.takeOutput(), QByteArray("C\r"));
        QCOMPARE(s.status1(), allowingText());
        // The answer begins with the echoed C line and ends with &&&, with no line end after it.
        const QByteArray answer = "C\r\nABC,260105,,,,12.5,,0,\r\nXYZ,260105,,,,7.25,,0,\r\n&&&";
        feed(s, answer, byteWise);
        QCOMPARE(s.outcome(), Outcome::Captured);
        QVERIFY(!s.cancelled());
        // The packet is the answer byte for byte, including its leading C line.
        QCOMPARE(s.packet(), answer);
        // The session does not ask to close as soon as the data ends, but it does after
        // kPauseTicks more ticks.
        QVERIFY(!s.wantsClose());
        ticks(s, kPauseTicks);
        QVERIFY(s.wantsClose());
    }

    // What the service sends after the client asked for the data ("C\r"), and how
    // the session ends. Only "captured" leaves something to process.
    void transfer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("dropAfter");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QByteArray>("resent");  // what the client sent after the answer
        // Bytes after &&& are not kept: the trailing line end is missing from the packet.
        QTest::newRow("data") << QByteArray("C\r\nABC,260105,,,,1,,0,\r\n&&&\r\n") << false << Outcome::Captured
                              << QByteArray("C\r\nABC,260105,,,,1,,0,\r\n&&&") << QByteArray();
        QTest::newRow("END") << QByteArray("C\r\nEND\r\n") << false << Outcome::NoData << QByteArray()
                             << QByteArray();
        // An END that arrives without a line end still counts once the line closes.
        QTest::newRow("END at the close") << QByteArray("C\r\nEND") << true << Outcome::NoData << QByteArray()
                                          << QByteArray();
        // END as a whole symbol, or inside one such as VENDX, is data, not the no-data answer.
        QTest::newRow("symbols holding END") << QByteArray("C\r\nVENDX,260105,,,,1,,0,\r\nEND,260105,,,,2,,0,\r\n&&&")
                                             << false << Outcome::Captured
                                             << QByteArray("C\r\nVENDX,260105,,,,1,,0,\r\nEND,260105,,,,2,,0,\r\n&&&")
                                             << QByteArray();
        // Data cut off by a close ends as Dropped with an empty packet, so nothing half received
        // is kept.
        QTest::newRow("dropped mid-transfer") << QByteArray("C\r\nABC,260105,,,,1,,0,\r\nXY") << true
                                              << Outcome::Dropped << QByteArray() << QByteArray();
        QTest::newRow("dropped before any data") << QByteArray() << true << Outcome::Dropped << QByteArray()
                                                 << QByteArray();
        // After ERR the client sends C exactly once more. The packet holds only the second answer,
        // without the failed half.
        QTest::newRow("ERR then data") << QByteArray("C\r\nERR\r\nC\r\nABC,260105,,,,1,,0,\r\n&&&") << false
                                       << Outcome::Captured << QByteArray("C\r\nABC,260105,,,,1,,0,\r\n&&&")
                                       << QByteArray("C\r");
        // A second ERR gets no further C, and the close that follows ends the session as Dropped.
        QTest::newRow("ERR twice is asked once") << QByteArray("C\r\nERR\r\nC\r\nERR\r\n") << true << Outcome::Dropped
                                                 << QByteArray() << QByteArray("C\r");
        // The length of 15 is given explicitly because the bytes contain a NUL. Even though the
        // bytes end in &&&, nothing is captured.
        QTest::newRow("garbage") << QByteArray("\x00\xff\x1b[2J&&\r\nC\n&&&", 15) << true << Outcome::Dropped
                                 << QByteArray() << QByteArray();
    }
    void transfer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, dropAfter);
        QFETCH(Outcome, outcome);
        QFETCH(QByteArray, packet);
        QFETCH(QByteArray, resent);
        // The setup before the answer is always fed whole. Only the answer itself alternates
        // between whole and byte by byte.
        for (bool byteWise : {false, true}) {
            Session s(request(DataType::CurrentDaily, {QStringLiteral("ABC")}));
            logon(s, false);
            requests(s, "DOWNLOAD", false);
            feed(s, "CONTINUE", false);
            QCOMPARE(s.takeOutput(), QByteArray("C\r"));
            feed(s, answer, byteWise);
            QCOMPARE(s.takeOutput(), resent);
            // Rows whose answer alone ends the session skip the close.
            if (dropAfter)
                s.disconnected();
            QCOMPARE(s.outcome(), outcome);
            QCOMPARE(s.packet(), packet);
            // Every outcome but Captured marks the session cancelled.
            QCOMPARE(s.cancelled(), outcome != Outcome::Captured);
            if (outcome == Outcome::NoData)
                QCOMPARE(s.status1().left(19), QStringLiteral("No data available. "));
        }
    }

    // A prompt that does not come: the user is asked; No cancels, Yes waits 630
    // ticks more and the dialogue goes on when the prompt arrives.
    void promptTimeout_data()
    {
        // promptsBefore indexes the prompt list. The stall comes at the first prompt, at the
        // usercode prompt or after the logon, and each stage has its own tick limit.
        QTest::addColumn<int>("promptsBefore");  // prompts answered before the stall
        QTest::addColumn<int>("ticksToAsk");
        QTest::newRow("first prompt") << 0 << kFirstPromptTicks;
        QTest::newRow("usercode prompt") << 2 << kLogonTicks;
        QTest::newRow("after logon") << 4 << kRequestTicks;
    }
    void promptTimeout()
    {
        QFETCH(int, promptsBefore);
        QFETCH(int, ticksToAsk);
        const QList<QByteArray> prompts{"Username:", "Password:", "USERCODE PLEASE", "HIST FOR HISTORY", "DOWNLOAD"};
        for (bool wait : {false, true}) {
            Session s(request(DataType::CurrentDaily, {QStringLiteral("ABC")}));
            connectAndPause(s);
            for (int i = 0; i < promptsBefore; ++i)
                s.received(prompts[i]);
            s.takeOutput();
            // The question comes exactly on the limit: one tick short there is none, and the next
            // tick raises it.
            ticks(s, ticksToAsk - 1);
            QVERIFY(!s.asking());
            s.tick();
            QVERIFY(s.asking());
            // No cancels the session and asks to close. Yes starts the extra wait.
            s.answerContinue(wait);
            if (!wait) {
                QCOMPARE(s.outcome(), Outcome::Cancelled);
                QVERIFY(s.wantsClose());
                continue;
            }
            // The extra wait raises no question one tick before its end. The awaited prompt then
            // arrives, and the session sends its line.
            ticks(s, kMoreWaitTicks - 1);
            QVERIFY(!s.asking());
            s.received(prompts[promptsBefore]);
            QVERIFY(!s.takeOutput().isEmpty());
            // The next prompt has its own timer, started afresh.
            ticks(s, kRequestTicks - 1);
            QVERIFY(!s.asking());
            QCOMPARE(s.outcome(), Outcome::Running);
        }
    }

    void packetTimeout()
    {
        Session s(request(DataType::CurrentDaily, {QStringLiteral("ABC")}));
        logon(s, false);
        requests(s, "DOWNLOAD", false);
        s.received("CONTINUE");
        s.received("C\r\nABC,260105,,,,1,,0,\r\n");
        // The timeout fires on exactly the kPacketTicks-th tick after the partial data, with no
        // &&& received.
        ticks(s, kPacketTicks - 1);
        QCOMPARE(s.outcome(), Outcome::Running);
        s.tick();
        QCOMPARE(s.outcome(), Outcome::TimedOut);
        const auto m = s.takeMessage();
        QVERIFY(m.has_value());
        QCOMPARE(m->text, packetTimeoutMessage().text);
        QVERIFY(s.wantsClose());
        // Whatever partial packet remains is either empty or marked cancelled, so it cannot be
        // processed as an answer.
        QVERIFY(s.packet().isEmpty() || s.cancelled());
    }

    // After a cancel, late text holding BYE, CONTINUE and a whole packet changes neither the
    // outcome nor the output.
    void cancelAndLateData()
    {
        Session s(request(DataType::HistoricalDaily));
        logon(s, false);
        s.cancel();
        QCOMPARE(s.outcome(), Outcome::Cancelled);
        s.received("BYE CONTINUE C\r\nABC,260105,,,,1,,0,\r\n&&&");
        QCOMPARE(s.outcome(), Outcome::Cancelled);
        QVERIFY(s.takeOutput().isEmpty());
    }

    // With logonOnly set, the session sends the same four logon lines and then stops as LoggedOn.
    // No prompt timer runs afterwards, even for twice kMoreWaitTicks.
    void logonOnly()
    {
        SessionRequest r = request(DataType::CurrentDaily);
        r.logonOnly = true;
        Session s(r);
        const QList<QByteArray> sent = logon(s, false);
        QCOMPARE(sent.mid(0, 4), (QList<QByteArray>{"\r", "QLM.PTV.382\r", "TULPAX\r", "QZUSER SECRET RL\r"}));
        QCOMPARE(s.outcome(), Outcome::LoggedOn);
        ticks(s, kMoreWaitTicks * 2);
        QVERIFY(!s.asking());  // the session is the user's: nothing is awaited
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
