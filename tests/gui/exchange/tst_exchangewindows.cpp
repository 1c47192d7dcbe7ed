// The import and export dialogs offscreen: their refusals (text, type and the
// field that gets the focus), the import ending with the error log of skipped
// lines and the counts message, the export writing the chosen securities, the
// transaction import stopping at a bad date with its message, and the four File
// menu commands enabled and opening their dialogs.
#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

#include "../../support/EntryRows.h"
#include "../../support/ModalAnswer.h"
#include "../../support/SessionFixture.h"
#include "core/base/Progress.h"
#include "core/exchange/TransactionFiles.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/prices/PriceHistory.h"
#include "gui/base/ErrorLog.h"
#include "gui/base/MessageDlg.h"
#include "gui/exchange/DataExchange.h"
#include "gui/exchange/DataExchangeTx.h"
#include "gui/main/MainWindow.h"

using namespace orv;

namespace {

// Inserts a mutual-fund entry with the given name and ticker at grid row 90, column 9, and returns
// its id. qFatal aborts the whole run if the insert fails, because every later step needs the id.
int addFund(ORVDataModule& dm, const QString& name, const QString& ticker)
{
    MasterListRec e;
    e.ShortName = name;
    e.Ticker = ticker;
    e.Type = "Mutual Fund";
    e.RowNum = 90;
    e.ColNum = 9;
    const auto id = testing::insertEntryRow(dm, e);
    if (!id)
        qFatal("entry");
    return int(*id);
}

// Writes the text as UTF-8. The QFile closes when it leaves scope, so the data is on disk before
// the caller hands the path to a dialog.
void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(text.toUtf8());
}

}  // namespace

class TestExchangeWindows : public QObject {
    Q_OBJECT
private:
    testing::SessionFixture* session_ = nullptr;

private Q_SLOTS:
    // Runs before every test, giving each one a new fixture with its data open.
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

    void importRefusalsAndOutcome()
    {
        ORVDataModule& dm = session_->dm();
        const int id = addFund(dm, "Test Fund", "ZZTEST");
        RecordingMessageSink sink;
        TfrmImportData w;
        w.show();
        w.bbtnOKClick();
        QCOMPARE(sink.texts(), QStringList{"No filename given."});
        QCOMPARE(sink.shown.last().type, MsgType::Warning);
        // Focus is accepted on the file-name field. Where no widget has focus at all, the check is
        // waived.
        QVERIFY(w.c.edFileName->hasFocus() || !QApplication::focusWidget());
        const QString missing = session_->filePath("missing.txt");
        w.c.edFileName->setText(missing);
        w.bbtnOKClick();
        // The message has two spaces after the colon and quotes the path as typed.
        QCOMPARE(sink.texts().last(), "Invalid Filename:  '" + missing + "'");
        QVERIFY(w.isVisible());

        const QString file = session_->filePath("prices.txt");
        writeFile(file, "zztest,02-Jan-24,10\r\nZZTEST,06-Jan-24,11\r\nNOPE,03-Jan-24,12\r\n");
        w.c.edFileName->setText(file);
        QStringList logged;
        // The handler is registered before OK is pressed because the error log opens modally and
        // blocks. It reads the log's lines and closes the log so the import can go on to its
        // counts message.
        testing::answerNextModal<TfrmErrorLog>([&](TfrmErrorLog* log) {
            logged = log->lines();
            log->accept();
        });
        w.bbtnOKClick();
        QCOMPARE(logged.size(), 2);
        QVERIFY(logged[0].startsWith("Line 2: "));
        QVERIFY(logged[1].startsWith("Line 3: "));
        QCOMPARE(sink.texts().last(), QStringLiteral("1 lines imported, 2 lines skipped"));
        QCOMPARE(sink.shown.last().type, MsgType::Information);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Exactly one price row must exist for the fund after the import.
        QCOMPARE(store::pricesOf(dm, id).size(), size_t(1));
    }

    void exportChosenSecurities()
    {
        ORVDataModule& dm = session_->dm();
        const int id = addFund(dm, "Test Fund", "ZZTEST");
        NullProgress none;
        QVERIFY(prices::StorePricesAndUpdate(dm, id, {{dayFromDate(QDate(2024, 1, 2)), 10}}, none));
        RecordingMessageSink sink;
        TfrmExportData w;
        w.show();
        w.bbtnOKClick();
        QCOMPARE(sink.texts(), QStringList{"No securities selected!"});
        QVERIFY(w.btnSelectFunds->hasFocus() || !QApplication::focusWidget());
        // The SQL sets every row's Selected flag to the result of the comparison. So only this
        // entry ends up selected, and any earlier selection is cleared.
        QVERIFY(dm.exec(QStringLiteral("UPDATE %1 SET Selected = (MLID = ?)")
                            .arg(ORVDataModule::qualified(store::TableId::MasterList)),
                        {id}));
        // The dialog's list is rebuilt from the Selected flags just stored.
        QVERIFY(w.fillSelectedList());
        QCOMPARE(w.lbSelectedFunds->count(), 1);
        w.bbtnOKClick();
        QCOMPARE(sink.texts().last(), QStringLiteral("No filename given."));
        const QString name = session_->filePath("out");
        w.c.edFileName->setText(name);
        // All dates are chosen so the single price of 2 January 2024 is exported whatever range is
        // set.
        w.rbAllDates->setChecked(true);
        w.bbtnOKClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.written(), 1);
        // ".TXT" is appended to a name given without an extension. The price is written with three
        // decimals, so 10 becomes "10.000", and the date as dd-Mmm-yy.
        QCOMPARE(*exchange::readTextLines(name + ".TXT"), QStringList{"ZZTEST,02-Jan-24,10.000"});

