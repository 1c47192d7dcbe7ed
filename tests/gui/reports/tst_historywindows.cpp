// Guards the Price History, Distribution History and Master List Buy/Sell
// windows: grids other than the core's texts, models that break the item-model
// rules, a choice that recomputes before "New Report", a year field enabled for
// all years, an entry without prices or distributions that leaves the window
// open, a text file that differs from the printout, a cancel in the report
// status window that still previews, a buy/sell view or sort whose status texts
// or order are wrong, a change of portfolio that keeps the old values, and
// Reports menu commands that open without their preconditions.
#include "../../core/store/StoreFixture.h"
#include "../../support/ModalAnswer.h"
#include "../../support/SessionFixture.h"
#include "../select/MainFixture.h"

#include "core/config/AppState.h"
#include "core/portfolios/ActivePortfolio.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/PageFile.h"
#include "core/reports/TextRender.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/ReportStatus.h"
#include "gui/reports/PrintDialog.h"
#include "gui/reports/PrintPreview.h"
#include "gui/reports/ReportCellsModel.h"
#include "gui/reports/ReportPrint.h"
#include "gui/reports/RptMasterListBuySell.h"
#include "gui/reports/RptPriceHistory.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace orv;
using namespace orv::testing;

namespace {

// Shared starting day for every seeded price, transaction and distribution in these tests.
const Day kMon1Jan2024 = 45292;

// Two entries with 300 weekday prices from 1 January 2024 and one without
// prices; two portfolios holding the first two.
class HistoryFixture : public SessionFixture {
public:
    // Any failed setup step ends the whole run through qFatal, so each test can rely on all of the
    // data below existing.
    HistoryFixture()
    {
        if (!ok() || !openData())
            qFatal("no session");
        ORVDataModule& d = dm();
        fund = int(orvtest::addML(d, QStringLiteral("Growth Fund"), 1, 0));
        other = int(orvtest::addML(d, QStringLiteral("Alpha Index"), 2, 0, QStringLiteral("Index")));
        // Bare gets no price rows, so it drives the "no data" paths in the price history and
        // buy/sell tests.
        bare = int(orvtest::addML(d, QStringLiteral("Bare"), 1, 1));
        // Each entry's prices are written inside one transaction that must commit. The loop counts
        // only weekday rows, so the day range runs well past 300 calendar days.
        for (int ml : {fund, other}) {
            Transaction tx(d);
            int n = 0;
            for (Day day = kMon1Jan2024; n < 300; ++day) {
                if (isWeekend(day))
                    continue;
                // Prices move linearly with the weekday count n, which is incremented only here,
                // after weekends are skipped. The fund rises 0.05 a day from 10.0 and the other
                // entry falls 0.01. The last fund row (n = 299) is 10.0 + 0.05 × 299 = 24.95.
                const double p = 10.0 + (ml == fund ? 0.05 : -0.01) * n++;
                if (!seedPriceRow(d, PriceRec{ml, day, p, p}))
                    qFatal("no price");
            }
            if (!tx.commit())
                qFatal("no commit");
        }
        // Long name and tax ID are built from the short name, so "IRA" yields "IRA & Co" and
        // "IRA-TAX". The buy/sell test reads these back as the title and tax label.
        for (const char* name : {"IRA", "Joint"}) {
            PortfolioRec p;
            p.ShortName = QString::fromLatin1(name);
            p.LongName = p.ShortName + QStringLiteral(" & Co");
            p.TaxID = p.ShortName + QStringLiteral("-TAX");
            if (!store::insertRow(d, store::TableId::Portfolio, store::toFields(p)))
                qFatal("no portfolio");
        }
        // The IDs are looked up by short name because the result of insertRow is not kept.
        const int ira = portfolioByShortName(d, "IRA")->PfID;
        const int joint = portfolioByShortName(d, "Joint")->PfID;
        // IRA holds only the fund and Joint holds only the other entry, so each portfolio has a
        // value on a single entry row.
        orvtest::addTx(d, ira, fund, kMon1Jan2024, QStringLiteral("Buy"), 100);
        orvtest::addTx(d, joint, other, kMon1Jan2024, QStringLiteral("Buy"), 10);
        // The holdings summaries are rebuilt after the transactions are added so that reports
        // reading holdings see both positions.
        if (!UpdateHoldingsSummary(d, ira, fund) || !UpdateHoldingsSummary(d, joint, other))
            qFatal("no holdings");
        // IRA is made active so that windows reading the active portfolio start on it.
        SelectActivePortfolio(d, appState(), QStringLiteral("IRA"));
    }
    int fund = 0, other = 0, bare = 0;
};

QString readText(const QString& path)
{
    QFile f(path);
    // An unreadable or absent file gives the marker "<missing>" rather than an empty string, so it
    // can never match an expected report text by accident.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// Collects the display text of every column in one row, the form compared against a report's
// cells(r).
QStringList rowTexts(const QAbstractItemModel* m, int row)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->index(row, c).data().toString();
    return out;
}

// Saves the window's report as a text file through the Print dialog.
void saveText(QAction* print, const QString& path)
{
    // The answer is queued before the trigger because the Print dialog is modal and trigger()
    // returns only after the dialog has closed.
    answerNextModal<TfrmPrint>([path](TfrmPrint* d) {
        d->OvcSimpleFieldSaveAsFileName->setText(path);
        d->btnSaveAsFile->click();
    });
    print->trigger();
}

}  // namespace

