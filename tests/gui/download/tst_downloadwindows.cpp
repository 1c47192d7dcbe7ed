// The download windows. Guards against: the date fields open for current prices
// or left closed for histories; a weekend day kept as a begin or end date, or an
// end date left before the begin date; "Get Data" starting a session although the
// dates are reversed or no issue is chosen; Services Setup not storing the account
// or storing it where others can read it; the session window not ending by itself
// once the answer is in, or not showing the dialogue and the connect time; the
// write-progress windows not showing the record written last, their stop not
// heard, or a stopped write leaving part of the answer behind.
#include "../../support/EntryRows.h"
#include "../../support/SessionFixture.h"
#include "DialDataSim.h"
#include "core/base/Progress.h"
#include "core/config/ConfigFile.h"
#include "core/config/Paths.h"
#include "core/download/ServiceSettings.h"
#include "core/prices/PriceHistory.h"
#include "gui/base/MessageDlg.h"
#include "gui/distributions/DispEnteredDsbs.h"
#include "gui/download/AutoDownload.h"
#include "gui/download/ServicesSetup.h"
#include "gui/prices/DispEnteredPrices.h"
#include "gui/select/SelectFunds.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace orv;

namespace {

// Monday on which every history range and the simulated distributions in these tests are based.
const QDate kMonday(2026, 11, 2);

// History and HistoryStopped download prices (the second asks the write window to stop);
// Distributions downloads distributions for both issues; Declared has the service report XYZ as
// declared, with its distribution on the last business day.
enum Scenario { History, Distributions, Declared, HistoryStopped };

}  // namespace

class TestDownloadWindows : public QObject {
    Q_OBJECT
    testing::SessionFixture* session_ = nullptr;

private slots:
    void init()
    {
        session_ = new testing::SessionFixture;
        QVERIFY(session_->ok());
        // Every test needs open data, since the windows read and write settings and records.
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
        // Data type 0 keeps both dates closed; choosing type 1 opens them. Going back to 0 must
        // close them again and reset the begin date to today, although it was set to the Monday
        // before.
        QCOMPARE(w.rgDataType->checkedId(), 0);
        QVERIFY(!w.edtBeginDate->isEnabled());
        w.rgDataType->button(1)->click();
        QVERIFY(w.edtBeginDate->isEnabled() && w.edtEndDate->isEnabled());
        w.edtBeginDate->setDate(QDate(2026, 11, 2));
        w.rgDataType->button(0)->click();
        QVERIFY(!w.edtEndDate->isEnabled());
        QCOMPARE(w.edtBeginDate->date(), QDate::currentDate());
    }

