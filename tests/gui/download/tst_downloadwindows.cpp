// The download windows. Guards against: the date fields open for current prices
// or left closed for histories; a weekend day kept as a begin or end date, or an
// end date left before the begin date; "Get Data" starting a session although the
// dates are reversed or no issue is chosen; Services Setup not storing the account
// or storing it where others can read it; the session window not ending by itself
// once the answer is in, or not showing the dialogue and the connect time.
#include "../../support/SessionFixture.h"
#include "DialDataSim.h"
#include "core/config/Paths.h"
#include "core/download/ServiceSettings.h"
#include "gui/base/MessageDlg.h"
#include "gui/download/AutoDownload.h"
#include "gui/download/ServicesSetup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace orv;

class TestDownloadWindows : public QObject {
    Q_OBJECT
    testing::SessionFixture* session_ = nullptr;

private slots:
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

    void dataTypeOpensDates()
    {
        TfrmAutoDownload w;
        QCOMPARE(w.rgDataType->checkedId(), 0);
        QVERIFY(!w.edtBeginDate->isEnabled());
        w.rgDataType->button(1)->click();
        QVERIFY(w.edtBeginDate->isEnabled() && w.edtEndDate->isEnabled());
        w.edtBeginDate->setDate(QDate(2026, 11, 2));
        w.rgDataType->button(0)->click();
        QVERIFY(!w.edtEndDate->isEnabled());
        QCOMPARE(w.edtBeginDate->date(), QDate::currentDate());
    }

    void weekendDates_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("leaveBegin");
        QTest::addColumn<QDate>("newBegin");
        QTest::addColumn<QDate>("newEnd");
        QTest::addColumn<QString>("beginDay");
        // 2026-11-07 is a Saturday.
        QTest::newRow("Saturday begin, end follows") << QDate(2026, 11, 7) << QDate(2026, 11, 6) << true
                                                     << QDate(2026, 11, 9) << QDate(2026, 11, 9) << "Monday";
        QTest::newRow("Sunday begin") << QDate(2026, 11, 8) << QDate(2026, 11, 20) << true << QDate(2026, 11, 9)
                                      << QDate(2026, 11, 20) << "Monday";
        QTest::newRow("Sunday end, begin follows") << QDate(2026, 11, 10) << QDate(2026, 11, 8) << false
                                                   << QDate(2026, 11, 6) << QDate(2026, 11, 6) << "Friday";
        QTest::newRow("Saturday end") << QDate(2026, 11, 2) << QDate(2026, 11, 7) << false << QDate(2026, 11, 2)
                                      << QDate(2026, 11, 6) << "Monday";
    }
    void weekendDates()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(bool, leaveBegin);
        QFETCH(QDate, newBegin);
        QFETCH(QDate, newEnd);
        QFETCH(QString, beginDay);
        TfrmAutoDownload w;
        w.rgDataType->button(1)->click();
        w.edtBeginDate->setDate(begin);
        w.edtEndDate->setDate(end);
        if (leaveBegin)
            w.beginDateExit();
        else
            w.endDateExit();
        QCOMPARE(w.edtBeginDate->date(), newBegin);
        QCOMPARE(w.edtEndDate->date(), newEnd);
        QCOMPARE(QLocale(QLocale::English).dayName(newBegin.dayOfWeek()), beginDay);
        QCOMPARE(w.lblBeginDay->text(), QLocale().dayName(newBegin.dayOfWeek()));
    }

    void getDataRefusals_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<QString>("text");
        QTest::newRow("end before begin") << true << "End date is earlier than Begin date!";
        QTest::newRow("no issues") << false << "No Issues Selected!";
    }
    void getDataRefusals()
    {
        QFETCH(bool, reversed);
        QFETCH(QString, text);
        TfrmAutoDownload w;
        w.rgDataType->button(1)->click();
        w.edtBeginDate->setDate(QDate(2026, 11, 10));
        w.edtEndDate->setDate(reversed ? QDate(2026, 11, 9) : QDate(2026, 11, 10));
        RecordingMessageSink sink;
        w.bbtnGetDataClick();
        QCOMPARE(sink.texts(), QStringList{text});
        QCOMPARE(w.result(), 0);
    }

    void servicesSetupStores()
    {
        TfrmModemServicesSetup w;
        w.edtUserID->setText(QStringLiteral("ME"));
        w.edtPassword->setText(QStringLiteral("pw"));
        w.edtHost->setText(QStringLiteral("127.0.0.1"));
        w.edtPort->setValue(2424);
        QVERIFY(w.bbtnOKClick());
        QCOMPARE(appState().Config.DialDataUserID, QStringLiteral("ME"));
        const QString cfg = QDir(appState().UserPath).filePath(QString::fromLatin1(kConfigFileName));
        QCOMPARE(QFile::permissions(cfg) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        TfrmModemServicesSetup again;
        QCOMPARE(again.edtHost->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(again.edtPort->value(), 2424);
        QCOMPARE(again.edtPassword->text(), QStringLiteral("pw"));
        QCOMPARE(again.edtPassword->echoMode(), QLineEdit::Password);
    }

    void sessionWindowRunsToTheEnd()
    {
        sim::DialDataSim server(sim::SimConfig{});
        QVERIFY(server.listen());
        download::SessionRequest r;
        r.type = download::DataType::CurrentDaily;
        r.tickers = {QStringLiteral("ABC")};
        r.names = {QStringLiteral("Abc Fund")};
        r.lastBusinessDay = r.begin = r.end = dayFromDate(QDate(2026, 11, 6));
        r.userId = QStringLiteral("USER");
        r.password = QStringLiteral("SECRET");
        TfrmAutoDownloadDD w(r, QStringLiteral("127.0.0.1"), server.port());
        QCOMPARE(w.exec(), int(QDialog::Accepted));
        QCOMPARE(w.run().outcome, download::Outcome::Captured);
        QVERIFY(w.run().packet.startsWith("C\r\nABC,261106,"));
        QVERIFY(w.terminal->toPlainText().contains(QStringLiteral("TYPE C TO CONTINUE")));
        QVERIFY(w.panel1->text().startsWith(QStringLiteral("Connect time: ")));
        QCOMPARE(w.panel0->text(), QStringLiteral("Connected!"));
    }
};

QTEST_MAIN(TestDownloadWindows)
#include "tst_downloadwindows.moc"