class TestHistoryWindows : public QObject {
    Q_OBJECT
private slots:
    void priceHistoryWindow()
    {
        HistoryFixture f;
        RecordingMessageSink sink;
        TfrmRptPriceHistory w(f.fund);
        // The tester checks the item-model rules on every model change while the window lives. In
        // QtTest mode, a violation fails the current test.
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w.windowTitle(), QStringLiteral("Price History"));
        QCOMPARE(w.maximumWidth(), 547);
        QCOMPARE(w.minimumWidth(), 547);
        QVERIFY(w.rbDaily->isChecked() && w.rbOneYear->isChecked());
        QCOMPARE(w.OvcNumericFieldYear->value(), QDate::currentDate().year());

        // The year of the prices, daily.
        w.OvcNumericFieldYear->setValue(2024);
        w.mmNewReport->trigger();
        // False selects daily rows and 2024 a single year. The window's rows must match the core's
        // result exactly, checked at the first, fifth, 200th and last rows.
        auto want = computePriceHistory(f.dm(), f.fund, false, 2024);
        QCOMPARE(w.model()->rowCount(), int(want->rows.size()));
        QCOMPARE(w.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Mov Ave\n(200 days)"));
        for (int r : {0, 4, 199, w.model()->rowCount() - 1})
            QCOMPARE(rowTexts(w.model(), r), want->cells(r));
        QCOMPARE(w.lblTitle->text(), QStringLiteral("Growth Fund"));
        QCOMPARE(w.lblRow->text(), QStringLiteral(" Row: 1"));

        // Choices wait for "New Report".
        w.mmWeekly->trigger();
        w.mmAllYears->trigger();
        QVERIFY(w.rbWeekly->isChecked() && w.rbAllYears->isChecked());
        QVERIFY(!w.OvcNumericFieldYear->isEnabled());
        QCOMPARE(w.model()->rowCount(), int(want->rows.size()));
        w.mmNewReport->trigger();
        // Weekly over all years: 300 weekdays starting on a Monday make 60 full weeks, so there
        // are 60 rows, one per Friday.
        want = computePriceHistory(f.dm(), f.fund, true, std::nullopt);
        QCOMPARE(w.model()->rowCount(), 60);
        QCOMPARE(w.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Friday Date"));
        QCOMPARE(rowTexts(w.model(), 59), want->cells(59));
        // Going back to one year re-enables the year field, and the menu check follows the radio
        // button.
        w.mmOneYear->trigger();
        QVERIFY(w.OvcNumericFieldYear->isEnabled() && w.mmOneYear->isChecked());

        // A year without prices: an empty grid, nothing to print, no message.
        w.OvcNumericFieldYear->setValue(2030);
        w.mmNewReport->trigger();
        QCOMPARE(w.model()->rowCount(), 0);
        QVERIFY(!w.mmPrint->isEnabled());
        QVERIFY(sink.shown.isEmpty());
    }

    void priceHistoryOutput()
    {
        HistoryFixture f;
        RecordingMessageSink sink;
        TfrmRptPriceHistory w(f.fund);
        // Checking the radio button directly, without the menu command, must also take effect on
        // New Report.
        w.rbAllYears->setChecked(true);
        w.mmNewReport->trigger();
        saveText(w.mmPrint, f.filePath("hx.txt"));
        // The expected text is laid out from the window's own report with the layout's page setup,
        // so the saved file must match the printout page for page. At least five form feeds means
        // six or more pages.
        PriceHistoryLayout layout(w.report());
        const QString expected =
            report::pagesText(report::layoutAll(layout, PriceHistoryLayout::pageSetup()), PriceHistoryLayout::pageSetup());
        QCOMPARE(readText(f.filePath("hx.txt")), expected);
        QVERIFY(expected.count(QLatin1Char('\f')) >= 5);

        // The preview lays the pages out under the report status window.
        QString count;
        answerNextModal<TfrmPrintPreview>([&](TfrmPrintPreview* p) {
            count = p->lblPageCount->text();
            p->mmClose->trigger();
        });
        w.mmPrintPreview->trigger();
        // The page count is one more than the number of form feeds, since the form feeds separate
        // pages.
        QCOMPARE(count, QStringLiteral("of %1").arg(expected.count(QLatin1Char('\f')) + 1));
        QVERIFY(!frmReportStatus().isVisible());

        // Cancel there: no preview, no report file.
        w.output().invalidate();
        bool previewed = false;
        // The user clicks Cancel while the pages are laid out.
        QTimer canceller;
        // A zero-interval timer fires whenever the event loop runs, including inside the status
        // window's modal loop. It clicks Cancel as soon as that window becomes visible.
        canceller.setInterval(0);
        QObject::connect(&canceller, &QTimer::timeout, [] {
            if (frmReportStatus().isVisible())
                frmReportStatus().btnCancel->click();
        });
        canceller.start();
        answerNextModal<TfrmPrintPreview>([&](TfrmPrintPreview* p) {
            previewed = true;
            p->mmClose->trigger();
        });
        w.mmPrintPreview->trigger();
        canceller.stop();
        // The wait lets any pending events run after the timer stops, so a late preview would
        // still set the flag.
        QTest::qWait(50);
        QVERIFY(!previewed);
        QVERIFY(!QFile::exists(w.output().tempPath()));
        // The left-over answer closes this preview.
        w.mmPrintPreview->trigger();
        QTRY_VERIFY(previewed);
        QVERIFY(sink.shown.isEmpty());
    }

    void noPricesOrDistributions()
    {
        HistoryFixture f;
        RecordingMessageSink sink;
        // Showing the window for an entry without prices posts the message and closes the window.
        // QTRY polls because the close may happen later in the event loop.
        TfrmRptPriceHistory ph(f.bare);
        ph.show();
        QTRY_VERIFY(!ph.isVisible());
        QCOMPARE(sink.texts(), QStringList{"No data entered for entry!"});

        sink.shown.clear();
        // The fund has prices but no distributions yet in this test, so the distribution window
        // takes its own empty path.
        TfrmRptDsbHistory dh(f.fund);
        dh.show();
        QTRY_VERIFY(!dh.isVisible());
        QCOMPARE(sink.texts(), QStringList{"No distributions entered!"});
    }

    void distributionHistoryWindow()
    {
        HistoryFixture f;
        RecordingMessageSink sink;
        // The distributions are seeded out of date order. The grid lists them by date, so row 0
        // holds the +2 date and row 1 holds the +30 one, with 0.12345 in column 3.
        QVERIFY(seedDistribution(f.dm(), DistributionRec{f.fund, kMon1Jan2024 + 30, kMon1Jan2024 + 31,
                                                         kMon1Jan2024 + 32, 0.12345, 0.1, 0.02345, 11.5, 0}));
        QVERIFY(seedDistribution(f.dm(), DistributionRec{f.fund, kMon1Jan2024 + 2, kMon1Jan2024 + 3,
                                                         kMon1Jan2024 + 4, 0.5, 0.5, 0, 10.25, 0}));
        TfrmRptDsbHistory w(f.fund);
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w.maximumWidth(), 607);
        QCOMPARE(w.lblCount->text(), QStringLiteral("Number of Distributions: 2"));
        QCOMPARE(w.model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Reinvest\nPrice"));
        QCOMPARE(rowTexts(w.model(), 0)[0], fmtDate(kMon1Jan2024 + 2));
        QCOMPARE(rowTexts(w.model(), 1), w.report().cells(1));
        QCOMPARE(rowTexts(w.model(), 1)[3], QStringLiteral("0.12345"));
        saveText(w.mmPrint, f.filePath("dsb"));
        // The file was saved as "dsb" and is read back as "dsb.TXT", so saving appends that
        // extension when none is given.
        const QString text = readText(f.filePath("dsb.TXT"));
        DsbHistoryLayout layout(w.report());
        QCOMPARE(text, report::pagesText(report::layoutAll(layout, DsbHistoryLayout::pageSetup()),
                                         DsbHistoryLayout::pageSetup()));
        // The grid shows all five decimals, while the text file shows only three.
        QVERIFY(text.contains("0.123") && !text.contains("0.12345"));
        QVERIFY(sink.shown.isEmpty());
    }

    void buySellWindow()
    {
        HistoryFixture f;
        RecordingMessageSink sink;
        TfrmMasterListBuySell w;
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w.windowTitle(), QStringLiteral("Master List Buy/Sell Report"));
        QCOMPARE(w.maximumWidth(), 634);
        QCOMPARE(w.lblTitle->text(), QStringLiteral("IRA & Co"));
        QCOMPARE(w.lblTaxID->text(), QStringLiteral("Tax ID:  IRA-TAX"));
        QCOMPARE(w.stbPanel[0]->text(), QStringLiteral("Master List Table Structure"));
        QCOMPARE(w.stbPanel[1]->text(), QStringLiteral("Daily statistics"));
        // Column 0 (its heading line and two entries), column 1 (one).
        QCOMPARE(w.model()->rowCount(), 5);
        QCOMPARE(w.model()->index(1, 0).data().toString(), QStringLiteral("  Growth Fund"));
        // Heading rows carry a bold font through FontRole. Entry rows return no font, so the
        // view's default applies.
        QVERIFY(w.model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!w.model()->index(1, 0).data(Qt::FontRole).isValid());
        for (int r = 0; r < 5; ++r)
            QCOMPARE(rowTexts(w.model(), r), w.report().cells(r));
        // Last fund price, 24.95. IRA's 100 shares give the value in column 5 and the total label.
        const double price = 10.0 + 0.05 * 299;
        QCOMPARE(w.model()->index(1, 5).data().toString(), fmtMoney(100 * price).trimmed());
        QCOMPARE(w.model()->index(2, 5).data().toString(), QString());  // not held by IRA
        QCOMPARE(w.lblTotalValue->text(), "Total    " + fmtMoney(100 * price).trimmed());
        QCOMPARE(w.model()->index(4, 1).data().toString(), QStringLiteral("No data"));
        // The rising fund's indicator starts with "+", and the falling entry in row 2 starts with
        // "-".
        QCOMPARE(w.model()->index(1, 2).data().toString().left(3), QStringLiteral("+  "));
        QCOMPARE(w.model()->index(2, 2).data().toString().left(3), QStringLiteral("-  "));

        // Sorting by the indicator drops the heading lines, leaving three entry rows with Bare
        // last.
        w.mmSortIndicator->trigger();
        QCOMPARE(w.stbPanel[0]->text(), QStringLiteral("Sorted By Moving Average Indicator"));
        QCOMPARE(w.model()->rowCount(), 3);  // alphabetical: no heading lines
        QCOMPARE(w.model()->index(0, 0).data().toString(), QStringLiteral("Growth Fund"));
        QCOMPARE(w.model()->index(2, 0).data().toString(), QStringLiteral("Bare"));
        // Each trigger of mmToggleAlpha switches the order. From the indicator sort, the first
        // goes back to table structure and the second sorts by security, which puts Alpha Index
        // first.
        w.mmToggleAlpha->trigger();
        QCOMPARE(w.stbPanel[0]->text(), QStringLiteral("Master List Table Structure"));
        w.mmToggleAlpha->trigger();
        QCOMPARE(w.stbPanel[0]->text(), QStringLiteral("Sorted By Security"));
        QCOMPARE(w.model()->index(0, 0).data().toString(), QStringLiteral("Alpha Index"));
        w.mmWeekly->trigger();
        QVERIFY(w.mmWeekly->isChecked() && !w.mmDaily->isChecked());
        QCOMPARE(w.stbPanel[1]->text(), QStringLiteral("Weekly statistics"));
        // Weekly statistics change the indicator texts, which then end with a count in
        // parentheses.
        QVERIFY(w.model()->index(0, 2).data().toString().endsWith(QStringLiteral("(39)")));

        // Another portfolio: values and header change, indicators stay.
        const QString indicator = w.model()->index(0, 2).data().toString();
        // choosePortfolio stands in for the interactive choice, so the command switches to Joint
        // without any dialog.
        w.choosePortfolio = [&f] { SelectActivePortfolio(f.dm(), appState(), QStringLiteral("Joint")); };
        w.mmChangeActivePf->trigger();
        QCOMPARE(w.lblTitle->text(), QStringLiteral("Joint & Co"));
        QCOMPARE(w.lblTaxID->text(), QStringLiteral("Tax ID:  Joint-TAX"));
        QCOMPARE(w.model()->index(0, 2).data().toString(), indicator);
        // Joint holds 10 of the other entry. Its last price is 10.0 − 0.01 × 299 = 7.01, so row 0
        // shows 70.10 formatted; the fund's row has no value.
        QCOMPARE(w.model()->index(0, 5).data().toString(), fmtMoney(10 * (10.0 - 0.01 * 299)).trimmed());
        QCOMPARE(w.model()->index(2, 5).data().toString(), QString());

        saveText(w.mmPrint, f.filePath("bs.txt"));
        // The layout is given Joint's names, so the printed header must follow the changed
        // portfolio rather than the one the window opened on.
        BuySellLayout layout(w.report(), QStringLiteral("Joint & Co"), QStringLiteral("Joint-TAX"));
        const QString text = readText(f.filePath("bs.txt"));
        QCOMPARE(text, report::pagesText(report::layoutAll(layout, BuySellLayout::pageSetup()),
                                         BuySellLayout::pageSetup()));
        QVERIFY(text.contains("Sorted By Security, Weekly statistics"));
        QVERIFY(sink.shown.isEmpty());
    }