    // `leaveBegin` picks which exit handler runs. A weekend begin moves forward to the Monday, and
    // an end before it is pulled up to match; a weekend end moves back to the Friday, and a begin
    // after it is pulled back. A Saturday begin with the Friday before it as end ends with both on
    // the following Monday.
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
        // The expected day is checked by its English name so the data rows stay readable, while
        // the label is compared in the default locale, the one the window uses.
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
        // A result of 0 means the window was not accepted and so no session was started after the
        // refusal.
        QCOMPARE(w.result(), 0);
    }

    void servicesSetupStores()
    {
        TfrmModemServicesSetup w;
        w.edtUserID->setText(QStringLiteral("ME"));
        w.edtPassword->setText(QStringLiteral("pw"));
        w.edtHost->setText(QStringLiteral("127.0.0.1"));
        w.edtPort->setValue(2424);
        // OK must store the settings and return true; the config file may then carry no group or
        // other read bits.
        QVERIFY(w.bbtnOKClick());
        QCOMPARE(appState().Config.DialDataUserID, QStringLiteral("ME"));
        const QString cfg = QDir(appState().UserPath).filePath(QString::fromLatin1(kConfigFileName));
        QCOMPARE(QFile::permissions(cfg) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // A second window must load what was stored, password included, and keep the password
        // field masked.
        TfrmModemServicesSetup again;
        QCOMPARE(again.edtHost->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(again.edtPort->value(), 2424);
        QCOMPARE(again.edtPassword->text(), QStringLiteral("pw"));
        QCOMPARE(again.edtPassword->echoMode(), QLineEdit::Password);
    }

    // A whole download from the window against the service stand-in: the
    // write-progress window shows the record written last (as stored), and a
    // stop asked for in that window writes nothing.
    void writeWindowsShowLastRecord_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::newRow("history") << int(History);
        QTest::newRow("distributions") << int(Distributions);
        QTest::newRow("declared, then downloaded") << int(Declared);
        QTest::newRow("history, stopped") << int(HistoryStopped);
    }
    void writeWindowsShowLastRecord()
    {
        QFETCH(int, scenario);
        ORVDataModule& dm = session_->dm();
        int abc = 0, xyz = 0;
        for (auto [name, ticker, row] : {std::tuple{"Abc", "ABC", 1}, std::tuple{"Xyz & Co", "XYZ", 2}}) {
            MasterListRec e;
            e.ShortName = QString::fromLatin1(name);
            e.Type = QStringLiteral("Mutual Fund");
            e.Ticker = QString::fromLatin1(ticker);
            e.RowNum = row;
            e.ColNum = 0;
            const auto id = testing::insertEntryRow(dm, e);
            QVERIFY(id.ok());
            (row == 1 ? abc : xyz) = int(*id);
        }
        // `lbd` is the last business day before or on today; it is both the Declared scenario's
        // ex-date and its expected stored ex-date.
        const Day mon = dayFromDate(kMonday), lbd = download::LastBusinessDay(today());
        // Both issues get price 10 on each weekday of the week, so every distribution ex-date in
        // that week has a price to reinvest at.
        if (scenario == Distributions) {
            std::vector<std::pair<Day, double>> week;
            for (Day d = mon; d < mon + 5; ++d)
                week.emplace_back(d, 10);
            NullProgress bar;
            QVERIFY(prices::StorePricesAndUpdate(dm, abc, week, bar).ok());
            QVERIFY(prices::StorePricesAndUpdate(dm, xyz, week, bar).ok());
        }
        sim::SimConfig cfg;
        if (scenario == Distributions)
            cfg.distributions = {{QStringLiteral("ABC"), kMonday.addDays(1), 'F', 0.4, 9.75},
                                 {QStringLiteral("XYZ"), kMonday.addDays(2), 'V', 0.3, 0}};
        if (scenario == Declared) {
            cfg.declared << QStringLiteral("XYZ");
            cfg.distributions = {{QStringLiteral("XYZ"), dateFromDay(lbd), 'V', 0.3, 0}};
        }
        sim::DialDataSim server(cfg);
        QVERIFY(server.listen());
        download::ServiceSettings set{QStringLiteral("USER"), QStringLiteral("SECRET"), QStringLiteral("127.0.0.1"),
                                      server.port()};
        // Stores the login and the local host and port, so the window's session connects to the
        // local server started above.
        QVERIFY(download::StoreServiceSettings(appState().UserPath, appState().Config, set).ok());

        TfrmAutoDownload w;
        QStringList dialogs;
        QMap<QString, QStringList> lists;  // the lines of each list dialog
        QTimer closer;
        // Each tick answers the active modal dialog at most once, tracked by object name: fund
        // selection selects all and accepts, a list dialog with "lbDsbs" has its lines recorded,
        // and otherwise "Download" or "&OK" is clicked. The session window and `w` itself are left
        // alone.
        closer.setInterval(0);  // also runs inside the write's event processing
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (scenario == HistoryStopped && w.frmDispEnteredPrices && w.frmDispEnteredPrices->isVisible())
                w.frmDispEnteredPrices->close();  // refused, heard as a stop
            QWidget* m = QApplication::activeModalWidget();
            if (!m || qobject_cast<TfrmAutoDownloadDD*>(m) || m == &w || dialogs.contains(m->objectName()))
                return;
            dialogs << m->objectName();
            if (auto* f = qobject_cast<TfrmSelectFunds*>(m)) {
                f->bbtnSelectAllClick();
                return f->accept();
            }
            if (auto* list = m->findChild<QListWidget*>(QStringLiteral("lbDsbs")))
                for (int i = 0; i < list->count(); ++i)
                    lists[m->objectName()] << list->item(i)->text();
            for (QPushButton* b : m->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("Download") || b->text() == QLatin1String("&OK"))
                    return b->click();
        });
        closer.start();
        RecordingMessageSink sink;
        const bool history = scenario == History || scenario == HistoryStopped;
        if (scenario != Declared) {
            // History uses data type 1 and Distributions type 3; Declared keeps the default type
            // and dates, so its distribution comes only from the declared list.
            w.rgDataType->button(history ? 1 : 3)->click();
            w.edtBeginDate->setDate(kMonday);
            w.edtEndDate->setDate(kMonday.addDays(4));
        }
        w.btnSelectFundsClick();
        QCOMPARE(w.lbSelectedFunds->count(), 2);
        w.bbtnGetDataClick();
        // Stopped before the checks, so the timer no longer clicks or closes anything while the
        // results are read.
        closer.stop();
        QCOMPARE(w.result(), int(QDialog::Accepted));

        if (history) {
            QVERIFY(w.frmDispEnteredPrices);
            QVERIFY(!w.frmDispEnteredPrices->isVisible());
            QCOMPARE(w.frmDispEnteredPrices->windowTitle(), QStringLiteral("Write Prices To Database"));
            const Day fri = mon + 4;
            const auto stored = store::pricesOf(dm, xyz);
            // A stop must write nothing for either issue and report the stopped message once; a
            // partial write would leave prices for Abc.
            if (scenario == HistoryStopped) {
                QCOMPARE(sink.texts(), QStringList{download::writeStoppedMessage().text});
                QVERIFY(stored.empty());
                QVERIFY(store::pricesOf(dm, abc).empty());
                return;
            }
            QVERIFY(sink.texts().isEmpty());
            QVERIFY(!stored.empty() && stored.back().Date == fri && stored.back().Price);
            QCOMPARE(w.frmDispEnteredPrices->pnlName->text(), QStringLiteral("Xyz & Co"));
            QCOMPARE(w.frmDispEnteredPrices->pnlDate->text(), fmtDate(fri));
            QCOMPARE(w.frmDispEnteredPrices->pnlPrice->text(), fmtPrice(*stored.back().Price));
            return;
        }
        // The last distribution written is Xyz's "V" with the price of its ex-date.
        QVERIFY(w.frmDispEnteredDsbs);
        QCOMPARE(w.frmDispEnteredDsbs->windowTitle(), QStringLiteral("Write Distributions To Database"));
        const auto dsbs = store::distributionsOf(dm, xyz);
        QCOMPARE(int(dsbs.size()), 1);
        // Xyz's distribution is two days after the Monday in the history scenarios and on the last
        // business day when declared.
        const Day ex = scenario == Declared ? lbd : mon + 2;
        QCOMPARE(dsbs[0].ExDate, ex);
        const QStringList downloaded = lists.value(QStringLiteral("frmDownloadedDsbs"));
        // Distributions lists both issues' distributions with Xyz's last; Declared downloads only
        // Xyz's.
        QCOMPARE(downloaded.size(), scenario == Declared ? 1 : 2);
        QVERIFY(downloaded.last().startsWith(QStringLiteral("Xyz & Co   ") + fmtDate(ex)));
        QCOMPARE(lists.value(QStringLiteral("frmDeclaredDsbs")),
                 scenario == Declared ? QStringList{QStringLiteral("Xyz & Co => XYZ")} : QStringList{});
        const TfrmDispEnteredDsbs& d = *w.frmDispEnteredDsbs;
        QCOMPARE(d.pnlName->text(), QStringLiteral("Xyz & Co"));
        QCOMPARE(d.pnlExDate->text(), fmtDate(ex));
        QCOMPARE(d.pnlTotDsb->text(), QStringLiteral("0.30000  "));
        QCOMPARE(d.pnlIncome->text(), QStringLiteral("0.00000  "));
        QCOMPARE(d.pnlReinvestPri->text(), fmtPrice(dsbs[0].ReinvestPri) + QStringLiteral("  "));
        QCOMPARE(d.pnlSplitFactor->text(), QStringLiteral("0.00000  "));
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
        // Runs one current-daily request for one ticker against the local server. `exec()` returns
        // Accepted without any click, so the window must end by itself once the answer is
        // captured, keeping the dialogue in `terminal` and the connect time in `panel1`.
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