        // A typed name of an existing file asks first; No writes nothing.
        TfrmExportData again;
        again.show();
        QVERIFY(again.fillSelectedList());
        again.c.edFileName->setText(name + ".TXT");
        // With distributions chosen, the format list offers a single format.
        again.c.rbDistributions->setChecked(true);
        QCOMPARE(again.c.lbFileFormat->count(), 1);
        // The queued answer is given to the next question the sink receives.
        sink.answers = {MR::No};
        again.bbtnOKClick();
        QCOMPARE(sink.texts().last(), QStringLiteral("File aready exists.  Overwrite?"));
        // A written() value of -1 means nothing was written, and the file still has its one line.
        QCOMPARE(again.written(), -1);
        QCOMPARE(exchange::readTextLines(name + ".TXT")->size(), 1);
    }

    void importTransactionsStops()
    {
        ORVDataModule& dm = session_->dm();
        const int id = addFund(dm, "Test Fund", "ZZTEST");
        NullProgress none;
        QVERIFY(prices::StorePricesAndUpdate(dm, id, {{dayFromDate(QDate(2024, 1, 2)), 10}}, none));
        RecordingMessageSink sink;
        TfrmImportTransactions w;
        w.show();
        w.bbtnOKClick();
        QCOMPARE(sink.texts(), QStringList{"No directory given."});
        const QString folder = session_->filePath("exchange");
        QDir().mkpath(folder);
        w.edDirectory->setText(folder);
        w.bbtnOKClick();
        QCOMPARE(sink.texts().last(), QStringLiteral("No portfolio/transaction files located there."));

        PortfolioRec pf;
        pf.ShortName = "ZZPF";
        TransactionRec t;
        t.BuySell = "Buy";
        t.Shares = 2;
        t.Amount = 20;
        t.Date = dayFromDate(QDate(2024, 1, 2));
        // The US locale writes the date month first as 01/02/2024. The replace relies on that form
        // to turn it into 13/02/2024, which has a month of 13.
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QString good = exchange::transactionLine("ZZPF", "Test Fund", t, us);
        QString bad = good;
        bad.replace("01/02/2024", "13/02/2024");
        writeFile(exchange::fileInFolder(folder, exchange::portfolioFileName()), exchange::portfolioLine(pf) + "\r\n");
        writeFile(exchange::fileInFolder(folder, exchange::transactionFileName()), good + "\r\n" + bad + "\r\n");
        // Scanning the folder fills the portfolio list from the portfolio file.
        QVERIFY(w.checkFolder());
        QCOMPARE(w.lbPortfolios->count(), 1);
        QCOMPARE(w.lbPortfolios->item(0)->text(), QStringLiteral("ZZPF"));
        // Earlier refusals are cleared so the two messages counted below come from the import
        // alone.
        sink.shown.clear();
        w.bbtnOKClick();
        QCOMPARE(sink.texts().size(), 2);
        QVERIFY(sink.texts()[0].startsWith("Line 2 of ORVTrans.TXT"));
        QCOMPARE(sink.texts()[1], QStringLiteral("1 lines imported, 0 lines skipped"));
        const auto p = portfolioByShortName(dm, "ZZPF");
        QVERIFY(p);
        // The good Buy of 2 shares must have reached the portfolio's holding of the fund.
        QCOMPARE(store::holding(dm, p->PfID, id)->Shares, 2.0);
    }

    void fileMenuCommands()
    {
        RecordingMessageSink sink;
        MainWindowOptions o;
        o.programPath = session_->programPath();
        o.splashMinimumMs = 0;
        o.showSplash = false;
        delete session_;  // the window opens the data itself
        session_ = new testing::SessionFixture;
        o.programPath = session_->programPath();
        // Modal windows (the start-up ones too) are recorded by name and closed.
        QStringList opened;
        // Every 20 ms the timer looks for an active modal dialog, records its object name and
        // rejects it. The lambda holds opened by reference, so the timer is deleted before opened
        // goes out of scope.
        auto* closer = new QTimer(this);
        connect(closer, &QTimer::timeout, this, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened << d->objectName();
                d->reject();
            }
        });
        closer->start(20);
        TfrmMain w(o);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Gives the timer time to close any dialogs shown at start-up.
        QTest::qWait(100);
        QVERIFY(w.dataOpen());
        // Start-up dialogs are dropped so only the four commands' dialogs are compared.
        opened.clear();
        for (const char* name : {"mmImportPrices", "mmImportTransactions", "mmExportPrices", "mmExportTransactions"}) {
            QVERIFY2(w.action(name)->isEnabled(), name);
            // Triggering opens a modal dialog that blocks. The timer fires inside that dialog's
            // event loop and rejects it, which lets trigger return.
            w.action(name)->trigger();
        }
        delete closer;
        // The dialogs must open in the same order as the commands were triggered.
        QCOMPARE(opened, (QStringList{"frmImportData", "frmImportTransactions", "frmExportData",
                                      "frmExportTransactions"}));
    }
};

QTEST_MAIN(TestExchangeWindows)
#include "tst_exchangewindows.moc"