    void reportCommands()
    {
        MainFixture f;
        QVERIFY(f.ok());
        RecordingMessageSink sink;
        // All three report commands are enabled before their preconditions are checked, so each
        // failure below comes from the command itself.
        for (const char* name : {"mmRptPriceHistory", "mmRptDsbHistory", "mmRptMasterListBuySell"})
            QVERIFY2(f.main->action(QString::fromLatin1(name))->isEnabled(), name);

        // No entry on the active cell.
        f.main->action("mmRptPriceHistory")->trigger();
        QCOMPARE(sink.texts(), QStringList{"No data on blank entry."});
        // No portfolio; then an empty Master List.
        sink.shown.clear();
        // -1 clears the active portfolio, so the buy/sell command must refuse with a message.
        appState().ActivePfID = -1;
        f.main->action("mmRptMasterListBuySell")->trigger();
        QTRY_VERIFY(!f.seen.isEmpty());
        QCOMPARE(sink.texts(), QStringList{"A portfolio has not been selected yet."});
        PortfolioRec p;
        p.ShortName = QStringLiteral("IRA");
        // A portfolio with only a short name is enough to be selected. The Master List still has
        // no entries, which gives the next message.
        QVERIFY(store::insertRow(f.dm(), store::TableId::Portfolio, store::toFields(p)).ok());
        QVERIFY(SelectActivePortfolio(f.dm(), appState(), QStringLiteral("IRA")));
        sink.shown.clear();
        f.main->action("mmRptMasterListBuySell")->trigger();
        QCOMPARE(sink.texts(), QStringList{"No entries in table."});

        // An entry with a price at the active cell: both histories open.
        const int ml = int(orvtest::addML(f.dm(), QStringLiteral("Growth Fund"), 1, 0));
        QVERIFY(seedPriceRow(f.dm(), PriceRec{ml, kMon1Jan2024, 10.0, 10.0}));
        QVERIFY(seedDistribution(f.dm(), DistributionRec{ml, kMon1Jan2024, kMon1Jan2024, kMon1Jan2024, 1, 1, 0, 10, 0}));
        // Reloading the grid shows the new entry, and cell (1, 0) is then taken as the active
        // entry.
        f.main->LoadGrid();
        f.main->setActiveCell(1, 0);
        sink.shown.clear();
        f.seen.clear();
        for (const char* name : {"mmRptPriceHistory", "mmRptDsbHistory", "mmRptMasterListBuySell"}) {
            f.main->action(QString::fromLatin1(name))->trigger();
            // The short wait lets each window open before the next command runs, so the names in
            // f.seen arrive in command order.
            QTest::qWait(50);
        }
        QTRY_COMPARE(f.seen, (QStringList{"frmRptPriceHistory", "frmRptDsbHistory", "frmMasterListBuySell"}));
        // Opening the histories leaves the active entry recorded as the current Master List ID.
        QCOMPARE(appState().CurMLID, ml);
        QVERIFY(sink.shown.isEmpty());
    }
};

QTEST_MAIN(TestHistoryWindows)
#include "tst_historywindows.moc"
